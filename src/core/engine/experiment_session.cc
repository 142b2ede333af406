#include "core/engine/experiment_session.h"

#include <algorithm>
#include <cstddef>

#include "core/domain/index.h"
#include "core/engine/slot_scores.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

// Whole tens of a percentage: the number of boxes it fills.
int WholeTens(std::int16_t percent) {
  return static_cast<int>(WholePart(static_cast<double>(percent) / 10.0));
}

std::string PercentText(std::int16_t percent) {
  return FormatInt(percent) + "%";
}

}  // namespace

std::int16_t CategoryPercent(std::int16_t a, std::int16_t b) {
  // Two stats near the 16-bit limit must not wrap their sum.
  const std::int32_t sum = std::int32_t{a} + std::int32_t{b};
  return static_cast<std::int16_t>(
      WholePart(static_cast<double>(sum) / 2.0 / 10.0));
}

void SessionNumbers::Load(const AppState& state) {
  *this = SessionNumbers();
  points_left_ = state.exp_points;
  for (int c = 0; c < kCategoryCount; ++c) {
    const std::int16_t ceiling =
        CategoryPercent(state.blended_stats[AsIndex(FirstStatOf(c))],
                        state.blended_stats[AsIndex(SecondStatOf(c))]);
    ceiling_percent_[AsIndex(c)] = ceiling;
    // Box k stands for the tens from 10k on: it is shown up to the ceiling.
    const int last_shown = WholeTens(ceiling);
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      boxes_[AsIndex(c)][AsIndex(k)] =
          k <= last_shown ? BoxState::kEmpty : BoxState::kHidden;
    }
  }
  RefreshBoxes(state.Pet().stats);
}

void SessionNumbers::ClickBox(int category, int box) {
  if (category < 0 || category >= kCategoryCount || box < 0 ||
      box >= kBoxesPerCategory) {
    return;
  }
  if (points_left_ <= 0) return;
  BoxRow& row = boxes_[AsIndex(category)];
  const BoxState clicked = row[AsIndex(box)];
  if (clicked == BoxState::kEmpty && !point_pending_) {
    points_left_ = static_cast<std::int16_t>(points_left_ - 1);
    point_pending_ = true;
    pending_category_ = category;
    // A point always buys the first step not yet reached.
    *std::find(row.begin(), row.end(), BoxState::kEmpty) = BoxState::kPending;
  } else if (clicked == BoxState::kPending) {
    points_left_ = static_cast<std::int16_t>(points_left_ + 1);
    point_pending_ = false;
    pending_category_ = category;
    row[AsIndex(box)] = BoxState::kEmpty;
  }
}

void SessionNumbers::RunExperiment(AppState& state) {
  if (point_pending_) {
    Stats& pet = state.Pet().stats;
    const std::size_t first = AsIndex(FirstStatOf(pending_category_));
    const std::size_t second = AsIndex(SecondStatOf(pending_category_));
    const std::int64_t a = pet[first];
    const std::int64_t b = pet[second];
    const std::int64_t sum = a + b;
    // A pair at 0 in total has no shares to split the gain by; it stays.
    if (sum != 0) {
      const double s = static_cast<double>(sum);
      const double gain = kExperimentGain;
      const std::int64_t new_a = a + static_cast<std::int64_t>(WholePart(
                                         static_cast<double>(b) / s * gain));
      const std::int64_t new_b = b + static_cast<std::int64_t>(WholePart(
                                         static_cast<double>(a) / s * gain));
      pet[first] = std::min(SaturateInt16(new_a), state.blended_stats[first]);
      pet[second] = std::min(SaturateInt16(new_b), state.blended_stats[second]);
    }
    point_pending_ = false;
  }
  RefreshBoxes(state.Pet().stats);
}

void SessionNumbers::RefreshBoxes(const Stats& pet) {
  for (int c = 0; c < kCategoryCount; ++c) {
    BoxRow& row = boxes_[AsIndex(c)];
    // Boxes beyond the ceiling stay hidden whatever the values reach.
    for (BoxState& box : row) {
      if (box != BoxState::kHidden) box = BoxState::kEmpty;
    }
    const std::int16_t percent = CategoryPercent(pet[AsIndex(FirstStatOf(c))],
                                                 pet[AsIndex(SecondStatOf(c))]);
    const int tens = WholeTens(percent);
    for (int k = 0; k < std::min(tens, kBoxesPerCategory); ++k) {
      if (row[AsIndex(k)] != BoxState::kHidden)
        row[AsIndex(k)] = BoxState::kFilled;
    }
    // The step between the last whole ten and the ceiling counts as reached
    // only at the ceiling itself.
    if (percent == ceiling_percent_[AsIndex(c)] && tens >= 0 &&
        tens < kBoxesPerCategory && row[AsIndex(tens)] != BoxState::kHidden) {
      row[AsIndex(tens)] = BoxState::kFilled;
    }
  }
}

SimulatorView ExperimentSession::Load(AppState& state) {
  numbers_.Load(state);
  return Refresh(state);
}

void ExperimentSession::ClickBox(int category, int box) {
  numbers_.ClickBox(category, box);
}

SimulatorView ExperimentSession::Reset(AppState& state) {
  Stats& pet = state.Pet().stats;
  for (std::size_t s = 0; s < pet.size(); ++s) {
    pet[s] = StartValue(state.blended_stats[s]);
  }
  return Load(state);
}

SimulatorView ExperimentSession::RunExperiment(AppState& state) {
  numbers_.RunExperiment(state);
  return Refresh(state);
}

SimulatorView ExperimentSession::Refresh(AppState& state) {
  Stats& pet = state.Pet().stats;
  const Stats& ceiling = state.blended_stats;
  SimulatorView view;
  numbers_.RefreshBoxes(pet);
  for (int c = 0; c < kCategoryCount; ++c) {
    view.current_percent[AsIndex(c)] = PercentText(CategoryPercent(
        pet[AsIndex(FirstStatOf(c))], pet[AsIndex(SecondStatOf(c))]));
    view.ceiling_percent[AsIndex(c)] = PercentText(numbers_.CeilingPercent(c));
  }
  view.boxes = numbers_.Boxes();

  // The Power floor is applied after the percentages, so the Aggressiveness
  // row shows the Power the run left.
  view.value_lines = StatLinesWithPowerFloor(pet, ceiling);

  view.attributes =
      PredictPet(pet, true, state.settings_flags, state.predicted_level);
  view.gauge = Gauge();
  view.run_enabled = numbers_.PointPending();
  return view;
}

PointsGauge ExperimentSession::Gauge() const {
  PointsGauge gauge;
  // A budget above twelve (only from a hand-edited settings file) fills the
  // whole column; the number beneath still tells the true count.
  for (int i = 0; i < kGaugeBoxes; ++i)
    gauge.yellow[AsIndex(i)] = i < numbers_.PointsLeft();
  gauge.number = FormatInt(numbers_.PointsLeft());
  return gauge;
}

}  // namespace crelix
