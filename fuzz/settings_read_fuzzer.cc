// The settings file as it may come from a hand edit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/files/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const crelix::SettingsRead read = crelix::ParseSettings(bytes);

  // Whatever was read is written and read back to the same values.
  crelix::SettingsToWrite write;
  write.flags = read.flags;
  write.current_file = read.current_file.value_or("");
  write.exp_points = read.exp_points.value_or(0);
  const crelix::SettingsRead again =
      crelix::ParseSettings(crelix::FormatSettings(write));
  if (again.flags != write.flags || again.exp_points != write.exp_points) {
    __builtin_trap();
  }
  return 0;
}
