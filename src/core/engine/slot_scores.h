#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/pet_values.h"

namespace crelix {

// "113", a line break and " [Min val]": the Power line under the floor.
std::string PowerFloorLine();

// The ten "value [ceiling]" lines of a pet stat panel. A Power under the
// floor is lifted to it in `pet`, and its line is the floor line; whatever
// was worked out from the Power before the floor must come first.
std::array<std::string, kStatCount> StatLinesWithPowerFloor(
    Stats& pet, const Stats& ceilings);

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
