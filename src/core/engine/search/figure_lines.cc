/*
 * Rewrites figures, scores and level indices as linear functions of the pet stats. LineOf reads
 * one figure's model, and ScoreLineOf sums those lines by weight, folding the rounding errors into
 * the constant.
 */
#include "core/engine/search/figure_lines.h"

#include "core/engine/figure_table.h"
#include "core/engine/search/margins.h"

namespace crelix::search {

FigureLine LineOf(PetFigure figure) {
  const FigureModel& model = FigureOf(figure).model;
  const RoundingReach reach = ReachOf(model.rounding);
  FigureLine line;
  line.slope = model.slope;
  line.offset = model.offset;
  line.error_low = reach.low - kFigureFormSlack;
  line.error_high = reach.high + kFigureFormSlack;
  return line;
}

ScoreLine ScoreLineOf(
    const std::vector<std::pair<PetFigure, std::int64_t>>& weights) {
  ScoreLine score;
  for (const auto& [figure, weight] : weights) {
    const FigureLine line = LineOf(figure);
    const double w = static_cast<double>(weight);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      score.slope[s] += w * line.slope[s];
    }
    // Weight -2 with errors from -50 to 50 adds 100, by way of error_low. Taking the other end
    // would put the line below scores that can occur.
    score.offset +=
        w * line.offset + (w > 0 ? w * line.error_high : w * line.error_low);
  }
  return score;
}

std::array<double, kStatCount> LevelLineOf(LevelEquation equation) {
  const std::array<double, kStatCount> weights = PetLevelWeights(equation);
  std::array<double, kStatCount> slope{};
  for (std::size_t s = 0; s < kStatCount; ++s) slope[s] = weights[s] / 100;
  return slope;
}

}  // namespace crelix::search
