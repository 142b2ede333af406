/*
 * Bounds a node's level index by linear functions of the blends: each stat's line is scaled by its
 * level weight, applied to the assigned slots' partial sums, and completed with the extreme
 * candidate of each unassigned slot. One template serves both the two-sided pass and the
 * lower-only one. TangentsAtLowest reads the least values a pass left in the LevelPass, so it must
 * follow a pass over the same node and candidates; the lines it moves take effect in the next
 * pass.
 */
#include "core/engine/search/level_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/engine/search/margins.h"

namespace crelix::search {

namespace {

// The pass of both bounds, or of the lower alone (the lowest-level search
// needs no other).
template <bool kUpper>
void Pass(const Problem& p, int depth, const double* sums,
          const StatLines& lines, const CandidateTerms& terms, LevelPass& out) {
  // The level index's own rounding, and each blend's.
  const double level_half = p.level_rounding_reach + kHalfUnitSlack;
  const double blend_half = p.blend_rounding_reach + kHalfUnitSlack;
  std::array<double, kStatCount> up{};
  std::array<double, kStatCount> down{};
  double up_base = level_half;
  double down_base = -level_half;
  // Grows with the size of the terms summed, so that the slack taken at the end scales with the
  // arithmetic's error.
  double magnitude = 1.0;
  for (std::size_t s = 0; s < kStatCount; ++s) {
    const double a = p.level_slope[s];
    down[s] = a * lines.lower[s].slope;
    // Rounding can move a blend either way, so its share is subtracted whatever the slope's sign:
    // with down[s] = -2 it costs about 1 when the half is about 0.5.
    down_base += a * lines.lower[s].offset - std::abs(down[s]) * blend_half;
    if constexpr (kUpper) {
      up[s] = a * lines.upper[s].slope;
      up_base += a * lines.upper[s].offset + std::abs(up[s]) * blend_half;
      magnitude += std::abs(a * lines.upper[s].offset) +
                   std::abs(a * lines.lower[s].offset) +
                   (std::abs(up[s]) + std::abs(down[s])) * kTermsMagnitude;
      up_base += up[s] * sums[s];
    } else {
      magnitude += std::abs(a * lines.lower[s].offset) +
                   std::abs(down[s]) * kTermsMagnitude;
    }
    down_base += down[s] * sums[s];
  }
  SlotDot dot;
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    const SlotTerms& candidates = terms[su];
    const std::size_t count = candidates.count;
    std::vector<double>& lows = out.down[su];
    lows.resize(candidates.stride);
    dot.Clear();
    dot.AddTerms(down, candidates);
    const double least = dot.Run(count, lows.data()).least;
    out.count[su] = count;
    // Without the upper half this drags the local up_base to minus infinity, which is why the end
    // replaces it with plus infinity, a bound that excludes nothing.
    double most = -std::numeric_limits<double>::infinity();
    if constexpr (kUpper) {
      std::vector<double>& highs = out.up[su];
      highs.resize(candidates.stride);
      dot.Clear();
      dot.AddTerms(up, candidates);
      most = dot.Run(count, highs.data()).most;
    }
    out.most[su] = most;
    out.least[su] = least;
    // Each slot takes its extreme on its own, even if two slots pick the same template; that can
    // only widen the bounds.
    up_base += most;
    down_base += least;
  }
  const double slack = magnitude * kRelativeSlack + kLevelSlack;
  out.up_base =
      kUpper ? up_base + slack : std::numeric_limits<double>::infinity();
  out.down_base = down_base - slack;
}

}  // namespace

void RunLevelPass(const Problem& p, int depth, const double* sums,
                  const StatLines& lines, const CandidateTerms& terms,
                  LevelPass& out) {
  Pass<true>(p, depth, sums, lines, terms, out);
}

void RunLowerLevelPass(const Problem& p, int depth, const double* sums,
                       const StatLines& lines, const CandidateTerms& terms,
                       LevelPass& out) {
  Pass<false>(p, depth, sums, lines, terms, out);
}

void TangentsAtLowest(const Problem& p, int depth, const double* sums,
                      const NodeBound& box, const CandidateLists& lists,
                      const LevelPass& pass, StatLines& lines) {
  std::array<int, kSlotCount> lowest{};
  for (int slot = depth; slot < kSlotCount; ++slot) {
    // LowestAt gives a position in the slot's list, not a template, so the lists must be in the
    // order the terms were gathered in.
    lowest[AsIndex(slot)] = lists[AsIndex(slot)][pass.LowestAt(slot)];
  }
  for (int s = 0; s < kStatCount; ++s) {
    double at = sums[s];
    for (int slot = depth; slot < kSlotCount; ++slot) {
      at += p.Term(slot, lowest[AsIndex(slot)])[s];
    }
    lines.Set(s, StatLineOf(p, s, box.blend_low, box.blend_high, at));
  }
}

}  // namespace crelix::search
