#pragma once

// What the simulator's "Best plan" section shows, from the planner's plan.
// Plain C++ with no Qt, so that every text is worked out and tested without
// a window; the window only puts the texts into its controls.

#include <cstdint>
#include <optional>
#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/experiment_session.h"
#include "core/engine/objective.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/planner.h"

namespace crelix {

// The planner's options from the choices the finder and the simulator share:
// one figure or the weights, the level range and its equation (unset, the
// last one enabled in Options).
PlanOptions PlanOptionsFrom(const FinderChoices& choices,
                            const SettingsFlags& flags);
LevelEquation CapEquationOf(const FinderChoices& choices,
                            const SettingsFlags& flags);

// The weights as they are typed: "health=1,armor=-0.5"; the figures with a
// weight of 0 are left out ("" when every weight is 0).
std::string WeightsText(const FinderChoices& choices);

// A weight in millionths as it is typed: "1", "-0.5", "0.000001".
std::string WeightText(std::int64_t millionths);

// Everything a plan depends on outside the session: when any of it changes
// (the main window changing the shared records, the Options' equations, the
// finder's choices), the plan shown is out of date.
struct PlanInputs {
  Stats pet{};
  Stats ceilings{};
  SettingsFlags flags{};
  Objective objective;
  LevelEquation equation = LevelEquation::kOld;
  std::optional<int> max_level;
  std::optional<int> min_level;

  bool operator==(const PlanInputs&) const = default;
};
PlanInputs PlanInputsOf(const AppState& state);

struct BestPlanTexts {
  std::string plan;       // the plan, its order and what it gives
  std::string now;        // the pet as it stands
  std::string note;       // what the plan leaves, and why; lines
  PetTexts planned{};     // the pet panel after the plan
  PetTexts current{};     // and as it stands
  bool playable = false;  // the plan runs at least one point
};

struct BestPlan {
  ExperimentPlan plan;
  BestPlanTexts texts;
};

// Plans the points the open session has left, as PlanExperiment does, and
// words the result. `loaded_budget` is the budget the session was opened
// with: a budget of 0 or less comes from Options.
BestPlan PlanForSection(const AppState& state, const ExperimentSession& session,
                        int loaded_budget);

// After a "Play plan" that the simulator stopped short (a plan out of date).
void AddPlayStoppedNote(BestPlanTexts& texts);

}  // namespace crelix
