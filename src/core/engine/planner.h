#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/experiment_session.h"
#include "core/engine/objective.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/pet_values.h"
#include "core/engine/plan_types.h"

namespace crelix {

// The experimentation planner: the best way to spend the experimentation
// points left, under a level cap. Every plan is played by the simulator's own
// session (its box clicks, its runs and its refresh with the Power floor), so
// a plan is exactly what the simulator does when the user plays it by hand.
//
// A category's runs read and write only its own two stats, so its values
// after k runs are computed once and the allocations are combinations of
// them. The order of the runs matters only for Aggressiveness: right after
// its own run its row is painted from the Power the run left, after any
// other run from the Power lifted to the floor of 113, so one of its points
// may be refused in one order and taken in another. A plan is therefore a
// count per category and an order in which the simulator accepts every
// point; the planner finds the best counts and such an order.

struct ExperimentPlan {
  // Some playable plan keeps the pet's level within the cap; `best` is the
  // best of them. Otherwise `best` is empty.
  bool found = false;
  PlanOutcome best;
  int budget = 0;   // points the plan could spend, 0 when there are none
  int unspent = 0;  // of those, the points the best plan leaves
  // No point can be placed that a run turns into a change: every category
  // is at its ceiling or its runs change nothing.
  bool nothing_to_run = false;
  // False when some category's runs went on changing beyond what could be
  // searched; `runs_searched` is then the most runs per category tried.
  bool exact = true;
  int runs_searched = 0;
  PendingPoint pending = PendingPoint::kNone;
  int pending_category = 0;
  // The best plan at each whole level the cap allows, rising (with
  // PlanOptions::per_level).
  std::vector<LevelPlan> per_level;
  // The pet as it stands: the points run so far, nothing more.
  PlanOutcome now;
  bool now_within_cap = false;
  // The pet panel texts of the simulator after the best plan is played (when
  // one is found), and as it stands.
  PetTexts planned_texts;
  PetTexts current_texts;
};

// Plans the points the simulator has left, from its state as it stands:
// `state` holds the current values (the pet record), the ceilings (the
// blend) and the Options' flags, which only the texts follow; `session` the
// points, the boxes and any placed point, which is handled as PendingPoint
// says. When the shared records changed under the open session, so that its
// rows show older values, the plan still follows what the session does: its
// first run sees those rows, every later one a fresh refresh. Nothing is
// changed.
ExperimentPlan PlanExperiment(const AppState& state,
                              const ExperimentSession& session,
                              const PlanOptions& options);

// The first box of the category's row that a click places a point with, if
// the row has one.
std::optional<int> FirstEmptyBox(const ExperimentSession& session,
                                 int category);

struct PlayResult {
  bool completed = false;             // every point was taken and run
  int runs = 0;                       // points run
  std::optional<SimulatorView> view;  // after the last run
};

// Plays `outcome` (the best plan or one of the per-level ones of `plan`)
// through the session's box clicks and runs, as the window's "Play plan"
// does: a pending point taken back first as the plan says, then for each
// category of the order a click on its first empty box and a run. Stops at
// the first point the session refuses.
PlayResult PlayPlan(AppState& state, ExperimentSession& session,
                    const ExperimentPlan& plan, const PlanOutcome& outcome);

// "Physique 3, Prowess 2, Mental 0, Psychology 4, Aggressiveness 3".
std::string PlanCountsText(const PlanCounts& counts);
// The order with consecutive runs of a category together: "Aggressiveness 2,
// Physique 3"; "no points" for an empty plan.
std::string PlanOrderText(const std::vector<int>& order);

// ---- Pets straight from the slots -----------------------------------------

struct FreshPlan {
  std::optional<PlanOutcome>
      best;  // none when no plan keeps the level in range
  std::vector<LevelPlan> per_level;  // when asked for, rising
  bool exact = true;                 // as ExperimentPlan::exact
};

// The least and the most each stat of a pet straight from the slots (as
// FreshPetPlanner plans it) can be after any plan, Power after the floor:
// for a bound of the best-pet search. Where a
// category's blends and start values are all 0 or more, a run only raises a
// stat or cuts it to its ceiling, so each stat stays between its start value
// and its blend; elsewhere the range is all a stat can hold.
struct StatRange {
  Stats low{};
  Stats high{};
};
StatRange FreshPlanStatRange(const Stats& blended, const Stats& pet);

namespace plan_parts {
class PlanEngine;
}  // namespace plan_parts

// Plans for pets as the main window hands them to a freshly opened
// simulator: the start values of the blend, the blend as the ceilings, the
// whole budget and no point run. One planner keeps its working storage from
// call to call, so the best-pet search holds one per thread.
class FreshPetPlanner {
 public:
  FreshPetPlanner(const Objective& objective, const LevelCap& cap,
                  std::int16_t budget);
  ~FreshPetPlanner();
  FreshPetPlanner(FreshPetPlanner&&) noexcept;
  FreshPetPlanner& operator=(FreshPetPlanner&&) noexcept;

  // `blended` is the pet's blend, `pet` its start values with Power after
  // the floor (PetValues of MakePetValues as it comes).
  FreshPlan Plan(const Stats& blended, const Stats& pet, bool per_level);

 private:
  std::unique_ptr<plan_parts::PlanEngine> engine_;
  std::int16_t budget_;
};

}  // namespace crelix
