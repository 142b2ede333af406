#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/planner.h"
#include "core/engine/search/box.h"
#include "core/engine/search/level_pass.h"
#include "core/engine/search/node_bound.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/top_list.h"

namespace crelix::search {

// The best entry seen at each level, by rank: a start for the search of
// that level.
using LevelBests = std::map<int, FinderEntry>;

// Keeps `entry` as the best of its level when it ranks before the one kept.
void KeepBest(LevelBests& bests, int rank, const FinderEntry& entry);

// What the workers of one search share.
struct SearchShared {
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<bool> stopped{false};
  std::atomic<std::int64_t> kth_score{kNoScore};  // some worker's K-th best
  std::atomic<std::size_t> next_unit{0};
  std::atomic<std::size_t> units_done{0};
  // When given: the share of the units done, for a progress made of several
  // searches.
  std::atomic<double>* done_share = nullptr;
  std::vector<int> units;  // Physique templates, most promising first
  double root_nu = 0.0;    // the multiplier that bounds the whole search best
  Window window;
  std::size_t top = 10;  // how many the top list holds
  bool seen = false;     // remember the best seen at every level
  // When not 0: each worker stops after this many nodes (a probe for a
  // start, not a search).
  std::uint64_t node_limit = 0;
};

// One thread of a search: takes the Physique templates one at a time and
// searches the combinations that start with them depth first, the children
// of a node in the order of their bounds, pruning every node and every
// candidate of a slot whose bound cannot enter the top list.
class Worker {
 public:
  Worker(const Problem& p, SearchShared& shared);

  void Run();
  // A combination the top list starts with.
  void Seed(const FinderEntry& entry) { top_.Offer(entry); }

  const std::vector<FinderEntry>& Top() const { return top_.Entries(); }
  std::uint64_t Evaluated() const { return evaluated_; }
  std::uint64_t Nodes() const { return nodes_; }
  const LevelBests& Seen() const { return seen_; }

 private:
  struct Child {
    std::int64_t upper;
    int t;
    NodeBound bound;
  };

  bool Stopped();
  bool Done(std::int64_t upper, const NodeBound& b, int depth) const {
    return top_.Done(p_, upper, b.x_low, b.x_high, indices_, depth);
  }
  bool Filter(int depth, const double* sums, const NodeBound& box, double hint,
              double& chosen_nu);
  void Visit(int depth, const double* sums, int quality, const NodeBound& box,
             double hint);
  void Children(int depth, const double* sums, int quality);
  // `nu`: the multiplier that bounded the leaf's node best.
  void Leaf(int t, const double* sums, int quality, double nu);
  void PlannedLeaf(int t, const double* sums, double nu);
  void Offer(int rank, bool in_window, const FinderEntry& entry);

  const Problem& p_;
  SearchShared& shared_;
  TopList top_;
  Indices indices_{};
  // One a depth, so that each keeps its storage sized for its nodes.
  std::array<NodeBounder, kSlotCount> bounders_;
  Multiplier last_slot_multiplier_;
  std::array<std::vector<Child>, kSlotCount> children_;
  // lists_[d][i]: the candidates for slot i at the node of depth d.
  std::array<CandidateLists, kSlotCount + 1> lists_;
  // terms_[d]: their terms, for the nodes whose bounder reads them.
  std::array<CandidateTerms, kSlotCount + 1> terms_;
  // own_[d]: the candidates kept for the node's children, with their bounds
  // and level ranges.
  std::array<std::vector<int>, kSlotCount> own_;
  std::array<std::vector<std::int64_t>, kSlotCount> own_bound_;
  std::array<std::vector<std::pair<int, int>>, kSlotCount> own_x_;
  LevelBests seen_;
  std::uint64_t evaluated_ = 0;
  std::uint64_t nodes_ = 0;
  std::optional<FreshPetPlanner> planner_;
};

}  // namespace crelix::search
