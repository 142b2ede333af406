#pragma once

#include <array>
#include <cstdint>

#include "core/domain/dna_template.h"
#include "core/engine/search/problem.h"

namespace crelix::search {

// The planned pet of one whole combination, bounded before its plan is made.
//
// A fresh pet's category holds its two start values (u, v) under the
// ceilings of its blends; each point run on it moves it along one path, the
// run rule on the numbers alone,
//   u' = min(u + floor(v / (u + v) * 140), B_u),
//   v' = min(v + floor(u / (u + v) * 140), B_v),
// with Power lifted to the floor after every run. A category touches only
// its own two stats, so whatever a plan does, each category ends at one
// point of its own path within the points there are: path[k] after k runs
// (a point the window refuses, or a run that changes nothing, leaves it
// where it was, which is another point of the path). The plans' pets are
// therefore among the records that take one point of each category's path,
// and the score line (figure_lines.h), linear in the stats, is at most the
// sum over the categories of its best over that category's path. With a
// multiplier nu >= 0 of the level cap, as in multiplier.h,
//   score <= sum_c max_k (sigma - nu lambda) . path_c[k] + c
//            + nu (x_up + 1/2),
// for every allowed pet, x_up the highest allowed index the leaf reaches;
// each stat at its least (most) over its path bounds the level index from
// below (above). Where a category's values or blends can be negative, or its
// pair is 0 in total, the run rule is not followed and its stats are taken
// anywhere in 16 bits, as FreshPlanStatRange does.
//
// Within a window the bound is then made exact but for the score line's
// rounding: the records of every choice of one point per path within the
// points are searched (branch and bound over the five categories), and only
// those whose level index can round into the window count. A search of one
// level is what this is for: there the plans that leave the level, most of
// a leaf's best ones when the level is low, would otherwise set its bound.

// The points of one category's path: at most the points plus one.
inline constexpr int kMostPathPoints = 64;

struct CategoryPath {
  int count = 0;  // points on the path
  std::array<std::array<std::int16_t, 2>, kMostPathPoints> values{};
  bool followed = true;  // false: anywhere in 16 bits
};

// The path of category `category` of a fresh pet (`blended`, `pet` as it
// comes, Power after the floor) over at most `points` runs.
void CategoryPathOf(const Stats& blended, const Stats& pet, int category,
                    int points, CategoryPath& out);

struct LeafBound {
  std::int64_t upper = 0;  // no allowed plan's pet scores more
  int x_low = 0;           // every plan's pet's level index lies within
  int x_high = 0;
};

// Bounds every plan of a fresh pet; false when no plan's pet reaches an
// allowed level index within the window. `nu`, when not 0, is a multiplier
// of the cap tried beside nu = 0. `floor`, when given, is the score below
// which the caller has no use for the leaf: a bound that falls below it may
// be any score below it (the search of the paths stops there), and a leaf
// with no plan in the window may then be given such a bound instead of false.
bool BoundPlannedLeaf(const Problem& p, const Window& window,
                      const Stats& blended, const Stats& pet, double nu,
                      LeafBound& out, std::int64_t floor = kNoScore);

}  // namespace crelix::search
