#include "core/engine/search/node_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crelix::search {

bool NodeBounder::Bound(const Problem& p, const Window& window, int depth,
                        const double* sums, const NodeBound& box,
                        const CandidateLists& lists, double hint,
                        double root_nu, double needed) {
  lines_ = StatLinesOf(p, box.blend_low, box.blend_high);
  SetTermLow(p, depth, lists, lines_);
  middle_lower_ = lines_.lower;
  if (!NarrowLevels(p, window, depth, sums, box, lists)) return false;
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
    RunLevelPass(p, depth, sums, lines_, lists, pass_);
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

void NodeBounder::Evaluate(const Problem& p, const Window& window, int depth,
                           const double* sums, const CandidateLists& lists,
                           double nu) {
  const std::size_t c = count_++;
  Multiplier& m = multipliers_[c];
  MakeMultiplier(p, window, depth, sums, tight_, lines_, nu, m);
  double bound = m.base + m.margin + GammaDot(m, sums);
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    std::vector<double>& dots = dots_[su][c];
    const std::vector<int>& list = lists[su];
    dots.resize(list.size());
    double slot_best = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < list.size(); ++k) {
      dots[k] = TemplateDot(p, m, slot, list[k]);
      if (dots[k] > slot_best) {
        slot_best = dots[k];
        argmax_[c][su] = k;
      }
    }
    m.best[su] = slot_best;
    bound += slot_best;
  }
  node_bound_[c] = bound;
  if (bound < best_) {
    best_ = bound;
    best_c_ = c;
    chosen_nu_ = nu;
  }
}

void NodeBounder::TryMultipliers(const Problem& p, const Window& window,
                                 int depth, const double* sums,
                                 const NodeBound& box,
                                 const CandidateLists& lists, double hint,
                                 double root_nu, double needed) {
  // Around the hint, else around the root's multiplier.
  const double center = hint != 0.0 ? hint : root_nu;
  std::array<double, kMultiplierCount> nus{};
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
  for (std::size_t c = 0; c < first_round; ++c) {
    Evaluate(p, window, depth, sums, lists, nus[c]);
    if (best_ < needed) return;
  }
  if (p.held) return;
  // Also with the tangents in the middle of each range.
  const std::array<Line, kStatCount> low_lower = lines_.lower;
  lines_.lower = middle_lower_;
  for (std::size_t c = 0; c < first_round; ++c) {
    Evaluate(p, window, depth, sums, lists, nus[c]);
    if (best_ < needed) return;
  }
  lines_.lower = low_lower;
  // And with the tangents at the blends of the templates the best bound
  // picked: where the completions that matter lie.
  for (int s = 0; s < kStatCount; ++s) {
    double at = sums[s];
    for (int slot = depth; slot < kSlotCount; ++slot) {
      const auto su = AsIndex(slot);
      at += p.Term(slot, lists[su][argmax_[best_c_][su]])[s];
    }
    lines_.Set(s, StatLineOf(p, s, box.blend_low, box.blend_high, at));
  }
  for (std::size_t c = 0; c < first_round; ++c) {
    Evaluate(p, window, depth, sums, lists, nus[c]);
    if (best_ < needed) return;
  }
}

}  // namespace crelix::search
