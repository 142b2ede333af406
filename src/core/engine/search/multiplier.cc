#include "core/engine/search/multiplier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/engine/pet_values.h"
#include "core/engine/search/margins.h"

namespace crelix::search {

namespace {

// The start curve's steepest slope over the box's blends of stat s, each
// widened by `half`.
double SteepestRise(const NodeBound& box, std::size_t s, double half) {
  return std::max(std::abs(StartCurveSlope(box.blend_low[s] - half)),
                  std::abs(StartCurveSlope(box.blend_high[s] + half)));
}

// The coefficients of a start value bounded by the squares, `value` its
// bound at the partial sum: sets gamma_s and zeta_s, grows `magnitude`, and
// returns what the stat adds to the base (gamma . S is added by whoever
// uses the multiplier, so it is taken out here).
double SetSquares(const Problem& p, int depth, double sum, std::size_t s,
                  double beta, double value, Multiplier& m, double& magnitude) {
  m.gamma[s] = beta * StartCurveSlope(sum);
  m.zeta[s] = beta * p.rest_weight[AsIndex(depth)][s] / kStartCurveScale;
  m.squares = m.squares || m.zeta[s] != 0.0;
  magnitude += std::abs(beta * value) + std::abs(m.gamma[s]) * kTermsMagnitude +
               std::abs(m.zeta[s]) * kSquaresMagnitude;
  return beta * value - m.gamma[s] * sum;
}

// Bounds the start value of a convex stat by the squares of the slots'
// terms (see MakeMultiplier): sets gamma_s and zeta_s and returns what the
// stat adds to the base, with `magnitude` grown by its terms' size.
double SquaresTerm(const Problem& p, int depth, const double* sums,
                   const NodeBound& box, std::size_t s, double beta,
                   Multiplier& m, double& magnitude) {
  const double sum = sums[s];
  // The exact sum lies within half a unit of the box's blends.
  const double half = p.blend_rounding_reach;
  const double rise = SteepestRise(box, s, half);
  const double value =
      sum * sum / kStartCurveScale + kStartCurveRise * sum - kStartCurveDrop +
      kStartRounding + half * rise + half * half / kStartCurveScale +
      kSquaresSlack * (1 + std::abs(sum) * kSquaresSlackPerSum);
  return SetSquares(p, depth, sum, s, beta, value, m, magnitude);
}

// Bounds beta_s v_s, beta_s < 0, for a stat at least g(B) - 1/2 over the
// box with one slot left (see MakeMultiplier): sets gamma_s and zeta_s and
// returns what the stat adds to the base, with `magnitude` grown by its
// terms' size.
double SquaresBelowTerm(const Problem& p, int depth, const double* sums,
                        const NodeBound& box, std::size_t s, double beta,
                        Multiplier& m, double& magnitude) {
  const double sum = sums[s];
  const double half = p.blend_rounding_reach;
  const double rise = SteepestRise(box, s, half);
  const double value =
      sum * sum / kStartCurveScale + kStartCurveRise * sum - kStartCurveDrop -
      p.below_rounding - half * rise -
      kSquaresSlack * (1 + std::abs(sum) * kSquaresSlackPerSum);
  return SetSquares(p, depth, sum, s, beta, value, m, magnitude);
}

// What the squares can add above the start curve at the completions, for a
// planned stat split at 850 (see StatLine::split_gain): with x_j the stat of
// slot j's template, each within the stat's span over the library,
//   W sum w_j x_j^2 - (sum w_j x_j)^2 = sum over i < j of w_i w_j (x_i -
//   x_j)^2 <= (W^2 - sum w_j^2) / 2 * span^2,
// and the box's range is about W times the span. An estimate to choose by,
// not a bound: the slots' templates seldom sit at both ends of the span, and
// a quarter of it chose best on the bench's library (of no share tried,
// 0 to 2, did the nodes of the ten best planned under a cap of 20 rise).
constexpr double kSquaresLossShare = 0.25;
double SquaresLoss(int depth, const NodeBound& box, std::size_t s) {
  double weight = 0.0;
  double squares = 0.0;
  for (int j = depth; j < kSlotCount; ++j) {
    const double w = SlotWeight(j, static_cast<int>(s));
    weight += w;
    squares += w * w;
  }
  if (weight <= 0.0) return 0.0;
  const double range = box.blend_high[s] - box.blend_low[s];
  return kSquaresLossShare * (weight * weight - squares) /
         (2 * weight * weight) * range * range / kStartCurveScale;
}

// Bounds beta_s v_s, beta_s < 0, for a stat at least g(B) - 1/2 over the box
// with two or more slots left, by each slot's own coefficients (see
// MakeMultiplier): sets gamma_s, each slot's square coefficient and, in
// `extra`, what each slot's term adds to gamma_s, and returns what the stat
// adds to the base, with `magnitude` grown by its terms' size.
double CrossBelowTerm(
    const Problem& p, int depth, const double* sums, const NodeBound& box,
    const StatLines& lines, std::size_t s, double beta, Multiplier& m,
    std::array<std::array<double, kStatCount>, kSlotCount>& extra,
    double& magnitude) {
  const double sum = sums[s];
  const double half = p.blend_rounding_reach;
  const double rise = SteepestRise(box, s, half);
  double lows = 0.0;
  double products = 0.0;
  for (int j = depth; j < kSlotCount; ++j) {
    const double low = lines.term_low[AsIndex(j)][s];
    products += low * lows;
    lows += low;
  }
  const double value =
      sum * sum / kStartCurveScale + kStartCurveRise * sum - kStartCurveDrop -
      p.below_rounding - half * rise -
      2 * p.cross_low_share * products / kStartCurveScale -
      kSquaresSlack * (1 + std::abs(sum) * kSquaresSlackPerSum);
  m.gamma[s] = beta * StartCurveSlope(sum);
  m.zeta[s] = 0.0;
  m.per_slot = true;
  magnitude += std::abs(beta * value) + std::abs(m.gamma[s]) * kTermsMagnitude +
               std::abs(beta) * kSquaresMagnitude / kStartCurveScale;
  for (int j = depth; j < kSlotCount; ++j) {
    const auto ju = AsIndex(j);
    const double others = lows - lines.term_low[ju][s];
    extra[ju][s] = beta * 2 * others / kStartCurveScale;
    m.slot_zeta[ju][s] =
        beta * SlotWeight(j, static_cast<int>(s)) / kStartCurveScale;
    magnitude += std::abs(extra[ju][s]) * kTermsMagnitude;
  }
  return beta * value - m.gamma[s] * sum;
}

}  // namespace

void MakeMultiplier(const Problem& p, const Window& window, int depth,
                    const double* sums, const NodeBound& box,
                    const StatLines& lines, double nu, Multiplier& m,
                    bool slot_squares_below) {
  m.nu = nu;
  m.squares = false;
  m.per_slot = false;
  std::array<std::array<double, kStatCount>, kSlotCount> extra{};
  std::array<bool, kStatCount> cross{};
  double base = p.score_offset;
  double magnitude = std::abs(p.score_offset);
  for (std::size_t s = 0; s < kStatCount; ++s) {
    const double beta = p.score_slope[s] - nu * p.level_slope[s];
    m.zeta[s] = 0.0;
    const bool split = lines.split_gain[s] > 0.0 &&
                       lines.split_gain[s] > SquaresLoss(depth, box, s);
    if (beta >= 0 && (lines.convex[s] || split)) {
      base += SquaresTerm(p, depth, sums, box, s, beta, m, magnitude);
      // What a plan can leave beyond the start value, a line in the blend.
      const Line& excess = lines.excess[s];
      if (split) {
        const double rise = beta * excess.slope;
        m.gamma[s] += rise;
        const double add =
            beta * excess.offset +
            std::abs(rise) * (p.blend_rounding_reach + kHalfUnitSlack);
        base += add;
        magnitude += std::abs(add) + std::abs(rise) * kTermsMagnitude;
      }
      continue;
    }
    if (beta < 0 && lines.curve_below[s] && depth < kSlotCount - 1 &&
        lines.term_low_known && slot_squares_below) {
      base += CrossBelowTerm(p, depth, sums, box, lines, s, beta, m, extra,
                             magnitude);
      cross[s] = true;
      continue;
    }
    if (beta < 0 && lines.curve_below[s] && depth == kSlotCount - 1) {
      base += SquaresBelowTerm(p, depth, sums, box, s, beta, m, magnitude);
      continue;
    }
    const Line& line = beta >= 0 ? lines.upper[s] : lines.lower[s];
    m.gamma[s] = beta * line.slope;
    // The blend is its exact sum rounded: within half a unit of it.
    const double add =
        beta * line.offset +
        std::abs(m.gamma[s]) * (p.blend_rounding_reach + kHalfUnitSlack);
    base += add;
    magnitude += std::abs(add) + std::abs(m.gamma[s]) * kTermsMagnitude;
  }
  // The box's level range lies within the window and reaches some allowed
  // index (the callers check), so these are allowed indices.
  const int x_up = HighestReachable(p, window, box.x_low, box.x_high);
  const int x_down = LowestReachable(p, window, box.x_low, box.x_high);
  const double cap_term =
      nu >= 0 ? nu * (x_up + p.level_rounding_reach + kHalfUnitSlack)
              : nu * (x_down - p.level_rounding_reach - kHalfUnitSlack);
  base += cap_term;
  // The cap term of any level index, for the bounds of single levels.
  magnitude += std::abs(nu) * (kHighestIndex + 1);
  m.base = base;
  m.cap_term = cap_term;
  if (m.per_slot) {
    for (int j = depth; j < kSlotCount; ++j) {
      const auto ju = AsIndex(j);
      for (std::size_t s = 0; s < kStatCount; ++s) {
        m.slot_gamma[ju][s] = m.gamma[s] + extra[ju][s];
        if (!cross[s]) m.slot_zeta[ju][s] = m.zeta[s];
      }
    }
  }
  m.margin = magnitude * kRelativeSlack + kScoreSlack;
}

}  // namespace crelix::search
