// The Add DNA preview on ten arbitrary texts, one per line of the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::array<std::string, crelix::kStatCount> texts;
  for (auto& text : texts) {
    const std::size_t end = input.find('\n');
    text = std::string(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view()
                                          : input.substr(end + 1);
  }
  crelix::SettingsFlags flags{};
  flags[crelix::kFlagOld] = flags[crelix::kFlagNew1] =
      flags[crelix::kFlagNew2] = true;
  float level = 0.0f;
  const crelix::PetTexts result = crelix::PreviewTemplate(texts, flags, level);
  // Only plain numbers come out, however wild the input.
  for (const std::string& text : result) {
    if (text.find_first_not_of("0123456789.-+ %[]()\n") != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
