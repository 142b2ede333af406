#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/dna_template.h"
#include "core/domain/pet_figure.h"
#include "core/engine/pet_values.h"

namespace crelix {

// What the best-pet search maximises: a weighted sum of the figures a pet
// panel shows. Each figure counts as the number the panel shows: the
// percentages with their two decimals, Regen as its tenths (the figure in
// parentheses), Armor as six times Fortitude (the figure before the bracket),
// a pet stat as the pet stat panel shows it (Power after the floor). The sum
// is exact: figures are counted in hundredths and weights in millionths, so
// equal scores are equal and rank by the tie order alone.

// "health", "regen", "armor", "to-hit", "defense", "state-resist",
// "critical-hit", "critical-save", "aggro-bonus", "damage-low",
// "damage-high", then "hardiness" ... "power".
std::string_view PetFigureName(PetFigure figure);
std::optional<PetFigure> PetFigureByName(std::string_view name);

// The figure as the pet panels call it: "Health", "Damage (low)", "Power".
const char* PetFigureCaption(PetFigure figure);

// Whether the panel shows the figure with two decimals (the percentages).
bool IsPercentFigure(PetFigure figure);

// The figure of a pet record, in hundredths of the shown number.
std::int64_t FigureHundredths(PetFigure figure, const Stats& pet);

// A weight is a decimal with at most six places and at most 1000 in size,
// held in millionths. "0.35", "-2", "+1.5", ".5" and "3." are weights;
// exponents ("1e-2"), blanks, more places and larger sizes are refused.
inline constexpr std::int64_t kWeightScale = 1'000'000;
inline constexpr std::int64_t kLargestWeight = 1000 * kWeightScale;
std::optional<std::int64_t> ParseWeight(std::string_view text);

// An objective's score is in hundred-millionths (weight millionths times
// figure hundredths); 4574 Health at weight 1 scores 457400000000.
inline constexpr std::int64_t kScoreScale = kWeightScale * 100;

struct Objective {
  std::array<std::int64_t, kPetFigureCount> weights{};  // millionths

  // Weight 1 on one figure, 0 on the rest.
  static Objective Single(PetFigure figure);

  bool IsEmpty() const;
  std::int64_t Weight(PetFigure figure) const {
    return weights[static_cast<std::size_t>(figure)];
  }
  void SetWeight(PetFigure figure, std::int64_t weight) {
    weights[static_cast<std::size_t>(figure)] = weight;
  }

  bool operator==(const Objective&) const = default;
};

// The score of a pet record. Never overflows: every figure of a 16-bit record
// stays below 3 * 10^5 in size, so a term stays below 3 * 10^16.
std::int64_t ObjectiveScore(const Objective& objective, const Stats& pet);

// The score in the shortest plain decimal form ("4574", "30.62", "-0.5").
std::string ScoreText(std::int64_t score);

// Reads "health=1,armor=-0.5,...": names as PetFigureByName, weights as
// ParseWeight; a name given twice, an unknown name or a bad weight gives
// nullopt and says why in `error`.
std::optional<Objective> ParseWeights(std::string_view text,
                                      std::string& error);

}  // namespace crelix
