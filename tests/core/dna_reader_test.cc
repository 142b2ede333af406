#include "core/files/dna_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/template_library.h"
#include "core/files/dna_file.h"

namespace crelix {
namespace {

constexpr std::string_view kLfNote =
    "; its lines end in LF alone, which a DNA file does not use (lines end in "
    "CR LF)";

// A good template line without its line end.
std::string GoodLine(const std::string& name) {
  return "10,20,30,40,50,60,70,80,90,100," + name + ",5,3,1,2";
}

// A good template line of exactly `size` bytes, made long by its name.
std::string GoodLineOfSize(std::size_t size) {
  const std::size_t rest = GoodLine("").size();
  return GoodLine(std::string(size - rest, 'n'));
}

// How a test cuts the file into reads.
enum class Chunking { kWhole, kOneByte, kAfterEveryCr, kRandom, kDiskReads };

const Chunking kChunkings[] = {Chunking::kWhole, Chunking::kOneByte,
                               Chunking::kAfterEveryCr, Chunking::kRandom,
                               Chunking::kDiskReads};

const char* ChunkingName(Chunking chunking) {
  switch (chunking) {
    case Chunking::kWhole:
      return "whole";
    case Chunking::kOneByte:
      return "one byte";
    case Chunking::kAfterEveryCr:
      return "after every CR";
    case Chunking::kRandom:
      return "random";
    case Chunking::kDiskReads:
      return "64 KiB";
  }
  return "?";
}

// Hands out the file in reads, in order; random reads include empty ones.
class Reads {
 public:
  Reads(std::string_view bytes, Chunking chunking)
      : bytes_(bytes), chunking_(chunking) {}

  bool Next(std::string_view& chunk) {
    if (pos_ >= bytes_.size()) return false;
    std::size_t size = 0;
    switch (chunking_) {
      case Chunking::kWhole:
        size = bytes_.size();
        break;
      case Chunking::kOneByte:
        size = 1;
        break;
      case Chunking::kAfterEveryCr: {
        const std::size_t cr = bytes_.find('\r', pos_);
        size = cr == std::string_view::npos ? bytes_.size() : cr + 1 - pos_;
        break;
      }
      case Chunking::kRandom:
        size = std::uniform_int_distribution<std::size_t>(
            0, bytes_.size() > 4096 ? 100000 : 9)(random_);
        break;
      case Chunking::kDiskReads:
        size = 64 * 1024;
        break;
    }
    chunk = bytes_.substr(pos_, size);
    pos_ += chunk.size();
    return true;
  }

 private:
  std::string_view bytes_;
  Chunking chunking_;
  std::size_t pos_ = 0;
  std::mt19937 random_{12};
};

struct Outcome {
  std::vector<ListCells> rows;
  bool stopped = false;
  LineStop stop = LineStop::kNone;
  int stop_line = 0;
  std::string text;
  int template_count = 0;
  int chunks_taken = 0;  // reads Feed() accepted before it said to stop
};

// Feeds `bytes` in the given reads; then, if `read_error` is given, the disk
// fails, else the file ends.
Outcome Read(TemplateLibrary& library, bool replace, std::string_view bytes,
             Chunking chunking, const char* read_error = nullptr) {
  DnaReader reader(library, replace);
  Outcome outcome;
  bool reading = true;
  Reads reads(bytes, chunking);
  std::string_view chunk;
  while (reads.Next(chunk)) {
    if (!reader.Feed(chunk)) {
      reading = false;
      break;
    }
    ++outcome.chunks_taken;
  }
  if (read_error != nullptr) {
    reader.FailRead(read_error);
  } else if (reading) {
    reader.Finish();
  }
  outcome.rows = reader.TakeRows();
  outcome.stopped = reader.Stopped();
  outcome.stop = reader.Stop();
  outcome.stop_line = reader.StopLine();
  outcome.text = reader.StopText();
  outcome.template_count = library.TemplateCount();
  return outcome;
}

// A library already holding `count` templates.
void Fill(TemplateLibrary& library, int count) {
  for (int i = 1; i <= count; ++i) {
    DnaTemplate t;
    t.name = "old" + std::to_string(i);
    ASSERT_TRUE(library.Append(t));
  }
}

std::string Names(const std::vector<ListCells>& rows) {
  std::string names;
  for (const ListCells& row : rows) names += row[kColName] + ";";
  return names;
}

struct LoadCase {
  const char* what;
  std::string bytes;
  int already_loaded;  // templates in the library before an appending load
  int rows;
  LineStop stop;
  int stop_line;
  std::string text;
};

const std::string kLf(kLfNote);
const std::string kLfRead(kLfLineEndsNote);

const LoadCase kLoadCases[] = {
    {"empty file", "", 0, 0, LineStop::kNone, 0, ""},
    {"CR LF lines",
     GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n" + GoodLine("c") + "\r\n",
     0, 3, LineStop::kNone, 0, ""},
    {"CR lines, the last without an end",
     GoodLine("a") + "\r" + GoodLine("b") + "\r" + GoodLine("c"), 0, 3,
     LineStop::kNone, 0, ""},
    {"an LF after CR LF starts the next line, which still loads",
     GoodLine("a") + "\r\n\n" + GoodLine("b") + "\r\n", 0, 2, LineStop::kNone,
     0, ""},
    {"empty third line",
     GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n\r\n" + GoodLine("d") +
         "\r\n",
     0, 2, LineStop::kTooFewFields, 3, "fewer than eleven fields"},
    {"planet on line 2",
     GoodLine("a") + "\r\n10,20,30,40,50,60,70,80,90,100,b,5,12\r\n", 0, 1,
     LineStop::kPlanetOutsideTable, 2, "a planet outside 0 to 11"},
    {"library full at line 3",
     GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n" + GoodLine("c") + "\r\n",
     498, 2, LineStop::kLibraryFull, 3, "the library is full (500 templates)"},
    {"a stopping line with an LF in it", GoodLine("a") + "\r\n1,2\n3\r\n", 0, 1,
     LineStop::kTooFewFields, 2, "fewer than eleven fields" + kLf},
    {"an LF in a good line only: no note", GoodLine("a\nb") + "\r\n\r\n", 0, 1,
     LineStop::kTooFewFields, 2, "fewer than eleven fields"},
    // A file without any CR is read with LF as its line end, and a stop
    // says so.
    {"LF only: lines as in a CR LF file",
     GoodLine("a") + "\n" + GoodLine("b") + "\n", 0, 2, LineStop::kNone, 0, ""},
    {"LF only: the last line without an end",
     "10,20,30,40,50,60,70,80,90,100,a,5,3\n10,20,30,40,50,60,70,80,90,100,b,"
     "5,3",
     0, 2, LineStop::kNone, 0, ""},
    {"LF only: too few fields", "1,2,3\n4,5\n", 0, 0, LineStop::kTooFewFields,
     1, "fewer than eleven fields" + kLfRead},
    {"LF only: a stat text too long",
     GoodLine("a") + "\n12.345,30,40,50,60,70,80,90,100,1,b\n", 0, 1,
     LineStop::kStatTextTooLong, 2,
     "a stat field longer than five characters" + kLfRead},
    {"LF only: an empty line", GoodLine("a") + "\n\n" + GoodLine("c") + "\n", 0,
     1, LineStop::kTooFewFields, 2, "fewer than eleven fields" + kLfRead},
    {"LF only into a full library", GoodLine("a") + "\n" + GoodLine("b"), 500,
     0, LineStop::kLibraryFull, 1,
     "the library is full (500 templates)" + kLfRead},
    {"lone CR with an LF line among them: read by CR",
     GoodLine("a") + "\r" + GoodLine("b") + "\n" + GoodLine("c") + "\r", 0, 1,
     LineStop::kQualityOutsideTable, 2, "a quality outside the table" + kLf},
    {"LF only after two CR LF lines",
     GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n" + GoodLine("c") + "\n" +
         GoodLine("d") + "\n",
     0, 2, LineStop::kQualityOutsideTable, 3,
     "a quality outside the table" + kLf},
};

// Every way of cutting the file gives the same templates and stop, and the
// same as loading the whole file at once.
TEST(DnaReader, ResultsDoNotDependOnTheReads) {
  for (const LoadCase& c : kLoadCases) {
    TemplateLibrary whole_library;
    Fill(whole_library, c.already_loaded);
    const LoadResult whole =
        LoadDnaBytes(whole_library, c.bytes, c.already_loaded == 0);
    for (Chunking chunking : kChunkings) {
      SCOPED_TRACE(std::string(c.what) + ", read " + ChunkingName(chunking));
      TemplateLibrary library;
      Fill(library, c.already_loaded);
      const Outcome got =
          Read(library, c.already_loaded == 0, c.bytes, chunking);
      EXPECT_EQ(got.rows.size(), static_cast<std::size_t>(c.rows));
      EXPECT_EQ(got.stopped, c.stop_line != 0);
      EXPECT_EQ(got.stop, c.stop);
      EXPECT_EQ(got.stop_line, c.stop_line);
      EXPECT_EQ(got.text, c.text);
      EXPECT_EQ(got.template_count, c.already_loaded + c.rows);

      EXPECT_EQ(got.rows, whole.rows);
      EXPECT_EQ(got.stop, whole.stop);
      for (int i = 1; i <= library.TemplateCount(); ++i) {
        EXPECT_EQ(library.At(i), whole_library.At(i)) << "index " << i;
      }
    }
  }
}

// What the status line says after a whole load: whether the file was read
// with LF line ends, which only a file without any CR is.
TEST(DnaReader, TellsWhetherTheFileWasReadWithLfLineEnds) {
  const struct {
    const char* what;
    std::string bytes;
    bool lf_line_ends;
  } cases[] = {
      {"LF only", GoodLine("a") + "\n" + GoodLine("b") + "\n", true},
      {"LF only, the last line without an end",
       GoodLine("a") + "\n" + GoodLine("b"), true},
      {"CR LF", GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n", false},
      {"CR LF with an LF in a name", GoodLine("a\nb") + "\r\n", false},
      {"lone CR", GoodLine("a") + "\r" + GoodLine("b") + "\r", false},
      {"one line without an end", GoodLine("a"), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    for (Chunking chunking : kChunkings) {
      SCOPED_TRACE(std::string(c.what) + ", read " + ChunkingName(chunking));
      TemplateLibrary library;
      DnaReader reader(library, true);
      Reads reads(c.bytes, chunking);
      std::string_view chunk;
      while (reads.Next(chunk)) reader.Feed(chunk);
      EXPECT_FALSE(reader.LfLineEnds());  // not known before the end
      reader.Finish();
      EXPECT_FALSE(reader.Stopped());
      EXPECT_EQ(reader.LfLineEnds(), c.lf_line_ends);
    }
  }
}

// The limit is on the bytes of the line without its line end, exactly,
// however the line arrives; a line just within it loads.
TEST(DnaReader, LineLimitIsExact) {
  const std::string at_limit = GoodLineOfSize(kLongestDnaLine);
  const std::string past_limit = GoodLineOfSize(kLongestDnaLine + 1);
  ASSERT_EQ(at_limit.size(), kLongestDnaLine);
  const std::string too_long = "a line longer than 1048576 bytes";
  const std::string lf_only_past_limit = [] {
    std::string file;
    while (file.size() <= kLongestDnaLine) file += GoodLine("lf") + "\n";
    return file;
  }();

  const LoadCase cases[] = {
      {"at the limit, CR LF",
       GoodLine("a") + "\r\n" + at_limit + "\r\n" + GoodLine("c") + "\r\n", 0,
       3, LineStop::kNone, 0, ""},
      {"at the limit, CR", at_limit + "\r" + GoodLine("b"), 0, 2,
       LineStop::kNone, 0, ""},
      {"at the limit, at the file's end", GoodLine("a") + "\r\n" + at_limit, 0,
       2, LineStop::kNone, 0, ""},
      {"one past, CR LF",
       GoodLine("a") + "\r\n" + past_limit + "\r\n" + GoodLine("c") + "\r\n", 0,
       1, LineStop::kNone, 2, too_long},
      {"one past, at the file's end", GoodLine("a") + "\r\n" + past_limit, 0, 1,
       LineStop::kNone, 2, too_long},
      {"far past, no line end at all", std::string(3 * kLongestDnaLine, 'x'), 0,
       0, LineStop::kNone, 1, too_long},
      {"LF only, past the limit", lf_only_past_limit, 0, 0, LineStop::kNone, 1,
       too_long + kLf},
      // Of a line too long only its first bytes past the limit are looked
      // at, since a load in small reads never sees more of it.
      {"an LF past the first bytes of a line too long",
       std::string(kLongestDnaLine + 1, 'x') + "\n" + GoodLine("b") + "\r\n", 0,
       0, LineStop::kNone, 1, too_long},
      {"an LF at the last byte looked at",
       std::string(kLongestDnaLine, 'x') + "\n" + GoodLine("b") + "\r\n", 0, 0,
       LineStop::kNone, 1, too_long + kLf},
  };
  for (const LoadCase& c : cases) {
    for (Chunking chunking : kChunkings) {
      SCOPED_TRACE(std::string(c.what) + ", read " + ChunkingName(chunking));
      TemplateLibrary library;
      const Outcome got = Read(library, true, c.bytes, chunking);
      EXPECT_EQ(got.rows.size(), static_cast<std::size_t>(c.rows));
      EXPECT_EQ(got.stopped, c.stop_line != 0);
      EXPECT_EQ(got.stop, c.stop);
      EXPECT_EQ(got.stop_line, c.stop_line);
      EXPECT_EQ(got.text, c.text);
      EXPECT_EQ(got.template_count, c.rows);
    }
  }
}

// A file without line ends is refused as soon as its line passes the limit,
// not read on to its end: the 64 KiB read that crosses it is the last.
TEST(DnaReader, StopsReadingAsSoonAsALineIsTooLong) {
  const std::string endless(10 * kLongestDnaLine, 'x');
  TemplateLibrary library;
  const Outcome disk = Read(library, true, endless, Chunking::kDiskReads);
  EXPECT_EQ(disk.chunks_taken, 16);  // 16 reads reach the limit exactly
  EXPECT_EQ(disk.stop_line, 1);

  const std::string file = GoodLine("a") + "\r\n" + endless;
  const Outcome bytes = Read(library, true, file, Chunking::kOneByte);
  EXPECT_EQ(static_cast<std::size_t>(bytes.chunks_taken),
            GoodLine("a").size() + 2 + kLongestDnaLine);
  EXPECT_EQ(bytes.stop_line, 2);
  EXPECT_EQ(Names(bytes.rows), "a;");
}

struct ReadErrorCase {
  const char* what;
  std::string bytes_before_error;
  std::string rows;  // names of the templates kept
  int stop_line;
};

// A read error keeps what was read before it and stops at the line being
// read; its text is the disk's, with no note even for LF-only bytes.
TEST(DnaReader, ReadErrorStopsAtTheLineBeingRead) {
  const ReadErrorCase cases[] = {
      {"at the start", "", "", 1},
      {"inside line 2", GoodLine("a") + "\r\n" + GoodLine("b").substr(0, 9),
       "a;", 2},
      {"after a CR whose LF has not come",
       GoodLine("a") + "\r\n" + GoodLine("b") + "\r", "a;b;", 3},
      {"after a whole line", GoodLine("a") + "\r\n" + GoodLine("b") + "\r\n",
       "a;b;", 3},
      {"inside LF-only bytes",
       GoodLine("a") + "\r\n" + GoodLine("b") + "\n" +
           GoodLine("c").substr(0, 4),
       "a;", 2},
  };
  for (const ReadErrorCase& c : cases) {
    for (Chunking chunking : kChunkings) {
      SCOPED_TRACE(std::string(c.what) + ", read " + ChunkingName(chunking));
      TemplateLibrary library;
      const Outcome got = Read(library, true, c.bytes_before_error, chunking,
                               "Input/output error");
      EXPECT_EQ(Names(got.rows), c.rows);
      EXPECT_TRUE(got.stopped);
      EXPECT_EQ(got.stop, LineStop::kNone);
      EXPECT_EQ(got.stop_line, c.stop_line);
      EXPECT_EQ(got.text, "Input/output error");
      EXPECT_EQ(got.template_count, static_cast<int>(got.rows.size()));
    }
  }
}

// Once stopped, the reader reads nothing more, and a later read error or end
// does not change what it says.
TEST(DnaReader, NothingCountsAfterAStop) {
  TemplateLibrary library;
  DnaReader reader(library, true);
  EXPECT_TRUE(reader.Feed(GoodLine("a") + "\r\n"));
  EXPECT_EQ(Names(reader.TakeRows()), "a;");
  EXPECT_FALSE(reader.Feed("1,2\r\n" + GoodLine("c") + "\r\n"));
  EXPECT_FALSE(reader.Feed(GoodLine("d") + "\r\n"));
  reader.FailRead("Input/output error");
  reader.Finish();
  EXPECT_EQ(reader.StopLine(), 2);
  EXPECT_EQ(reader.Stop(), LineStop::kTooFewFields);
  EXPECT_EQ(reader.StopText(), "fewer than eleven fields");
  EXPECT_TRUE(reader.TakeRows().empty());
  EXPECT_EQ(library.TemplateCount(), 1);

  // A read error after the end of the file is not a stop either.
  TemplateLibrary complete;
  DnaReader finished(complete, true);
  EXPECT_TRUE(finished.Feed(GoodLine("a")));
  finished.Finish();
  finished.FailRead("Input/output error");
  EXPECT_FALSE(finished.Stopped());
  EXPECT_EQ(finished.StopLine(), 0);
  EXPECT_EQ(finished.StopText(), "");
  EXPECT_EQ(Names(finished.TakeRows()), "a;");
  EXPECT_FALSE(finished.Feed(GoodLine("b") + "\r\n"));
  EXPECT_EQ(complete.TemplateCount(), 1);
}

// A replacing reader empties the library before the first byte comes.
TEST(DnaReader, ReplacingEmptiesTheLibraryAtOnce) {
  TemplateLibrary library;
  Fill(library, 5);
  DnaReader appending(library, false);
  EXPECT_EQ(library.TemplateCount(), 5);
  DnaReader replacing(library, true);
  EXPECT_EQ(library.TemplateCount(), 0);
  EXPECT_TRUE(replacing.Feed(GoodLine("")));
  replacing.Finish();
  const std::vector<ListCells> rows = replacing.TakeRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][kColIndex], "1");
  EXPECT_EQ(rows[0][kColName], "1");
}

}  // namespace
}  // namespace crelix
