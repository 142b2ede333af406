#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/domain/dna_template.h"
#include "core/domain/pet_figure.h"

namespace crelix {

// Everything the program knows of each figure a pet is ranked by, in one
// table: the objective reads the captions, names and evaluators, the planner
// the categories, the best-pet search the linear models. The formulas
// themselves are pet_values' own, with its named coefficients.

// How a figure's shown number is rounded from its formula.
enum class FigureRounding {
  kExact,      // a stat, or six times Fortitude
  kWhole,      // to a whole number, half to even
  kTenthsCut,  // Regen's tenths, cut down to a whole number
  kHundredth,  // a percentage, to two decimals, half to even
};

// A figure in hundredths of its shown number, before its rounding, as a line
// in the pet stats: the sum over the stats of slope[s] * stat, plus offset.
struct FigureModel {
  std::array<double, kStatCount> slope{};
  double offset = 0.0;
  FigureRounding rounding = FigureRounding::kExact;
};

// How far the rounding can move a figure from its model, in hundredths:
// the shown figure lies within [low, high] of the line's value (before the
// double arithmetic the formula is computed in).
struct RoundingReach {
  double low = 0.0;
  double high = 0.0;
};
RoundingReach ReachOf(FigureRounding rounding);

struct FigureEntry {
  // As the pet panels call it: "Health", "Damage (low)", "Power".
  const char* caption = "";
  // On the command line and in typed weights: "health", "damage-low".
  std::string_view name;
  FigureModel model;
  // The categories whose stats it reads, the lower first; -1 where one
  // category is enough. Follows from the model.
  std::array<int, 2> categories{-1, -1};
  // Shown with two decimals: the percentages.
  bool percent = false;
  // The figure of a pet record (Power after the floor), in hundredths of the
  // shown number.
  std::int64_t (*hundredths)(const Stats& pet) = nullptr;
};

// Every figure, in PetFigure order.
const std::array<FigureEntry, kPetFigureCount>& FigureTable();

// One figure's entry; `figure` must be one of the table's.
inline const FigureEntry& FigureOf(PetFigure figure) {
  return FigureTable()[static_cast<std::size_t>(figure)];
}

}  // namespace crelix
