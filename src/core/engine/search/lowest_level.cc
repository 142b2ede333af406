/*
 * Finds the lowest level by depth-first branch and bound, fixing one template per slot. Visit asks
 * Bound for the least level a partial combination can still have, drops it when that cannot beat
 * the best found, and otherwise descends in the order of what Bound left in pass_; Leaf evaluates
 * full combinations and updates best_ and found_. All depths share lines_ and pass_, so whatever a
 * node needs from them must be read before it recurses.
 */
#include "core/engine/search/lowest_level.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/engine/search/box.h"

namespace crelix::search {

// Each list is the identity, so a candidate's position is its template index; Visit relies on this
// when it indexes the pass by template. The terms are gathered once from slot 0 and serve every
// depth.
LowestLevelSearch::LowestLevelSearch(const Problem& p) : p_(p) {
  if (p.planned) planner_.emplace(MakePlanner(p));
  for (std::vector<int>& list : all_) {
    list.resize(AsIndex(p.n));
    for (int t = 0; t < p.n; ++t) list[AsIndex(t)] = t;
  }
  GatherTerms(p, 0, all_, all_terms_);
}

std::optional<int> LowestLevelSearch::Run(const std::atomic<bool>* cancel) {
  cancel_ = cancel;
  std::array<double, kStatCount> sums{};
  Visit(0, sums.data(), 0);
  if (!found_) return std::nullopt;
  return static_cast<int>(best_);
}

bool LowestLevelSearch::Bound(int depth, const double* sums, int quality,
                              float& lowest) {
  if (!p_.QualityKept(quality + p_.rest_quality[AsIndex(depth)])) {
    return false;
  }
  Stats low{};
  Stats high{};
  Stats blend_low{};
  Stats blend_high{};
  PetRange(p_, depth, sums, low, high, blend_low, blend_high);
  const int box_low = p_.LevelIndex(low);
  const int x_high = p_.LevelIndex(high);
  NodeBound box;
  box.blend_low = blend_low;
  box.blend_high = blend_high;
  lines_ = StatLinesOf(p_, blend_low, blend_high);
  double linear = -std::numeric_limits<double>::infinity();
  // Both passes give valid lower bounds, so the greater is kept: -3.2 then -2.6 gives -2.6, and a
  // lowest index of -2. A held pet gets one pass, as its tangents are not moved.
  for (int pass = 0; pass < (p_.held ? 1 : 2); ++pass) {
    RunLowerLevelPass(p_, depth, sums, lines_, all_terms_, pass_);
    linear = std::max(linear, pass_.down_base);
    if (pass == 0 && !p_.held) {
      TangentsAtLowest(p_, depth, sums, box, all_, pass_, lines_);
    }
  }
  // The clamp comes before the cast because converting a double outside int's range is undefined.
  const int x_low =
      std::max(box_low, static_cast<int>(std::clamp(
                            std::ceil(linear), -kIndexClamp, kIndexClamp)));
  if (x_low > x_high) return false;
  lowest =
      p_.rounded_low.Query(Problem::IndexRow(x_low), Problem::IndexRow(x_high));
  return true;
}

void LowestLevelSearch::Leaf(const double* sums, int quality) {
  if (!p_.QualityKept(quality)) return;
  Stats blended{};
  Stats pet{};
  FreshPet(sums, p_.held, blended, pet);
  float level = 0.0f;
  if (planner_) {
    // The lowest level some plan leaves.
    const StatRange range = FreshPlanStatRange(blended, pet);
    const int x_low = p_.LevelIndex(range.low);
    const int x_high = p_.LevelIndex(range.high);
    // A plan is made only if the range of stats it could leave still allows a level below the
    // best.
    if (found_ && p_.rounded_low.Query(Problem::IndexRow(x_low),
                                       Problem::IndexRow(x_high)) >= best_) {
      return;
    }
    const FreshPlan plan = planner_->Plan(blended, pet, true);
    if (plan.per_level.empty()) return;
    level = static_cast<float>(plan.per_level.front().level);
  } else {
    level = p_.rounded[Problem::IndexRow(p_.LevelIndex(pet))];
  }
  // Until something is found best_ is only its initial 0, which no positive level would beat, so
  // found_ is tested first.
  if (!found_ || level < best_) {
    best_ = level;
    found_ = true;
  }
}

void LowestLevelSearch::Visit(int depth, const double* sums, int quality) {
  if (Cancelled(cancel_)) return;
  if (depth == kSlotCount) {
    Leaf(sums, quality);
    return;
  }
  float lowest = 0.0f;
  if (!Bound(depth, sums, quality, lowest)) return;
  // A tie is cut too: with 12 found, a node bounded by 12 cannot improve the result.
  if (found_ && lowest >= best_) return;
  // The children whose own lowest level index is lowest first.
  const std::vector<double>& own = pass_.down[AsIndex(depth)];
  // A local copy, since the recursive calls below overwrite the pass that own refers to. Equal
  // contributions sort by template index, which keeps the order deterministic.
  std::vector<std::pair<double, int>> order;
  for (int t = 0; t < p_.n; ++t) {
    if (p_.Taken(indices_, depth, t)) continue;
    order.emplace_back(own[AsIndex(t)], t);
  }
  std::sort(order.begin(), order.end());
  std::array<double, kStatCount> next{};
  for (const auto& [unused, t] : order) {
    const double* term = p_.Term(depth, t);
    // Rebuilt from the parent's sums for each child, so nothing has to be undone after the call
    // returns.
    for (std::size_t s = 0; s < kStatCount; ++s) next[s] = sums[s] + term[s];
    indices_[AsIndex(depth)] = t;
    Visit(depth + 1, next.data(), quality + p_.quality_weight[AsIndex(t)]);
  }
}

}  // namespace crelix::search
