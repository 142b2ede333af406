/*
 * Walks the combinations of templates over the slots, depth first, and keeps the best entry for
 * each level rank. Visit carries the blend sums and the quality down to Leaf, which builds the pet
 * and hands one entry, or one per planned level, to Keep. AppendLevelBests then turns the kept
 * bests into table rows.
 */
#include "core/engine/search/enumeration.h"

#include <array>

#include "core/engine/planner.h"

namespace crelix::search {

namespace {

class Enumeration {
 public:
  Enumeration(const Problem& p, const std::atomic<bool>* cancel,
              FinderResult& result)
      : p_(p), cancel_(cancel), result_(result), best_(p.levels.size()) {
    if (p.planned) planner_.emplace(MakePlanner(p));
  }

  void Visit(int depth, const std::array<double, kStatCount>& sums,
             int quality) {
    // Checked at every node, so the recursion unwinds quickly while the bests already kept still
    // reach the table.
    if (Cancelled(cancel_)) {
      result_.complete = false;
      return;
    }
    if (depth == kSlotCount) {
      Leaf(sums, quality);
      return;
    }
    for (int t = 0; t < p_.n; ++t) {
      if (p_.Taken(indices_, depth, t)) continue;
      indices_[AsIndex(depth)] = t;
      // Each child gets its own copy of the sums, so nothing has to be subtracted, with rounding
      // error, on the way back.
      std::array<double, kStatCount> next = sums;
      const double* term = p_.Term(depth, t);
      for (std::size_t s = 0; s < kStatCount; ++s) next[s] += term[s];
      Visit(depth + 1, next, quality + p_.quality_weight[AsIndex(t)]);
    }
  }

  const RankBests& Bests() const { return best_; }

 private:
  void Leaf(const std::array<double, kStatCount>& sums, int quality) {
    if (!p_.QualityKept(quality)) return;
    ++result_.evaluated;
    Stats blended{};
    Stats pet{};
    FreshPet(sums.data(), p_.held, blended, pet);
    FinderEntry entry;
    entry.indices = indices_;
    if (planner_) {
      // One combination can fill several ranks, since each level in the plan brings its own best
      // plan.
      for (const LevelPlan& level :
           planner_->Plan(blended, pet, true).per_level) {
        SetPlan(p_, level.best, entry);
        Keep(p_.rank[Problem::IndexRow(p_.LevelIndex(level.best.pet))], entry);
      }
      return;
    }
    const std::size_t xi = Problem::IndexRow(p_.LevelIndex(pet));
    // A negative rank marks a level that is not kept; leaving here spares the scoring.
    if (p_.rank[xi] < 0) return;
    entry.score = p_.Score(pet);
    entry.level = p_.two_decimals[xi];
    entry.rounded_level = p_.rounded[xi];
    Keep(p_.rank[xi], entry);
  }

  void Keep(int rank, const FinderEntry& entry) {
    if (rank < 0) return;
    std::optional<FinderEntry>& best = best_[AsIndex(rank)];
    if (!best || RanksBefore(entry, *best)) best = entry;
  }

  const Problem& p_;
  const std::atomic<bool>* cancel_;
  FinderResult& result_;
  Indices indices_{};
  RankBests best_;
  std::optional<FreshPetPlanner> planner_;
};

}  // namespace

void AppendLevelBests(const Problem& p, const std::vector<int>& ranks,
                      const RankBests& bests,
                      std::vector<LevelBest>& per_level) {
  std::optional<FinderEntry> running;
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    // bests[i] belongs to ranks[i]. A rank without an entry gives no row: with bests A, none, B,
    // where A ranks before B, the rows hold (A, A) and (B, A).
    if (!bests[i]) continue;
    if (!running || RanksBefore(*bests[i], *running)) running = bests[i];
    per_level.push_back({p.levels[AsIndex(ranks[i])], *bests[i], *running});
  }
}

void EnumerateLevels(const Problem& p, const std::atomic<bool>* cancel,
                     FinderResult& result) {
  Enumeration enumeration(p, cancel, result);
  enumeration.Visit(0, std::array<double, kStatCount>{}, 0);
  std::vector<int> ranks(p.levels.size());
  for (std::size_t r = 0; r < ranks.size(); ++r) {
    ranks[r] = static_cast<int>(r);
  }
  AppendLevelBests(p, ranks, enumeration.Bests(), result.per_level);
}

}  // namespace crelix::search
