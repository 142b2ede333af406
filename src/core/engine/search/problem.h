#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/domain/index.h"
#include "core/engine/finder.h"
#include "core/engine/objective.h"
#include "core/engine/planner.h"

namespace crelix::search {

// What a search knows before it starts and never changes while it runs: the
// library's weighted terms per slot, the level of every level index under
// the cap's equation, which of them the level range allows, and the score
// and the level index as lines in the pet stats.

// Every level index of a 16-bit pet record lies inside this range: the
// heaviest sum weighs 21 on the nine stats and 30 on Power, and
// 32768 * 51 / 100 is below 16712.
inline constexpr int kLowestIndex = -17000;
inline constexpr int kHighestIndex = 17000;
inline constexpr int kIndexCount = kHighestIndex - kLowestIndex + 1;

// Far outside every level index: a bound in double precision is clamped to
// it before it is held in an int.
inline constexpr double kIndexClamp = 1e6;

inline constexpr std::int64_t kNoScore =
    std::numeric_limits<std::int64_t>::min();

// Library indices from 0 in slot order, Physique first.
using Indices = std::array<int, kSlotCount>;

// Whether the search was asked to stop. Every loop of the search that can
// take long looks at it, so that a cancel ends any search soon.
inline bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// StartValue of every 16-bit blend, at blend + 32768. Never destroyed: a
// cancelled search left to wind down on its own may still read it while the
// program ends.
const std::int16_t* MakeStartTable();
inline const std::int16_t* const kStartValues = MakeStartTable();
inline std::int16_t StartOf(int blend) {
  return kStartValues[AsIndex(blend + 32768)];
}

// A stat from a rounded bound in double precision, held within 16 bits.
std::int16_t ClampStat(double value);

// Range minimum over a fixed array, in constant time.
class RangeMinimum {
 public:
  RangeMinimum() = default;
  explicit RangeMinimum(const std::vector<float>& values);
  // Over positions first to last, both included.
  float Query(std::size_t first, std::size_t last) const;

 private:
  std::vector<std::vector<float>> levels_;
};

struct Problem {
  int n = 0;
  FinderOptions options;
  bool held = false;     // fully experimented
  bool planned = false;  // after the best plan for the points
  // term[(slot * n + t) * kStatCount + s]: the slot's weight times the stat.
  std::vector<double> term;
  // square[same place]: term^2 / weight, for the bound of a start value.
  std::vector<double> square;
  std::vector<int> quality_weight;
  // Over the slots from d on: the weights they give each stat.
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_weight{};
  // Over the slots from d on: the least and the most each stat's terms add.
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_low{};
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_high{};
  std::array<int, kSlotCount + 1> rest_quality{};
  std::vector<std::pair<PetFigure, std::int64_t>> weights;

  // Per level index, at IndexRow(x).
  std::vector<float> rounded;
  std::vector<float> two_decimals;
  std::vector<int> allowed_before;  // allowed indices below each position
  std::vector<int> rank;            // of the index's level, -1 when not allowed
  std::vector<int> levels;          // rank -> whole level, rising
  RangeMinimum level_low;    // lowest two-decimal level among allowed indices
  RangeMinimum rounded_low;  // lowest whole level among all indices
  std::vector<int> rank_x_low;   // rank -> lowest level index of that level
  std::vector<int> rank_x_high;  // and the highest
  // rank -> the runs of consecutive level indices that have that level.
  std::vector<std::vector<std::pair<int, int>>> rank_runs;
  std::vector<int> allowed_at_or_below;  // nearest allowed index, or a sentinel
  std::vector<int> allowed_at_or_above;

  // The score and the level index as linear functions of the pet stats, up
  // to the rounding of each figure (see figure_lines.h).
  std::array<double, kStatCount> score_slope{};  // score per stat unit
  double score_offset = 0.0;  // the constants, with every rounding at its best
  std::array<double, kStatCount> level_slope{};  // level index per stat unit
  double multiplier_scale = 0.0;  // a typical exchange of score for level

  // Test-only planted faults, for the bound test to show that it catches a
  // bound too tight: the half unit a blend's rounding moves it by, as the
  // multipliers allow for it, the half unit of the level index's rounding,
  // as the level pass allows for it, and the points of a plan, as the leaf
  // bound allows for them. Never changed elsewhere.
  double blend_rounding_reach = 0.5;
  double level_rounding_reach = 0.5;
  // And the points a planned leaf's bound leaves out of the plans it bounds.
  int plan_points_left_out = 0;
  // And the share of what a plan can leave a stat beyond its start value that
  // the planned stat's line counts, where it is split at 850 (stat_lines.h).
  double plan_excess_share = 1.0;
  // And how far the planned stat's line below, where it crosses 850, is
  // raised (stat_lines.h).
  double plan_least_rise = 0.0;
  // And the start value's rounding as the multipliers count it where they
  // bound a stat wanted low by the squares (multiplier.h).
  double below_rounding = 0.5;
  // And the share of the products of the slots' least terms that the
  // multipliers count where they bound a stat wanted low by each slot's
  // square (multiplier.h).
  double cross_low_share = 1.0;

  const double* Term(int slot, int t) const {
    return &term[(AsIndex(slot) * AsIndex(n) + AsIndex(t)) * kStatCount];
  }
  const double* Square(int slot, int t) const {
    return &square[(AsIndex(slot) * AsIndex(n) + AsIndex(t)) * kStatCount];
  }
  // The row of level index x in the per-index tables.
  static std::size_t IndexRow(int x) { return AsIndex(x - kLowestIndex); }
  // The level index of a pet record under the cap's equation.
  int LevelIndex(const Stats& pet) const;
  // The score of a pet record.
  std::int64_t Score(const Stats& pet) const;
  // Whether a pet of this sum of quality weights is kept.
  bool QualityKept(int quality_sum) const;
  // Whether template t is already in one of the first `depth` slots, when
  // each template may fill one slot only.
  bool Taken(const Indices& indices, int depth, int t) const;
};

void BuildProblem(const std::vector<DnaTemplate>& templates,
                  const FinderOptions& options, Problem& p);

// A search limited to one whole level: its rank, the lowest and highest
// level index of that level, and the runs of indices that have it.
// rank < 0: every allowed level.
struct Window {
  int rank = -1;
  int x_low = kLowestIndex;
  int x_high = kHighestIndex;
  const std::vector<std::pair<int, int>>* runs = nullptr;
};

Window LevelWindow(const Problem& p, int rank);

// Whether some allowed level index within the window lies in low to high.
// Inline: asked for every candidate of every node.
inline bool Reachable(const Problem& p, const Window& w, int low, int high) {
  low = std::max(low, w.x_low);
  high = std::min(high, w.x_high);
  if (low > high) return false;
  if (w.runs) {
    for (const auto& [a, b] : *w.runs) {
      if (a <= high && b >= low) return true;
    }
    return false;
  }
  return p.allowed_before[Problem::IndexRow(high) + 1] !=
         p.allowed_before[Problem::IndexRow(low)];
}

// The highest and lowest allowed level index within the window in low to
// high, which Reachable has found to hold one.
int HighestReachable(const Problem& p, const Window& w, int low, int high);
int LowestReachable(const Problem& p, const Window& w, int low, int high);

// The blend and the pet as it comes (or held, fully experimented) of a
// combination whose blends' exact sums are `sums`.
void FreshPet(const double* sums, bool held, Stats& blended, Stats& pet);

// The planner of the problem's objective, level range and points.
FreshPetPlanner MakePlanner(const Problem& p);

// A planned pet's entry: the plan, its score and its levels.
void SetPlan(const Problem& p, const PlanOutcome& outcome, FinderEntry& entry);

}  // namespace crelix::search
