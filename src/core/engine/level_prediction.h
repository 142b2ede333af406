#pragma once

#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/pet_values.h"

namespace crelix {

struct LevelResult {
  std::string text;      // the enabled equations' levels joined by " / "
  float rounded = 0.0f;  // the last enabled equation's level to 0 decimals
};

// Predicts the creature level by every equation enabled in `flags` (Old,
// New1, New2). `predicted_level` becomes the last enabled level to two
// decimals, and keeps its value when no equation is enabled.
LevelResult PredictLevel(const Stats& stats, LevelVariant variant,
                         const SettingsFlags& flags, float& predicted_level);

// The three level polynomials of a level index.
double OldLevel(double x);
double New1Level(double x);
double New2Level(double x);

}  // namespace crelix
