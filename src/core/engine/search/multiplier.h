#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/engine/search/box.h"
#include "core/engine/search/candidates.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/stat_lines.h"

namespace crelix::search {

// The level-coupled bound: a Lagrangian relaxation of the level cap.
//
// For a multiplier nu >= 0, every allowed completion of a node, whose level
// index x is at most the highest allowed index x_up the node can reach,
// scores at most
//   score - nu * (L - x_up - 1/2),
// L the level index's weighted sum before its rounding (|L - x| <= 1/2);
// for nu < 0 the same holds with the lowest allowed index x_down - 1/2.
// Replacing each figure by its line (figure_lines.h) and each pet stat by a
// line in its blend (stat_lines.h) makes this linear in the blends, and so a
// sum over the slots of what each slot's template adds: each unassigned slot
// contributes its best template on its own. Any nu gives a valid bound; a
// good one trades score for level where the cap binds, which no bound per
// stat can do.

// One multiplier at a node: every completion whose blends' partial sums at
// the node are S, and which puts template t into slot i, scores at most
//   base + gamma . S + (sum over the unassigned slots j of best[j])
//        - best[i] + TemplateDot(i, t) + margin,
// where best[j] is the highest TemplateDot(j, t') over slot j's candidates
// and TemplateDot(j, t') = gamma . term(j, t') + zeta . square(j, t').
struct Multiplier {
  double nu = 0.0;
  std::array<double, kStatCount> gamma{};
  std::array<double, kStatCount> zeta{};  // on each template's squares
  // When some stat takes coefficients of each slot's own, TemplateDot(j, t)
  // is slot_gamma[j] . term(j, t) + slot_zeta[j] . square(j, t) instead.
  bool per_slot = false;
  std::array<std::array<double, kStatCount>, kSlotCount> slot_gamma{};
  std::array<std::array<double, kStatCount>, kSlotCount> slot_zeta{};
  bool squares = false;
  double base = 0.0;
  std::array<double, kSlotCount> best{};
  double cap_term = 0.0;  // the part of base that the node's level cap adds
  double margin = 0.0;
};

// The multiplier nu at a node with `depth` slots assigned and the blends'
// partial sums `sums`, whose box and stat lines are given. For each stat s,
// with beta_s = score_slope[s] - nu * level_slope[s]:
// - beta_s < 0, or not convex: the stat's line below (or above, beta_s >= 0)
//   in its blend B, v <= slope * B + offset, with B within half a unit of
//   its exact sum D = S + sum of the slots' terms c_j, gives
//     gamma_s = beta_s * slope,
//     base += beta_s * offset + |gamma_s| / 2;
// - beta_s >= 0 and convex: the start value is at most g(B) + 1/2 (g the
//   start curve), g(B) <= g(D) + rise / 2 + 1/(4 * 1000) with rise the
//   curve's steepest slope over the box, and as (sum c_j)^2 <=
//   W * sum c_j^2 / w_j (W the weights left),
//     g(D) <= (S^2 + 2 S sum c_j + W sum c_j^2 / w_j) / 1000
//             + 0.15 (S + sum c_j) - 0.1,
//   a sum over the slots, tight when the remaining templates agree:
//     gamma_s = beta_s * g'(S), zeta_s = beta_s * W / 1000,
//     base += beta_s * (g(S) + 1/2 + rise / 2 + 1/4000) - gamma_s * S;
//   a planned stat whose line is split at 850 adds to this the line above
//   what a plan leaves beyond g(B) + 1/2, slope e and offset f
//   (StatLine::excess), as a line in B: gamma_s += beta_s * e,
//   base += beta_s * f + |beta_s * e| / 2;
// - beta_s < 0 with one slot left, for a stat at least g(B) - 1/2 over the
//   box (StatLine::curve_below): g(B) >= g(D) - rise / 2, and with one slot
//   left (S + c)^2 = S^2 + 2 S c + W c^2 / w exactly, so the squares bound
//   it from below as they bound it from above:
//     gamma_s = beta_s * g'(S), zeta_s = beta_s * W / 1000,
//     base += beta_s * (g(S) - 1/2 - rise / 2) - gamma_s * S;
//   with more slots left, where the lines know each slot's least term low_j
//   over its candidates (StatLines::term_low), (sum c_j)^2 = sum c_j^2 +
//   2 sum over i < j of c_i c_j, and (c_i - low_i)(c_j - low_j) >= 0 gives
//   c_i c_j >= low_i c_j + low_j c_i - low_i low_j: each slot's square
//   counts once and its term 2 / 1000 times the other slots' least terms,
//   coefficients of each slot's own (Multiplier::per_slot):
//     gamma_s = beta_s * g'(S), slot j's linear beta_s * (g'(S) + 2 (L -
//     low_j) / 1000) and square beta_s * w_j / 1000 (L the least terms'
//     sum), base += beta_s * (g(S) - 1/2 - rise / 2 - 2 sum over i < j of
//     low_i low_j / 1000) - gamma_s * S;
//   exact where every slot holds its least, where the tangent below is
//   exact only at its touching point, so neither is the tighter everywhere:
//   taken with `slot_squares_below` only (the node's bound tries both), and
//   with no least terms known the line below is taken;
// and the cap: base += nu * (x_up + 1/2), or nu * (x_down - 1/2) for nu < 0.
// The margin is kRelativeSlack of the terms' magnitude plus kScoreSlack.
void MakeMultiplier(const Problem& p, const Window& window, int depth,
                    const double* sums, const NodeBound& box,
                    const StatLines& lines, double nu, Multiplier& m,
                    bool slot_squares_below = true);

// gamma . values
inline double GammaDot(const Multiplier& m, const double* values) {
  double v = 0.0;
  for (std::size_t s = 0; s < kStatCount; ++s) v += m.gamma[s] * values[s];
  return v;
}

// What template t in slot `slot` adds to a multiplier's bound. Inline: the
// search spends most of its time here.
inline double TemplateDot(const Problem& p, const Multiplier& m, int slot,
                          int t) {
  // The terms first, then the squares, as SlotDots adds them.
  if (m.per_slot) {
    const double* term = p.Term(slot, t);
    const double* square = p.Square(slot, t);
    const auto su = static_cast<std::size_t>(slot);
    double v = 0.0;
    for (std::size_t s = 0; s < kStatCount; ++s) {
      v += m.slot_gamma[su][s] * term[s];
    }
    for (std::size_t s = 0; s < kStatCount; ++s) {
      v += m.slot_zeta[su][s] * square[s];
    }
    return v;
  }
  double v = GammaDot(m, p.Term(slot, t));
  if (m.squares) {
    const double* square = p.Square(slot, t);
    for (std::size_t s = 0; s < kStatCount; ++s) v += m.zeta[s] * square[s];
  }
  return v;
}

// TemplateDot of every candidate of a slot, out[k] for the slot's k-th,
// each the same sum added up in the same order; gives the most of them.
inline double SlotDots(const Multiplier& m, int slot,
                       const SlotTerms& candidates, SlotDot& dot, double* out) {
  dot.Clear();
  if (m.per_slot) {
    const auto su = static_cast<std::size_t>(slot);
    dot.AddTerms(m.slot_gamma[su], candidates);
    dot.AddSquares(m.slot_zeta[su], candidates);
  } else {
    dot.AddTerms(m.gamma, candidates);
    if (m.squares) dot.AddSquares(m.zeta, candidates);
  }
  return dot.Run(candidates.count, out).most;
}

// A bound in double precision as a score: rounded down, held in 64 bits.
inline std::int64_t BoundAsScore(double bound) {
  // Beyond what 64 bits hold: no bound at all, or none reachable.
  constexpr double kLargest = 9e18;
  if (!(bound < kLargest)) return std::numeric_limits<std::int64_t>::max();
  if (bound < -kLargest) return std::numeric_limits<std::int64_t>::min() + 1;
  return static_cast<std::int64_t>(std::floor(bound));
}

}  // namespace crelix::search
