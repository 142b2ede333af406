#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/pet_prediction.h"

namespace crelix {

// One experimentation stage of the simulator window: a budget of points is
// placed one at a time on the categories, and each run raises the chosen
// category's two stats of the pet towards their ceilings, the blended stats.

inline constexpr int kBoxesPerCategory = 10;  // one box per ten percent
inline constexpr int kGaugeBoxes = 12;
inline constexpr int kExperimentGain = 140;  // shared by a category's two stats

// The share of a category, in percent, whose two stats are a and b (1000
// counts as 100 %): the whole part of (a + b) / 2 / 10.
std::int16_t CategoryPercent(std::int16_t a, std::int16_t b);

enum class BoxState {
  kHidden,   // beyond the category's ceiling: not shown, not clickable
  kEmpty,    // a step the current values have not reached (white)
  kFilled,   // a step the current values have reached (yellow)
  kPending,  // the step the placed point will buy (green)
};
using BoxRow = std::array<BoxState, kBoxesPerCategory>;

// The column of point boxes, box 0 at the bottom, and the number beneath it.
struct PointsGauge {
  std::array<bool, kGaugeBoxes> yellow{};  // else white
  std::string number;
};

// Everything the simulator window shows after a load or a run.
struct SimulatorView {
  PointsGauge gauge;
  std::array<std::string, kCategoryCount> current_percent;  // "39%"
  std::array<std::string, kCategoryCount> ceiling_percent;  // "50%"
  std::array<BoxRow, kCategoryCount> boxes{};
  std::array<std::string, kStatCount> value_lines;  // "395 [500]"
  PetTexts attributes;
  bool run_enabled = false;
};

// The session's numbers: the budget, the placed point, the ceilings and the
// boxes, and the runs on the pet's stats. The simulator's session adds the
// texts it shows; the planner plays its plans on these alone.
class SessionNumbers {
 public:
  // Opens the stage afresh: the whole budget, no point placed, the ceilings
  // and the boxes they show read from the blend, the boxes filled from the
  // pet's current values.
  void Load(const AppState& state);

  // A click on box `box` of category `category`. With points left, a click
  // on an empty box places a point on the category's first step not yet
  // reached (whichever empty box was clicked) unless one is already placed,
  // and a click on the placed point takes it back. With no points left
  // nothing changes, so the last point can only be run or reset.
  void ClickBox(int category, int box);

  // Spends the placed point: the category's two stats gain 140 between them,
  // each in proportion to the other's share, and neither passes its ceiling.
  // Without a placed point the values stay as they are. The boxes follow.
  void RunExperiment(AppState& state);

  // The boxes from the pet's current values.
  void RefreshBoxes(const Stats& pet);

  const std::array<BoxRow, kCategoryCount>& Boxes() const { return boxes_; }
  std::int16_t PointsLeft() const { return points_left_; }
  bool PointPending() const { return point_pending_; }
  int PendingCategory() const { return pending_category_; }
  std::int16_t CeilingPercent(int category) const {
    return ceiling_percent_[static_cast<std::size_t>(category)];
  }

 private:
  std::int16_t points_left_ = 0;
  bool point_pending_ = false;
  int pending_category_ = 0;  // of the last point placed or taken back
  std::array<std::int16_t, kCategoryCount> ceiling_percent_{};
  std::array<BoxRow, kCategoryCount> boxes_{};
};

// The simulator's own state for as long as the window is loaded. It works on
// the shared state: the pet's stats are the current values and change, the
// blended stats are the ceilings, and the experimentation points the budget.
class ExperimentSession {
 public:
  // Opens the stage afresh: the whole budget, no point placed, the ceilings
  // and the boxes they show read from the blend, and the display refreshed.
  SimulatorView Load(AppState& state);

  // A click on box `box` of category `category`. With points left, a click
  // on an empty box places a point on the category's first step not yet
  // reached (whichever empty box was clicked) unless one is already placed,
  // and a click on the placed point takes it back. With no points left
  // nothing changes, so the last point can only be run or reset.
  void ClickBox(int category, int box);

  // Gives the pet the start values of the ceilings again and opens the stage
  // afresh.
  SimulatorView Reset(AppState& state);

  // Spends the placed point: the category's two stats gain 140 between them,
  // each in proportion to the other's share, and neither passes its ceiling.
  // Without a placed point the values stay as they are.
  SimulatorView RunExperiment(AppState& state);

  // Boxes from the current values, the value lines with the Power floor
  // applied to the pet, and the pet predicted from them.
  SimulatorView Refresh(AppState& state);

  // What a box click changes on the window.
  PointsGauge Gauge() const;
  const std::array<BoxRow, kCategoryCount>& Boxes() const {
    return numbers_.Boxes();
  }
  bool RunEnabled() const { return numbers_.PointPending(); }

  std::int16_t PointsLeft() const { return numbers_.PointsLeft(); }
  bool PointPending() const { return numbers_.PointPending(); }
  int PendingCategory() const { return numbers_.PendingCategory(); }
  std::int16_t CeilingPercent(int category) const {
    return numbers_.CeilingPercent(category);
  }

 private:
  SessionNumbers numbers_;
};

}  // namespace crelix
