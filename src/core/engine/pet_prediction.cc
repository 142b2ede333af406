/*
 * Fills the rows of a pet panel with text. The AppState overload picks the pet record or the
 * library's current template and hands its stats on. The other overload computes the figures,
 * writes the rows that need nothing else, then adds Level and Armor from PredictLevel's result.
 */
#include "core/engine/pet_prediction.h"

#include "core/engine/level_prediction.h"
#include "core/engine/pet_values.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

std::string Percent(std::int64_t hundredths) {
  return HundredthsText(hundredths) + "%";
}

// The rows that follow from the figures alone; Armor and Level stay empty.
PetTexts FigureTexts(const AttributeFigures& f) {
  PetTexts texts;
  texts[kRowHealth] = FormatInt(f.health);
  texts[kRowRegen] = FormatInt(f.regen);
  texts[kRowStateResist] = Percent(f.state_resist);
  texts[kRowDefense] = FormatInt(f.defense);
  texts[kRowCriticalSave] = Percent(f.critical_save);
  texts[kRowDamage] =
      FormatInt(f.damage_low) + " - " + FormatInt(f.damage_high);
  texts[kRowToHit] = FormatInt(f.to_hit);
  texts[kRowCriticalHit] = Percent(f.critical_hit);
  texts[kRowAggroBonus] = Percent(f.aggro_bonus);
  return texts;
}

}  // namespace

std::string LevelArmorText(float rounded_level) {
  return FormatSingle(LevelArmorFigure(rounded_level));
}

PetTexts StatAttributeTexts(const std::array<double, kStatCount>& v) {
  return FigureTexts(StatAttributeFigures(v));
}

PetTexts PredictPet(const Stats& stats, bool from_pet,
                    const SettingsFlags& flags, float& predicted_level) {
  const AttributeFigures figures = AttributeFiguresOf(stats);
  PetTexts texts = FigureTexts(figures);
  if (from_pet)
    texts[kRowRegen] += " (" + FormatInt(figures.regen_tenths) + ")";

  // Must run before the Armor row, whose bracket is worked out from the rounded level. With no
  // equation enabled that level is 0, so the Level row is empty and the bracketed figure is 0.
  const LevelResult level = PredictLevel(
      stats, from_pet ? LevelVariant::kPet : LevelVariant::kTemplate, flags,
      predicted_level);
  texts[kRowLevel] = level.text;
  texts[kRowArmor] =
      FormatInt(figures.armor) + " [" + LevelArmorText(level.rounded) + "]";
  return texts;
}

PetTexts PredictPet(AppState& state, bool from_pet) {
  const Stats& stats =
      from_pet ? state.Pet().stats : state.library.Current().stats;
  // Passed by reference, so a call with an equation enabled updates the shared state besides
  // returning the texts.
  return PredictPet(stats, from_pet, state.settings_flags,
                    state.predicted_level);
}

}  // namespace crelix
