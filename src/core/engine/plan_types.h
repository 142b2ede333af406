#pragma once

// What a plan of the experimentation planner is: its counts and order, the
// pet it leaves, how plans rank, the level range they keep and the budgets
// searched exactly.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/objective.h"
#include "core/engine/pet_values.h"

namespace crelix {

// The level range a plan's pet must keep: the level to 0 decimals of one
// equation, from the pet record, as the best-pet search compares it.
struct LevelCap {
  LevelEquation equation = LevelEquation::kOld;
  std::optional<int> max_level;  // no upper limit without one
  std::optional<int> min_level;

  bool Allows(float rounded_level) const;
};

// Runs per category, in category order.
using PlanCounts = std::array<int, kCategoryCount>;

// One plan and the pet it leaves.
struct PlanOutcome {
  PlanCounts counts{};
  // The categories in the order to run them; as long as the counts add up.
  std::vector<int> order;
  Stats pet{};                 // after the last run, Power after the floor
  std::int64_t score = 0;      // see ObjectiveScore
  float level = 0.0f;          // the cap's equation, to two decimals
  float rounded_level = 0.0f;  // and to 0 decimals, as the cap compares it

  int Points() const;
  bool operator==(const PlanOutcome&) const = default;
};

// Whether plan `a` ranks before plan `b`: the higher score, then the lower
// two-decimal level, then fewer points, then the counts compared in category
// order, more points first.
bool PlanRanksBefore(const PlanOutcome& a, const PlanOutcome& b);

// The best plan whose pet has exactly this whole level.
struct LevelPlan {
  int level = 0;
  PlanOutcome best;

  bool operator==(const LevelPlan&) const = default;
};

struct PlanOptions {
  Objective objective = Objective::Single(PetFigure::kHealth);
  LevelCap cap;
  // Also the best plan at each whole level the cap allows.
  bool per_level = false;
};

// What the planner does with a point placed and not yet run.
enum class PendingPoint {
  kNone,
  // Taken back first: it counts as one of the points left, and "Play plan"
  // clicks it back before it plays.
  kTakenBack,
  // It is the last point: the window cannot take it back (a click then
  // changes nothing), so the plan either runs it first or leaves it placed.
  kRunFirst,
};

// Budgets the planner searches exactly: every category's runs until its
// boxes are full or a run changes nothing, combined in every allocation.
// Only stats that keep changing with every run (negative ones, mostly) can
// need more than that; they are searched up to a number of runs per
// category, and the result says so.
inline constexpr int kMaxPlannedRunsPerCategory = 1000;
inline constexpr std::int64_t kMaxPlannedAllocations = 53130;  // 20 points

}  // namespace crelix
