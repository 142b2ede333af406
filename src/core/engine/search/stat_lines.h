#pragma once

#include <array>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/engine/search/problem.h"

namespace crelix::search {

// Each pet stat as lines in its own blend, over the whole blends a to b that
// a node's completions can give it: a line above and a line below the stat
// as the pet has it (the start value as it comes, the blend held, or
// anything a plan leaves; Power after the floor). With them the score and
// the level index become linear in the blends, and so sums over the slots.

// A start value is its curve rounded to a whole number: within half a unit
// of it.
inline constexpr double kStartRounding = 0.5;

// value = slope * blend + offset
struct Line {
  double slope = 0.0;
  double offset = 0.0;
};

// The blend the lines below a start value touch the curve at, when none is
// given: the middle of the range.
inline constexpr double kNoTangentPoint = -1e9;

// Whether the runs of a plan keep the stat between its start value and its
// blend: when the category's two blends are 0 or more (see
// FreshPlanStatRange), which the blends' least values tell.
bool PlanKeepsBetween(const Stats& blend_low, int stat);

// The lowest point of the start values over the blends a to b: start values
// fall up to kLowestStartBlend and rise after it.
constexpr int LowestStartBlendIn(int a, int b) {
  return b < kLowestStartBlend   ? b
         : a > kLowestStartBlend ? a
                                 : kLowestStartBlend;
}

// The line above the start curve's values at a and b, raised by the
// rounding and lifted by Power's floor where they are (at_a, at_b): the
// chord of a convex function lies above it between a and b.
Line ChordAbove(int a, int b, double at_a, double at_b);

// The tangent of the start curve at m (the middle of a to b, or
// `tangent_at` held within a to b), lowered by the rounding: no start value
// lies below it.
Line TangentBelow(int a, int b, double tangent_at, double& m);

// The lines above and below one pet stat over the node's blends;
// `convex` when the start curve itself bounds the stat from above, which
// the multipliers can use (see multiplier.h). A planned stat whose range
// reaches 850 may instead be bounded by the start curve plus `excess`, a
// line above what a plan can leave beyond the start curve raised by its
// rounding; `split_gain` (above 0 when it may) is how much nearer than
// `upper` that lies at the blend the lines touch at, before the squares'
// own loss (see multiplier.h).
struct StatLine {
  Line upper;
  Line lower;
  bool convex = false;
  Line excess;
  double split_gain = 0.0;
  // Whether `lower` is the planned stat's line below across 850 (see
  // LeastBelow in stat_lines.cc).
  bool crossed_below = false;
  // Whether the stat is at least its start curve lowered by the rounding,
  // g(B) - 1/2, at every blend of the range: a start value that does not
  // saturate, or what a plan leaves between it and a blend below 850.
  // With one slot left the multipliers bound it by the squares from below
  // too (see multiplier.h).
  bool curve_below = false;
};

// The line above what a plan can leave a stat beyond its start curve raised
// by the rounding, max(0, B - g(B) - 1/2) (g the start curve), at every whole
// blend B from a to b, where 1 <= a < b: the concave function's upper
// envelope's tangent at m (held within a to b), since the excess is B -
// g(B) - 1/2 (concave) up to 849 and 0 from 850 on.
Line ExcessAbove(int a, int b, double m);
StatLine StatLineOf(const Problem& p, int stat, const Stats& blend_low,
                    const Stats& blend_high,
                    double tangent_at = kNoTangentPoint);

// The lines of all ten stats.
struct StatLines {
  std::array<Line, kStatCount> upper{};
  std::array<Line, kStatCount> lower{};
  std::array<bool, kStatCount> convex{};
  std::array<Line, kStatCount> excess{};
  std::array<double, kStatCount> split_gain{};
  std::array<bool, kStatCount> curve_below{};
  // Each unassigned slot's least term over its candidates, when
  // `term_low_known` (SetTermLow): the multipliers' bound of a stat wanted
  // low with two slots left or more needs it.
  std::array<std::array<double, kStatCount>, kSlotCount> term_low{};
  bool term_low_known = false;

  void Set(int stat, const StatLine& line);
};
StatLines StatLinesOf(const Problem& p, const Stats& blend_low,
                      const Stats& blend_high);
// Sets each unassigned slot's least term over the candidates of `lists`
// for a node with `depth` slots assigned.
void SetTermLow(const Problem& p, int depth,
                const std::array<std::vector<int>, kSlotCount>& lists,
                StatLines& lines);

}  // namespace crelix::search
