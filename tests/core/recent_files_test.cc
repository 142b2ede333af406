/*
 * Checks the list of recently used files, both as a value and as text. WithRecentFile takes a list
 * and a path and gives the updated list, newest first; FormatRecentFiles turns a list into a
 * header line and one path per line, and ParseRecentFiles reads that back. The limit of eight, the
 * ban on duplicates and the refusal of paths that cannot stand on a line hold on the way in as
 * well as on reading, because the file may have been changed by hand.
 */
#include "core/files/recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crelix {
namespace {

using Paths = std::vector<std::string>;

// Both ends are included, so Numbered(1, 8) gives a list that is exactly full.
Paths Numbered(int first, int last) {
  Paths paths;
  for (int i = first; i <= last; ++i) {
    paths.push_back("/dna/" + std::to_string(i) + ".txt");
  }
  return paths;
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
  struct Case {
    const char* what;
    Paths before;
    std::string path;
    Paths after;
  };
  // Paths are compared byte for byte, with no case folding and no decoding. The NUL case passes
  // its length explicitly, since a plain literal would end at the NUL and leave an ordinary path.
  const Case cases[] = {
      {"into an empty list", {}, "/dna/a.txt", {"/dna/a.txt"}},
      {"before the others",
       {"/dna/a.txt"},
       "/dna/b.txt",
       {"/dna/b.txt", "/dna/a.txt"}},
      {"one already there moves to the front",
       {"/dna/a.txt", "/dna/b.txt", "/dna/c.txt"},
       "/dna/c.txt",
       {"/dna/c.txt", "/dna/a.txt", "/dna/b.txt"}},
      {"the first again changes nothing",
       {"/dna/a.txt", "/dna/b.txt"},
       "/dna/a.txt",
       {"/dna/a.txt", "/dna/b.txt"}},
      {"a ninth drops the oldest", Numbered(1, 8), "/dna/9.txt",
       [] {
         // The last entry is the oldest, so path 8 is the one that falls off: 9 comes first, then
         // 1 to 7.
         Paths p = {"/dna/9.txt"};
         for (const std::string& n : Numbered(1, 7)) p.push_back(n);
         return p;
       }()},
      {"letter case and bytes count as they are",
       {"/dna/A.txt"},
       "/dna/a.txt",
       {"/dna/a.txt", "/dna/A.txt"}},
      {"a name not UTF-8",
       {"/dna/a.txt"},
       "/dna/\xe9.txt",
       {"/dna/\xe9.txt", "/dna/a.txt"}},
      {"an empty path is no entry", {"/dna/a.txt"}, "", {"/dna/a.txt"}},
      {"a path with a line end cannot be kept",
       {"/dna/a.txt"},
       "/dna/two\nlines.txt",
       {"/dna/a.txt"}},
      {"nor one with a CR", {}, "/dna/x\r.txt", {}},
      {"nor one with a NUL", {}, std::string("/dna/x\0.txt", 10), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithRecentFile(c.before, c.path), c.after) << c.what;
  }
}

TEST(RecentFiles, ReadsWhatItWrites) {
  const Paths paths = {"/home/me/dna/lib.txt", "/dna/with, comma and space.txt",
                       "/dna/\xe9\xff.txt", "relative/lib.txt"};
  const std::string file = FormatRecentFiles(paths);
  // The header is 21 characters, and CR LF makes 23. The version number is part of it, so a
  // changed header makes older lists read as empty.
  EXPECT_EQ(file.substr(0, 23), "Crelix recent files 1\r\n");
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  // Commas, spaces, bytes that are not UTF-8 and relative paths come back unchanged, so nothing is
  // quoted or converted.
  EXPECT_EQ(ParseRecentFiles(file), paths);
  EXPECT_EQ(FormatRecentFiles({}), "Crelix recent files 1\r\n");
  EXPECT_EQ(ParseRecentFiles(FormatRecentFiles({})), Paths{});
  // What cannot stand on a line is never written.
  EXPECT_EQ(FormatRecentFiles({"/a.txt", "/b\n.txt", ""}),
            "Crelix recent files 1\r\n/a.txt\r\n");
}

// A file that is not ours, damaged or hand-edited is harmless: what can be
// used is used, the rest holds nothing.
TEST(RecentFiles, BadFilesHoldNothingHarmful) {
  struct Case {
    const char* what;
    std::string file;
    Paths expected;
  };
  const std::string header = "Crelix recent files 1\r\n";
  // The header decides first: without the exact version line nothing below it is used. After that
  // each line stands alone, so a bad one is skipped and the next is still read. The NUL case is
  // cut at 22 bytes, right after b.txt, which also shows that the last path needs no line end.
  const Case cases[] = {
      {"empty", "", {}},
      {"the header alone, without a line end", "Crelix recent files 1", {}},
      {"no header", "/dna/a.txt\r\n/dna/b.txt\r\n", {}},
      {"a later version", "Crelix recent files 2\r\n/dna/a.txt\r\n", {}},
      {"a DNA file", "10,20,30,40,50,60,70,80,90,100,a,5,3,1,2\r\n", {}},
      {"binary", std::string("\0\xff\r\n\x80", 5), {}},
      {"empty lines skipped",
       header + "\r\n/dna/a.txt\r\n\r\n/dna/b.txt",
       {"/dna/a.txt", "/dna/b.txt"}},
      {"a path given twice counts once",
       header + "/dna/a.txt\r\n/dna/b.txt\r\n/dna/a.txt\r\n",
       {"/dna/a.txt", "/dna/b.txt"}},
      {"only the first eight",
       [&] {
         // Twelve paths are written and 1 to 8 expected: reading keeps the front of the file,
         // where the newest are, and ignores the rest.
         std::string f = header;
         for (const std::string& p : Numbered(1, 12)) f += p + "\r\n";
         return f;
       }(),
       Numbered(1, 8)},
      {"written with LF line ends by an editor",
       "Crelix recent files 1\n/dna/a.txt\n/dna/b.txt\n",
       {"/dna/a.txt", "/dna/b.txt"}},
      {"a NUL in a path skips it",
       header + std::string("/dna/\0.txt\r\n/dna/b.txt\r\n", 22),
       {"/dna/b.txt"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRecentFiles(c.file), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace crelix
