/*
 * Checks that settings turn into the exact bytes of a file and back again. FormatSettings takes a
 * SettingsToWrite to text, ParseSettings takes text to a SettingsRead, and the last test joins the
 * two. In the text a key stands on a line of its own, and four keys own the lines after them: Load
 * one path, Col sixteen widths, Size four numbers, Exp one number. Sample supplies the settings
 * for most writing tests, while the reading tests build text with Lines, Widths and Concat and
 * compare the result through ExpectRead. A read that stops early keeps what it had and reports
 * itself as not complete.
 */
#include "core/files/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/files/line_splitter.h"

namespace crelix {
namespace {

// The ints are positions in the flag array, such as kFlagMin; a position not listed stays false.
// Indexing is unchecked, so a value must lie within the array.
SettingsFlags FlagsOn(std::initializer_list<int> on) {
  SettingsFlags flags{};
  for (int flag : on) flags[static_cast<std::size_t>(flag)] = true;
  return flags;
}

SettingsFlags AllFlags() {
  SettingsFlags flags{};
  flags.fill(true);
  return flags;
}

// Sixteen widths 100, 200, ... 1600, and a little geometry.
SettingsToWrite Sample(SettingsFlags flags) {
  SettingsToWrite s;
  s.flags = flags;
  // The path, widths and geometry are filled in whatever the flags say, so a test with a flag off
  // also proves that its values are left out of the file.
  s.current_file = "C:\\dna\\my.txt";
  for (std::size_t i = 0; i < s.column_widths.size(); ++i) {
    s.column_widths[i] = 100.0 * static_cast<double>(i + 1);
  }
  s.window_geometry = {-60, 0, 12000, 8000};
  s.exp_points = 5;
  return s;
}

// Load is the only flag here that brings a value line, so the path stands between Load and New2.
// Exp follows although no flag asks for it.
TEST(SettingsFile, WritesOptionsZeroThreeAndEight) {
  const SettingsToWrite s = Sample(FlagsOn({kFlagMin, kFlagLoad, kFlagNew2}));
  EXPECT_EQ(FormatSettings(s),
            "Min\r\nLoad\r\nC:\\dna\\my.txt\r\nNew2\r\nExp\r\n 5 \r\n");
}

TEST(SettingsFile, WritesEveryOptionInKeyOrder) {
  SettingsToWrite s = Sample(AllFlags());
  s.column_widths[0] = 0.0;
  s.column_widths[1] = 1400.9;  // rounded down
  // Rounding goes down, not toward zero: -60.5 becomes -61, where cutting off the fraction would
  // give -60, and 12000.99 becomes 12000.
  s.window_geometry = {-60.5, 15, 12000.99, 8000};
  // A minus sign takes the place of the leading blank, so the line is "-3 " where 3 would give " 3
  // ".
  s.exp_points = -3;
  const std::string expected =
      "Min\r\nOnTop\r\nLFocus\r\nLoad\r\nC:\\dna\\my.txt\r\n"
      "Col\r\n 0 \r\n 1400 \r\n 300 \r\n 400 \r\n 500 \r\n 600 \r\n 700 \r\n"
      " 800 \r\n 900 \r\n 1000 \r\n 1100 \r\n 1200 \r\n 1300 \r\n 1400 \r\n"
      " 1500 \r\n 1600 \r\n"
      "Size\r\n-61 \r\n 15 \r\n 12000 \r\n 8000 \r\n"
      "Old\r\nNew1\r\nNew2\r\nExp\r\n-3 \r\n";
  const std::string file = FormatSettings(s);
  EXPECT_EQ(file, expected);
  // Five lines up to the path, 17 for Col, 5 for Size, three more keys and 2 for Exp make 32. The
  // CR LF at the very end must not count as the start of another, empty line.
  EXPECT_EQ(SplitLines(file).size(), 32u);
}

TEST(SettingsFile, WritesOnlyTheExperimentPointsWhenEverythingIsOff) {
  SettingsToWrite s = Sample(SettingsFlags{});
  EXPECT_EQ(FormatSettings(s), "Exp\r\n 5 \r\n");
  // Zero points are still written: 0 is a value like any other, not a sign that there is nothing
  // to save.
  s.exp_points = 0;
  EXPECT_EQ(FormatSettings(s), "Exp\r\n 0 \r\n");
}

// A number line is the value rounded down, with a blank or a minus sign in front and one blank
// behind. The edges are negative zero, which must lose its sign, -0.5, which goes down to -1, and
// 1e20, which must come out in full digits without an exponent.
TEST(SettingsFile, NumberLineForms) {
  const std::pair<double, std::string> cases[] = {
      {5, " 5 "},
      {-3, "-3 "},
      {0, " 0 "},
      {-0.0, " 0 "},
      {0.99, " 0 "},
      {-0.5, "-1 "},
      {1400.9999, " 1400 "},
      {1e20, " 100000000000000000000 "},
      // Widths the toolkit cannot give; written as 0 rather than as text
      // that would not read back.
      {std::numeric_limits<double>::quiet_NaN(), " 0 "},
      {std::numeric_limits<double>::infinity(), " 0 "},
      {-std::numeric_limits<double>::infinity(), " 0 "},
  };
  for (const auto& [value, line] : cases) {
    SettingsToWrite s;
    s.flags[kFlagSize] = true;
    // Only the first coordinate carries the value under test; the other three stay 0 so that the
    // rest of the expected text is fixed.
    s.window_geometry = {value, 0, 0, 0};
    EXPECT_EQ(FormatSettings(s),
              "Size\r\n" + line + "\r\n 0 \r\n 0 \r\n 0 \r\nExp\r\n 0 \r\n")
        << value;
  }
  // Both ends of the 16-bit range; -32768 is the delicate one, as its positive counterpart does
  // not fit the type.
  for (const auto& [points, line] :
       {std::pair<std::int16_t, std::string>{32767, " 32767 "},
        {-32768, "-32768 "}}) {
    SettingsToWrite s;
    s.exp_points = points;
    EXPECT_EQ(FormatSettings(s), "Exp\r\n" + line + "\r\n");
  }
}

// What a test expects of a read; fields left out are expected empty.
struct Expected {
  // Exp has no flag of its own, so a case that reads points shows them in exp_points alone.
  SettingsFlags flags{};
  std::optional<std::string> current_file{};
  std::vector<double> column_widths{};  // the first ones given, in order
  std::vector<double> geometry{};
  std::optional<std::int16_t> exp_points{};
  // True unless a case says otherwise, so each case whose file breaks off, or whose number does
  // not fit, has to state it.
  bool complete = true;
};

// Compares all parts of a read except lf_line_ends, which the line-end test checks for itself.
void ExpectRead(const std::string& file, const Expected& e) {
  SCOPED_TRACE("file: '" + file + "'");
  const SettingsRead read = ParseSettings(file);
  EXPECT_EQ(read.flags, e.flags);
  // The read gives LFocus twice, as a flag and as a member of its own; the two must agree.
  EXPECT_EQ(read.lfocus, e.flags[kFlagLFocus]);
  EXPECT_EQ(read.current_file, e.current_file);
  // Runs over all the columns of the read, not just the expected ones: past the end of the given
  // list a column must be empty, so a width made up for a truncated list fails here.
  for (std::size_t i = 0; i < read.column_widths.size(); ++i) {
    const std::optional<double> want = i < e.column_widths.size()
                                           ? std::optional(e.column_widths[i])
                                           : std::nullopt;
    EXPECT_EQ(read.column_widths[i], want) << "column " << i;
  }
  for (std::size_t i = 0; i < read.window_geometry.size(); ++i) {
    const std::optional<double> want =
        i < e.geometry.size() ? std::optional(e.geometry[i]) : std::nullopt;
    EXPECT_EQ(read.window_geometry[i], want) << "coordinate " << i;
  }
  EXPECT_EQ(read.exp_points, e.exp_points);
  EXPECT_EQ(read.complete, e.complete);
}

// The last line gets its CR LF too, so a case that needs a file ending in mid-line has to spell
// out its text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> Widths(int count, const std::string& text) {
  return std::vector<std::string>(static_cast<std::size_t>(count), text);
}

// Joins runs of lines in order, so that a case can put a key in front of sixteen equal widths
// without listing them.
std::vector<std::string> Concat(
    const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SettingsFile, ReadsKeysAndValues) {
  struct Case {
    std::string file;
    Expected expected;
  };
  // Value lines are taken by position, even if they look like keys: after Load, "Min" is the path
  // and sets no flag, and after Exp, "New1" reads as 0. An empty line counts as a value, so Load
  // with an empty line gives an empty path, while Load as the last line lacks one. Rounding comes
  // before the range check: -32768.5 goes to the even -32768 and fits, 32767.5 goes to 32768 and
  // stops the reading, so the Min after it is not seen.
  const Case cases[] = {
      {"", {}},
      {"New2", {.flags = FlagsOn({kFlagNew2})}},
      {"New2\r\n", {.flags = FlagsOn({kFlagNew2})}},
      {"Min\r\nLoad\r\nC:\\dna\\my.txt\r\nNew2\r\nExp\r\n 5 \r\n",
       {.flags = FlagsOn({kFlagMin, kFlagLoad, kFlagNew2}),
        .current_file = "C:\\dna\\my.txt",
        .exp_points = 5}},
      // Keys are compared after trimming blanks, and case matters.
      {"min\r\nMIN\r\nnew2\r\nexp\r\n5\r\n", {}},
      {" \tMin \t\r\n  LFocus\r\nOnTop  \r\n",
       {.flags = FlagsOn({kFlagMin, kFlagLFocus, kFlagOnTop})}},
      {"Old\rNew1\r", {.flags = FlagsOn({kFlagOld, kFlagNew1})}},
      {"Mi n\r\nMin,\r\n\"Min\"\r\n", {}},
      // A lone line feed is part of the line, so this is no key.
      {"Min\nOnTop\r\n", {}},
      // The path is taken unchanged, blanks and commas included.
      {"Load\r\n  D:\\my dna, v2\\a b.txt \t\r\n",
       {.flags = FlagsOn({kFlagLoad}),
        .current_file = "  D:\\my dna, v2\\a b.txt \t"}},
      {"Load\r\n\r\n", {.flags = FlagsOn({kFlagLoad}), .current_file = ""}},
      {"Load\r\nMin\r\n",
       {.flags = FlagsOn({kFlagLoad}), .current_file = "Min"}},
      {"Load", {.flags = FlagsOn({kFlagLoad}), .complete = false}},
      {"Min\r\nLoad\r\n",
       {.flags = FlagsOn({kFlagMin, kFlagLoad}), .complete = false}},
      // Widths keep their fractions; text without a number reads as 0.
      {Lines(Concat({{"Col"}, Widths(16, " 1400 ")})),
       {.flags = FlagsOn({kFlagCol}),
        .column_widths = std::vector<double>(16, 1400.0)}},
      {Lines(
           Concat({{"Col", "12.7", "abc", "-5", "1 4 0 0"}, Widths(12, "0")})),
       {.flags = FlagsOn({kFlagCol}),
        .column_widths = {12.7, 0, -5, 1400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0}}},
      // A truncated list: what was there applies, then reading stops.
      {Lines(Concat({{"Col"}, Widths(10, "700")})),
       {.flags = FlagsOn({kFlagCol}),
        .column_widths = std::vector<double>(10, 700.0),
        .complete = false}},
      {Lines({"Size", "15", "30", "9000", "6000", "Exp", "7"}),
       {.flags = FlagsOn({kFlagSize}),
        .geometry = {15, 30, 9000, 6000},
        .exp_points = 7}},
      {Lines({"Size", "15", "1E999", "9000", "6000", "Min"}),
       {.flags = FlagsOn({kFlagSize}), .geometry = {15}, .complete = false}},
      {Lines({"Size", "-1E999"}),
       {.flags = FlagsOn({kFlagSize}), .complete = false}},
      {Lines({"Size", "1", "2", "3"}),
       {.flags = FlagsOn({kFlagSize}),
        .geometry = {1, 2, 3},
        .complete = false}},
      // Points are rounded half to even and must fit 16 bits.
      {"Exp\r\n2.5\r\n", {.exp_points = 2}},
      {"Exp\r\n3.5\r\n", {.exp_points = 4}},
      {"Exp\r\nabc\r\n", {.exp_points = 0}},
      {"Exp\r\nNew1\r\n", {.exp_points = 0}},
      {"Exp\r\n-32768.5\r\n", {.exp_points = -32768}},
      {"Exp\r\n32767.4\r\n", {.exp_points = 32767}},
      {"Exp\r\n32767.5\r\nMin\r\n", {.complete = false}},
      {"Min\r\nExp\r\n32768\r\nNew1\r\n",
       {.flags = FlagsOn({kFlagMin}), .complete = false}},
      {"Exp\r\n" + std::string(1000, '9') + "\r\n", {.complete = false}},
      {"Exp", {.complete = false}},
      // A key given twice applies twice.
      {Lines({"Exp", "1", "Load", "a", "Exp", "2", "Load", "b"}),
       {.flags = FlagsOn({kFlagLoad}), .current_file = "b", .exp_points = 2}},
      {Lines(Concat({{"Col"}, Widths(16, "50"), {"Col", "1", "2", "3"}})),
       {.flags = FlagsOn({kFlagCol}),
        .column_widths = {1, 2, 3, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
                          50, 50},
        .complete = false}},
      // Other lines are ignored wherever they stand.
      {Lines({"[crelix]", "", "Exp", " 9 ", "Colour", "1400", "New1"}),
       {.flags = FlagsOn({kFlagNew1}), .exp_points = 9}},
  };
  for (const Case& c : cases) ExpectRead(c.file, c.expected);
}

// A settings file without any CR, as an editor on Unix saves it, is read
// with LF as its line end; one CR anywhere and it is read as before, an LF
// alone being part of its line.
TEST(SettingsFile, FileWithoutCrIsReadWithLfLineEnds) {
  struct Case {
    const char* what;
    std::string file;
    Expected expected;
    bool lf_line_ends;
  };
  // Shared by the first three cases: the same lines must read alike with LF, with LF but no end on
  // the last line, and with CR LF.
  const Expected min_load_new2 = {
      .flags = FlagsOn({kFlagMin, kFlagLoad, kFlagNew2}),
      .current_file = "/home/me/my dna.txt",
      .exp_points = 5};
  // In the mixed file "New2\nExp" is a single line and matches no key, so the 5 after it is
  // ignored as well. With empty lines between, the one right after Exp is its value and reads as
  // 0, and the 7 is passed over. lf_line_ends needs an LF in the file besides the lack of a CR, so
  // it is false for the empty file and for a lone key.
  const Case cases[] = {
      {"LF only", "Min\nLoad\n/home/me/my dna.txt\nNew2\nExp\n 5 \n",
       min_load_new2, true},
      {"LF only, the last line without an end",
       "Min\nLoad\n/home/me/my dna.txt\nNew2\nExp\n 5 ", min_load_new2, true},
      {"CR LF", "Min\r\nLoad\r\n/home/me/my dna.txt\r\nNew2\r\nExp\r\n 5 \r\n",
       min_load_new2, false},
      {"mixed: LF lines joined by the CR LF ones",
       "Load\r\n/home/me/my dna.txt\r\nNew2\nExp\r\n 5 \r\n",
       {.flags = FlagsOn({kFlagLoad}), .current_file = "/home/me/my dna.txt"},
       false},
      {"lone CR",
       "Min\rNew2\rExp\r5\r",
       {.flags = FlagsOn({kFlagMin, kFlagNew2}), .exp_points = 5},
       false},
      {"LF only, a value line missing at the end",
       "Min\nExp\n",
       {.flags = FlagsOn({kFlagMin}), .complete = false},
       true},
      {"LF only, empty lines between",
       "\nOld\n\nExp\n\n7\n",
       {.flags = FlagsOn({kFlagOld}), .exp_points = 0},
       true},
      {"empty", "", {}, false},
      {"one key without a line end",
       "New1",
       {.flags = FlagsOn({kFlagNew1})},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRead(c.file, c.expected);
    EXPECT_EQ(ParseSettings(c.file).lf_line_ends, c.lf_line_ends);
  }
}

TEST(SettingsFile, BinaryBytesAndLongLinesAreHarmless) {
  std::string binary;
  // As 131 is odd, every 256 steps run through all byte values once, CR, LF and NUL among them.
  for (int i = 0; i < 100000; ++i)
    binary += static_cast<char>((i * 131) & 0xff);
  const SettingsRead read = ParseSettings(binary);
  EXPECT_TRUE(read.complete);  // no key among the noise
  EXPECT_EQ(read.flags, SettingsFlags{});

  const std::string long_path(1 << 20, '\xe9');
  // The path of a mebibyte must come back unchanged, and Old must still be found behind 100000
  // blanks, which are trimmed from a key line.
  ExpectRead(
      Lines({"Load", long_path, std::string(100000, ' ') + "Old"}),
      {.flags = FlagsOn({kFlagLoad, kFlagOld}), .current_file = long_path});
  // A NUL byte ends no line and is no digit.
  ExpectRead(std::string("Load\r\na\0b\r\nExp\r\n\0"
                         "3\r\n",
                         17),
             {.flags = FlagsOn({kFlagLoad}),
              .current_file = std::string("a\0b", 3),
              .exp_points = 0});
}

// What is read back is not always what was given: numbers return rounded down, and a value whose
// flag was off returns empty because it was never written.
TEST(SettingsFile, RoundTrips) {
  SettingsToWrite fractional = Sample(AllFlags());
  fractional.column_widths[3] = 1399.75;
  fractional.window_geometry = {-15.5, 7.25, 9000, 7000};
  // Blanks at both ends, backslashes and a comma would be lost or split if the path were trimmed
  // or treated as a list.
  fractional.current_file = " \\\\server\\share\\dna, old & new.txt ";
  fractional.exp_points = -32768;

  SettingsToWrite some = Sample(FlagsOn({kFlagLFocus, kFlagCol, kFlagOld}));
  some.exp_points = 12;

  const SettingsToWrite cases[] = {Sample(AllFlags()), Sample({}), some,
                                   Sample(FlagsOn({kFlagLoad, kFlagSize})),
                                   fractional};
  for (const SettingsToWrite& s : cases) {
    const std::string file = FormatSettings(s);
    SCOPED_TRACE("file: '" + file + "'");
    const SettingsRead read = ParseSettings(file);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.flags, s.flags);
    EXPECT_EQ(read.lfocus, s.flags[kFlagLFocus]);
    EXPECT_EQ(read.exp_points, s.exp_points);
    // The path is expected only with Load on, although Sample sets it each time.
    EXPECT_EQ(read.current_file, s.flags[kFlagLoad]
                                     ? std::optional(s.current_file)
                                     : std::nullopt);
    for (std::size_t i = 0; i < s.column_widths.size(); ++i) {
      // Compared with the floor of the input: 1399.75 comes back as 1399, and in the geometry
      // below -15.5 as -16.
      EXPECT_EQ(read.column_widths[i],
                s.flags[kFlagCol]
                    ? std::optional(std::floor(s.column_widths[i]))
                    : std::nullopt);
    }
    for (std::size_t i = 0; i < s.window_geometry.size(); ++i) {
      EXPECT_EQ(read.window_geometry[i],
                s.flags[kFlagSize]
                    ? std::optional(std::floor(s.window_geometry[i]))
                    : std::nullopt);
    }
  }
}

}  // namespace
}  // namespace crelix
