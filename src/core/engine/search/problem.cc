/*
 * Turns the template library and the finder options into the lookup tables that a search reads,
 * and answers small questions from them. BuildProblem fills the weighted terms first, then the
 * level tables, then the runs and nearest-index tables, which need the ranks from the step before.
 * The score and level slopes come last. LevelWindow and the reachable-index functions read those
 * level tables during a search, while FreshPet and SetPlan turn a finished combination into a pet
 * record and a result entry.
 */
#include "core/engine/search/problem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/domain/exp_points.h"
#include "core/engine/pet_values.h"
#include "core/engine/search/figure_lines.h"
#include "core/files/numbers.h"

namespace crelix::search {

const std::int16_t* MakeStartTable() {
  auto* table = new std::int16_t[65536];
  // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
  for (int b = -32768; b <= 32767; ++b) {
    table[AsIndex(b + 32768)] = StartValue(static_cast<std::int16_t>(b));
  }
  return table;
}

// Clamping comes before the cast because converting a double beyond 64 bits is undefined. The
// limits of 40000 lie outside 16 bits, so SaturateInt16 still decides the final ends. The cast
// drops any fraction, so callers round first.
std::int16_t ClampStat(double value) {
  return SaturateInt16(
      static_cast<std::int64_t>(std::clamp(value, -40000.0, 40000.0)));
}

// Row k holds at position i the least of the 2^k values starting at i, each row made from two
// neighbouring windows of the row before. Five values give rows of 5, 4 and 2 entries.
RangeMinimum::RangeMinimum(const std::vector<float>& values) {
  const std::size_t n = values.size();
  levels_.push_back(values);
  for (std::size_t width = 1; 2 * width <= n; width *= 2) {
    const std::vector<float>& prev = levels_.back();
    std::vector<float> next(n - 2 * width + 1);
    for (std::size_t i = 0; i < next.size(); ++i) {
      next[i] = std::min(prev[i], prev[i + width]);
    }
    levels_.push_back(std::move(next));
  }
}

// Covers the range with two windows of the largest power of two that fits; their overlap does no
// harm to a minimum. For positions 2 to 6 the length is 5, so row 2 is read at 2 (covering 2 to 5)
// and at 3 (covering 3 to 6). Needs first <= last.
float RangeMinimum::Query(std::size_t first, std::size_t last) const {
  const std::size_t length = last - first + 1;
  std::size_t level = 0;
  while ((std::size_t{2} << level) <= length) ++level;
  const std::vector<float>& row = levels_[level];
  return std::min(row[first], row[last + 1 - (std::size_t{1} << level)]);
}

int Problem::LevelIndex(const Stats& pet) const {
  return LevelIndexOf(pet, options.equation, LevelVariant::kPet);
}

std::int64_t Problem::Score(const Stats& pet) const {
  std::int64_t score = 0;
  for (const auto& [figure, w] : weights) {
    score += w * FigureHundredths(figure, pet);
  }
  return score;
}

bool Problem::QualityKept(int quality_sum) const {
  return options.allow_unsure_quality || quality_sum <= kHighestSureQualitySum;
}

// Only the first `depth` entries count; whatever the later ones hold is ignored.
bool Problem::Taken(const Indices& indices, int depth, int t) const {
  if (!options.templates_used_once) return false;
  return std::find(indices.begin(), indices.begin() + depth, t) !=
         indices.begin() + depth;
}

namespace {

// Both ends of the range are included, and without a minimum level only the upper end is checked.
bool LevelAllowed(float rounded, const FinderOptions& options) {
  if (rounded > static_cast<float>(options.max_level)) return false;
  if (options.min_level && rounded < static_cast<float>(*options.min_level)) {
    return false;
  }
  return true;
}

// The slots' weighted terms and quality weights, and what the slots from
// each one on can add.
void BuildTerms(const std::vector<DnaTemplate>& templates, Problem& p) {
  const auto n = AsIndex(p.n);
  p.term.assign(kSlotCount * n * kStatCount, 0.0);
  p.quality_weight.resize(n);
  for (std::size_t t = 0; t < n; ++t) {
    p.quality_weight[t] = QualityWeight(templates[t].quality);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      for (int s = 0; s < kStatCount; ++s) {
        p.term[(AsIndex(slot) * n + t) * kStatCount + AsIndex(s)] =
            SlotWeight(slot, s) * templates[t].stats[AsIndex(s)];
      }
    }
  }
  // Dividing the squared term by the weight leaves weight * stat^2: weight 0.5 and stat 20 give
  // term 10 and square 100 / 0.5 = 200. This relies on no slot weight being zero.
  p.square.resize(p.term.size());
  for (std::size_t i = 0; i < p.term.size(); ++i) {
    const int slot = static_cast<int>(i / (n * kStatCount));
    const int stat = static_cast<int>(i % kStatCount);
    p.square[i] = p.term[i] * p.term[i] / SlotWeight(slot, stat);
  }
  // Runs from the last slot back, since each entry adds its own slot to the entry after it. The
  // entry at kSlotCount is never written and must still be zero.
  for (int d = kSlotCount - 1; d >= 0; --d) {
    const auto du = AsIndex(d);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      p.rest_weight[du][s] =
          p.rest_weight[du + 1][s] + SlotWeight(d, static_cast<int>(s));
    }
    // Each slot takes its extremes on its own, so one template may count in several slots. The
    // range is then wider than needed when templates are used once, but still holds.
    for (int s = 0; s < kStatCount; ++s) {
      double low = std::numeric_limits<double>::infinity();
      double high = -low;
      for (int t = 0; t < p.n; ++t) {
        const double v = p.Term(d, t)[s];
        low = std::min(low, v);
        high = std::max(high, v);
      }
      p.rest_low[du][AsIndex(s)] = p.rest_low[du + 1][AsIndex(s)] + low;
      p.rest_high[du][AsIndex(s)] = p.rest_high[du + 1][AsIndex(s)] + high;
    }
    int q_low = std::numeric_limits<int>::max();
    for (int t = 0; t < p.n; ++t) {
      q_low = std::min(q_low, p.quality_weight[AsIndex(t)]);
    }
    p.rest_quality[du] = p.rest_quality[du + 1] + q_low;
  }
}

// Every level index's levels, which ones the level range allows, and the
// ranks of the whole levels allowed.
void BuildLevels(Problem& p) {
  const FinderOptions& options = p.options;
  p.rounded.resize(kIndexCount);
  p.two_decimals.resize(kIndexCount);
  // One entry longer than the index range, so a count over low to high is the entry after high
  // minus the entry at low. Flags no, yes, yes give 0, 0, 1, 2.
  p.allowed_before.assign(kIndexCount + 1, 0);
  p.rank.assign(kIndexCount, -1);
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const EquationLevel level = LevelAtIndex(options.equation, x);
    p.rounded[Problem::IndexRow(x)] = level.rounded;
    p.two_decimals[Problem::IndexRow(x)] = level.two_decimals;
  }
  std::vector<float> allowed_levels;
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const std::size_t i = Problem::IndexRow(x);
    const bool allowed = LevelAllowed(p.rounded[i], options);
    p.allowed_before[i + 1] = p.allowed_before[i] + (allowed ? 1 : 0);
    if (allowed) allowed_levels.push_back(p.rounded[i]);
  }
  // Several indices share a whole level, so duplicates go before a level's position becomes its
  // rank.
  std::sort(allowed_levels.begin(), allowed_levels.end());
  allowed_levels.erase(
      std::unique(allowed_levels.begin(), allowed_levels.end()),
      allowed_levels.end());
  for (float level : allowed_levels) {
    p.levels.push_back(static_cast<int>(level));
  }
  // Indices that are not allowed keep infinity, so they cannot win a range minimum.
  std::vector<float> level_or_high(kIndexCount,
                                   std::numeric_limits<float>::infinity());
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const std::size_t i = Problem::IndexRow(x);
    if (!LevelAllowed(p.rounded[i], options)) continue;
    // The search finds an exact match, because the list was collected from these same values.
    const auto found = std::lower_bound(allowed_levels.begin(),
                                        allowed_levels.end(), p.rounded[i]);
    p.rank[i] = static_cast<int>(found - allowed_levels.begin());
    level_or_high[i] = p.two_decimals[i];
  }
  p.level_low = RangeMinimum(level_or_high);
  p.rounded_low = RangeMinimum(p.rounded);
}

// Where each allowed whole level lies among the level indices, and the
// nearest allowed index of every index.
void BuildLevelRanges(Problem& p) {
  p.rank_runs.assign(p.levels.size(), {});
  // The lows start at the highest index and the highs at the lowest, so the first index of a rank
  // replaces both.
  p.rank_x_low.assign(p.levels.size(), kHighestIndex);
  p.rank_x_high.assign(p.levels.size(), kLowestIndex);
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const int r = p.rank[Problem::IndexRow(x)];
    if (r < 0) continue;
    const auto ru = AsIndex(r);
    auto& runs = p.rank_runs[ru];
    // An index directly after the last run extends it; otherwise a new run starts. Indices 5, 6
    // and 9 give the runs 5 to 6 and 9 to 9.
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
    p.rank_x_low[ru] = std::min(p.rank_x_low[ru], x);
    p.rank_x_high[ru] = std::max(p.rank_x_high[ru], x);
  }
  p.allowed_at_or_below.resize(kIndexCount);
  p.allowed_at_or_above.resize(kIndexCount);
  // One below the lowest index stands for no allowed index at or below; the upward table uses one
  // above the highest in the same way.
  int below = kLowestIndex - 1;
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    if (p.rank[Problem::IndexRow(x)] >= 0) below = x;
    p.allowed_at_or_below[Problem::IndexRow(x)] = below;
  }
  int above = kHighestIndex + 1;
  for (int x = kHighestIndex; x >= kLowestIndex; --x) {
    if (p.rank[Problem::IndexRow(x)] >= 0) above = x;
    p.allowed_at_or_above[Problem::IndexRow(x)] = above;
  }
}

}  // namespace

// Expects a freshly constructed Problem: the weights and levels are appended to, and the sums over
// the remaining slots build on zeros.
void BuildProblem(const std::vector<DnaTemplate>& templates,
                  const FinderOptions& options, Problem& p) {
  p.n = static_cast<int>(templates.size());
  p.options = options;
  p.held = options.pet == PetChoice::kFullyExperimented;
  p.planned = options.pet == PetChoice::kPlanned;
  BuildTerms(templates, p);
  for (int f = 0; f < kPetFigureCount; ++f) {
    const std::int64_t w = options.objective.weights[AsIndex(f)];
    // Figures without weight are left out, so Score does not compute them.
    if (w != 0) p.weights.emplace_back(static_cast<PetFigure>(f), w);
  }
  BuildLevels(p);
  BuildLevelRanges(p);
  const ScoreLine score = ScoreLineOf(p.weights);
  p.score_slope = score.slope;
  p.score_offset = score.offset;
  p.level_slope = LevelLineOf(options.equation);
  for (std::size_t s = 0; s < kStatCount; ++s) {
    // Keeps the largest ratio of score slope to level slope over the stats: slopes of 30 and 0.5
    // give 60.
    p.multiplier_scale = std::max(
        p.multiplier_scale, std::abs(p.score_slope[s]) / p.level_slope[s]);
  }
}

// The window points into the problem's own runs, so the problem must outlive it unchanged. The
// rank must be a valid one, not -1.
Window LevelWindow(const Problem& p, int rank) {
  const auto r = AsIndex(rank);
  return {rank, p.rank_x_low[r], p.rank_x_high[r], &p.rank_runs[r]};
}

// With runs 5 to 6 and 9 to 12 and a range of 6 to 10, the runs offer 6 and 10, and 10 wins.
// Without runs the table answers, and its result may fall below `low` unless Reachable held.
int HighestReachable(const Problem& p, const Window& w, int low, int high) {
  if (!w.runs) return p.allowed_at_or_below[Problem::IndexRow(high)];
  int best = low;
  for (const auto& [a, b] : *w.runs) {
    if (a <= high && b >= low) best = std::max(best, std::min(b, high));
  }
  return best;
}

// The mirror case: for the same runs and a range of 7 to 10, the first run misses and the second
// gives 9.
int LowestReachable(const Problem& p, const Window& w, int low, int high) {
  if (!w.runs) return p.allowed_at_or_above[Problem::IndexRow(low)];
  int best = high;
  for (const auto& [a, b] : *w.runs) {
    if (a <= high && b >= low) best = std::min(best, std::max(a, low));
  }
  return best;
}

void FreshPet(const double* sums, bool held, Stats& blended, Stats& pet) {
  for (std::size_t s = 0; s < kStatCount; ++s) {
    blended[s] =
        SaturateInt16(static_cast<std::int64_t>(RoundHalfEven(sums[s])));
    pet[s] = held ? blended[s] : StartOf(blended[s]);
  }
  // The floor on Power applies to held pets too, and only to the pet; the blend keeps its
  // unfloored value.
  pet[kPower] = PowerAfterFloor(pet[kPower]);
}

FreshPetPlanner MakePlanner(const Problem& p) {
  LevelCap cap;
  cap.equation = p.options.equation;
  cap.max_level = p.options.max_level;
  cap.min_level = p.options.min_level;
  return FreshPetPlanner(p.options.objective, cap,
                         ExpPointsForSession(p.options.exp_points));
}

// The levels are read from the tables at the planned pet's index, while the score is taken from
// the planner as it stands. Other fields of the entry are left untouched.
void SetPlan(const Problem& p, const PlanOutcome& outcome, FinderEntry& entry) {
  const std::size_t xi = Problem::IndexRow(p.LevelIndex(outcome.pet));
  entry.score = outcome.score;
  entry.level = p.two_decimals[xi];
  entry.rounded_level = p.rounded[xi];
  entry.plan = outcome.counts;
  entry.plan_order = outcome.order;
}

}  // namespace crelix::search
