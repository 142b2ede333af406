#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/worker.h"

namespace crelix::search {

// One search over the library, or over one level of it.
struct SearchOutcome {
  std::vector<FinderEntry> top;  // ranked, library indices from 0
  std::uint64_t evaluated = 0;
  std::uint64_t nodes = 0;
  bool complete = true;
};

// Searches for the `top` best within the window on `thread_count` workers.
// First scans the multipliers for the one that bounds the whole search best
// and orders the Physique templates by their bounds, the most promising
// first, so that good results are found early. `seen`, when given, gathers
// the best seen at every level; `seed` starts every worker's top list.
// `threshold`, when given, is a score the `top`-th best is known to reach:
// nothing below it is searched. `node_limit`, when not 0, stops each worker
// after that many nodes: a probe for good starts, complete or not.
SearchOutcome RunSearch(const Problem& p, const Window& window, int top,
                        int thread_count, const std::atomic<bool>* cancel,
                        const FinderProgress* progress,
                        LevelBests* seen = nullptr,
                        const std::optional<FinderEntry>& seed = std::nullopt,
                        std::atomic<double>* done_share = nullptr,
                        std::int64_t threshold = kNoScore,
                        std::uint64_t node_limit = 0);

// The best of each whole level the library may reach, one search per level
// from the cap down, each started with the best combination seen at its
// level so far (`seen`, from the search of the ten best, grown by a short
// probe of each level for a pet as it comes, and by
// every level's search). Adds to the result's per-level table and evaluated
// count, and marks it not complete when cancelled. The levels SearchLevels
// searches: every allowed whole level the root's box reaches, by rank, rising.
std::vector<int> SearchedRanks(const Problem& p);

void SearchLevels(const Problem& p, int thread_count,
                  const std::atomic<bool>* cancel,
                  const FinderProgress& progress, LevelBests& seen,
                  FinderResult& result);

}  // namespace crelix::search
