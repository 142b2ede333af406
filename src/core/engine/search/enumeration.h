#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/search/problem.h"

namespace crelix::search {

// The best entry at each allowed whole level, by rank.
using RankBests = std::vector<std::optional<FinderEntry>>;

// The per-level table from the bests of the ranks `ranks` (rising): each
// level's best, and the best at or below it. Library indices from 0.
void AppendLevelBests(const Problem& p, const std::vector<int>& ranks,
                      const RankBests& bests,
                      std::vector<LevelBest>& per_level);

// The best of each level by visiting every combination: for small
// libraries, faster there than one search per level. Adds the combinations
// evaluated to `result` and its per-level table; cancelled, it leaves the
// best seen so far and the result marked not complete.
void EnumerateLevels(const Problem& p, const std::atomic<bool>* cancel,
                     FinderResult& result);

}  // namespace crelix::search
