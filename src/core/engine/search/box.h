#pragma once

#include <cstdint>

#include "core/domain/dna_template.h"
#include "core/engine/search/problem.h"

namespace crelix::search {

// The box of a node: the least and the most each blend and each pet stat can
// be over the completions of the slots assigned so far, and what that
// bounds. The level index and every figure rise with every pet stat, so the
// box's ends bound them; the multipliers (node_bound.h) do far better, but
// start from the box.

// What a node's completions can reach.
struct NodeBound {
  std::int64_t upper = 0;  // no completion scores more
  int x_low = 0;           // every completion's level index lies within
  int x_high = 0;
  Stats blend_low{};  // and every blended stat
  Stats blend_high{};
};

// The least and the most each pet stat (`low`, `high`) and each blend
// (`blend_low`, `blend_high`) can be over the completions of a node with
// `depth` slots assigned, whose blends' partial sums are `sums`.
void PetRange(const Problem& p, int depth, const double* sums, Stats& low,
              Stats& high, Stats& blend_low, Stats& blend_high);

// Bounds the completions of a node whose assigned slots' quality weights add
// up to `quality`: the box's score and its level indices within the window.
// False when no completion is allowed.
bool BoundNode(const Problem& p, const Window& window, int depth,
               const double* sums, int quality, NodeBound& out);

}  // namespace crelix::search
