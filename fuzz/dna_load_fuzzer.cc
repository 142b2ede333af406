// A whole DNA file, loaded into an empty library and appended to a full one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/domain/template_library.h"
#include "core/files/dna_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  crelix::TemplateLibrary library;
  const crelix::LoadResult replaced =
      crelix::LoadDnaBytes(library, bytes, true);
  if (static_cast<int>(replaced.rows.size()) != library.TemplateCount()) {
    __builtin_trap();
  }
  const int before = library.TemplateCount();
  const crelix::LoadResult appended =
      crelix::LoadDnaBytes(library, bytes, false);
  if (before + static_cast<int>(appended.rows.size()) !=
          library.TemplateCount() ||
      library.TemplateCount() > crelix::TemplateLibrary::kCapacity) {
    __builtin_trap();
  }
  // What was loaded saves and loads back to the same library, as long as
  // no stat needs more than five characters ("-1E4" reads as -10000).
  for (int i = 1; i <= library.TemplateCount(); ++i) {
    for (std::int16_t stat : library.At(i).stats) {
      if (stat < -9999) return 0;
    }
  }
  const std::string saved =
      crelix::FormatDnaFile(library, crelix::SaveFormat::kNormal);
  crelix::TemplateLibrary reloaded;
  crelix::LoadDnaBytes(reloaded, saved, true);
  if (reloaded.TemplateCount() != library.TemplateCount()) __builtin_trap();
  for (int i = 1; i <= library.TemplateCount(); ++i) {
    if (!(reloaded.At(i) == library.At(i))) __builtin_trap();
  }
  return 0;
}
