#include "core/engine/search/worker.h"

#include <algorithm>

#include "core/engine/pet_values.h"
#include "core/engine/search/leaf_bound.h"

namespace crelix::search {

void KeepBest(LevelBests& bests, int rank, const FinderEntry& entry) {
  auto found = bests.find(rank);
  if (found == bests.end()) {
    bests.emplace(rank, entry);
  } else if (RanksBefore(entry, found->second)) {
    found->second = entry;
  }
}

Worker::Worker(const Problem& p, SearchShared& shared)
    : p_(p), shared_(shared), top_(shared.top, shared.kth_score) {
  if (p.planned) planner_.emplace(MakePlanner(p));
}

void Worker::Run() {
  while (true) {
    const std::size_t unit = shared_.next_unit.fetch_add(1);
    if (unit >= shared_.units.size() || Stopped()) break;
    const int t = shared_.units[unit];
    indices_[0] = t;
    std::array<double, kStatCount> sums{};
    const double* term = p_.Term(0, t);
    for (std::size_t s = 0; s < kStatCount; ++s) sums[s] = 0.0 + term[s];
    const int quality = p_.quality_weight[AsIndex(t)];
    NodeBound bound;
    if (BoundNode(p_, shared_.window, 1, sums.data(), quality, bound) &&
        !Done(bound.upper, bound, 1)) {
      // Every template for every slot: the same lists for every unit.
      if (lists_[1][1].size() != AsIndex(p_.n)) {
        for (int slot = 1; slot < kSlotCount; ++slot) {
          std::vector<int>& list = lists_[1][AsIndex(slot)];
          list.resize(AsIndex(p_.n));
          for (int i = 0; i < p_.n; ++i) list[AsIndex(i)] = i;
        }
        GatherTerms(p_, 1, lists_[1], terms_[1]);
      }
      Visit(1, sums.data(), quality, bound, shared_.root_nu);
    }
    const std::size_t done = shared_.units_done.fetch_add(1) + 1;
    if (shared_.done_share) {
      shared_.done_share->store(static_cast<double>(done) /
                                static_cast<double>(shared_.units.size()));
    }
  }
}

bool Worker::Stopped() {
  if (shared_.node_limit != 0 && nodes_ >= shared_.node_limit) return true;
  if (shared_.stopped.load(std::memory_order_relaxed)) return true;
  if (Cancelled(shared_.cancel)) {
    shared_.stopped.store(true);
    return true;
  }
  return false;
}

// Bounds the node and keeps, for each unassigned slot, only the candidates
// some completion with them could still matter with: for the top list, or
// for the best of some level it can reach. Gives the multiplier that bounds
// the node best; false when no completion can matter.
bool Worker::Filter(int depth, const double* sums, const NodeBound& box,
                    double hint, double& chosen_nu) {
  const auto d = AsIndex(depth);
  const CandidateLists& lists = lists_[d];
  NodeBounder& bounder = bounders_[d];
  const std::int64_t threshold = top_.Threshold();
  if (!bounder.Bound(p_, shared_.window, depth, sums, box, lists, terms_[d],
                     hint, shared_.root_nu, static_cast<double>(threshold))) {
    return false;
  }
  chosen_nu = bounder.ChosenNu();
  if (BoundAsScore(bounder.Upper()) < threshold) return false;
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    const std::vector<int>& list = lists[su];
    const bool own = slot == depth;
    std::vector<int>& kept = own ? own_[d] : lists_[d + 1][su];
    kept.clear();
    if (own) {
      own_bound_[d].clear();
      own_x_[d].clear();
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
      // The level indices reachable with this template in this slot.
      const auto [x_low, x_high] = bounder.CandidateLevels(slot, k);
      if (!Reachable(p_, shared_.window, x_low, x_high)) continue;
      const std::int64_t score = bounder.CandidateUpper(slot, k);
      if (score < threshold) continue;
      kept.push_back(list[k]);
      if (own) {
        own_bound_[d].push_back(score);
        own_x_[d].emplace_back(x_low, x_high);
      }
    }
    if (kept.empty()) return false;
  }
  // The children's bounders read their candidates' terms; but for a planned
  // pet's last slot, whose candidates are bounded one by one.
  if (depth + 1 < kSlotCount - 1 || !p_.planned) {
    GatherTerms(p_, depth + 1, lists_[d + 1], terms_[d + 1]);
  }
  return true;
}

void Worker::Visit(int depth, const double* sums, int quality,
                   const NodeBound& box, double hint) {
  if (Stopped()) return;
  ++nodes_;
  const auto d = AsIndex(depth);
  if (depth == kSlotCount - 1 && p_.planned) {
    // At the last slot each candidate is a whole combination, and the
    // bound of a planned one from its exact blends and its categories' run
    // paths (leaf_bound.h) is far tighter than the node's, for about what
    // the node's costs. For a pet as it comes or fully experimented the
    // node's bound, shared by all its candidates, costs less than
    // evaluating each of them.
    // First the node's bound under the parent's multiplier alone, a dot
    // product a candidate: it spares most candidates their exact blends.
    const StatLines lines = StatLinesOf(p_, box.blend_low, box.blend_high);
    Multiplier& m = last_slot_multiplier_;
    MakeMultiplier(p_, shared_.window, depth, sums, box, lines, hint, m);
    const double base = m.base + m.margin + GammaDot(m, sums);
    for (int t : lists_[d][d]) {
      // A planned leaf can make a plan: far more work than a node.
      if (Stopped()) return;
      if (BoundAsScore(base + TemplateDot(p_, m, depth, t)) <
          top_.Threshold()) {
        continue;
      }
      Leaf(t, sums, quality, hint);
    }
    return;
  }
  double nu = 0.0;
  if (!Filter(depth, sums, box, hint, nu)) return;
  if (depth == kSlotCount - 1) {
    for (int t : own_[d]) Leaf(t, sums, quality, nu);
    return;
  }
  Children(depth, sums, quality);
  std::vector<Child>& children = children_[d];
  std::array<double, kStatCount> next{};
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Child child = children[i];
    indices_[d] = child.t;
    if (Done(child.upper, child.bound, depth + 1)) continue;
    const double* term = p_.Term(depth, child.t);
    for (std::size_t s = 0; s < kStatCount; ++s) next[s] = sums[s] + term[s];
    Visit(depth + 1, next.data(), quality + p_.quality_weight[AsIndex(child.t)],
          child.bound, nu);
    if (Stopped()) return;
  }
}

// The node's children that can matter, best bound first.
void Worker::Children(int depth, const double* sums, int quality) {
  const auto d = AsIndex(depth);
  std::vector<Child>& children = children_[d];
  children.clear();
  std::array<double, kStatCount> next{};
  for (std::size_t k = 0; k < own_[d].size(); ++k) {
    const int t = own_[d][k];
    if (p_.Taken(indices_, depth, t)) continue;
    const double* term = p_.Term(depth, t);
    for (std::size_t s = 0; s < kStatCount; ++s) next[s] = sums[s] + term[s];
    const int q = quality + p_.quality_weight[AsIndex(t)];
    NodeBound bound;
    if (!BoundNode(p_, shared_.window, depth + 1, next.data(), q, bound)) {
      continue;
    }
    // Every completion of the child is one of the node's.
    bound.x_low = std::max(bound.x_low, own_x_[d][k].first);
    bound.x_high = std::min(bound.x_high, own_x_[d][k].second);
    if (!Reachable(p_, shared_.window, bound.x_low, bound.x_high)) continue;
    const Child child{std::min(bound.upper, own_bound_[d][k]), t, bound};
    indices_[d] = t;
    if (Done(child.upper, child.bound, depth + 1)) continue;
    children.push_back(child);
  }
  std::sort(children.begin(), children.end(),
            [](const Child& a, const Child& b) {
              return a.upper != b.upper ? a.upper > b.upper : a.t < b.t;
            });
}

void Worker::Leaf(int t, const double* sums, int quality, double nu) {
  if (p_.Taken(indices_, kSlotCount - 1, t)) return;
  if (!p_.QualityKept(quality + p_.quality_weight[AsIndex(t)])) return;
  if (p_.planned) {
    PlannedLeaf(t, sums, nu);
    return;
  }
  ++evaluated_;
  const double* term = p_.Term(kSlotCount - 1, t);
  std::array<double, kStatCount> all{};
  for (std::size_t s = 0; s < kStatCount; ++s) all[s] = sums[s] + term[s];
  Stats blended{};
  Stats pet{};
  FreshPet(all.data(), p_.held, blended, pet);
  const std::size_t xi = Problem::IndexRow(p_.LevelIndex(pet));
  const int rank = p_.rank[xi];
  if (rank < 0) return;
  const bool in_window = shared_.window.rank < 0 || rank == shared_.window.rank;
  if (!in_window && !shared_.seen) return;
  FinderEntry entry;
  indices_[kSlotCount - 1] = t;
  entry.indices = indices_;
  entry.score = p_.Score(pet);
  entry.level = p_.two_decimals[xi];
  entry.rounded_level = p_.rounded[xi];
  Offer(rank, in_window, entry);
}

// A leaf of the planned pet: the combination's best plan, or its best plan
// at each level when the levels are searched.
void Worker::PlannedLeaf(int t, const double* sums, double nu) {
  const double* term = p_.Term(kSlotCount - 1, t);
  std::array<double, kStatCount> all{};
  for (std::size_t s = 0; s < kStatCount; ++s) all[s] = sums[s] + term[s];
  Stats blended{};
  Stats pet{};
  FreshPet(all.data(), false, blended, pet);
  indices_[kSlotCount - 1] = t;
  const bool levels = shared_.seen || shared_.window.rank >= 0;
  {
    // What every plan of this pet can reach, before any plan is made: a
    // pet that cannot matter to the search is not planned (nor
    // remembered for the search of another level, which only saves time
    // there).
    const StatRange range = FreshPlanStatRange(blended, pet);
    NodeBound bound;
    bound.x_low = std::max(p_.LevelIndex(range.low), shared_.window.x_low);
    bound.x_high = std::min(p_.LevelIndex(range.high), shared_.window.x_high);
    if (!Reachable(p_, shared_.window, bound.x_low, bound.x_high)) return;
    std::int64_t upper = 0;
    for (const auto& [figure, w] : p_.weights) {
      upper += w * FigureHundredths(figure, w > 0 ? range.high : range.low);
    }
    if (Done(upper, bound, kSlotCount)) return;
    // Then each category along the path its runs take.
    LeafBound leaf;
    if (!BoundPlannedLeaf(p_, shared_.window, blended, pet, nu, leaf,
                          top_.Threshold())) {
      return;
    }
    bound.x_low = leaf.x_low;
    bound.x_high = leaf.x_high;
    if (Done(leaf.upper, bound, kSlotCount)) return;
  }
  ++evaluated_;
  const FreshPlan plan = planner_->Plan(blended, pet, levels);
  FinderEntry entry;
  entry.indices = indices_;
  if (levels) {
    for (const LevelPlan& level : plan.per_level) {
      SetPlan(p_, level.best, entry);
      const int rank =
          p_.rank[Problem::IndexRow(p_.LevelIndex(level.best.pet))];
      if (rank < 0) continue;
      Offer(rank, rank == shared_.window.rank, entry);
    }
  }
  if (shared_.window.rank < 0 && plan.best) {
    SetPlan(p_, *plan.best, entry);
    top_.Offer(entry);
  }
}

void Worker::Offer(int rank, bool in_window, const FinderEntry& entry) {
  if (shared_.seen) KeepBest(seen_, rank, entry);
  if (in_window) top_.Offer(entry);
}

}  // namespace crelix::search
