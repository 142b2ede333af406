#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/engine/search/box.h"
#include "core/engine/search/level_pass.h"
#include "core/engine/search/multiplier.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/stat_lines.h"

namespace crelix::search {

// The most multipliers of a round, and the most tried at one node: three
// rounds, the first in two forms.
inline constexpr std::size_t kFirstRound = 5;
inline constexpr std::size_t kMultiplierCount = 4 * kFirstRound;

// The bound of one node of the search and of each candidate of its
// unassigned slots: what the branching worker prunes with, and what the
// bound test checks against every completion.
//
// The level range: the box's, narrowed by the level pass (level_pass.h), a
// second time with the start values' tangents at the completion of the
// lowest level. The score: the least of a few multipliers' bounds
// (multiplier.h), nu around a hint (the parent's best), 0, and the search's
// root multiplier, each with the tangents at the lowest completion, in the
// middle of the ranges, and at the completion the best bound picked; the
// first of these rounds with a stat wanted low bounded both by its tangents
// and by the slots' own squares.
class NodeBounder {
 public:
  // Bounds the completions of a node with `depth` slots assigned, whose
  // blends' partial sums are `sums` and whose box is `box`; its unassigned
  // slots take the candidates of `lists`. False when no completion reaches
  // an allowed level index within the window. Once the node's bound falls
  // below `needed`, no further multiplier is tried: the node is not
  // searched, and its bound, though not its least, still holds.
  bool Bound(const Problem& p, const Window& window, int depth,
             const double* sums, const NodeBound& box,
             const CandidateLists& lists, double hint, double root_nu,
             double needed = -std::numeric_limits<double>::infinity());
  // The same with the candidates' terms already gathered from `lists`
  // (candidates.h), as the search keeps them for a node's children.
  bool Bound(const Problem& p, const Window& window, int depth,
             const double* sums, const NodeBound& box,
             const CandidateLists& lists, const CandidateTerms& terms,
             double hint, double root_nu, double needed);

  // No completion scores more.
  double Upper() const { return best_; }
  // The multiplier of that bound: the hint for the node's children.
  double ChosenNu() const { return chosen_nu_; }
  // The box with its level range narrowed: every completion's level index
  // lies within.
  const NodeBound& Tight() const { return tight_; }

  // For candidate k of unassigned slot `slot`: no completion that puts it
  // there scores more, and every such completion's level index lies in the
  // range (empty, low above high, when the pass rules them all out).
  std::int64_t CandidateUpper(int slot, std::size_t k) const {
    const auto su = AsIndex(slot);
    // Made for a slot when first asked: most nodes are cut before.
    if (!candidates_bounded_[su]) BoundCandidates(slot);
    return BoundAsScore(candidate_upper_[su][k]);
  }
  std::pair<int, int> CandidateLevels(int slot, std::size_t k) const {
    const double high = pass_.HighWith(slot, k);
    const double low = pass_.LowWith(slot, k);
    const int x_high = high < tight_.x_high
                           ? static_cast<int>(std::max(high, -kIndexClamp))
                           : tight_.x_high;
    const int x_low = low > tight_.x_low
                          ? static_cast<int>(std::min(low, kIndexClamp))
                          : tight_.x_low;
    return {x_low, x_high};
  }

 private:
  bool NarrowLevels(const Problem& p, const Window& window, int depth,
                    const double* sums, const NodeBound& box,
                    const CandidateLists& lists);
  // Tries the multiplier nu, with a stat wanted low bounded by the slots'
  // own squares where they apply when `slot_squares` (MakeMultiplier), and
  // drops it unless some stat took them when `only_with_slot_squares`.
  // True when some stat took them.
  bool Evaluate(const Problem& p, const Window& window, int depth,
                const double* sums, double nu, bool slot_squares,
                bool only_with_slot_squares);
  void TryMultipliers(const Problem& p, const Window& window, int depth,
                      const double* sums, const NodeBound& box,
                      const CandidateLists& lists, double hint, double root_nu,
                      double needed);
  void BoundCandidates(int slot) const;

  // The terms of the candidates Bound was given, when it gathered them.
  CandidateTerms own_terms_;
  const CandidateTerms* terms_ = nullptr;
  StatLines lines_;
  // The lines below with the tangents in the middle of each range.
  std::array<Line, kStatCount> middle_lower_{};
  LevelPass pass_;
  NodeBound tight_;
  std::array<Multiplier, kMultiplierCount> multipliers_;
  std::array<double, kMultiplierCount> node_bound_{};
  // dots_[slot][c][k]: what candidate k of the slot adds under multiplier c.
  std::array<std::array<std::vector<double>, kMultiplierCount>, kSlotCount>
      dots_;
  SlotDot dot_;
  // candidate_upper_[slot][k]: the least of candidate k's bounds, once made.
  mutable std::array<std::vector<double>, kSlotCount> candidate_upper_;
  mutable std::array<bool, kSlotCount> candidates_bounded_{};
  std::size_t count_ = 0;
  std::size_t best_c_ = 0;
  double best_ = 0.0;
  double chosen_nu_ = 0.0;
};

}  // namespace crelix::search
