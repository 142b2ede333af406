/*
 * Keeps one worker's best entries sorted, best first, and tells the search when a node can no
 * longer improve them. A full list publishes its last score to an atomic shared by the workers,
 * and pruning reads both.
 */
#include "core/engine/search/top_list.h"

#include <algorithm>

namespace crelix::search {

void TopList::Offer(const FinderEntry& entry) {
  if (entries_.size() == limit_ && !RanksBefore(entry, entries_.back())) {
    return;
  }
  const auto place =
      std::upper_bound(entries_.begin(), entries_.end(), entry, RanksBefore);
  entries_.insert(place, entry);
  if (entries_.size() > limit_) entries_.pop_back();
  if (entries_.size() == limit_) {
    const std::int64_t kth = entries_.back().score;
    std::int64_t seen = kth_score_.load();
    // The shared score only rises: a failed exchange reloads `seen`, and the loop ends once the
    // stored value is at least `kth`.
    while (kth > seen && !kth_score_.compare_exchange_weak(seen, kth)) {
    }
  }
}

std::int64_t TopList::Threshold() const {
  std::int64_t top = kth_score_.load(std::memory_order_relaxed);
  if (entries_.size() == limit_) top = std::max(top, entries_.back().score);
  return top;
}

bool TopList::Done(const Problem& p, std::int64_t upper, int x_low, int x_high,
                   const Indices& indices, int depth) const {
  // Strictly less, since an equal score can still win on level or indices.
  if (upper < kth_score_.load(std::memory_order_relaxed)) return true;
  if (entries_.size() < limit_) return false;
  const FinderEntry& kth = entries_.back();
  if (upper < kth.score) return true;
  if (upper > kth.score) return false;
  const float lowest =
      p.level_low.Query(Problem::IndexRow(x_low), Problem::IndexRow(x_high));
  if (lowest > kth.level) return true;
  if (lowest < kth.level) return false;
  // With kth starting 3, 7, a node at 3, 9 is done; an equal prefix is not, as its completions may
  // still rank first.
  return std::lexicographical_compare(kth.indices.begin(),
                                      kth.indices.begin() + depth,
                                      indices.begin(), indices.begin() + depth);
}

}  // namespace crelix::search
