/*
 * Bounds what a partly assigned node can still become, so that hopeless nodes are ruled out before
 * a score is added up. PetRange turns the partial sums into ranges of blends and then of pet
 * stats, and BoundNode turns those into a level index range and an upper score.
 */
#include "core/engine/search/box.h"

#include <algorithm>
#include <limits>

#include "core/engine/pet_values.h"
#include "core/engine/search/margins.h"
#include "core/engine/search/stat_lines.h"
#include "core/files/numbers.h"

namespace crelix::search {

void PetRange(const Problem& p, int depth, const double* sums, Stats& low,
              Stats& high, Stats& blend_low, Stats& blend_high) {
  const auto d = AsIndex(depth);
  for (std::size_t s = 0; s < kStatCount; ++s) {
    // Rounding is monotone, so the rounded ends bound the rounded blend.
    blend_low[s] =
        ClampStat(RoundHalfEven(sums[s] + p.rest_low[d][s] - kBlendSumSlack));
    blend_high[s] =
        ClampStat(RoundHalfEven(sums[s] + p.rest_high[d][s] + kBlendSumSlack));
  }
  // A second loop, because PlanKeepsBetween is given the whole of blend_low, which must be filled
  // first.
  for (int s = 0; s < kStatCount; ++s) {
    const auto su = AsIndex(s);
    const std::int16_t b_low = blend_low[su];
    const std::int16_t b_high = blend_high[su];
    if (p.held) {
      low[su] = b_low;
      high[su] = b_high;
      continue;
    }
    // The start value need not rise with the blend, so the least is taken at the blend
    // LowestStartBlendIn picks, not at b_low.
    high[su] = std::max(StartOf(b_low), StartOf(b_high));
    low[su] = StartOf(LowestStartBlendIn(b_low, b_high));
    if (p.planned) {
      // A plan leaves each stat between its start value and its blend, or
      // anywhere when a blend can be negative.
      if (PlanKeepsBetween(blend_low, s)) {
        low[su] = std::min(low[su], b_low);
        high[su] = std::max(high[su], b_high);
      } else {
        low[su] = std::numeric_limits<std::int16_t>::min();
        high[su] = std::numeric_limits<std::int16_t>::max();
      }
    }
  }
  // Last, so that the floor also applies to a range widened for a plan.
  low[kPower] = PowerAfterFloor(low[kPower]);
  high[kPower] = PowerAfterFloor(high[kPower]);
}

bool BoundNode(const Problem& p, const Window& window, int depth,
               const double* sums, int quality, NodeBound& out) {
  if (!p.QualityKept(quality + p.rest_quality[AsIndex(depth)])) return false;
  Stats low{};
  Stats high{};
  PetRange(p, depth, sums, low, high, out.blend_low, out.blend_high);
  out.x_low = std::max(p.LevelIndex(low), window.x_low);
  out.x_high = std::min(p.LevelIndex(high), window.x_high);
  if (!Reachable(p, window, out.x_low, out.x_high)) return false;
  std::int64_t upper = 0;
  for (const auto& [figure, w] : p.weights) {
    // A negative weight costs least at the low end: weight -2 on a figure from 300 to 500 adds
    // -600, not -1000.
    upper += w * FigureHundredths(figure, w > 0 ? high : low);
  }
  out.upper = upper;
  return true;
}

}  // namespace crelix::search
