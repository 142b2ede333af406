/*
 * Writes stored pets as lines of text and reads them back. FormatPetsFile emits a header and then
 * one record per pet in a fixed line order; PetsReader expects that same order, with expect_
 * naming the line due next. Feed passes bytes to the splitter, ReadLines draws lines from it, and
 * ReadLine fills pet_, which joins pets_ only at its End line. The first failure goes through
 * StopAt, after which Feed, Finish and FailRead change nothing. Callers feed the bytes in file
 * order, call Finish, and then take the pets.
 */
#include "core/files/pets_file.h"

#include <charconv>
#include <optional>
#include <utility>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/files/dna_file.h"
#include "core/files/numbers.h"

namespace crelix {
namespace {

constexpr std::string_view kHeaderStart = "Crelix pets file, version ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPetKey = "Pet=";
constexpr std::string_view kDateKey = "Date=";
constexpr std::string_view kNoteKey = "Note=";
constexpr std::string_view kHeldKey = "Held=";
constexpr std::string_view kSkinKey = "Skin=";
constexpr std::string_view kSimulatedKey = "Simulated=";
constexpr std::string_view kTemplatesKey = "Templates=";
constexpr std::string_view kEndLine = "End";

// A name or a note on one line: backslashes doubled, CR and LF as \r and
// \n. Everything else, UTF-8 included, stays as it is.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Doubling keeps a backslash typed before an n apart from a line feed: it is written as two
    // backslashes and an n, which Unescaped turns back into the two typed characters.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses Escaped. A backslash followed by anything Escaped does not write gives nullopt instead
// of a guess.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the text has none.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The categories' names joined by commas: "Physique,Mental".
std::string CategoryList(const std::vector<int>& categories) {
  std::string out;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (i > 0) out += ',';
    // The value indexes the name table directly, so it must lie within 0 to kCategoryCount - 1.
    // PetFileProblem checks this for a pet's runs.
    out += kCategoryNames[AsIndex(categories[i])];
  }
  return out;
}

// Reverses CategoryList, keeping order and repeats. Empty text is a valid empty list; a name that
// differs in case or has a blank beside it fails the whole list.
std::optional<std::vector<int>> ReadCategoryList(std::string_view text) {
  std::vector<int> categories;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    int found = -1;
    for (int c = 0; c < kCategoryCount; ++c) {
      if (kCategoryNames[AsIndex(c)] == word) found = c;
    }
    if (found < 0) return std::nullopt;
    categories.push_back(found);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // Without this the loop would end normally on the empty rest and accept "Physique," as one
    // category.
    if (text.empty()) return std::nullopt;  // a trailing comma
  }
  return categories;
}

// A whole decimal number and nothing else.
std::optional<int> ReadWhole(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Comparing stop with end refuses "12a", and a number too large for an int comes back as an
  // error. A minus sign is accepted, so callers check the range themselves.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The text must hold no line break of its own, which is why names, dates and notes go through
// Escaped first.
void AppendLine(std::string& out, std::string_view key, std::string_view text) {
  out += key;
  out += text;
  out += kLineEnd;
}

bool StartsWith(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

}  // namespace

// The order of the lines must match the order in which PetsReader::ReadLine moves expect_. Nothing
// is checked here; PetFileProblem is the test for pets that would not read back the same.
std::string FormatPetsFile(const std::vector<StoredPet>& pets) {
  std::string out(kHeaderStart);
  out += FormatInt(kPetsFileVersion);
  out += kLineEnd;
  for (const StoredPet& pet : pets) {
    AppendLine(out, kPetKey, Escaped(pet.name));
    AppendLine(out, kDateKey, Escaped(pet.date));
    AppendLine(out, kNoteKey, Escaped(pet.note));
    std::vector<int> held;
    for (int c = 0; c < kCategoryCount; ++c) {
      if (pet.held[AsIndex(c)]) held.push_back(c);
    }
    AppendLine(out, kHeldKey, CategoryList(held));
    // A negative skin means none and is written as an empty value, which reads back as -1.
    AppendLine(out, kSkinKey, pet.skin >= 0 ? FormatInt(pet.skin) : "");
    // The presence of the line carries the flag, so a simulated pet without runs still gets a bare
    // "Simulated=" and reads back as simulated.
    if (pet.simulated) AppendLine(out, kSimulatedKey, CategoryList(pet.runs));
    std::string indices;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (slot > 0) indices += ',';
      indices += FormatInt(pet.library_indices[AsIndex(slot)]);
    }
    AppendLine(out, kTemplatesKey, indices);
    // No line end is added here, so FormatDnaLine has to supply it.
    for (const DnaTemplate& tmpl : pet.templates) out += FormatDnaLine(tmpl);
    out += kEndLine;
    out += kLineEnd;
  }
  return out;
}

std::string PetFileProblem(const StoredPet& pet) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const DnaTemplate& tmpl = pet.templates[AsIndex(slot)];
    const std::string which = "the " +
                              std::string(kCategoryNames[AsIndex(slot)]) +
                              " template (" + tmpl.name + ")";
    if (tmpl.name.find_first_of(",\r") != std::string::npos) {
      return which + " has a comma or a line break in its name";
    }
    for (int stat = 0; stat < kStatCount; ++stat) {
      if (tmpl.stats[AsIndex(stat)] < kLowestStoredStat) {
        return which + " has a stat below " + FormatInt(kLowestStoredStat);
      }
    }
  }
  // CategoryList would index outside the name table for such a run.
  for (int category : pet.runs) {
    if (category < 0 || category >= kCategoryCount) {
      return "a run of an unknown category";
    }
  }
  return {};
}

bool PetsReader::Feed(std::string_view chunk) {
  if (Stopped() || finished_) return false;
  splitter_.Feed(chunk);
  ReadLines();
  return !Stopped();
}

// The splitter learns of the end before ReadLines runs again, so whatever it still yields is read
// before the state is judged.
void PetsReader::Finish() {
  if (Stopped() || finished_) return;
  finished_ = true;
  splitter_.Finish();
  ReadLines();
  // A stop set by those last lines is kept, as it names the cause more exactly than the checks
  // below.
  if (Stopped()) return;
  // Still waiting for the header means that no line was read, since ReadHeader either moves on or
  // stops. Expect::kPet is the only state between records; any other means a pet was left open.
  if (expect_ == Expect::kHeader) {
    StopAt(1, "the file is empty");
  } else if (expect_ != Expect::kPet) {
    StopAt(lines_read_ + 1, "the file ends inside a pet");
  }
}

void PetsReader::FailRead(std::string_view reason) {
  if (Stopped() || finished_) return;
  StopAt(lines_read_ + 1, std::string(reason));
}

void PetsReader::ReadLines() {
  while (splitter_.NextLine(line_)) {
    ++lines_read_;
    if (line_.size() > kLongestPetsLine) {
      StopAt(lines_read_,
             "a line longer than " + FormatInt(kLongestPetsLine) + " bytes");
      return;
    }
    if (!ReadLine(line_)) return;
  }
  // A line whose end has not arrived yet is measured too; otherwise input without line ends would
  // pile up in the splitter from one Feed to the next.
  if (splitter_.PartialLine().size() > kLongestPetsLine) {
    StopAt(lines_read_ + 1,
           "a line longer than " + FormatInt(kLongestPetsLine) + " bytes");
  }
}

bool PetsReader::ReadHeader(std::string_view line) {
  const std::optional<int> version =
      StartsWith(line, kHeaderStart)
          ? ReadWhole(line.substr(kHeaderStart.size()))
          : std::nullopt;
  // "version 0" and "version 1x" count as no pets file at all, while "version 2" passes here and
  // is reported below as newer.
  if (!version || *version < 1) {
    StopAt(1, "it is not a pets file: its first line is not \"" +
                  std::string(kHeaderStart) + FormatInt(kPetsFileVersion) +
                  "\"");
    return false;
  }
  if (*version > kPetsFileVersion) {
    newer_version_ = true;
    StopAt(1, "it is a pets file of version " + FormatInt(*version) +
                  ", newer than this Crelix reads (version " +
                  FormatInt(kPetsFileVersion) + " and older)");
    return false;
  }
  expect_ = Expect::kPet;
  return true;
}

// One step of the record: a case that accepts its line sets expect_ for the next one, and a case
// that refuses it records the stop through fail.
bool PetsReader::ReadLine(std::string_view line) {
  auto fail = [this](const std::string& text) {
    StopAt(lines_read_, text);
    return false;
  };
  // Has three outcomes: nullopt when the line has another key, false when its escapes are bad, and
  // true once the text is stored.
  auto keyed = [&](std::string_view key,
                   std::string& into) -> std::optional<bool> {
    if (!StartsWith(line, key)) return std::nullopt;
    std::optional<std::string> text = Unescaped(line.substr(key.size()));
    if (!text) return false;
    into = std::move(*text);
    return true;
  };
  auto expected = [&](std::string_view key) {
    std::string_view word = key;
    if (word.back() == '=') word.remove_suffix(1);
    return fail("expected the \"" + std::string(word) + "\" line of a pet");
  };

  switch (expect_) {
    case Expect::kHeader:
      return ReadHeader(line);
    case Expect::kPet: {
      // Tested when a further record would begin, so a file of exactly kMostStoredPets pets is
      // read whole.
      if (pets_.size() >= kMostStoredPets) {
        return fail("more than " + FormatInt(kMostStoredPets) + " pets");
      }
      pet_ = StoredPet();
      const std::optional<bool> read = keyed(kPetKey, pet_.name);
      if (!read) return expected(kPetKey);
      if (!*read) return fail("a backslash that starts no \\\\, \\r or \\n");
      expect_ = Expect::kDate;
      return true;
    }
    case Expect::kDate:
    case Expect::kNote: {
      const bool date = expect_ == Expect::kDate;
      const std::string_view key = date ? kDateKey : kNoteKey;
      const std::optional<bool> read = keyed(key, date ? pet_.date : pet_.note);
      if (!read) return expected(key);
      if (!*read) return fail("a backslash that starts no \\\\, \\r or \\n");
      expect_ = date ? Expect::kNote : Expect::kHeld;
      return true;
    }
    case Expect::kHeld: {
      if (!StartsWith(line, kHeldKey)) return expected(kHeldKey);
      const std::optional<std::vector<int>> held =
          ReadCategoryList(line.substr(kHeldKey.size()));
      if (!held) return fail("a held category that is none of the five");
      for (int c : *held) pet_.held[AsIndex(c)] = true;
      expect_ = Expect::kSkin;
      return true;
    }
    case Expect::kSkin: {
      if (!StartsWith(line, kSkinKey)) return expected(kSkinKey);
      const std::string_view text = line.substr(kSkinKey.size());
      const std::optional<int> skin = ReadWhole(text);
      // ReadWhole gives nullopt for empty and for malformed text alike, so empty is told apart
      // first. A written "-1" is refused; only an empty value means no skin.
      if (!text.empty() && (!skin || *skin < 0 || *skin >= kSkinCount)) {
        return fail("a skin outside the skin list");
      }
      pet_.skin = text.empty() ? -1 : *skin;
      expect_ = Expect::kSimulatedOrTemplates;
      return true;
    }
    // The "Simulated=" line is optional. Without it the same line is tried as "Templates=" by
    // falling through; with it the state moves past this case, so a second one is refused.
    case Expect::kSimulatedOrTemplates:
      if (StartsWith(line, kSimulatedKey)) {
        const std::optional<std::vector<int>> runs =
            ReadCategoryList(line.substr(kSimulatedKey.size()));
        if (!runs) return fail("a run of a category that is none of the five");
        pet_.simulated = true;
        pet_.runs = *runs;
        expect_ = Expect::kTemplates;
        return true;
      }
      [[fallthrough]];
    case Expect::kTemplates:
      if (!StartsWith(line, kTemplatesKey)) return expected(kTemplatesKey);
      if (!ReadIndices(line.substr(kTemplatesKey.size()))) {
        return fail("not five library indices");
      }
      template_slot_ = 0;
      expect_ = Expect::kTemplateLine;
      return true;
    case Expect::kTemplateLine: {
      const ParsedLine parsed = ParseDnaLine(line, 1);
      if (parsed.stop != LineStop::kNone) {
        return fail("a template line with " + LineStopText(parsed.stop));
      }
      pet_.templates[AsIndex(template_slot_)] = parsed.tmpl;
      // The slot counter starts at 0 on the "Templates=" line, and the state stays here until each
      // slot has its line.
      if (++template_slot_ == kSlotCount) expect_ = Expect::kEnd;
      return true;
    }
    case Expect::kEnd:
      if (line != kEndLine) return expected("End");
      pets_.push_back(std::move(pet_));
      // The moved-from pet is replaced so that pet_ is in a known state again.
      pet_ = StoredPet();
      expect_ = Expect::kPet;
      return true;
  }
  return fail("an unknown line");
}

bool PetsReader::ReadIndices(std::string_view text) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::size_t comma = text.find(',');
    const bool last = slot + 1 == kSlotCount;
    // A comma must be missing at the last slot and nowhere earlier: "1,2,3,4" fails at its fourth
    // number and "1,2,3,4,5,6" at its fifth.
    if (last != (comma == std::string_view::npos)) return false;
    const std::optional<int> index = ReadWhole(text.substr(0, comma));
    if (!index || *index < 0) return false;
    pet_.library_indices[AsIndex(slot)] = *index;
    if (!last) text.remove_prefix(comma + 1);
  }
  return true;
}

// Stopped() tests for a nonzero line, so line_number must be at least 1.
void PetsReader::StopAt(int line_number, std::string text) {
  stop_line_ = line_number;
  stop_text_ = std::move(text);
  // Drops the buffered bytes, as nothing more is read after a stop. ReadLine's `line` is a view
  // into line_, so it must not be used after this call.
  splitter_ = LineSplitter();
  line_ = std::string();
}

// Feed's result can be ignored because Finish does nothing after a stop. The pets read before a
// stop are returned along with its reason.
PetsRead ReadPetsBytes(std::string_view bytes) {
  PetsReader reader;
  reader.Feed(bytes);
  reader.Finish();
  PetsRead read;
  read.stop_line = reader.StopLine();
  read.stop_text = reader.StopText();
  read.newer_version = reader.NewerVersion();
  read.pets = reader.TakePets();
  return read;
}

}  // namespace crelix
