#include "core/engine/preview.h"

#include <algorithm>
#include <cstdint>

#include "core/engine/level_prediction.h"
#include "core/engine/pet_values.h"
#include "core/files/numbers.h"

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

  std::int64_t last_rounded = 0;
  std::string level_text;
  for (LevelEquation equation :
       {LevelEquation::kOld, LevelEquation::kNew1, LevelEquation::kNew2}) {
    if (!flags[EquationFlag(equation)]) continue;
    const double y = LevelPolynomial(equation, PreviewLevelIndex(v, equation));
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
