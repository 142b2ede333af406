/*
 * Exercises writing stored pets to text and reading them back, using one helper pet that the tests
 * alter, cut or repeat. Text made by FormatPetsFile goes either whole through ReadPetsBytes or in
 * pieces through a PetsReader, and the results are compared with the original pets, with a stop
 * line and with a reason text. A stop line of 0 means the input ended cleanly; otherwise it is the
 * 1-based line where reading ended, and the pets completed before it are kept. The line numbers
 * used here rest on a record of twelve lines after a one-line header, which holds for pets that
 * are not simulated.
 */
#include "core/files/pets_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/index.h"
#include "core/domain/stored_pet.h"
#include "core/files/dna_file.h"

namespace crelix {
namespace {

// Stats rise in steps of 10, so base 300 gives 300, 310 and so on up to 390. As neighbours differ,
// two stats exchanged in a line would make the template unequal.
DnaTemplate Template(const std::string& name, std::int16_t base) {
  DnaTemplate tmpl;
  tmpl.name = name;
  for (std::size_t s = 0; s < kStatCount; ++s) {
    tmpl.stats[s] = static_cast<std::int16_t>(base + 10 * s);
  }
  tmpl.level = 14;
  tmpl.planet = 4;
  tmpl.origin = 1;
  tmpl.quality = 3.0f;
  return tmpl;
}

// Gives a valid pet whose slots all differ: slot 0 has stats from 300 and library index 10, slot 4
// has stats from 304 and index 14. A template or index that lands in the wrong slot therefore
// breaks equality. Callers change single fields, and calling it again with the same name builds an
// equal pet to compare with.
StoredPet Pet(const std::string& name) {
  StoredPet pet;
  pet.name = name;
  pet.date = "2026-12-19 13:55";
  const std::array<std::string, kSlotCount> names = {
      "Thornback Grazer", "Kaadu", "Bolma", "Gurrcat", "Rancor"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    pet.templates[AsIndex(slot)] =
        Template(names[AsIndex(slot)], static_cast<std::int16_t>(300 + slot));
    pet.library_indices[AsIndex(slot)] = 10 + slot;
  }
  return pet;
}

// Every kind of content a pet holds, each in the file and back.
TEST(PetsFileTest, EveryPetReadsBackAsItWasWritten) {
  std::vector<StoredPet> pets;
  pets.push_back(Pet("Bruiser"));
  pets.push_back(Pet("Comma, \"quoted\" and 'single'"));
  pets.push_back(
      Pet("Z\xc3\xbcrich \xe2\x80\x94 \xe6\x97\xa5\xf0\x9f\x90\xbe"));
  pets.push_back(Pet(""));
  {
    StoredPet pet = Pet("Noted");
    // Holds LF, CRLF and a lone CR, then a real backslash, then a backslash followed by the letter
    // n. The last must come back as two characters, so the backslash itself has to be escaped and
    // not just the line breaks.
    pet.note = "first line\nsecond line\r\nthird\rback\\slash \\n literal";
    pets.push_back(pet);
  }
  {
    StoredPet pet = Pet("Held and skinned");
    pet.held = {true, false, true, false, true};
    // 68 lies just below the 69 that the reader refuses in the bad file cases.
    pet.skin = 68;
    pets.push_back(pet);
  }
  {
    StoredPet pet = Pet("Skin zero, held all");
    pet.held = {true, true, true, true, true};
    pet.skin = 0;
    pets.push_back(pet);
  }
  {
    StoredPet pet = Pet("Simulated");
    pet.simulated = true;
    // Runs are category indices from 0 to 4 in the order played, so both the order and the
    // repeated 4 must survive.
    pet.runs = {4, 4, 0, 2, 4, 1, 3};
    pets.push_back(pet);
  }
  {
    StoredPet pet = Pet("Simulated without runs");
    // The flag is set while the list of runs stays empty, so the file has to keep these two facts
    // apart.
    pet.simulated = true;
    pets.push_back(pet);
  }
  {
    StoredPet pet = Pet("Odd templates");
    // A lone LF and a byte that is not valid UTF-8 must pass in a template name, whereas a CR or a
    // comma is refused by PetFileProblem.
    pet.templates[0].name = "Semi;colon \xe9 with\nLF";
    pet.templates[1].quality = 2.5f;
    // Limits of the stat range: -9999 is accepted where -10000 is refused, and 32767 is the
    // largest 16-bit value.
    pet.templates[2].stats = {-9999, 32767, 0, -1, 5, 6, 7, 8, 9, 10};
    pet.templates[3].planet = 11;
    pet.templates[3].origin = 0;
    pet.templates[4].level = -32768;
    pet.library_indices = {0, 500, 1, 0, 3};
    pets.push_back(pet);
  }
  for (const StoredPet& pet : pets) {
    // Reading back is only promised for pets without a problem, so this has to hold before the
    // file is written.
    ASSERT_EQ(PetFileProblem(pet), "") << pet.name;
  }

  const std::string file = FormatPetsFile(pets);
  const PetsRead read = ReadPetsBytes(file);
  EXPECT_EQ(read.stop_line, 0) << read.stop_text;
  ASSERT_EQ(read.pets.size(), pets.size());
  for (std::size_t i = 0; i < pets.size(); ++i) {
    EXPECT_EQ(read.pets[i], pets[i]) << "pet " << i << " " << pets[i].name;
  }
  // The file is written again byte for byte from what was read.
  EXPECT_EQ(FormatPetsFile(read.pets), file);
}

TEST(PetsFileTest, LinesEndInCrLfAndTemplatesAreDnaLines) {
  const StoredPet pet = Pet("Bruiser");
  const std::string file = FormatPetsFile({pet});
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(file.rfind("Crelix pets file, version 1\r\n", 0), 0u);
  std::size_t crlf = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(file[i - 1], '\r') << "byte " << i;
      ++crlf;
    }
  }
  EXPECT_EQ(crlf, 13u);  // header, six keyed lines, five templates, End
  for (const DnaTemplate& tmpl : pet.templates) {
    // The leading line break ties the match to the start of a line, so text in the middle of
    // another line does not count.
    EXPECT_NE(file.find("\r\n" + FormatDnaLine(tmpl)), std::string::npos);
  }
  EXPECT_EQ(FormatPetsFile({}), "Crelix pets file, version 1\r\n");
  EXPECT_EQ(ReadPetsBytes(FormatPetsFile({})).stop_line, 0);
}

TEST(PetsFileTest, PetsThatCannotReadBackAreNamed) {
  // Each case damages a fresh valid pet through spoil, and problem needs to be only a part of the
  // reported text.
  struct Case {
    const char* what;
    void (*spoil)(StoredPet&);
    const char* problem;
  };
  const Case cases[] = {
      {"comma in a template name",
       [](StoredPet& p) { p.templates[1].name = "Ka,adu"; },
       "the Prowess template (Ka,adu) has a comma or a line break in its "
       "name"},
      {"CR in a template name",
       [](StoredPet& p) { p.templates[0].name = "A\rB"; },
       "has a comma or a line break"},
      {"stat below -9999",
       [](StoredPet& p) { p.templates[4].stats[3] = -10000; },
       "the Aggressiveness template (Rancor) has a stat below -9999"},
      {"unknown run",
       [](StoredPet& p) {
         // With five categories, 1 is known and 5 is one past the last.
         p.runs = {1, 5};
       },
       "unknown"},
  };
  for (const Case& c : cases) {
    StoredPet pet = Pet("P");
    c.spoil(pet);
    EXPECT_NE(PetFileProblem(pet).find(c.problem), std::string::npos)
        << c.what << ": " << PetFileProblem(pet);
  }
}

// Two pets, cut after every byte: the pets before the cut stay, never half
// of one, and the read says where it stopped unless the cut falls on the end
// of a record (with or without its line end).
TEST(PetsFileTest, TruncatedFileKeepsWholePetsOnly) {
  StoredPet second = Pet("Second");
  second.note = "a note";
  const std::size_t header = FormatPetsFile({}).size();
  const std::size_t first = FormatPetsFile({Pet("First")}).size();
  const std::string file = FormatPetsFile({Pet("First"), second});
  // A record counts as complete without its CRLF, with only the CR, or with both. For the 29-byte
  // header, cuts at 27, 28 and 29 are clean, while 26 loses the version digit.
  auto ends_a_record = [](std::size_t cut, std::size_t end) {
    return cut + 2 >= end && cut <= end;
  };
  for (std::size_t cut = 1; cut < file.size(); ++cut) {
    const PetsRead read = ReadPetsBytes(std::string_view(file).substr(0, cut));
    std::size_t whole = 0;
    if (cut + 2 >= first) whole = 1;
    if (cut + 2 >= file.size()) whole = 2;
    ASSERT_EQ(read.pets.size(), whole) << "cut at " << cut;
    if (whole >= 1) {
      EXPECT_EQ(read.pets[0], Pet("First"));
    }
    if (whole == 2) {
      EXPECT_EQ(read.pets[1], second);
    }
    if (ends_a_record(cut, header) || ends_a_record(cut, first) ||
        ends_a_record(cut, file.size())) {
      EXPECT_EQ(read.stop_line, 0) << "cut at " << cut;
    } else {
      EXPECT_GT(read.stop_line, 0) << "cut at " << cut;
      EXPECT_FALSE(read.stop_text.empty()) << "cut at " << cut;
    }
  }
}

TEST(PetsFileTest, BadFilesStopAtTheirLineWithAReason) {
  const std::string good = FormatPetsFile({Pet("One"), Pet("Two")});
  // The second pet's lines, found in the good file.
  auto replace_line = [&good](int line_number, const std::string& with) {
    std::string out;
    int line = 1;
    std::size_t start = 0;
    while (start < good.size()) {
      // The search succeeds for each line because the writer ends them all in CRLF. Without a
      // match, end + 2 would wrap round and the loop would not finish.
      const std::size_t end = good.find("\r\n", start);
      out += line == line_number ? with : good.substr(start, end - start);
      out += "\r\n";
      start = end + 2;
      ++line;
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string file;
    std::size_t pets;
    int stop_line;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", 0, 1, "empty"},
      {"a DNA file", FormatDnaLine(Pet("x").templates[0]), 0, 1,
       "not a pets file"},
      {"newer version", "Crelix pets file, version 2\r\n" + good.substr(29), 0,
       1, "version 2, newer than this Crelix reads"},
      {"header with trailing text", "Crelix pets file, version 1x\r\n", 0, 1,
       "not a pets file"},
      {"second pet's template line fails",
       replace_line(23, "1,2,3,4,5,6,7,8,9,10,Bad,5,12,0,0"), 1, 23,
       "a template line with a planet outside 0 to 11"},
      {"template line too short", replace_line(10, "1,2,3"), 0, 10,
       "a template line with fewer than eleven fields"},
      {"missing End", replace_line(13, "Pet=Three"), 0, 13,
       "expected the \"End\" line"},
      {"bad escape", replace_line(2, "Pet=a\\tb"), 0, 2, "backslash"},
      {"bad held", replace_line(5, "Held=Physique,Brawn"), 0, 5,
       "held category"},
      {"trailing comma in held", replace_line(5, "Held=Physique,"), 0, 5,
       "held category"},
      {"skin outside the list", replace_line(6, "Skin=69"), 0, 6, "skin"},
      {"four indices", replace_line(7, "Templates=1,2,3,4"), 0, 7,
       "five library indices"},
      {"six indices", replace_line(7, "Templates=1,2,3,4,5,6"), 0, 7,
       "five library indices"},
      {"keys out of order", replace_line(3, "Note=early"), 0, 3,
       "expected the \"Date\" line"},
      {"bad run", replace_line(19, "Simulated=Physique,Speed"), 1, 19,
       "run of a category"},
  };
  for (const Case& c : cases) {
    const PetsRead read = ReadPetsBytes(c.file);
    EXPECT_EQ(read.pets.size(), c.pets) << c.what;
    EXPECT_EQ(read.stop_line, c.stop_line) << c.what << ": " << read.stop_text;
    EXPECT_NE(read.stop_text.find(c.reason), std::string::npos)
        << c.what << ": " << read.stop_text;
    EXPECT_EQ(read.newer_version,
              c.stop_line == 1 && c.pets == 0 &&
                  std::string_view(c.what) == "newer version")
        << c.what;
  }
}

TEST(PetsFileTest, BinaryFileIsRefusedAtItsFirstLine) {
  // The standard fixes the output of mt19937 for a given seed, so the same bytes are tested on
  // every platform.
  std::mt19937 random(7);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  const PetsRead read = ReadPetsBytes(bytes);
  EXPECT_TRUE(read.pets.empty());
  EXPECT_EQ(read.stop_line, 1);
  EXPECT_NE(read.stop_text.find("not a pets file"), std::string::npos);
}

// 100 MB fed as a disk read gives it, without holding it: a file without
// line ends, and one of nothing but pets. The reader stops early in both,
// having taken in little more than its limits.
TEST(PetsFileTest, HundredMegabytesStopEarlyWithBoundedMemory) {
  constexpr std::size_t kFileSize = 100u * 1024 * 1024;
  constexpr std::size_t kRead = 64 * 1024;
  {
    PetsReader reader;
    const std::string chunk(kRead, 'x');
    // Counts only chunks after which Feed returned true; the chunk that stops the reader is not
    // added.
    std::size_t fed = 0;
    while (fed < kFileSize && reader.Feed(chunk)) fed += chunk.size();
    EXPECT_TRUE(reader.Stopped());
    EXPECT_LE(fed, kLongestPetsLine + kRead);
    EXPECT_EQ(reader.StopLine(), 1);
    EXPECT_NE(reader.StopText().find("a line longer than"), std::string::npos);
  }
  {
    PetsReader reader;
    const std::string header = FormatPetsFile({});
    // Cutting off the header leaves one bare record, so chunks of whole records can follow each
    // other after a single header.
    const std::string record =
        FormatPetsFile({Pet("Many")}).substr(header.size());
    std::string chunk;
    while (chunk.size() < kRead) chunk += record;
    std::size_t fed = header.size();
    reader.Feed(header);
    while (fed < kFileSize && reader.Feed(chunk)) fed += chunk.size();
    EXPECT_TRUE(reader.Stopped());
    EXPECT_EQ(reader.Pets().size(), kMostStoredPets);
    EXPECT_NE(reader.StopText().find("more than 10000 pets"),
              std::string::npos);
    EXPECT_LE(fed, (kMostStoredPets + 1) * record.size() + chunk.size());
    // The header, twelve lines a pet, then the first line refused.
    EXPECT_EQ(reader.StopLine(), 2 + static_cast<int>(kMostStoredPets) * 12);
  }
}

TEST(PetsFileTest, ReadErrorStopsAtTheLineBeingRead) {
  const std::string file = FormatPetsFile({Pet("One"), Pet("Two")});
  // Cut inside the second pet's last template line.
  const std::string_view part =
      std::string_view(file).substr(0, file.size() - 20);
  int lines = 0;
  for (char c : part) lines += c == '\r' ? 1 : 0;
  ASSERT_EQ(lines, 23);
  PetsReader reader;
  reader.Feed(part);
  // The unfinished line must not be judged as a bad template: the text given here becomes the
  // reason, and the first pet is kept.
  reader.FailRead("the disk is on fire");
  EXPECT_EQ(reader.Pets().size(), 1u);
  EXPECT_EQ(reader.StopLine(), 24);
  EXPECT_EQ(reader.StopText(), "the disk is on fire");
}

}  // namespace
}  // namespace crelix
