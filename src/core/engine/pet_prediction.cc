#include "engine/pet_prediction.h"

#include <cstdint>

#include "engine/level_prediction.h"
#include "files/numbers.h"

namespace crelix {

namespace {

std::string Percent(double value) {
  return FormatDouble(RoundToDecimals(value, 2)) + "%";
}

std::string Whole(double value) { return FormatDouble(RoundToDecimals(value, 0)); }

}  // namespace

std::string LevelArmorText(float rounded_level) {
  float above = rounded_level - 16.0f;
  if (above < 0.0f) above = 0.0f;
  return FormatSingle(above * 87.0f);
}

PetTexts StatAttributeTexts(const std::array<double, kStatCount>& v) {
  const double hardiness = v[kHardiness];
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
  return texts;
}

PetTexts PredictPet(const Stats& stats, bool from_pet,
                    const SettingsFlags& flags, float& predicted_level) {
  std::array<double, kStatCount> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = stats[i];
  PetTexts texts = StatAttributeTexts(values);
  if (from_pet) {
    const double regen = values[kDependability] / 70 + values[kEndurance] / 14;
    texts[kRowRegen] += " (" + FormatDouble(WholePart(regen * 10)) + ")";
  }

  const LevelResult level =
      PredictLevel(stats, from_pet ? LevelVariant::kPet : LevelVariant::kTemplate,
                   flags, predicted_level);
  texts[kRowLevel] = level.text;

  // Six times Fortitude, carried wide so that no Fortitude wraps it.
  texts[kRowArmor] = FormatInt(std::int64_t{stats[kFortitude]} * 6) + " [" +
                     LevelArmorText(level.rounded) + "]";
  return texts;
}

PetTexts PredictPet(AppState& state, bool from_pet) {
  const Stats& stats =
      from_pet ? state.Pet().stats : state.library.Current().stats;
  return PredictPet(stats, from_pet, state.settings_flags,
                    state.predicted_level);
}

}  // namespace crelix
