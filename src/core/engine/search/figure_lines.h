#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/domain/pet_figure.h"
#include "core/engine/pet_values.h"

namespace crelix::search {

// The score and the level index as lines in the pet stats, derived from the
// figure table's models and pet_values' level weights: what the bound works
// with.

// A figure in hundredths as a line in the pet stats plus what its rounding
// and its double arithmetic add: figure = sum of slope[s] * stat[s] + offset
// + e, with e within [error_low, error_high].
struct FigureLine {
  std::array<double, kStatCount> slope{};
  double offset = 0.0;
  double error_low = 0.0;
  double error_high = 0.0;
};

// The figure's model from the figure table, its rounding's reach widened by
// kFigureFormSlack on both sides.
FigureLine LineOf(PetFigure figure);

// An objective's score over the pet stats: with weights w_f and figure lines
// (a_f, b_f, [e_low, e_high]),
//   score <= sum over s of (sum_f w_f a_f[s]) * stat[s]
//            + sum_f (w_f b_f + (w_f > 0 ? w_f e_high : w_f e_low)),
// the constants taking every rounding at its best for the score.
struct ScoreLine {
  std::array<double, kStatCount> slope{};
  double offset = 0.0;
};
ScoreLine ScoreLineOf(
    const std::vector<std::pair<PetFigure, std::int64_t>>& weights);

// The level index per unit of each pet stat: the pet's level weights over
// 100, before the index's rounding.
std::array<double, kStatCount> LevelLineOf(LevelEquation equation);

}  // namespace crelix::search
