#pragma once

// Every safety margin of the best-pet search, each named once with its
// reason. A margin only ever loosens a bound: without it a bound computed in
// double precision could fall a few last bits below what some completion
// reaches, and a node cut there would lose the true best. None of them is
// large enough to cost the search anything measurable. docs/search.md says
// where each one enters the bound.

namespace crelix::search {

// The exact sum of a blend's weighted terms and the sum its ends are formed
// from in double precision differ by far below 1e-9 for 16-bit stats.
inline constexpr double kBlendSumSlack = 1e-6;

// A figure's formula and its line are both computed in double precision:
// they differ by far below this many hundredths.
inline constexpr double kFigureFormSlack = 1e-4;

// A line through points of the start curve (a chord above it, a tangent
// below it) is evaluated in double precision: its offset is moved away from
// the curve by this share of the curve's values, and by this much more.
inline constexpr double kCurveLineRelativeSlack = 1e-9;
inline constexpr double kCurveLineSlack = 1e-6;

// Added to every half unit a rounding can move a value by (a blend from its
// exact sum, a level index from its weighted sum): a tie that the double
// arithmetic puts a hair beyond the half still lies inside.
inline constexpr double kHalfUnitSlack = 1e-7;
inline constexpr double kHalfUnitReach = 0.5 + kHalfUnitSlack;

// A bound summed from far fewer than 10^4 operations on terms of at most
// `magnitude` in size, each exact to a relative 1e-16, is off by less than
// magnitude * kRelativeSlack.
inline constexpr double kRelativeSlack = 1e-12;

// Added on top of a multiplier's score bound, in score units: 64
// hundred-millionths of a shown figure, far above the arithmetic's error;
// it keeps only the nodes whose bound misses the threshold by less.
inline constexpr double kScoreSlack = 64;

// Added on top of the level index's linear bounds.
inline constexpr double kLevelSlack = 1e-6;

// The start curve bounded by the squares of the slots' terms is expanded at
// the partial sum S of a node: its arithmetic is off by less than
// kSquaresSlack * (1 + |S| * kSquaresSlackPerSum).
inline constexpr double kSquaresSlack = 1e-6;
inline constexpr double kSquaresSlackPerSum = 40;

// The size a term's weighted sum can reach at a node, for the relative
// slack: the partial sum and the five slots' terms, each a 16-bit stat at
// most, with room to spare.
inline constexpr double kTermsMagnitude = 32768.0 * 12;
// And the size of a sum of squares of such terms over their weights.
inline constexpr double kSquaresMagnitude = 32768.0 * 32768.0 * 120;

}  // namespace crelix::search
