#include "engine/preview.h"

#include <algorithm>
#include <cstdint>

#include "engine/level_prediction.h"
#include "files/numbers.h"

namespace crelix {

namespace {

std::string Percent(double value) {
  return FormatDouble(RoundToDecimals(value, 2)) + "%";
}

std::string Whole(double value) {
  return FormatDouble(RoundToDecimals(value, 0));
}

}  // namespace

PetTexts PreviewTemplate(const std::array<std::string, kStatCount>& stat_texts,
                         const SettingsFlags& flags, float& predicted_level) {
  // Typed values may be fractional, negative or far above 1000; beyond what a
  // template can hold they would push the level's powers out of range, so
  // they are taken at the nearest end of the 16-bit stat range.
  std::array<double, kStatCount> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = std::clamp(ReadNumber(stat_texts[i]), -32768.0, 32767.0);
  }
  const double hardiness = v[kHardiness];
  const double fortitude = v[kFortitude];
  const double dexterity = v[kDexterity];
  const double endurance = v[kEndurance];
  const double intellect = v[kIntellect];
  const double cleverness = v[kCleverness];
  const double dependability = v[kDependability];
  const double courage = v[kCourage];
  const double fierceness = v[kFierceness];
  const double power = v[kPower];

  PetTexts texts;
  texts[kRowHealth] = Whole(hardiness * 6.62 + dexterity * 1.32 + 50);
  texts[kRowRegen] = Whole(dependability / 70 + endurance / 14);
  texts[kRowStateResist] = Percent(intellect / 12 + hardiness / 60);
  texts[kRowDefense] = Whole(dexterity * 0.17 + intellect * 0.035 + 4);
  texts[kRowCriticalSave] = Percent((dependability + 0.0132) / 125.02);
  texts[kRowDamage] =
      Whole(power * 0.204 - 14.5) + " - " + Whole(power * 0.603 + 60);
  texts[kRowToHit] = Whole((cleverness + 22.673) / 4.9047);
  texts[kRowCriticalHit] = Percent((fierceness - 0.0048) / 125);
  texts[kRowAggroBonus] = Percent((courage + 0.0000009) / 40);

  // The preview's level index is not rounded, and New2 shares New1's sum.
  const auto sum = [&](double intellect_weight) {
    return hardiness * 9 + fortitude + dexterity * 2 + endurance * 2 +
           intellect * intellect_weight + cleverness + dependability +
           courage + fierceness * 2 + power * 30;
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
  texts[kRowArmor] = FormatDouble(WholePart(fortitude * 6)) + " [" +
                     FormatInt(figure) + "]";
  return texts;
}

}  // namespace crelix
