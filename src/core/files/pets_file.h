#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/stored_pet.h"
#include "core/files/line_splitter.h"

namespace crelix {

// The pets file: the stored pets, one record after another, in plain text
// with CR LF line ends. The first line names the format and its version;
// each pet's five templates are lines of a DNA file as Save writes them.
// docs/pets-file.md describes it for people.

inline constexpr int kPetsFileVersion = 1;

// More pets than a crafter keeps; a file past this stops being read there,
// so that no file can fill the memory.
inline constexpr std::size_t kMostStoredPets = 10000;
// The longest line read (a note is one line); a longer one stops the read.
inline constexpr std::size_t kLongestPetsLine = 256 * 1024;

// The whole file for `pets`.
std::string FormatPetsFile(const std::vector<StoredPet>& pets);

// Why `pet` cannot go into the file as it is, or empty when it can: a
// template whose name holds a comma or a CR, or whose stat is below what a
// DNA line holds, would not read back the same.
std::string PetFileProblem(const StoredPet& pet);

// Reads a pets file as its bytes come from disk, in reads of any size. It
// keeps every pet read whole before the first line it cannot read, and
// holds no more than the line arriving, the last read and those pets.
class PetsReader {
 public:
  // The next bytes; false once the read has stopped.
  bool Feed(std::string_view chunk);
  // The end of the file.
  void Finish();
  // The disk reported `reason`: the read stops at the line being read.
  void FailRead(std::string_view reason);

  bool Stopped() const { return stop_line_ != 0; }
  // 1-based line of the stop, 0 when the file was read whole.
  int StopLine() const { return stop_line_; }
  // Why it stopped: "a template line has fewer than eleven fields". Empty
  // without a stop.
  const std::string& StopText() const { return stop_text_; }
  // The file's first line named a version newer than this program reads.
  bool NewerVersion() const { return newer_version_; }

  const std::vector<StoredPet>& Pets() const { return pets_; }
  std::vector<StoredPet> TakePets() { return std::move(pets_); }

 private:
  // Where in a record the next line belongs.
  enum class Expect {
    kHeader,
    kPet,
    kDate,
    kNote,
    kHeld,
    kSkin,
    kSimulatedOrTemplates,
    kTemplates,
    kTemplateLine,
    kEnd,
  };

  void ReadLines();
  // Reads one line; false (with the stop set) when it cannot be read.
  bool ReadLine(std::string_view line);
  bool ReadHeader(std::string_view line);
  // The "Templates=" line's five indices into the pet; false if not five.
  bool ReadIndices(std::string_view text);
  void StopAt(int line_number, std::string text);

  LineSplitter splitter_;
  std::string line_;
  int lines_read_ = 0;
  bool finished_ = false;
  Expect expect_ = Expect::kHeader;
  StoredPet pet_;
  int template_slot_ = 0;
  std::vector<StoredPet> pets_;
  int stop_line_ = 0;
  std::string stop_text_;
  bool newer_version_ = false;
};

// A whole file already in memory.
struct PetsRead {
  std::vector<StoredPet> pets;
  int stop_line = 0;
  std::string stop_text;
  bool newer_version = false;
};
PetsRead ReadPetsBytes(std::string_view bytes);

}  // namespace crelix
