#pragma once

#include <array>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/pet_choice.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "core/engine/slot_scores.h"

namespace crelix {

// One combination of five templates as the windows show it: its pet, the
// panel texts of the main window with those slots filled, and the plan the
// simulator makes for it. The best-pet search ranks by the same arithmetic;
// these are for the results that are shown, and for the tests that check
// the search against the windows.

struct FinderOptions;  // engine/finder.h

// The pet of one combination as the panels compute it; for the planned pet,
// after the runs of `plan_order` (the categories in the order they are run).
// `indices` are library indices (1 to the template count) in slot order.
PetValues CombinationPet(const std::vector<DnaTemplate>& templates,
                         const std::array<int, kSlotCount>& indices,
                         PetChoice pet,
                         const std::vector<int>& plan_order = {});

// The panel texts for a combination: the five slots filled and, for a fully
// experimented pet, "+" pressed on all five categories, through the same
// recalculation the main window runs. For the planned pet, the simulator
// opened on those slots plays `plan_order` with its box clicks and runs, and
// the panel shows the pet it leaves. Make them only for results that are
// shown.
PetPanelTexts CombinationPanelTexts(const std::vector<DnaTemplate>& templates,
                                    const std::array<int, kSlotCount>& indices,
                                    PetChoice pet, const SettingsFlags& flags,
                                    const std::vector<int>& plan_order = {});

// The plan the simulator makes for a combination, opened from the main window
// with its five slots filled and `options.exp_points` points: what a
// planned result is checked against, and how a crafter gets it by hand.
ExperimentPlan CombinationPlan(const std::vector<DnaTemplate>& templates,
                               const std::array<int, kSlotCount>& indices,
                               const FinderOptions& options);

}  // namespace crelix
