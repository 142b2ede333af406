#pragma once

#include <atomic>
#include <optional>

#include "core/engine/planner.h"
#include "core/engine/search/level_pass.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/stat_lines.h"

namespace crelix::search {

// The lowest whole level of the cap's equation any combination reaches,
// whatever the level range: for the line that explains an empty result. A
// node is bounded by the lowest level over the level indices it can reach,
// the lowest of them from the level pass (level_pass.h); its children are
// visited lowest first.
class LowestLevelSearch {
 public:
  explicit LowestLevelSearch(const Problem& p);

  // Nothing when no combination is kept at all; cancelled, what was found
  // so far.
  std::optional<int> Run(const std::atomic<bool>* cancel);

  // The lowest whole level any completion of a node can have (`depth` slots
  // assigned, blends' partial sums `sums`, quality weights adding up to
  // `quality`); false when no completion is kept. Leaves what each template
  // in the node's next slot adds to the lowest level index in Pass().
  bool Bound(int depth, const double* sums, int quality, float& lowest);
  const LevelPass& Pass() const { return pass_; }

 private:
  void Leaf(const double* sums, int quality);
  void Visit(int depth, const double* sums, int quality);

  const Problem& p_;
  const std::atomic<bool>* cancel_ = nullptr;
  // Every template for every slot.
  CandidateLists all_;
  CandidateTerms all_terms_;
  StatLines lines_;
  LevelPass pass_;
  Indices indices_{};
  bool found_ = false;
  float best_ = 0.0f;
  std::optional<FreshPetPlanner> planner_;
};

}  // namespace crelix::search
