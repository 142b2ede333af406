#pragma once

namespace crelix {

// The figures a pet can be ranked by: the eleven attribute figures of the pet
// panel, then the ten pet stats in stat order. What each figure is (its
// caption, its name, the stats it reads, its formula) is in one table,
// engine/figure_table.h.
enum class PetFigure : int {
  kHealth = 0,
  kRegen,
  kArmor,
  kToHit,
  kDefense,
  kStateResist,
  kCriticalHit,
  kCriticalSave,
  kAggroBonus,
  kDamageLow,
  kDamageHigh,
  kHardiness,  // the ten pet stats follow in stat order
  kFortitude,
  kDexterity,
  kEndurance,
  kIntellect,
  kCleverness,
  kDependability,
  kCourage,
  kFierceness,
  kPower,
};
inline constexpr int kPetFigureCount = 21;
inline constexpr int kPetAttributeFigureCount = 11;

}  // namespace crelix
