#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/engine/search/box.h"
#include "core/engine/search/candidates.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/stat_lines.h"

namespace crelix::search {

// One level pass: the level index as a linear function of the blends, from
// the stats' lines. With a_s the level weight of stat s over 100 and the
// lines (u_s, U_s) above and (l_s, L_s) below stat s in its blend,
//   up_s = a_s * u_s,  down_s = a_s * l_s,
//   x <= 1/2 + sum_s (a_s U_s + |up_s| / 2 + up_s S_s)
//        + sum over the unassigned slots j of max_t up . term(j, t),
//   x >= -1/2 + sum_s (a_s L_s - |down_s| / 2 + down_s S_s)
//        + sum over the unassigned slots j of min_t down . term(j, t),
// the halves for the rounding of the level index and of each blend, each
// widened by kHalfUnitSlack, and both sums by the relative slack and
// kLevelSlack. The best-pet search's filter bounds levels with it, the
// lowest-level search with its lower half.
struct LevelPass {
  double up_base = 0.0;    // the highest linear level, slack included
  double down_base = 0.0;  // the lowest
  // Per unassigned slot: what each candidate adds above and below (its
  // first `count` entries), and the most and the least of it.
  std::array<std::vector<double>, kSlotCount> up;
  std::array<std::vector<double>, kSlotCount> down;
  std::array<std::size_t, kSlotCount> count{};
  std::array<double, kSlotCount> most{};
  std::array<double, kSlotCount> least{};

  // The position of the first candidate of the slot adding least, found
  // only where the tangents are moved there.
  std::size_t LowestAt(int slot) const {
    const auto su = AsIndex(slot);
    return FirstAt(down[su].data(), count[su], least[su]);
  }

  // The level indices the linear bounds allow: floor(up_base) and
  // ceil(down_base), in double precision.
  double High() const { return std::floor(up_base); }
  double Low() const { return std::ceil(down_base); }
  // The same for the completions with candidate k in slot `slot`.
  double HighWith(int slot, std::size_t k) const {
    const auto su = AsIndex(slot);
    return std::floor(up_base - most[su] + up[su][k]);
  }
  double LowWith(int slot, std::size_t k) const {
    const auto su = AsIndex(slot);
    return std::ceil(down_base - least[su] + down[su][k]);
  }
};

void RunLevelPass(const Problem& p, int depth, const double* sums,
                  const StatLines& lines, const CandidateTerms& terms,
                  LevelPass& out);

// The lower bound alone, its sums as RunLevelPass's: what the lowest-level
// search needs. `up_base` is then infinite and `up` and `most` unset.
void RunLowerLevelPass(const Problem& p, int depth, const double* sums,
                       const StatLines& lines, const CandidateTerms& terms,
                       LevelPass& out);

// Moves the start values' tangents to the blends of the completion with the
// lowest linear level (each unassigned slot's candidate adding least), where
// a level cap is decided: the next pass bounds the level closer there.
void TangentsAtLowest(const Problem& p, int depth, const double* sums,
                      const NodeBound& box, const CandidateLists& lists,
                      const LevelPass& pass, StatLines& lines);

}  // namespace crelix::search
