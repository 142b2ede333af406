/*
 * Checks the text form of templates from a single line up to a whole file. Lines built by
 * TemplateLine, or written by FormatDnaLine from a DnaTemplate, go through ParseDnaLine, which
 * gives back a template, the cells of its list row and the reason a load would stop there.
 * LoadDnaBytes and DnaLoader then carry such lines into a TemplateLibrary, replacing or appending,
 * until the first line that stops. Library indexes count from 1, while result rows, stats and
 * cells count from 0, so the tests convert between them.
 */
#include "core/files/dna_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/domain/reference_tables.h"

namespace crelix {
namespace {

// A valid line of fifteen fields, with some fields (numbered from 1)
// replaced; `field_count` cuts the line after that many fields.
std::string TemplateLine(const std::map<int, std::string>& overrides = {},
                         int field_count = 15) {
  // Fields 1 to 10 are the stats, 11 the name, 12 the level, 13 the planet, 14 the origin and 15
  // the quality. The defaults 3, 1 and 2 show up in the list cells as Dathomir, Mission and
  // Average.
  const std::vector<std::string> base = {"10",   "20", "30", "40", "50",
                                         "60",   "70", "80", "90", "100",
                                         "Kima", "5",  "3",  "1",  "2"};
  std::string line;
  // `field_count` must not exceed 15 unless the extra fields are overridden, because `base` has no
  // entry for them. An override for a field after the cut is silently dropped.
  for (int field = 1; field <= field_count; ++field) {
    if (field > 1) line += ',';
    const auto it = overrides.find(field);
    line += it != overrides.end() ? it->second
                                  : base[static_cast<std::size_t>(field - 1)];
  }
  return line;
}

// Planet, origin and quality are all nonzero here, so a reader that left one of them at its
// default would fail the comparison with this template.
DnaTemplate Bolma() {
  DnaTemplate t;
  t.name = "Bolma";
  t.stats = {400, 380, 120, 150, 90, 100, 300, 250, 200, 310};
  t.level = 12;
  t.planet = 1;
  t.origin = 1;
  t.quality = 2.0f;
  return t;
}

// Turns a stop into text so that a failed comparison prints a name and not the raw value. The
// switch has no default label, which lets a compiler warn when a new LineStop has no case; the "?"
// after it covers values that are no enumerator.
std::string StopName(LineStop stop) {
  switch (stop) {
    case LineStop::kNone:
      return "kNone";
    case LineStop::kTooFewFields:
      return "kTooFewFields";
    case LineStop::kStatTextTooLong:
      return "kStatTextTooLong";
    case LineStop::kOutOfRange:
      return "kOutOfRange";
    case LineStop::kPlanetOutsideTable:
      return "kPlanetOutsideTable";
    case LineStop::kOriginOutsideTable:
      return "kOriginOutsideTable";
    case LineStop::kQualityOutsideTable:
      return "kQualityOutsideTable";
    case LineStop::kLibraryFull:
      return "kLibraryFull";
  }
  return "?";
}

// A library already holding `count` templates named by their index.
void FillLibrary(TemplateLibrary& library, int count) {
  for (int i = 1; i <= count; ++i) {
    DnaTemplate t;
    t.name = "old" + std::to_string(i);
    // A fatal assertion needs a function returning void, and it leaves only this helper, not the
    // test that called it. The tests expect room for 500 templates, so `count` has to stay within
    // that.
    ASSERT_TRUE(library.Append(t));
  }
}

TEST(DnaFile, BolmaLineInBothFormats) {
  EXPECT_EQ(FormatDnaLine(Bolma()),
            "400,380,120,150,90,100,300,250,200,310,Bolma,12,1,1,2\r\n");
  EXPECT_EQ(FormatDnaLineWithData(Bolma()),
            "400,380,120,150,90,100,300,250,200,310,Bolma,12,Corellia,Mission,"
            "Average\r\n");

  // The index 7 does not come from the line: the caller passes it, and it becomes the first cell.
  const ParsedLine parsed =
      ParseDnaLine("400,380,120,150,90,100,300,250,200,310,Bolma,12,1,1,2", 7);
  ASSERT_EQ(parsed.stop, LineStop::kNone);
  EXPECT_EQ(parsed.tmpl, Bolma());
  // Stat cells are padded on the left to five characters, so 90 becomes "   90". The level cell is
  // instead three spaces followed by the number, whatever its length: 12 gives "   12", and -32768
  // in the cases below gives "   -32768".
  const ListCells expected_cells = {"7",     "Bolma",    "  400",   "  380",
                                    "  120", "  150",    "   90",   "  100",
                                    "  300", "  250",    "  200",   "  310",
                                    "   12", "Corellia", "Mission", "Average"};
  EXPECT_EQ(parsed.cells, expected_cells);
}

// Lines that load, with the fields and cells that show how each was read.
TEST(DnaFile, ParsesFieldsLeniently) {
  struct Case {
    std::string line;
    int index;
    // Counted from 0, while the overrides count fields from 1: a case that replaces field 5 looks
    // at stat 4.
    int stat;  // which stat to look at
    std::int16_t stat_value;
    std::string stat_cell;
    std::string name;
    std::int16_t level;
    std::int16_t planet;
    std::int16_t origin;
    float quality;
    std::string level_cell, planet_cell, origin_cell, quality_cell;
  };
  // Whole-number fields take the number at the start of the text, round it, and only then meet the
  // range check. So "-32768.5" goes to the even -32768 and loads as a level, and "12abc" gives 12.
  // Text without a leading number, such as "abc" or "Average", reads as 0. Quality stays a float
  // and only its cell is rounded: 2.5 names grade 2, 3.5 names grade 4, and 6.5 names grade 6.
  // Grade 7 is accepted, but its name is empty.
  const Case cases[] = {
      // Exactly eleven fields: the rest take their defaults.
      {TemplateLine({}, 11), 1, 0, 10, "   10", "Kima", 0, 0, 0, 0.0f, "   0",
       "?", "Wild", "Poor"},
      {TemplateLine({{1, "abc"}}), 1, 0, 0, "  abc", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      // Halves go to the even neighbour; the cell keeps the file's text.
      {TemplateLine({{1, "12.5"}}), 1, 0, 12, " 12.5", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{2, "13.5"}}), 1, 1, 14, " 13.5", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{3, "12abc"}}), 1, 2, 12, "12abc", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      // Spaces and line feeds belong to the field but not to the number.
      {TemplateLine({{4, " 1000"}}), 1, 3, 1000, " 1000", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{5, "1\n2"}}), 1, 4, 12, "  1\n2", "Kima", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{6, ""}}), 1, 5, 0, "     ", "Kima", 5, 3, 1, 2.0f, "   5",
       "Dathomir", "Mission", "Average"},
      {TemplateLine({{7, "-9999"}}), 1, 6, -9999, "-9999", "Kima", 5, 3, 1,
       2.0f, "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{8, "32767"}}), 1, 7, 32767, "32767", "Kima", 5, 3, 1,
       2.0f, "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{9, "-3E4"}}), 1, 8, -30000, " -3E4", "Kima", 5, 3, 1,
       2.0f, "   5", "Dathomir", "Mission", "Average"},
      // An empty name becomes the library index.
      {TemplateLine({{11, ""}}), 1, 0, 10, "   10", "1", 5, 3, 1, 2.0f, "   5",
       "Dathomir", "Mission", "Average"},
      {TemplateLine({{11, ""}}), 37, 0, 10, "   10", "37", 5, 3, 1, 2.0f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{11, " Bol ma "}}), 1, 0, 10, "   10", " Bol ma ", 5, 3, 1,
       2.0f, "   5", "Dathomir", "Mission", "Average"},
      // Level has no width limit, only the 16-bit range.
      {TemplateLine({{12, "-32768.5"}}), 1, 0, 10, "   10", "Kima", -32768, 3,
       1, 2.0f, "   -32768", "Dathomir", "Mission", "Average"},
      {TemplateLine({{12, "32767.4"}}), 1, 0, 10, "   10", "Kima", 32767, 3, 1,
       2.0f, "   32767", "Dathomir", "Mission", "Average"},
      {TemplateLine({{12, "0007"}}), 1, 0, 10, "   10", "Kima", 7, 3, 1, 2.0f,
       "   7", "Dathomir", "Mission", "Average"},
      {TemplateLine({{13, "11"}, {14, "0"}}), 1, 0, 10, "   10", "Kima", 5, 11,
       0, 2.0f, "   5", "Yavin 4", "Wild", "Average"},
      {TemplateLine({{13, "0.5"}, {14, "0.5"}}), 1, 0, 10, "   10", "Kima", 5,
       0, 0, 2.0f, "   5", "?", "Wild", "Average"},
      // Qualities are kept as read; the cell names the rounded grade.
      {TemplateLine({{15, "2.5"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, 2.5f,
       "   5", "Dathomir", "Mission", "Average"},
      {TemplateLine({{15, "3.5"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, 3.5f,
       "   5", "Dathomir", "Mission", "High"},
      {TemplateLine({{15, "6.5"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, 6.5f,
       "   5", "Dathomir", "Mission", "Unknown"},
      {TemplateLine({{15, "7"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, 7.0f,
       "   5", "Dathomir", "Mission", ""},
      {TemplateLine({{15, "-0.5"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, -0.5f,
       "   5", "Dathomir", "Mission", "Poor"},
      {TemplateLine({{15, "0.1"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1, 0.1f,
       "   5", "Dathomir", "Mission", "Poor"},
      {TemplateLine({{15, "Average"}}), 1, 0, 10, "   10", "Kima", 5, 3, 1,
       0.0f, "   5", "Dathomir", "Mission", "Poor"},
      // Fields after the fifteenth are ignored, whatever they hold.
      {TemplateLine() + ",extra,99999,1E999", 1, 0, 10, "   10", "Kima", 5, 3,
       1, 2.0f, "   5", "Dathomir", "Mission", "Average"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line: '" + c.line + "'");
    const ParsedLine parsed = ParseDnaLine(c.line, c.index);
    // Fatal, since the template and cells checked below only mean something for a line that
    // loaded. It also ends the test, so the cases after a failing one are not run.
    ASSERT_EQ(parsed.stop, LineStop::kNone) << StopName(parsed.stop);
    const DnaTemplate& t = parsed.tmpl;
    EXPECT_EQ(t.stats[static_cast<std::size_t>(c.stat)], c.stat_value);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.level, c.level);
    EXPECT_EQ(t.planet, c.planet);
    EXPECT_EQ(t.origin, c.origin);
    EXPECT_EQ(t.quality, c.quality);
    EXPECT_EQ(parsed.cells[kColIndex], std::to_string(c.index));
    EXPECT_EQ(parsed.cells[kColName], c.name);
    // The stat cells lie side by side in the same order as `stats`, so one offset serves both
    // arrays.
    EXPECT_EQ(parsed.cells[static_cast<std::size_t>(kColFirstStat + c.stat)],
              c.stat_cell);
    EXPECT_EQ(parsed.cells[kColLevel], c.level_cell);
    EXPECT_EQ(parsed.cells[kColPlanet], c.planet_cell);
    EXPECT_EQ(parsed.cells[kColOrigin], c.origin_cell);
    EXPECT_EQ(parsed.cells[kColQuality], c.quality_cell);
  }
}

TEST(DnaFile, LinesThatStopTheLoad) {
  // A number far beyond any range. As a stat it is also far longer than five characters, yet the
  // range is the reason reported.
  const std::string thousand_nines(1000, '9');
  // Its value is just 5, which shows that the length check counts the characters of the text and
  // not the size of the number.
  const std::string thousand_digit_five = std::string(999, '0') + "5";
  struct Case {
    std::string line;
    LineStop stop;
  };
  // The order of checks is part of the contract. Ranges of the stats come before any stat's text
  // length, so "1000.0" in field 1 with "40000" in field 2 reports the range. Text length comes
  // before the level, and the planet table before the quality's range. Table checks use the
  // rounded number: planet "11.5" becomes 12 and stops, and quality "-0.6" becomes -1 and stops,
  // while "-0.5" becomes 0 and loads. "1E39" does not fit a float, but "3.4028235E38" does and
  // fails only at the table.
  const Case cases[] = {
      {"", LineStop::kTooFewFields},
      {TemplateLine({}, 10), LineStop::kTooFewFields},
      {",,,,,,,,,", LineStop::kTooFewFields},
      {"400 380 120 150 90 100 300 250 200 310 Bolma", LineStop::kTooFewFields},
      // A stat text of six characters, even when its number is fine.
      {TemplateLine({{1, "1000.0"}}), LineStop::kStatTextTooLong},
      {TemplateLine({{10, " 1000 "}}), LineStop::kStatTextTooLong},
      {TemplateLine({{1, "-32768"}}), LineStop::kStatTextTooLong},
      {TemplateLine({{3, thousand_digit_five}}), LineStop::kStatTextTooLong},
      // Values just outside the 16-bit range.
      {TemplateLine({{1, "32768"}}), LineStop::kOutOfRange},
      {TemplateLine({{10, "1E999"}}), LineStop::kOutOfRange},
      {TemplateLine({{5, thousand_nines}}), LineStop::kOutOfRange},
      {TemplateLine({{12, "32767.5"}}), LineStop::kOutOfRange},
      {TemplateLine({{12, "32768"}}), LineStop::kOutOfRange},
      {TemplateLine({{12, "-32769"}}), LineStop::kOutOfRange},
      {TemplateLine({{13, "40000"}}), LineStop::kOutOfRange},
      {TemplateLine({{14, "-1E999"}}), LineStop::kOutOfRange},
      {TemplateLine({{15, "1E39"}}), LineStop::kOutOfRange},
      {TemplateLine({{15, "-1E999"}}), LineStop::kOutOfRange},
      {TemplateLine({{15, thousand_nines}}), LineStop::kOutOfRange},
      // Inside the number range but outside a table.
      {TemplateLine({{13, "12"}}), LineStop::kPlanetOutsideTable},
      {TemplateLine({{13, "11.5"}}), LineStop::kPlanetOutsideTable},
      {TemplateLine({{13, "-1"}}), LineStop::kPlanetOutsideTable},
      {TemplateLine({{14, "2"}}), LineStop::kOriginOutsideTable},
      {TemplateLine({{14, "1.5"}}), LineStop::kOriginOutsideTable},
      {TemplateLine({{14, "-1"}}), LineStop::kOriginOutsideTable},
      {TemplateLine({{15, "7.5"}}), LineStop::kQualityOutsideTable},
      {TemplateLine({{15, "8"}}), LineStop::kQualityOutsideTable},
      {TemplateLine({{15, "-0.6"}}), LineStop::kQualityOutsideTable},
      {TemplateLine({{15, "3.4028235E38"}}), LineStop::kQualityOutsideTable},
      // With several faults, the first check in the loader's order wins.
      {TemplateLine({{1, "123456"}}), LineStop::kOutOfRange},
      {TemplateLine({{1, "1000.0"}, {2, "40000"}}), LineStop::kOutOfRange},
      {TemplateLine({{1, "1000.0"}, {12, "40000"}}),
       LineStop::kStatTextTooLong},
      {TemplateLine({{12, "40000"}, {13, "99"}}), LineStop::kOutOfRange},
      {TemplateLine({{13, "99"}, {14, "5"}}), LineStop::kPlanetOutsideTable},
      {TemplateLine({{14, "5"}, {15, "9"}}), LineStop::kOriginOutsideTable},
      {TemplateLine({{13, "99"}, {15, "1E99"}}), LineStop::kPlanetOutsideTable},
  };
  for (const Case& c : cases) {
    // The message shows at most 80 characters, because some of these lines hold fields a thousand
    // characters long.
    EXPECT_EQ(StopName(ParseDnaLine(c.line, 1).stop), StopName(c.stop))
        << "line: '" << c.line.substr(0, 80) << "'";
  }
}

TEST(DnaFile, ALineOfOnlyCommasIsATemplateOfZeros) {
  // Ten commas make eleven empty fields, the fewest that load. Fourteen make all fifteen, and the
  // last string adds a great many surplus fields that must be ignored.
  for (const std::string& line :
       {std::string(10, ','), std::string(14, ','), std::string(100000, ',')}) {
    const ParsedLine parsed = ParseDnaLine(line, 3);
    ASSERT_EQ(parsed.stop, LineStop::kNone) << line.size() << " commas";
    DnaTemplate expected;
    // The name is the one part that does not stay at its default, since an empty name is replaced
    // by the index passed in, here 3.
    expected.name = "3";
    EXPECT_EQ(parsed.tmpl, expected);
    EXPECT_EQ(parsed.cells[kColFirstStat], "     ");
    EXPECT_EQ(parsed.cells[kColQuality], "Poor");
  }
}

TEST(DnaFile, NameBytesPassThroughUnchanged) {
  std::string name;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    // A comma would split the name and a CR would end the line in a file. LF stays in, as it does
    // not end a line in a file that contains a CR.
    if (b != ',' && b != '\r') name += static_cast<char>(b);
  }
  // This alone is 1048576 bytes, so the whole line is longer than the limit DnaReader places on a
  // line. Neither ParseDnaLine nor LoadDnaBytes is expected to apply that limit.
  name += std::string(1 << 20, '\xe9');  // a very long name
  const ParsedLine parsed = ParseDnaLine(TemplateLine({{11, name}}), 1);
  ASSERT_EQ(parsed.stop, LineStop::kNone);
  EXPECT_EQ(parsed.tmpl.name, name);
  EXPECT_EQ(parsed.cells[kColName], name);

  DnaTemplate t = Bolma();
  t.name = name;
  // The library lives only inside the lambda, so the stored template is compared there and just
  // the result is handed out.
  const LoadResult loaded = [&] {
    TemplateLibrary library;
    LoadResult result = LoadDnaBytes(library, FormatDnaLine(t), true);
    EXPECT_EQ(library.At(1), t);
    return result;
  }();
  EXPECT_EQ(loaded.stop, LineStop::kNone);
}

// A comma in a name cannot be stored: it splits the name and the fields
// after it shift by one.
TEST(DnaFile, CommaInANameShiftsTheFields) {
  DnaTemplate t = Bolma();
  t.name = "Bol,ma";
  // The level moves into the planet's place, so it has to be a valid planet. Bolma's own level of
  // 12 would stop the line with kPlanetOutsideTable.
  t.level = 3;
  // The CR LF can stay on here: the extra comma pushes the quality, with the line end behind it,
  // into a sixteenth field, which is ignored.
  const ParsedLine parsed = ParseDnaLine(FormatDnaLine(t), 1);
  ASSERT_EQ(parsed.stop, LineStop::kNone);
  EXPECT_EQ(parsed.tmpl.name, "Bol");
  EXPECT_EQ(parsed.tmpl.level, 0);    // "ma"
  EXPECT_EQ(parsed.tmpl.planet, 3);   // the level
  EXPECT_EQ(parsed.tmpl.origin, 1);   // the planet
  EXPECT_EQ(parsed.tmpl.quality, 1);  // the origin
}

// Random bytes, biased towards the characters of real lines, never crash the
// parser; whatever loads formats back to a line that loads the same.
TEST(DnaFile, ArbitraryBytesParseSafelyAndLoadedLinesRoundTrip) {
  // A fixed seed gives the same 3000 lines on every run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps around at 32 bits, which this generator relies on; with a signed
    // type the overflow would be undefined.
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before callers take remainders.
    return seed >> 8;
  };
  const std::string alphabet = "0123456789-.E ";
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    // Nine to sixteen fields of up to six bytes, one byte in four arbitrary.
    std::string line;
    // Nine and ten fields are too few unless an arbitrary byte happens to be a comma, and a
    // sixteenth field is surplus, so both sides of the valid counts are tried.
    const std::uint32_t fields = 9 + next() % 8;
    for (std::uint32_t field = 0; field < fields; ++field) {
      if (field > 0) line += ',';
      // From 0 to 6 characters, so stat fields can be empty or one character over the limit of
      // five.
      const std::uint32_t length = next() % 7;
      for (std::uint32_t i = 0; i < length; ++i) {
        // One draw serves two choices: its lowest two bits decide whether the byte is arbitrary,
        // and the bits from the fifth up pick the byte or the character.
        const std::uint32_t r = next();
        line += r % 4 == 0 ? static_cast<char>(r >> 4)
                           : alphabet[(r >> 4) % alphabet.size()];
      }
    }
    // The index cycles through 1 to 500, the positions a library can hold, and becomes the name
    // when that field is empty.
    const ParsedLine parsed = ParseDnaLine(line, 1 + round % 500);
    if (parsed.stop != LineStop::kNone) continue;
    ++loaded;
    std::string formatted = FormatDnaLine(parsed.tmpl);
    // ParseDnaLine takes a line without its end. Left on, the two bytes would become part of the
    // quality field.
    formatted.resize(formatted.size() - 2);  // its CR LF
    const ParsedLine again = ParseDnaLine(formatted, 1 + round % 500);
    // Stats below -9999 cannot be written in five characters.
    bool writable = true;
    // Such a stat can still be read from a short text: "-3E4" loads as -30000, but is written back
    // as "-30000", which is six characters.
    for (std::int16_t s : parsed.tmpl.stats) writable = writable && s >= -9999;
    // The second parse has already run, so these lines still exercise the parser; only the
    // comparison is skipped.
    if (!writable) continue;
    ASSERT_EQ(again.stop, LineStop::kNone) << "line: '" << line << "'";
    EXPECT_EQ(again.tmpl, parsed.tmpl) << "line: '" << line << "'";
  }
  // Without this floor the test could pass while nearly every line stopped early and the round
  // trip was hardly checked.
  EXPECT_GT(loaded, 100);  // the input really reached the field checks
}

TEST(DnaFile, NormalLinesRoundTrip) {
  std::vector<DnaTemplate> templates;
  templates.push_back(Bolma());
  // Values such as one third, 5.000001 and the smallest denormal come back equal only if the
  // writer gives enough digits. 7.0 is the highest grade, and -0.4 is negative but still rounds to
  // grade 0.
  const float qualities[] = {
      0.0f,      2.5f,       1.0f / 3.0f,
      6.4999f,   7.0f,       -0.4f,
      0.1f,      1e-30f,     std::numeric_limits<float>::denorm_min(),
      5.000001f, 3.14159274f};
  for (float q : qualities) {
    DnaTemplate t = Bolma();
    t.quality = q;
    templates.push_back(t);
  }
  DnaTemplate extremes;
  extremes.name = "\x80\x9f\xa0\xff odd \n name";
  // -9999 is the lowest stat whose text fits in five characters, and 32767 is the highest 16-bit
  // value.
  extremes.stats = {-9999, 32767, 0, -1, 1234, 5, 10, 20, 30, 40};
  extremes.level = -32768;
  extremes.planet = 11;
  extremes.origin = 1;
  extremes.quality = 6.0f;
  templates.push_back(extremes);
  // The same template is reused with the other end of the level, planet and origin ranges; its
  // name, stats and quality stay.
  extremes.level = 32767;
  extremes.planet = 0;
  extremes.origin = 0;
  templates.push_back(extremes);

  TemplateLibrary library;
  for (const DnaTemplate& t : templates) {
    std::string line = FormatDnaLine(t);
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
    // The index 1 has no effect on the templates here, since none of them has an empty name.
    const ParsedLine parsed = ParseDnaLine(line.substr(0, line.size() - 2), 1);
    ASSERT_EQ(parsed.stop, LineStop::kNone) << line;
    EXPECT_EQ(parsed.tmpl, t) << line;
    ASSERT_TRUE(library.Append(t));
  }

  // The whole file, read back by a replacing load.
  const std::string file = FormatDnaFile(library, SaveFormat::kNormal);
  TemplateLibrary reloaded;
  // Forty old templates are more than the fourteen in the file, so a load that failed to reset the
  // count would be caught by the count check below.
  FillLibrary(reloaded, 40);
  const LoadResult result = LoadDnaBytes(reloaded, file, true);
  EXPECT_EQ(result.stop, LineStop::kNone);
  ASSERT_EQ(reloaded.TemplateCount(), library.TemplateCount());
  for (int i = 1; i <= library.TemplateCount(); ++i) {
    EXPECT_EQ(reloaded.At(i), library.At(i)) << "index " << i;
  }
}

TEST(DnaFile, StatsBelowMinus9999DoNotLoadBack) {
  DnaTemplate t = Bolma();
  // Writing does not refuse this stat. It comes out as the six characters "-10000", and only
  // reading the line back stops.
  t.stats[kCourage] = -10000;
  const std::string line = FormatDnaLine(t);
  EXPECT_EQ(ParseDnaLine(line.substr(0, line.size() - 2), 1).stop,
            LineStop::kStatTextTooLong);
}

TEST(DnaFile, NumbersAreWrittenPlainly) {
  DnaTemplate t;
  t.name = "x";
  t.stats = {-5, 0, 7, 32767, -32768, 1, 2, 3, 4, 5};
  t.level = -1;
  t.quality = 2.0f;
  // A whole quality is written without a decimal point, as "2", and -32768 is written in full
  // although a stat of that length does not load back.
  EXPECT_EQ(FormatDnaLine(t), "-5,0,7,32767,-32768,1,2,3,4,5,x,-1,0,0,2\r\n");
  t.quality = 2.5f;
  // An empty name is written as an empty field. Replacing it by an index happens when a line is
  // read, not when it is written.
  t.name.clear();
  EXPECT_EQ(FormatDnaLine(t), "-5,0,7,32767,-32768,1,2,3,4,5,,-1,0,0,2.5\r\n");
}

TEST(DnaFile, WithDataNamesAndValuesOutsideTheTables) {
  struct Case {
    std::int16_t planet, origin;
    float quality;
    std::string tail;
  };
  // Planet 0 is inside its table and is written as "?", while 12 and -1 are outside and leave an
  // empty field. Quality is rounded before the lookup, so 2.5 gives Average. 7.0 lies in the table
  // with an empty name, and 7.5 rounds to 8, outside it, so both leave the field empty. The
  // largest float must take the same path as other values outside the table.
  const Case cases[] = {
      {4, 0, 3.0f, "Endor,Wild,Above Average"},
      {0, 1, 6.0f, "?,Mission,Unknown"},
      {11, 0, 2.5f, "Yavin 4,Wild,Average"},
      {0, 0, 7.0f, "?,Wild,"},
      {12, 2, 7.5f, ",,"},
      {-1, -1, -1.0f, ",,"},
      {0, 0, std::numeric_limits<float>::max(), "?,Wild,"},
  };
  for (const Case& c : cases) {
    DnaTemplate t = Bolma();
    t.planet = c.planet;
    t.origin = c.origin;
    t.quality = c.quality;
    EXPECT_EQ(
        FormatDnaLineWithData(t),
        "400,380,120,150,90,100,300,250,200,310,Bolma,12," + c.tail + "\r\n");
  }
}

TEST(DnaFile, FileInLibraryOrDisplayOrder) {
  TemplateLibrary library;
  for (const char* name : {"A", "B", "C"}) {
    DnaTemplate t = Bolma();
    t.name = name;
    library.Append(t);
  }
  DnaTemplate beyond = Bolma();
  beyond.name = "stale";
  // At() reaches a slot past the count of three, so the slot has contents but is no template of
  // the library. The order list with a 4 in it below tests exactly this slot.
  library.At(4) = beyond;  // outside the library, never written

  // Reads a file back through the loader and joins the names, so the order of the lines can be
  // compared as one short string.
  auto names = [](const std::string& file) {
    TemplateLibrary read;
    LoadDnaBytes(read, file, true);
    std::string joined;
    for (int i = 1; i <= read.TemplateCount(); ++i) joined += read.At(i).name;
    return joined;
  };
  EXPECT_EQ(names(FormatDnaFile(library, SaveFormat::kNormal)), "ABC");
  // The list holds library indexes in the order to write them, so 3, 1, 2 puts C first.
  EXPECT_EQ(names(FormatDnaFile(library, SaveFormat::kNormal, {3, 1, 2})),
            "CAB");
  // 0 and -1 are no indexes and 4 is past the count of three, so these are skipped without ending
  // the file, and only index 2 is written.
  EXPECT_EQ(names(FormatDnaFile(library, SaveFormat::kNormal, {0, 2, 4, -1})),
            "B");
  EXPECT_EQ(names(FormatDnaFile(library, SaveFormat::kWithData, {2, 1})), "BA");
  // A file is nothing but its lines, with no header or trailer, so one chosen template gives
  // exactly one formatted line.
  EXPECT_EQ(FormatDnaFile(library, SaveFormat::kWithData, {2}),
            FormatDnaLineWithData(library.At(2)));
  EXPECT_EQ(FormatDnaFile(TemplateLibrary{}, SaveFormat::kNormal), "");
}

// GoogleTest builds a new fixture for each test, so `library_` starts empty every time and a test
// fills it first when it needs old templates.
class DnaFileLoad : public ::testing::Test {
 protected:
  // Three good lines; the middle one ends with a bare CR.
  static std::string ThreeLines() {
    return TemplateLine({{11, "one"}}) + "\r\n" + TemplateLine({{11, "two"}}) +
           "\r" + TemplateLine({{11, "three"}}) + "\r\n";
  }
  TemplateLibrary library_;
};

TEST_F(DnaFileLoad, LastLineEndingInCrLfCompletesTheLoad) {
  const LoadResult result = LoadDnaBytes(library_, ThreeLines(), true);
  EXPECT_EQ(StopName(result.stop), StopName(LineStop::kNone));
  ASSERT_EQ(result.rows.size(), 3u);
  // The CR LF after the last line does not open an empty fourth line, which would have stopped the
  // load with kTooFewFields.
  EXPECT_EQ(library_.TemplateCount(), 3);
  EXPECT_EQ(library_.At(3).name, "three");
  EXPECT_EQ(result.rows[2][kColIndex], "3");
  EXPECT_EQ(result.rows[2][kColName], "three");
}

TEST_F(DnaFileLoad, EmptyThirdLineStopsAfterTwo) {
  const std::string file = TemplateLine({{11, "one"}}) + "\r\n" +
                           TemplateLine({{11, "two"}}) + "\r\n\r\n" +
                           TemplateLine({{11, "four"}}) + "\r\n";
  // The two CR LF pairs in a row enclose an empty line, which counts as a line with too few fields
  // and is not skipped. The good line after it is therefore never loaded.
  const LoadResult result = LoadDnaBytes(library_, file, true);
  EXPECT_EQ(StopName(result.stop), StopName(LineStop::kTooFewFields));
  EXPECT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(library_.TemplateCount(), 2);
}

TEST_F(DnaFileLoad, ReplacingWithAnEmptyFileEmptiesTheLibrary) {
  FillLibrary(library_, 10);
  // A file of no bytes has no lines at all, unlike a file with an empty line, so nothing stops;
  // the library is still emptied because the load replaces.
  const LoadResult result = LoadDnaBytes(library_, "", true);
  EXPECT_EQ(result.stop, LineStop::kNone);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(library_.TemplateCount(), 0);
}

TEST_F(DnaFileLoad, ReplacingStartsAtIndexOne) {
  FillLibrary(library_, 10);
  const LoadResult result =
      LoadDnaBytes(library_, TemplateLine({{11, ""}}) + "\r\n", true);
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(library_.TemplateCount(), 1);
  EXPECT_EQ(library_.At(1).name, "1");
  // Replacing resets the count but leaves the old slots as they were, so code that walks the
  // library must go by TemplateCount() and not by what a slot holds.
  EXPECT_EQ(library_.At(2).name, "old2");  // left as it was, outside the count
}

TEST_F(DnaFileLoad, AppendingNamesAnEmptyNameByItsNewIndex) {
  FillLibrary(library_, 4);
  const LoadResult result =
      LoadDnaBytes(library_, TemplateLine({{11, ""}}), false);
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(library_.TemplateCount(), 5);
  EXPECT_EQ(library_.At(5).name, "5");
  EXPECT_EQ(result.rows[0][kColIndex], "5");
  EXPECT_EQ(result.rows[0][kColName], "5");
  EXPECT_EQ(library_.At(4).name, "old4");
}

TEST_F(DnaFileLoad, AppendingThreeTo498LoadsTwo) {
  FillLibrary(library_, 498);
  // The first two lines take indexes 499 and 500. The third finds no room and stops the load, but
  // the two already added stay.
  const LoadResult result = LoadDnaBytes(library_, ThreeLines(), false);
  EXPECT_EQ(StopName(result.stop), StopName(LineStop::kLibraryFull));
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0][kColIndex], "499");
  EXPECT_EQ(result.rows[1][kColIndex], "500");
  EXPECT_EQ(library_.TemplateCount(), 500);
  EXPECT_EQ(library_.At(500).name, "two");
}

TEST_F(DnaFileLoad, AFullLibraryStillReportsAShortLineFirst) {
  FillLibrary(library_, 500);
  DnaLoader loader(library_, false);
  // The short line is reported although there is no room either, so the fields are checked before
  // the space. A null pointer is accepted when the caller does not want the cells.
  EXPECT_EQ(StopName(loader.AddLine("1,2,3", nullptr)),
            StopName(LineStop::kTooFewFields));
  // A second loader is needed because the first one keeps its stop and would answer kTooFewFields
  // again for a good line.
  DnaLoader second(library_, false);
  EXPECT_EQ(StopName(second.AddLine(TemplateLine(), nullptr)),
            StopName(LineStop::kLibraryFull));
  EXPECT_EQ(library_.TemplateCount(), 500);
}

TEST_F(DnaFileLoad, AStoppedLineAddsNothingAndEndsTheLoad) {
  FillLibrary(library_, 2);
  DnaLoader loader(library_, false);
  ListCells cells;
  // A marker that shows whether AddLine writes to the caller's cells; a line that stops must leave
  // them alone.
  cells[kColName] = "untouched";
  EXPECT_EQ(StopName(loader.AddLine(TemplateLine({{13, "12"}}), &cells)),
            StopName(LineStop::kPlanetOutsideTable));
  EXPECT_EQ(library_.TemplateCount(), 2);
  EXPECT_EQ(cells[kColName], "untouched");
  // A good line after the stop is not read either.
  EXPECT_EQ(StopName(loader.AddLine(TemplateLine(), &cells)),
            StopName(LineStop::kPlanetOutsideTable));
  EXPECT_EQ(StopName(loader.Stop()), StopName(LineStop::kPlanetOutsideTable));
  EXPECT_EQ(library_.TemplateCount(), 2);
  EXPECT_EQ(cells[kColName], "untouched");
}

TEST_F(DnaFileLoad, WithDataFileLoadsBackWithoutPlanetOriginOrQuality) {
  TemplateLibrary saved;
  const std::int16_t planets[] = {1, 4, 11, 0};
  const float qualities[] = {2.0f, 3.0f, 5.0f, 6.0f};
  for (int i = 0; i < 4; ++i) {
    DnaTemplate t = Bolma();
    t.name = "T" + std::to_string(i);
    t.stats[kPower] = static_cast<std::int16_t>(100 * i);
    t.level = static_cast<std::int16_t>(10 + i);
    t.planet = planets[i];
    t.origin = static_cast<std::int16_t>(i % 2);
    t.quality = qualities[i];
    saved.Append(t);
  }
  // The stats, name and level are written as in a normal file and survive. Words such as
  // "Corellia" or "Average" contain no leading number, so they read as 0 and the load does not
  // stop.
  const LoadResult result =
      LoadDnaBytes(library_, FormatDnaFile(saved, SaveFormat::kWithData), true);
  EXPECT_EQ(result.stop, LineStop::kNone);
  ASSERT_EQ(library_.TemplateCount(), 4);
  for (int i = 1; i <= 4; ++i) {
    // Starts from the saved template and resets just the three fields written as words, so any
    // other difference still fails.
    DnaTemplate expected = saved.At(i);
    expected.planet = 0;
    expected.origin = 0;
    expected.quality = 0.0f;
    EXPECT_EQ(library_.At(i), expected) << "index " << i;
    // Rows hold only what this load added and count from 0, so library index 1 is row 0.
    const ListCells& row = result.rows[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(row[kColPlanet], "?");
    EXPECT_EQ(row[kColOrigin], "Wild");
    EXPECT_EQ(row[kColQuality], "Poor");
  }
}

// Only a file whose planets, origins and qualities load back is a library;
// Save With Data's words read as 0.
TEST(DnaFile, LibraryLinesAreToldFromExports) {
  DnaTemplate with_planet = Bolma();
  with_planet.planet = 4;
  // IsLibraryLine is stricter than ParseDnaLine. "?,Wild,Poor" and an empty quality would both
  // load as 0, yet they mark the line as no library line. Fields missing altogether do not count
  // against it, so eleven or twelve fields pass. Numbers may have spaces, signs or exponents, but
  // must still fit their table: " -1.5e0" rounds to -2 and fails. A line that would stop the load,
  // such as one with a stat of "123456", fails too.
  const struct {
    std::string line;
    bool library;
  } cases[] = {
      {FormatDnaLine(Bolma()).substr(0, FormatDnaLine(Bolma()).size() - 2),
       true},
      {"1,2,3,4,5,6,7,8,9,10,A", true},
      {"1,2,3,4,5,6,7,8,9,10,A,3", true},
      {"1,2,3,4,5,6,7,8,9,10,A,3, -1.5e0", false},  // planet -2
      {"1,2,3,4,5,6,7,8,9,10,A,3,2,1, 2.5", true},
      {"1,2,3,4,5,6,7,8,9,10,A,3,+2,.0,1,more,fields", true},
      {FormatDnaLineWithData(with_planet)
           .substr(0, FormatDnaLineWithData(with_planet).size() - 2),
       false},
      {"1,2,3,4,5,6,7,8,9,10,A,3,?,Wild,Poor", false},
      {"1,2,3,4,5,6,7,8,9,10,A,3,2,1,", false},
      {"1,2,3,4,5,6,7,8,9,10", false},  // too few fields
      {"123456,2,3,4,5,6,7,8,9,10,A", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLibraryLine(c.line), c.library) << c.line;
  }
}

TEST_F(DnaFileLoad, BinaryAndHugeFilesNeverCrash) {
  std::string binary;
  for (int i = 0; i < 200000; ++i) {
    // 7919 is odd, so each run of 256 steps gives every byte value once. At most one comma falls
    // before the first CR, so the first line has too few fields and the load is sure to stop. The
    // product stays below 1.6 billion and fits a 32-bit int.
    binary += static_cast<char>((i * 7919) & 0xff);
  }
  const LoadResult result = LoadDnaBytes(library_, binary, true);
  EXPECT_NE(result.stop, LineStop::kNone);

  // 600 lines: the load stops at the library's end.
  std::string many;
  for (int i = 0; i < 600; ++i) many += TemplateLine() + "\r\n";
  TemplateLibrary full;
  const LoadResult big = LoadDnaBytes(full, many, true);
  EXPECT_EQ(StopName(big.stop), StopName(LineStop::kLibraryFull));
  // Each added template has its own row, and the line that found the library full has none.
  EXPECT_EQ(big.rows.size(), 500u);
  EXPECT_EQ(full.TemplateCount(), 500);
}

TEST(DnaFile, EveryStopIsToldApart) {
  // The texts are compared word for word, so a change of wording must be made here as well. kNone
  // has an empty text because nothing stopped.
  const std::pair<LineStop, std::string> cases[] = {
      {LineStop::kNone, ""},
      {LineStop::kTooFewFields, "fewer than eleven fields"},
      {LineStop::kStatTextTooLong, "a stat field longer than five characters"},
      {LineStop::kOutOfRange, "a number too large for its field"},
      {LineStop::kPlanetOutsideTable, "a planet outside 0 to 11"},
      {LineStop::kOriginOutsideTable, "an origin other than 0 or 1"},
      {LineStop::kQualityOutsideTable, "a quality outside the table"},
      {LineStop::kLibraryFull, "the library is full (500 templates)"},
  };
  for (const auto& [stop, text] : cases) {
    EXPECT_EQ(LineStopText(stop), text) << StopName(stop);
  }
}

}  // namespace
}  // namespace crelix
