#include "core/files/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crelix {
namespace {

using Lines = std::vector<std::string>;

// Feeds the chunks in order, finishes, and collects every line.
Lines SplitChunks(const std::vector<std::string>& chunks) {
  LineSplitter splitter;
  Lines lines;
  std::string line;
  for (const std::string& chunk : chunks) {
    splitter.Feed(chunk);
    while (splitter.NextLine(line)) lines.push_back(line);
  }
  splitter.Finish();
  while (splitter.NextLine(line)) lines.push_back(line);
  return lines;
}

struct SplitCase {
  std::string input;
  Lines expected;
};

const SplitCase kSplitCases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\n", {"a"}},
    {"a\r", {"a"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\r\nb", {"a", "b"}},
    {"a\r\n\r\n", {"a", ""}},
    {"\r\n", {""}},
    {"\r\n\r\n", {"", ""}},
    {"\r\r", {"", ""}},
    {"a\r\r\n", {"a", ""}},
    {"a\rb\rc", {"a", "b", "c"}},
    // In a file with a CR, a line feed that does not follow a CR stays in
    // its line.
    {"a\nb\rc", {"a\nb", "c"}},
    {"a\r\n\n", {"a", "\n"}},
    {"\n\r\n", {"\n"}},
    {"a\r\n\nb\r\n", {"a", "\nb"}},
    {"a\n\n\r\n", {"a\n\n"}},
    {std::string("a\0b\r\n\0", 6),
     {std::string("a\0b", 3), std::string(1, '\0')}},
    {"\xff\x80\x81\r\n\xe9", {"\xff\x80\x81", "\xe9"}},
};

TEST(LineSplitter, SplitsAWholeInput) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(SplitLines(c.input), c.expected) << "input: '" << c.input << "'";
  }
}

// Wherever the disk cuts the input, the lines are the same; this covers a CR
// ending one chunk and its LF starting the next.
TEST(LineSplitter, ChunkBoundariesDoNotMatter) {
  for (const SplitCase& c : kSplitCases) {
    const std::string& in = c.input;
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
      EXPECT_EQ(SplitChunks({in.substr(0, cut), in.substr(cut)}), c.expected)
          << "input: '" << in << "' cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (char b : in) bytes.emplace_back(1, b);
    EXPECT_EQ(SplitChunks(bytes), c.expected) << "byte by byte: '" << in << "'";
  }
  EXPECT_EQ(SplitChunks({"a\r", "", "\n", "b\r", "\n"}), (Lines{"a", "b"}));
  EXPECT_EQ(SplitChunks({"a\r", "\r", "\n"}), (Lines{"a", ""}));
}

// The count of lines, however the input arrives, is the number of lines the
// splitter hands out.
TEST(LineSplitter, CounterCountsTheLinesTheSplitterGives) {
  for (const SplitCase& c : kSplitCases) {
    const std::string& in = c.input;
    const auto expected = static_cast<long long>(c.expected.size());
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
      LineCounter counter;
      counter.Feed(in.substr(0, cut));
      counter.Feed(in.substr(cut));
      EXPECT_EQ(counter.Lines(), expected)
          << "input: '" << in << "' cut at " << cut;
    }
  }
}

// A file without any CR has its lines ended by LF; one CR anywhere, a CR LF
// or a lone CR, and it is read by CR as every file was before.
struct LineEndCase {
  const char* what;
  std::string input;
  Lines expected;
  bool lf_line_ends;
};

const LineEndCase kLineEndCases[] = {
    {"LF only", "a\nb\n", {"a", "b"}, true},
    {"LF only, the last line without an end", "a\nb", {"a", "b"}, true},
    {"LF only, one line", "a\n", {"a"}, true},
    {"LF only, empty lines", "a\n\nb\n\n", {"a", "", "b", ""}, true},
    {"LF alone", "\n", {""}, true},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}, false},
    {"CR LF, the last line without an end", "a\r\nb", {"a", "b"}, false},
    {"CR LF, then LF", "a\r\nb\nc\r\n", {"a", "b\nc"}, false},
    {"LF, then a CR LF at the end", "a\nb\nc\r\n", {"a\nb\nc"}, false},
    {"lone CR", "a\rb\r", {"a", "b"}, false},
    {"lone CR and LF, no CR LF", "a\rb\nc", {"a", "b\nc"}, false},
    {"empty", "", {}, false},
    {"no line end at all", "abc", {"abc"}, false},
};

TEST(LineSplitter, FileWithoutCrEndsItsLinesInLf) {
  for (const LineEndCase& c : kLineEndCases) {
    SCOPED_TRACE(c.what);
    const std::string& in = c.input;
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
      LineSplitter splitter;
      Lines lines;
      std::string line;
      for (const std::string& chunk : {in.substr(0, cut), in.substr(cut)}) {
        splitter.Feed(chunk);
        while (splitter.NextLine(line)) lines.push_back(line);
      }
      splitter.Finish();
      while (splitter.NextLine(line)) lines.push_back(line);
      EXPECT_EQ(lines, c.expected) << "cut at " << cut;
      EXPECT_EQ(splitter.LfLineEnds(), c.lf_line_ends) << "cut at " << cut;

      LineCounter counter;
      counter.Feed(in.substr(0, cut));
      counter.Feed(in.substr(cut));
      EXPECT_EQ(counter.Lines(), static_cast<long long>(c.expected.size()))
          << "cut at " << cut;
    }
  }
}

// Whether a CR comes is known only at the end: until then nothing of a file
// without CR is a line, and all of it is the line still arriving, so that a
// reader can bound it as it bounds a line.
TEST(LineSplitter, FileWithoutCrHasNoLineBeforeItsEnd) {
  LineSplitter splitter;
  std::string line;
  splitter.Feed("a\nb\n");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "a\nb\n");
  splitter.Feed("c");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_FALSE(splitter.LfLineEnds());
  splitter.Finish();
  EXPECT_TRUE(splitter.LfLineEnds());
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "b");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "");
}

// The loader must be able to stop at a line without waiting for more input.
TEST(LineSplitter, HandsOutALineAsSoonAsItsCrArrives) {
  LineSplitter splitter;
  std::string line;
  splitter.Feed("ab");
  EXPECT_FALSE(splitter.NextLine(line));
  splitter.Feed("c\r");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "abc");
  EXPECT_FALSE(splitter.NextLine(line));
  splitter.Feed("\nd");
  EXPECT_FALSE(splitter.NextLine(line));  // "d" may still grow
  splitter.Finish();
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "d");
  EXPECT_FALSE(splitter.NextLine(line));
  splitter.Feed("ignored\r");
  EXPECT_FALSE(splitter.NextLine(line));
}

// What has come of the next line, so that a reader can bound it; an LF that
// ends the line before it is not part of it, even before it is skipped.
TEST(LineSplitter, PartialLineIsTheLineStillArriving) {
  LineSplitter splitter;
  std::string line;
  EXPECT_EQ(splitter.PartialLine(), "");
  splitter.Feed("ab");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "ab");
  splitter.Feed("\r");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "");
  splitter.Feed("\nc\nd");
  EXPECT_EQ(splitter.PartialLine(), "c\nd");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "c\nd");
  splitter.Feed("\re\r\n\nf");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "c\nd");
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "e");
  EXPECT_FALSE(splitter.NextLine(line));
  EXPECT_EQ(splitter.PartialLine(), "\nf");
  splitter.Finish();
  ASSERT_TRUE(splitter.NextLine(line));
  EXPECT_EQ(line, "\nf");
  EXPECT_EQ(splitter.PartialLine(), "");
}

TEST(LineSplitter, LongLinesInSmallChunks) {
  const std::string long_line(1 << 20, 'x');
  const std::string input = long_line + "\r\n" + long_line + "\r" + "tail";
  std::vector<std::string> chunks;
  for (std::size_t pos = 0; pos < input.size(); pos += 4093) {
    chunks.push_back(input.substr(pos, 4093));
  }
  EXPECT_EQ(SplitChunks(chunks), (Lines{long_line, long_line, "tail"}));
}

TEST(LineSplitter, ManyShortLinesKeepTheirOrder) {
  std::string input;
  Lines expected;
  for (int i = 0; i < 2000; ++i) {
    expected.push_back(std::to_string(i));
    input += std::to_string(i) + (i % 2 == 0 ? "\r\n" : "\r");
  }
  std::vector<std::string> chunks;
  for (std::size_t pos = 0; pos < input.size(); pos += 7) {
    chunks.push_back(input.substr(pos, 7));
  }
  EXPECT_EQ(SplitChunks(chunks), expected);
}

}  // namespace
}  // namespace crelix
