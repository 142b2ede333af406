#pragma once

#include <array>
#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"

namespace crelix {

// Rows of a pet panel, in the order of its value labels.
enum PetRow : int {
  kRowHealth = 0,
  kRowRegen,
  kRowArmor,
  kRowToHit,
  kRowDefense,
  kRowStateResist,
  kRowCriticalHit,
  kRowCriticalSave,
  kRowAggroBonus,
  kRowDamage,
  kRowLevel,
};
inline constexpr int kPetRowCount = 11;

// The rows' captions, as the pet panels, the preview and the finder show
// them (the simulator's narrower panel writes "Crit save:").
inline constexpr std::array<const char*, kPetRowCount> kPetRowCaptions = {
    "Health:",      "Regen:",        "Armor:",        "To hit:",
    "Defense:",     "State Resist:", "Critical hit:", "Critical save:",
    "Aggro bonus:", "Damage:",       "Level:"};

// Line break inside a label text.
inline constexpr char kLineBreak[] = "\n";
using PetTexts = std::array<std::string, kPetRowCount>;

// The eleven attribute texts of the pet that `stats` give. `from_pet` says
// the stats are the pet record's (Regen then shows its tenths, and the level
// uses the pet variant) rather than a library template's.
PetTexts PredictPet(const Stats& stats, bool from_pet,
                    const SettingsFlags& flags, float& predicted_level);

// The prediction of the pet record, or of the library's current template.
PetTexts PredictPet(AppState& state, bool from_pet);

// The rows that follow from the stats alone (Health, Regen without its
// tenths, To hit, Defense, State Resist, the two criticals, Aggro bonus and
// Damage), from stat values that may be fractional. Armor and Level stay
// empty.
PetTexts StatAttributeTexts(const std::array<double, kStatCount>& v);

// The bracketed Armor figure: (level - 16) * 87, 0 below level 16.
std::string LevelArmorText(float rounded_level);

}  // namespace crelix
