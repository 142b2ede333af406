#include "engine/preview.h"

#include <algorithm>
#include <cstdint>

#include "engine/level_prediction.h"
#include "files/numbers.h"

namespace crelix {

PetTexts PreviewTemplate(const std::array<std::string, kStatCount>& stat_texts,
                         const SettingsFlags& flags, float& predicted_level) {
  // Typed values may be fractional, negative or far above 1000; beyond what a
  // template can hold they would push the level's powers out of range, so
  // they are taken at the nearest end of the 16-bit stat range.
  std::array<double, kStatCount> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = std::clamp(ReadNumber(stat_texts[i]), -32768.0, 32767.0);
  }
  PetTexts texts = StatAttributeTexts(v);
  // The preview's level index is not rounded, and New2 shares New1's sum.
  const auto sum = [&](double intellect_weight) {
    return v[kHardiness] * 9 + v[kFortitude] + v[kDexterity] * 2 +
           v[kEndurance] * 2 + v[kIntellect] * intellect_weight +
           v[kCleverness] + v[kDependability] + v[kCourage] +
           v[kFierceness] * 2 + v[kPower] * 30;
  };
  const double x_old = sum(1) / 100;
  const double x_new = sum(2) / 100;

  std::int64_t last_rounded = 0;
  std::string level_text;
  const std::array<std::pair<SettingsFlag, double>, 3> equations = {{
      {kFlagOld, OldLevel(x_old)},
      {kFlagNew1, New1Level(x_new)},
      {kFlagNew2, New2Level(x_new)},
  }};
  for (const auto& [flag, y] : equations) {
    if (!flags[flag]) continue;
    last_rounded = static_cast<std::int64_t>(RoundToDecimals(y, 0));
    const float two_decimals = static_cast<float>(RoundToDecimals(y, 2));
    predicted_level = two_decimals;
    if (!level_text.empty()) level_text += kLineBreak;
    level_text += FormatSingle(two_decimals);
  }
  texts[kRowLevel] = level_text;

  const std::int64_t figure = std::max<std::int64_t>(last_rounded - 16, 0) * 87;
  texts[kRowArmor] = FormatDouble(WholePart(v[kFortitude] * 6)) + " [" +
                     FormatInt(figure) + "]";
  return texts;
}

}  // namespace crelix
