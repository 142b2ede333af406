#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "domain/app_state.h"
#include "engine/pet_prediction.h"

namespace crelix {

// Weight of each slot (columns) in each category's two stats (rows).
inline constexpr std::array<std::array<double, kSlotCount>, kCategoryCount>
    kSlotWeights = {{
        {0.4, 0.25, 0.05, 0.05, 0.25},
        {0.25, 0.42, 0.17, 0.085, 0.075},
        {0.05, 0.1, 0.5, 0.3, 0.05},
        {0.09, 0.05, 0.26, 0.43, 0.17},
        {0.17, 0.16, 0.085, 0.165, 0.42},
    }};

inline constexpr std::int16_t kPowerFloor = 113;

// The unexperimented value of a stat whose blend is `blended`:
// (w / 1000 + 0.15) * w - 0.1, rounded half to even, kept within 16 bits.
std::int16_t StartValue(std::int16_t blended);

// "113", a line break and " [Min val]": the Power line under the floor.
std::string PowerFloorLine();

// Texts of the main window's experiment and pet panels after a recalculation.
struct PetPanelTexts {
  std::array<std::string, kCategoryCount> percentages;  // "32/50%"
  std::array<std::string, kStatCount + 1> stat_lines;   // stats, then quality
  bool experiment_controls_enabled = false;
  PetTexts attributes;
};

// Blends the five slots into the blended stats and the pet's start values
// (categories held at their blend are left alone), applies the Power floor,
// averages the slot qualities and predicts the pet. `slot_box_selected` tells
// which slot boxes show a selected line: only with all five are the
// experiment controls enabled.
PetPanelTexts RecalculatePet(
    AppState& state, const std::array<bool, kSlotCount>& slot_box_selected);

}  // namespace crelix
