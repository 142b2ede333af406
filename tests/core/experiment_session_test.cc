/*
 * Drives an experiment session through its clicks and runs and checks what it writes to the
 * application state and returns as a view. The state holds the stat values, ceilings and point
 * budget, while the session keeps the boxes, the points left and the pending point. A test sets up
 * the state first, then calls Load or Reset so that the session takes it in, then places a point
 * with ClickBox and spends it with RunExperiment. The expected figures are worked out by hand, so
 * a change to the rounding, clamping or split of the gain shows up as a wrong number here.
 */
#include "core/engine/experiment_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"

namespace crelix {
namespace {

using B = BoxState;
// One-letter names let a whole row stand on one line as a picture, with box 0 on the left.
constexpr B H = B::kHidden;
constexpr B E = B::kEmpty;
constexpr B F = B::kFilled;
constexpr B P = B::kPending;

// The percent is the sum of both stats divided by 20 and rounded toward minus infinity: 650 + 640
// = 1290 gives 64, and -1 gives -1, where plain integer division would give 0.
TEST(ExperimentSessionPercent, CategoryPercent) {
  const struct {
    std::int16_t a, b, percent;
  } cases[] = {
      {650, 640, 64},
      {500, 500, 50},
      {325, 325, 32},
      {1000, 1000, 100},
      {945, 945, 94},
      {0, 0, 0},
      {19, 0, 0},
      {20, 0, 1},
      {-1, 0, -1},           // the whole part rounds down
      {32767, 32767, 3276},  // the sum does not wrap
      {-32768, -32768, -3277},
      {32767, -32768, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CategoryPercent(c.a, c.b), c.percent) << c.a << " + " << c.b;
  }
}

// A pet between its start values and its ceilings, as the main window hands
// it over: every ceiling 500, every current value 325, three points.
class ExperimentSessionTest : public testing::Test {
 protected:
  // Every category starts alike: 325 + 325 = 650 gives 32% under a ceiling of 50%. Its row is
  // therefore three filled, three empty and four hidden boxes, the row that many tests below
  // compare with.
  ExperimentSessionTest() {
    state_.blended_stats.fill(500);
    state_.Pet().stats.fill(325);
    state_.exp_points = 3;
    state_.settings_flags[kFlagNew2] = true;
  }

  // Changes the state only. The session's boxes follow at the next Load or Reset, so call this
  // before them.
  void SetPair(int category, std::int16_t a, std::int16_t b,
               std::int16_t ceiling_a, std::int16_t ceiling_b) {
    Pet()[static_cast<std::size_t>(FirstStatOf(category))] = a;
    Pet()[static_cast<std::size_t>(SecondStatOf(category))] = b;
    state_.blended_stats[static_cast<std::size_t>(FirstStatOf(category))] =
        ceiling_a;
    state_.blended_stats[static_cast<std::size_t>(SecondStatOf(category))] =
        ceiling_b;
  }

  // Reads the state and not the session, because that is where Load, Reset and RunExperiment leave
  // their results.
  std::int16_t Stat(int stat) const {
    return state_.Pet().stats[static_cast<std::size_t>(stat)];
  }
  Stats& Pet() { return state_.Pet().stats; }
  const BoxRow& Row(int category) const {
    return session_.Boxes()[static_cast<std::size_t>(category)];
  }

  // Places a point on the category and runs it.
  SimulatorView PlaceAndRun(int category) {
    session_.ClickBox(category, FirstEmpty(category));
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(session_.PointPending());
    return session_.RunExperiment(state_);
  }

  // Looks at the session's present row, so the session must have been loaded with the values under
  // test.
  int FirstEmpty(int category) const {
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      if (Row(category)[static_cast<std::size_t>(k)] == E) return k;
    }
    // With no empty box, the click goes to box 0. If that box is filled or hidden it places
    // nothing, and the caller's check for a pending point then fails.
    return 0;
  }

  AppState state_;
  ExperimentSession session_;
};

// Box k, counted from 0, is shown once the ceiling percent is at least 10 * k. So 57% shows boxes
// 0 to 5, 100% stops at the ten there are, and a negative ceiling shows none.
TEST_F(ExperimentSessionTest, LoadShowsTheBoxesUpToTheCeiling) {
  const struct {
    std::int16_t ceiling_a, ceiling_b;
    std::string ceiling_text;
    BoxRow boxes;
  } cases[] = {
      {570, 570, "57%", {E, E, E, E, E, E, H, H, H, H}},
      {1000, 1000, "100%", {E, E, E, E, E, E, E, E, E, E}},
      {90, 90, "9%", {E, H, H, H, H, H, H, H, H, H}},
      // Values of 0 stand at a ceiling of 0: its only box is reached.
      {0, 0, "0%", {F, H, H, H, H, H, H, H, H, H}},
      {-200, -200, "-20%", {H, H, H, H, H, H, H, H, H, H}},
  };
  for (const auto& c : cases) {
    SetPair(kMental, 0, 0, c.ceiling_a, c.ceiling_b);
    const SimulatorView view = session_.Load(state_);
    EXPECT_EQ(view.ceiling_percent[kMental], c.ceiling_text);
    EXPECT_EQ(view.boxes[kMental], c.boxes) << c.ceiling_text;
    // The returned view and the session's own row must agree, because later clicks are judged by
    // the session's row.
    EXPECT_EQ(Row(kMental), c.boxes);
  }
}

TEST_F(ExperimentSessionTest, LoadTakesTheBudgetAndRefreshes) {
  const SimulatorView view = session_.Load(state_);
  EXPECT_EQ(session_.PointsLeft(), 3);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_FALSE(view.run_enabled);
  EXPECT_EQ(view.gauge.number, "3");
  for (int c = 0; c < kCategoryCount; ++c) {
    EXPECT_EQ(view.current_percent[static_cast<std::size_t>(c)], "32%");
    EXPECT_EQ(view.ceiling_percent[static_cast<std::size_t>(c)], "50%");
    EXPECT_EQ(view.boxes[static_cast<std::size_t>(c)],
              (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  }
  for (const std::string& line : view.value_lines) EXPECT_EQ(line, "325 [500]");
  // The prediction is made from the stats as Load left them, with the same flags, so the view must
  // not work from older values.
  EXPECT_EQ(view.attributes,
            PredictPet(state_.Pet().stats, true, state_.settings_flags,
                       state_.predicted_level));
}

TEST_F(ExperimentSessionTest, OnlyOnePointAtATime) {
  session_.Load(state_);
  session_.ClickBox(kPhysique, 3);
  // Boxes 4 and 5 are empty in these rows, so it is the point already pending on Physique that
  // stops both clicks.
  session_.ClickBox(kProwess, 4);
  session_.ClickBox(kMental, 5);
  EXPECT_EQ(session_.PointsLeft(), 2);
  EXPECT_TRUE(session_.RunEnabled());
  EXPECT_EQ(session_.PendingCategory(), kPhysique);
  EXPECT_EQ(Row(kPhysique), (BoxRow{F, F, F, P, E, E, H, H, H, H}));
  EXPECT_EQ(Row(kProwess), (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  EXPECT_EQ(Row(kMental), (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  const PointsGauge gauge = session_.Gauge();
  EXPECT_EQ(gauge.number, "2");
  for (int i = 0; i < kGaugeBoxes; ++i) {
    EXPECT_EQ(gauge.yellow[static_cast<std::size_t>(i)], i < 2) << i;
  }
}

TEST_F(ExperimentSessionTest, ClickOnThePendingBoxReturnsThePoint) {
  session_.Load(state_);
  session_.ClickBox(kPsychology, 3);
  session_.ClickBox(kPsychology, 3);
  EXPECT_EQ(session_.PointsLeft(), 3);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_FALSE(session_.RunEnabled());
  // The category stays set after the point has gone back, so PendingCategory says nothing about
  // whether a point is pending; PointPending does.
  EXPECT_EQ(session_.PendingCategory(), kPsychology);
  EXPECT_EQ(Row(kPsychology), (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  EXPECT_EQ(session_.Gauge().number, "3");
  EXPECT_EQ(session_.Gauge().yellow[2], true);
  EXPECT_EQ(session_.Gauge().yellow[3], false);
  // The point can go elsewhere now.
  session_.ClickBox(kAggressiveness, 5);
  EXPECT_EQ(Row(kAggressiveness), (BoxRow{F, F, F, P, E, E, H, H, H, H}));
  EXPECT_EQ(session_.PendingCategory(), kAggressiveness);
}

TEST_F(ExperimentSessionTest, ThePointBuysTheFirstStepNotReached) {
  SetPair(kProwess, 325, 325, 1000, 1000);
  session_.Load(state_);
  // Box 4 is clicked, but box 3 is the first one not reached and becomes the pending one.
  session_.ClickBox(kProwess, 4);
  EXPECT_EQ(Row(kProwess), (BoxRow{F, F, F, P, E, E, E, E, E, E}));
  // The pending box, not the clicked one, gives the point back.
  session_.ClickBox(kProwess, 4);
  EXPECT_TRUE(session_.PointPending());
  session_.ClickBox(kProwess, 3);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_EQ(Row(kProwess), (BoxRow{F, F, F, E, E, E, E, E, E, E}));
}

TEST_F(ExperimentSessionTest, ClicksThatChangeNothing) {
  session_.Load(state_);
  const auto unchanged = [this](const char* what) {
    EXPECT_EQ(session_.PointsLeft(), 3) << what;
    EXPECT_FALSE(session_.PointPending()) << what;
    EXPECT_EQ(Row(kPhysique), (BoxRow{F, F, F, E, E, E, H, H, H, H})) << what;
  };
  session_.ClickBox(kPhysique, 1);
  unchanged("a filled box");
  session_.ClickBox(kPhysique, 8);
  unchanged("a hidden box");
  // Just outside the ten boxes at either end, and one past the last category, 4.
  session_.ClickBox(kPhysique, 10);
  session_.ClickBox(kPhysique, -1);
  session_.ClickBox(5, 3);
  unchanged("no such box");

  session_.ClickBox(kMental, 4);
  session_.ClickBox(kPhysique, 4);
  EXPECT_EQ(session_.PointsLeft(), 2);
  EXPECT_EQ(session_.PendingCategory(), kMental);
  EXPECT_EQ(Row(kPhysique), (BoxRow{F, F, F, E, E, E, H, H, H, H}));
}

// A click does nothing once no points are left, not even on the pending box. With a budget of 1
// the placed point can therefore only be run, not taken back.
TEST_F(ExperimentSessionTest, WithNoPointsLeftTheLastPointStays) {
  state_.exp_points = 1;
  session_.Load(state_);
  session_.ClickBox(kPhysique, 3);
  ASSERT_EQ(session_.PointsLeft(), 0);
  session_.ClickBox(kPhysique, 3);  // the pending box itself
  EXPECT_TRUE(session_.PointPending());
  EXPECT_EQ(session_.PointsLeft(), 0);
  EXPECT_EQ(Row(kPhysique)[3], P);
  EXPECT_EQ(session_.Gauge().yellow[0], false);

  // Once run, nothing more can be placed.
  session_.RunExperiment(state_);
  // Box 3 is empty and nothing is pending, so only the spent budget stops this click.
  session_.ClickBox(kProwess, 3);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_EQ(Row(kProwess)[3], E);
}

TEST_F(ExperimentSessionTest, GaugeBeyondItsTwelveBoxes) {
  const struct {
    std::int16_t budget;
    int yellow;
    std::string number;
  } cases[] = {
      {12, 12, "12"}, {15, 12, "15"}, {1, 1, "1"}, {0, 0, "0"}, {-2, 0, "-2"},
  };
  for (const auto& c : cases) {
    state_.exp_points = c.budget;
    // The number shows the budget as it is, even above 12 or below 0, while the yellow boxes stop
    // at 12 and at none.
    const PointsGauge gauge = session_.Load(state_).gauge;
    EXPECT_EQ(gauge.number, c.number);
    for (int i = 0; i < kGaugeBoxes; ++i) {
      EXPECT_EQ(gauge.yellow[static_cast<std::size_t>(i)], i < c.yellow)
          << "budget " << c.budget << " box " << i;
    }
  }
  // The last budget, a negative one, places nothing.
  session_.ClickBox(kPhysique, 3);
  EXPECT_FALSE(session_.PointPending());
}

// A run shares out 140, here 70 to each equal stat: 325, 395, 465, then 535 cut to 500. Box k is
// filled from 10 * (k + 1) percent on, so 39% still fills three and 46% fills four. By that rule
// 50% would fill five, but at the ceiling all six shown boxes are filled.
TEST_F(ExperimentSessionTest, ThreeRunsReachTheCeiling) {
  state_.exp_points = 5;
  session_.Load(state_);
  const struct {
    std::int16_t value;
    std::string line, percent;
    BoxRow boxes;
  } runs[] = {
      {395, "395 [500]", "39%", {F, F, F, E, E, E, H, H, H, H}},
      {465, "465 [500]", "46%", {F, F, F, F, E, E, H, H, H, H}},
      // Clamped; at the ceiling even the last partial step is filled.
      {500, "500 [500]", "50%", {F, F, F, F, F, F, H, H, H, H}},
  };
  for (const auto& run : runs) {
    const SimulatorView view = PlaceAndRun(kPhysique);
    EXPECT_EQ(Stat(kHardiness), run.value);
    EXPECT_EQ(Stat(kFortitude), run.value);
    EXPECT_EQ(view.value_lines[kHardiness], run.line);
    EXPECT_EQ(view.value_lines[kFortitude], run.line);
    EXPECT_EQ(view.current_percent[kPhysique], run.percent);
    EXPECT_EQ(view.boxes[kPhysique], run.boxes) << run.percent;
    EXPECT_FALSE(view.run_enabled);
    EXPECT_FALSE(session_.PointPending());
    // The other categories are untouched.
    EXPECT_EQ(Stat(kDexterity), 325);
    EXPECT_EQ(view.current_percent[kProwess], "32%");
  }
  EXPECT_EQ(session_.PointsLeft(), 2);
}

// Each stat gains 140 times the other stat divided by the sum of both. For 300 and 500 that is 140
// * 500 / 800 = 87 and 140 * 300 / 800 = 52, fractions dropped. For -100 and 300 the sum is 200,
// so the first gains 210 and the second loses 70.
TEST_F(ExperimentSessionTest, TheLowerStatGainsMore) {
  const struct {
    int category;
    std::int16_t a, b, new_a, new_b;
  } cases[] = {
      {kPhysique, 300, 500, 387, 552},  // 300 + 87, 500 + 52
      {kPsychology, 500, 300, 552, 387}, {kAggressiveness, 325, 325, 395, 395},
      {kMental, 1, 0, 1, 140},          // all of the gain to the empty stat
      {kProwess, -100, 300, 110, 230},  // shares of a pair with a negative
  };
  for (const auto& c : cases) {
    SetPair(c.category, c.a, c.b, 1000, 1000);
    // Each Load brings back the full budget of three, so every case has a point to spend.
    session_.Load(state_);
    PlaceAndRun(c.category);
    EXPECT_EQ(Stat(FirstStatOf(c.category)), c.new_a) << c.a << "/" << c.b;
    EXPECT_EQ(Stat(SecondStatOf(c.category)), c.new_b) << c.a << "/" << c.b;
  }
}

TEST_F(ExperimentSessionTest, RunClampsAtTheCeilingAndRefreshesEverything) {
  // The single-template way of opening: every ceiling 1000.
  state_.blended_stats.fill(1000);
  SetPair(kPhysique, 960, 980, 1000, 1000);
  session_.Load(state_);
  const SimulatorView view = PlaceAndRun(kPhysique);
  // The gains are 140 * 980 / 1940 = 70 and 140 * 960 / 1940 = 69.
  EXPECT_EQ(Stat(kHardiness), 1000);  // 1030 before the clamp
  EXPECT_EQ(Stat(kFortitude), 1000);  // 1049 before the clamp
  EXPECT_EQ(view.current_percent[kPhysique], "100%");
  EXPECT_EQ(view.boxes[kPhysique], (BoxRow{F, F, F, F, F, F, F, F, F, F}));
  EXPECT_EQ(view.current_percent[kAggressiveness], "32%");
  EXPECT_EQ(view.boxes[kAggressiveness],
            (BoxRow{F, F, F, E, E, E, E, E, E, E}));
  EXPECT_EQ(view.value_lines[kHardiness], "1000 [1000]");
  EXPECT_EQ(view.value_lines[kPower], "325 [1000]");
  EXPECT_EQ(view.attributes,
            PredictPet(state_.Pet().stats, true, state_.settings_flags,
                       state_.predicted_level));
}

TEST_F(ExperimentSessionTest, ResetAboveTheCeilingAndRunBackDown) {
  SetPair(kPhysique, 0, 0, 900, 900);
  state_.exp_points = 2;
  session_.Load(state_);
  session_.ClickBox(kProwess, 3);  // a pending point is dropped by the reset
  SimulatorView view = session_.Reset(state_);
  // A ceiling of 900 starts at 900 * 1050 / 1000 = 945, above the ceiling itself.
  EXPECT_EQ(Stat(kHardiness), 945);
  EXPECT_EQ(Stat(kFortitude), 945);
  // One point was placed before the reset, and the whole budget of 2 stands again.
  EXPECT_EQ(session_.PointsLeft(), 2);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_FALSE(view.run_enabled);
  EXPECT_EQ(view.boxes[kProwess], (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  EXPECT_EQ(view.current_percent[kPhysique], "94%");
  EXPECT_EQ(view.ceiling_percent[kPhysique], "90%");
  // 94% fills nine boxes. The tenth is shown, as the ceiling is 90%, but stays empty because the
  // values are past the ceiling and not at it. That empty box is what lets the next run take
  // place.
  EXPECT_EQ(view.boxes[kPhysique], (BoxRow{F, F, F, F, F, F, F, F, F, E}));

  view = PlaceAndRun(kPhysique);
  // 945 + 70 is cut to the ceiling, so this run lowers both values.
  EXPECT_EQ(Stat(kHardiness), 900);
  EXPECT_EQ(Stat(kFortitude), 900);
  EXPECT_EQ(view.current_percent[kPhysique], "90%");
  EXPECT_EQ(view.boxes[kPhysique], (BoxRow{F, F, F, F, F, F, F, F, F, F}));
}

// The start values follow ceiling * (ceiling + 150) / 1000, fractions dropped and held to the
// 16-bit range: 500 gives 325, and 850 gives itself. Higher ceilings start above themselves. For
// -32768 both factors are negative, so the product is a large positive number and ends at 32767.
TEST_F(ExperimentSessionTest, ResetGivesTheStartValueOfEveryCeiling) {
  // One case per stat, so that each stat is seen to take its own ceiling.
  const struct {
    std::int16_t ceiling, start;
  } cases[kStatCount] = {
      {500, 325},     {800, 760},      {1000, 1150},  {900, 945}, {100, 25},
      {850, 850},     {5649, 32758},   {5650, 32767},  // 32770 would wrap
      {32767, 32767}, {-32768, 32767},
  };
  for (int s = 0; s < kStatCount; ++s) {
    state_.blended_stats[static_cast<std::size_t>(s)] = cases[s].ceiling;
  }
  // No Load comes first: Reset alone sets up the values from the ceilings, whatever the stats
  // were.
  session_.Reset(state_);
  for (int s = 0; s < kStatCount; ++s) {
    EXPECT_EQ(Stat(s), cases[s].start) << "ceiling " << cases[s].ceiling;
  }
}

// Load raises a Power below 113 to 113 in the state itself, so later runs and the prediction use
// the raised value. Only the row's percent is taken from before: 590 / 20 is 29, where 613 / 20
// would be 30.
TEST_F(ExperimentSessionTest, PowerBelowTheFloorShowsTheMinimum) {
  SetPair(kAggressiveness, 500, 90, 500, 500);
  const SimulatorView view = session_.Load(state_);
  EXPECT_EQ(view.value_lines[kPower],
            std::string("113") + kLineBreak + " [Min val]");
  EXPECT_EQ(Stat(kPower), 113);
  // The row reflects the Power before the floor: (500 + 90) / 20.
  EXPECT_EQ(view.current_percent[kAggressiveness], "29%");
  EXPECT_EQ(view.attributes,
            PredictPet(state_.Pet().stats, true, state_.settings_flags,
                       state_.predicted_level));
  // Puts the 90 back into a copy. The prediction from it must differ, which shows that the view's
  // attributes come from 113.
  Stats floored = state_.Pet().stats;
  floored[kPower] = 90;
  // A variable of its own, so that this second prediction cannot touch the state's predicted
  // level.
  float unused_level = 0.0f;
  EXPECT_NE(view.attributes,
            PredictPet(floored, true, state_.settings_flags, unused_level));

  // The next run starts from 113: 500 + 25 clamped to 500, and 113 + 114.
  PlaceAndRun(kAggressiveness);
  // The gains are 140 * 113 / 613 = 25 and 140 * 500 / 613 = 114.
  EXPECT_EQ(Stat(kFierceness), 500);
  EXPECT_EQ(Stat(kPower), 227);

  // At the floor itself the ordinary line is shown.
  SetPair(kAggressiveness, 500, 113, 500, 500);
  EXPECT_EQ(session_.Load(state_).value_lines[kPower], "113 [500]");
}

// The split divides by the sum of the pair, so a sum of 0 has no shares. Both stats then stay as
// they are, yet the point counts as used.
TEST_F(ExperimentSessionTest, PairAtZeroInTotalStaysAndThePointIsSpent) {
  const struct { std::int16_t a, b; } cases[] = {{0, 0}, {-100, 100}};
  for (const auto& c : cases) {
    SetPair(kMental, c.a, c.b, 1000, 1000);
    session_.Load(state_);
    session_.ClickBox(kMental, 0);
    ASSERT_TRUE(session_.PointPending());
    const SimulatorView view = session_.RunExperiment(state_);
    EXPECT_EQ(Stat(kIntellect), c.a);
    EXPECT_EQ(Stat(kCleverness), c.b);
    EXPECT_FALSE(session_.PointPending());
    EXPECT_FALSE(view.run_enabled);
    EXPECT_EQ(session_.PointsLeft(), 2);
    EXPECT_EQ(view.current_percent[kMental], "0%");
    EXPECT_EQ(view.boxes[kMental], (BoxRow{E, E, E, E, E, E, E, E, E, E}));
    EXPECT_EQ(view.value_lines[kIntellect], std::to_string(c.a) + " [1000]");
  }
}

TEST_F(ExperimentSessionTest, RunWithoutAPlacedPointChangesNoValue) {
  session_.Load(state_);
  // A copy, since the run works on the stats in the state.
  const Stats before = state_.Pet().stats;
  const SimulatorView view = session_.RunExperiment(state_);
  EXPECT_EQ(state_.Pet().stats, before);
  EXPECT_EQ(session_.PointsLeft(), 3);
  EXPECT_EQ(view.current_percent[kPhysique], "32%");
}

// The gains can be far larger than 16 bits, so they must be added in a wider type and cut to the
// range afterwards. For -32768 and 1 the first gain is 140 / -32767, a little below 0, and rounds
// down to -1.
TEST_F(ExperimentSessionTest, ValuesNearTheLimitSaturate) {
  const struct {
    std::int16_t a, b, ceiling, new_a, new_b;
  } cases[] = {
      // A sum of 7 splits the gain into -655200 and +655340.
      {32767, -32760, 32767, -32768, 32767},
      // -32768 - 1 would wrap to 32767; the other side gains 140.
      {-32768, 1, 1000, -32768, 141},
      // A 16-bit sum would wrap to 0 here, and to 25536 for -20000 each.
      {-32768, -32768, 1000, -32698, -32698},
      {-20000, -20000, 1000, -19930, -19930},
  };
  for (const auto& c : cases) {
    SetPair(kPhysique, c.a, c.b, c.ceiling, c.ceiling);
    session_.Load(state_);
    // These sums give 0% or less, so no step is reached and the first empty box is box 0.
    session_.ClickBox(kPhysique, FirstEmpty(kPhysique));
    ASSERT_TRUE(session_.PointPending()) << c.a << "/" << c.b;
    session_.RunExperiment(state_);
    EXPECT_EQ(Stat(kHardiness), c.new_a) << c.a << "/" << c.b;
    EXPECT_EQ(Stat(kFortitude), c.new_b) << c.a << "/" << c.b;
  }
}

// A ceiling of 30% shows boxes 0 to 3. The 80% would fill eight, but a value above the ceiling
// does not bring out hidden boxes.
TEST_F(ExperimentSessionTest, HiddenBoxesStayHiddenAboveTheCeiling) {
  SetPair(kPhysique, 800, 800, 300, 300);
  const SimulatorView view = session_.Load(state_);
  EXPECT_EQ(view.current_percent[kPhysique], "80%");
  EXPECT_EQ(view.boxes[kPhysique], (BoxRow{F, F, F, F, H, H, H, H, H, H}));
  // Every shown box is reached: a point has nowhere to go.
  session_.ClickBox(kPhysique, 3);
  EXPECT_FALSE(session_.PointPending());
}

TEST_F(ExperimentSessionTest, LoadStartsTheStageAfresh) {
  session_.Load(state_);
  // Raises the Prowess pair from 325 to 395 in the state, which the second Load must leave alone.
  PlaceAndRun(kProwess);
  session_.ClickBox(kPhysique, 3);
  ASSERT_TRUE(session_.PointPending());
  // A new budget, to tell a fresh reading of the state from the old points being handed back.
  state_.exp_points = 4;
  const SimulatorView view = session_.Load(state_);
  EXPECT_EQ(session_.PointsLeft(), 4);
  EXPECT_FALSE(session_.PointPending());
  EXPECT_EQ(view.boxes[kPhysique], (BoxRow{F, F, F, E, E, E, H, H, H, H}));
  // The values run so far stay.
  EXPECT_EQ(Stat(kDexterity), 395);
}

}  // namespace
}  // namespace crelix
