// A pets file read as the start-up reads it, in reads cut wherever the
// input's first byte says, against the same bytes read in one piece; the
// pets read are written again and must read back the same, whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/pets_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t read_size = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                               size - 1);

  const crelix::PetsRead whole = crelix::ReadPetsBytes(bytes);
  crelix::PetsReader pieces;
  for (std::size_t at = 0; at < bytes.size(); at += read_size) {
    if (!pieces.Feed(bytes.substr(at, read_size))) break;
  }
  pieces.Finish();
  if (pieces.Pets() != whole.pets || pieces.StopLine() != whole.stop_line ||
      pieces.StopText() != whole.stop_text) {
    __builtin_trap();
  }

  // Every pet read is one the file can hold again, and reads back the same.
  for (const crelix::StoredPet& pet : whole.pets) {
    if (!crelix::PetFileProblem(pet).empty()) return 0;
  }
  const std::string again = crelix::FormatPetsFile(whole.pets);
  const crelix::PetsRead reread = crelix::ReadPetsBytes(again);
  if (reread.stop_line != 0 || reread.pets != whole.pets) __builtin_trap();
  return 0;
}
