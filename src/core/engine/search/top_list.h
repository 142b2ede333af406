#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/search/problem.h"

namespace crelix::search {

// The best entries one worker has found, ranked by RanksBefore and at most
// `limit` of them. The K-th best score of any worker's full list is shared
// (`kth_score`), so that every worker prunes with the highest threshold
// found so far.
class TopList {
 public:
  TopList(std::size_t limit, std::atomic<std::int64_t>& kth_score)
      : limit_(limit), kth_score_(kth_score) {}

  void Offer(const FinderEntry& entry);
  const std::vector<FinderEntry>& Entries() const { return entries_; }

  // The lowest score a completion must reach to enter some worker's list.
  std::int64_t Threshold() const;

  // Whether no completion of a node can enter the list: scoring at most
  // `upper`, with level indices within x_low to x_high, and the node's
  // first `depth` library indices `indices`. Equal scores rank by the lower
  // level, then by the indices.
  bool Done(const Problem& p, std::int64_t upper, int x_low, int x_high,
            const Indices& indices, int depth) const;

 private:
  std::size_t limit_;
  std::atomic<std::int64_t>& kth_score_;
  std::vector<FinderEntry> entries_;
};

}  // namespace crelix::search
