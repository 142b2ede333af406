// The lenient number reader and the formatting of what it read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = crelix::ReadNumber(text);
  if (std::isnan(value)) __builtin_trap();
  crelix::ReadInt16(text);
  if (std::isfinite(value)) {
    // Plain text of a finite value reads back to the same value.
    if (crelix::ReadNumber(crelix::FormatDouble(value)) != value) {
      __builtin_trap();
    }
    crelix::RoundToDecimals(value, 2);
    const float single = static_cast<float>(value);
    if (std::isfinite(single)) {
      crelix::FormatSingle(single);
      const std::string exact = crelix::FormatSingleExact(single);
      if (static_cast<float>(crelix::ReadNumber(exact)) != single) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
