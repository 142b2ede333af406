/*
 * Scores pets as integer sums and converts weights and scores between numbers and text.
 * ParseWeights splits a list into names and weights and fills an Objective, ObjectiveScore
 * multiplies those millionths by each figure's hundredths, and ScoreText divides the sum by the
 * combined scale. Names, captions and figure values are looked up through the figure table.
 */
#include "core/engine/objective.h"

#include <cctype>

#include "core/domain/index.h"
#include "core/engine/figure_table.h"

namespace crelix {

const char* PetFigureCaption(PetFigure figure) {
  const int f = static_cast<int>(figure);
  if (f < 0 || f >= kPetFigureCount) return "";
  return FigureOf(figure).caption;
}

std::string_view PetFigureName(PetFigure figure) {
  return FigureOf(figure).name;
}

// Matches the whole name exactly, case included. The row number is cast to the result, so the
// table must keep its rows in PetFigure order.
std::optional<PetFigure> PetFigureByName(std::string_view name) {
  for (int i = 0; i < kPetFigureCount; ++i) {
    if (FigureTable()[AsIndex(i)].name == name) {
      return static_cast<PetFigure>(i);
    }
  }
  return std::nullopt;
}

bool IsPercentFigure(PetFigure figure) { return FigureOf(figure).percent; }

std::int64_t FigureHundredths(PetFigure figure, const Stats& pet) {
  return FigureOf(figure).hundredths(pet);
}

std::optional<std::int64_t> ParseWeight(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t whole = 0;
  int whole_digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    whole = whole * 10 + (text[i] - '0');
    // Tested after each digit: whole is at most 1000 before a step, so it reaches 10009 at worst
    // and a long run of digits cannot overflow.
    if (whole > kLargestWeight / kWeightScale) return std::nullopt;
    ++whole_digits;
    ++i;
  }
  std::int64_t fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[i]))) {
      const int digit = text[i] - '0';
      ++places;
      if (places > 6) {
        if (digit != 0) return std::nullopt;  // only zeros beyond six places
      } else {
        fraction = fraction * 10 + digit;
      }
      ++i;
    }
  }
  // Refuses leftover characters, and also an empty text, a lone sign or a lone point, none of
  // which has a digit.
  if (i != text.size() || (whole_digits == 0 && places == 0))
    return std::nullopt;
  // Pads to millionths: "0.35" arrives with fraction 35 and two places, so four steps make 350000.
  for (int p = places; p < 6; ++p) fraction *= 10;
  const std::int64_t magnitude = whole * kWeightScale + fraction;
  // Needed besides the check on the whole part, which lets "1000.5" through.
  if (magnitude > kLargestWeight) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

Objective Objective::Single(PetFigure figure) {
  Objective objective;
  objective.SetWeight(figure, kWeightScale);
  return objective;
}

bool Objective::IsEmpty() const {
  for (std::int64_t w : weights) {
    if (w != 0) return false;
  }
  return true;
}

std::int64_t ObjectiveScore(const Objective& objective, const Stats& pet) {
  std::int64_t score = 0;
  for (int i = 0; i < kPetFigureCount; ++i) {
    const std::int64_t w = objective.weights[AsIndex(i)];
    // A weight of 0.5 on a figure of 30.62 adds 500000 * 3062 = 1531000000, which ScoreText writes
    // as "15.31".
    if (w != 0) score += w * FigureHundredths(static_cast<PetFigure>(i), pet);
  }
  return score;
}

std::string ScoreText(std::int64_t score) {
  // Scores are far inside the 64-bit range, so the magnitude cannot overflow.
  const std::int64_t magnitude = score < 0 ? -score : score;
  std::string text = score < 0 ? "-" : "";
  text += std::to_string(magnitude / kScoreScale);
  std::string fraction = std::to_string(magnitude % kScoreScale);
  // The remainder is below 10^8, so it has at most eight digits. The zeros in front keep its place
  // value: 5000000 becomes "05000000" and then ".05".
  fraction.insert(0, 8 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::optional<Objective> ParseWeights(std::string_view text,
                                      std::string& error) {
  Objective objective;
  // Kept apart from the weights, because a name given with weight 0 would otherwise look unused.
  std::array<bool, kPetFigureCount> seen{};
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos
                                               : comma - start);
    const std::size_t equals = item.find('=');
    // An empty text or a trailing comma yields an empty item, which is refused here too.
    if (equals == std::string_view::npos) {
      error = "expected NAME=WEIGHT, got \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    const std::string_view name = item.substr(0, equals);
    const auto figure = PetFigureByName(name);
    if (!figure) {
      error = "unknown name \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    if (seen[static_cast<std::size_t>(*figure)]) {
      error = "\"" + std::string(name) + "\" is given twice";
      return std::nullopt;
    }
    seen[static_cast<std::size_t>(*figure)] = true;
    const auto weight = ParseWeight(item.substr(equals + 1));
    if (!weight) {
      error = "bad weight \"" + std::string(item.substr(equals + 1)) +
              "\" (a decimal of at most six places, at most 1000 in size)";
      return std::nullopt;
    }
    objective.SetWeight(*figure, *weight);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return objective;
}

}  // namespace crelix
