#include "core/engine/search/node_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crelix::search {

bool NodeBounder::Bound(const Problem& p, const Window& window, int depth,
                        const double* sums, const NodeBound& box,
                        const CandidateLists& lists, double hint,
                        double root_nu, double needed) {
  GatherTerms(p, depth, lists, own_terms_);
  return Bound(p, window, depth, sums, box, lists, own_terms_, hint, root_nu,
               needed);
}

bool NodeBounder::Bound(const Problem& p, const Window& window, int depth,
                        const double* sums, const NodeBound& box,
                        const CandidateLists& lists,
                        const CandidateTerms& terms, double hint,
                        double root_nu, double needed) {
  terms_ = &terms;
  lines_ = StatLinesOf(p, box.blend_low, box.blend_high);
  SetTermLow(p, depth, lists, lines_);
  middle_lower_ = lines_.lower;
  if (!NarrowLevels(p, window, depth, sums, box, lists)) return false;
  candidates_bounded_.fill(false);
  TryMultipliers(p, window, depth, sums, box, lists, hint, root_nu, needed);
  return true;
}

// The level index as a linear function of the blends bounds it far better
// than each stat at its own end.
bool NodeBounder::NarrowLevels(const Problem& p, const Window& window,
                               int depth, const double* sums,
                               const NodeBound& box,
                               const CandidateLists& lists) {
  tight_ = box;
  for (int pass = 0; pass < (p.held ? 1 : 2); ++pass) {
    RunLevelPass(p, depth, sums, lines_, *terms_, pass_);
    const double high = pass_.High();
    const double low = pass_.Low();
    if (high < tight_.x_high) {
      tight_.x_high = static_cast<int>(std::max(high, -kIndexClamp));
    }
    if (low > tight_.x_low) {
      tight_.x_low = static_cast<int>(std::min(low, kIndexClamp));
    }
    if (tight_.x_low > tight_.x_high) return false;
    tight_.x_low = std::max(tight_.x_low, kLowestIndex);
    tight_.x_high = std::min(tight_.x_high, kHighestIndex);
    if (!Reachable(p, window, tight_.x_low, tight_.x_high)) return false;
    if (pass == 0 && !p.held) {
      TangentsAtLowest(p, depth, sums, box, lists, pass_, lines_);
    }
  }
  return true;
}

bool NodeBounder::Evaluate(const Problem& p, const Window& window, int depth,
                           const double* sums, double nu, bool slot_squares,
                           bool only_with_slot_squares) {
  const std::size_t c = count_++;
  Multiplier& m = multipliers_[c];
  MakeMultiplier(p, window, depth, sums, tight_, lines_, nu, m, slot_squares);
  if (only_with_slot_squares && !m.per_slot) {
    // No stat took the slots' own squares: the same bound as with the lines.
    --count_;
    return false;
  }
  double bound = m.base + m.margin + GammaDot(m, sums);
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    const SlotTerms& candidates = (*terms_)[su];
    std::vector<double>& dots = dots_[su][c];
    dots.resize(candidates.stride);
    const double slot_best = SlotDots(m, slot, candidates, dot_, dots.data());
    m.best[su] = slot_best;
    bound += slot_best;
  }
  node_bound_[c] = bound;
  if (bound < best_) {
    best_ = bound;
    best_c_ = c;
    chosen_nu_ = nu;
  }
  return m.per_slot;
}

void NodeBounder::TryMultipliers(const Problem& p, const Window& window,
                                 int depth, const double* sums,
                                 const NodeBound& box,
                                 const CandidateLists& lists, double hint,
                                 double root_nu, double needed) {
  // Around the hint, else around the root's multiplier.
  const double center = hint != 0.0 ? hint : root_nu;
  std::array<double, kFirstRound> nus{};
  std::size_t first_round = 0;
  nus[first_round++] = center;
  nus[first_round++] = 0.0;
  if (center != 0.0) {
    nus[first_round++] = center * 0.6;
    nus[first_round++] = center * 1.6;
  }
  if (root_nu != center && root_nu != 0.0) nus[first_round++] = root_nu;
  best_ = std::numeric_limits<double>::infinity();
  best_c_ = 0;
  chosen_nu_ = 0.0;
  count_ = 0;
  // A stat wanted low takes the slots' own squares below first in the
  // planned search over every level, the tangents first elsewhere (see
  // MakeMultiplier); in the first round each multiplier tries the other form
  // too when the first does not cut, since neither is the tighter at every
  // node: the squares are exact where the slots hold their least terms, the
  // tangents at their touching points.
  const bool squares_first = p.planned && window.rank < 0;
  for (std::size_t c = 0; c < first_round; ++c) {
    const bool squares_taken =
        Evaluate(p, window, depth, sums, nus[c], squares_first, false);
    if (best_ < needed) return;
    if (squares_first && !squares_taken) continue;
    Evaluate(p, window, depth, sums, nus[c], !squares_first, !squares_first);
    if (best_ < needed) return;
  }
  if (p.held) return;
  // Also with the tangents in the middle of each range.
  const std::array<Line, kStatCount> low_lower = lines_.lower;
  lines_.lower = middle_lower_;
  for (std::size_t c = 0; c < first_round; ++c) {
    Evaluate(p, window, depth, sums, nus[c], squares_first, false);
    if (best_ < needed) return;
  }
  lines_.lower = low_lower;
  // And with the tangents at the blends of the templates the best bound
  // picked (each slot's first best): where the completions that matter lie.
  std::array<int, kSlotCount> picked{};
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    const std::vector<double>& dots = dots_[su][best_c_];
    picked[su] = lists[su][FirstAt(dots.data(), lists[su].size(),
                                   multipliers_[best_c_].best[su])];
  }
  for (int s = 0; s < kStatCount; ++s) {
    double at = sums[s];
    for (int slot = depth; slot < kSlotCount; ++slot) {
      at += p.Term(slot, picked[AsIndex(slot)])[s];
    }
    lines_.Set(s, StatLineOf(p, s, box.blend_low, box.blend_high, at));
  }
  for (std::size_t c = 0; c < first_round; ++c) {
    Evaluate(p, window, depth, sums, nus[c], squares_first, false);
    if (best_ < needed) return;
  }
}

// Each candidate's bound is the least over the multipliers of the node's
// bound with the slot's best replaced by the candidate's own dot product.
void NodeBounder::BoundCandidates(int slot) const {
  const auto su = AsIndex(slot);
  std::vector<double>& upper = candidate_upper_[su];
  upper.assign((*terms_)[su].count, std::numeric_limits<double>::infinity());
  for (std::size_t c = 0; c < count_; ++c) {
    const double rest = node_bound_[c] - multipliers_[c].best[su];
    const double* dots = dots_[su][c].data();
    for (std::size_t k = 0; k < upper.size(); ++k) {
      upper[k] = std::min(upper[k], rest + dots[k]);
    }
  }
  candidates_bounded_[su] = true;
}

}  // namespace crelix::search
