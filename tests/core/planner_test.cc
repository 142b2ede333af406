#include "core/engine/planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/index.h"
#include "core/engine/experiment_session.h"
#include "core/engine/objective.h"
#include "core/engine/pet_values.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

void SetPair(Stats& stats, int category, std::int16_t a, std::int16_t b) {
  stats[AsIndex(FirstStatOf(category))] = a;
  stats[AsIndex(SecondStatOf(category))] = b;
}

// ---- Every order, played through the session --------------------------------

// A pet reached by some sequence of the window's clicks and runs.
struct Reached {
  bool found = false;
  PlanCounts counts{};
  Stats pet{};
  std::int64_t score = 0;
  float level = 0.0f;
  float rounded = 0.0f;
};

// The tie order of plans, written out on its own.
bool Better(const Reached& a, const Reached& b) {
  const auto points = [](const PlanCounts& c) {
    int sum = 0;
    for (int k : c) sum += k;
    return sum;
  };
  if (a.score != b.score) return a.score > b.score;
  if (a.level != b.level) return a.level < b.level;
  if (points(a.counts) != points(b.counts)) {
    return points(a.counts) < points(b.counts);
  }
  return a.counts > b.counts;
}

struct Exhaustive {
  Reached best;
  std::map<int, Reached> per_level;
};

std::string StateKey(const Stats& pet, const ExperimentSession& session) {
  std::string key(reinterpret_cast<const char*>(pet.data()), sizeof(pet));
  for (const BoxRow& row : session.Boxes()) {
    for (BoxState box : row) key += static_cast<char>(box);
  }
  key += std::to_string(session.PointsLeft());
  if (session.PointPending())
    key += "p" + std::to_string(session.PendingCategory());
  return key;
}

// Every state the window can reach from `session` by its box clicks and
// runs, each with the best counts of runs that reach it. A click on any
// empty box of a row places the same point as a click on its first one, so
// the clicks tried are those and the one on a placed point.
Exhaustive PlayEveryOrder(const AppState& state,
                          const ExperimentSession& session,
                          const PlanOptions& options) {
  struct Node {
    Stats pet;
    ExperimentSession session;
    PlanCounts counts;
  };
  AppState scratch;
  scratch.blended_stats = state.blended_stats;
  Exhaustive result;
  const auto consider = [&](const Node& node) {
    Reached r;
    r.found = true;
    r.counts = node.counts;
    r.pet = node.pet;
    r.score = ObjectiveScore(options.objective, node.pet);
    const EquationLevel level = LevelAtIndex(
        options.cap.equation,
        LevelIndexOf(node.pet, options.cap.equation, LevelVariant::kPet));
    r.level = level.two_decimals;
    r.rounded = level.rounded;
    if (!options.cap.Allows(r.rounded)) return;
    if (!result.best.found || Better(r, result.best)) result.best = r;
    Reached& at_level = result.per_level[static_cast<int>(r.rounded)];
    if (!at_level.found || Better(r, at_level)) at_level = r;
  };

  // Layer by layer: every state of a layer has had the same number of runs.
  std::vector<Node> layer = {{state.Pet().stats, session, {}}};
  while (!layer.empty()) {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < layer.size(); ++i) {
      index.emplace(StateKey(layer[i].pet, layer[i].session), i);
      work.push_back(i);
    }
    const auto reach = [&](std::unordered_map<std::string, std::size_t>& seen,
                           std::vector<Node>& nodes, Node node,
                           std::vector<std::size_t>* again) {
      const auto [it, inserted] =
          seen.try_emplace(StateKey(node.pet, node.session), nodes.size());
      if (inserted) {
        nodes.push_back(node);
        if (again) again->push_back(it->second);
      } else if (node.counts > nodes[it->second].counts) {
        nodes[it->second].counts = node.counts;
        if (again) again->push_back(it->second);
      }
    };
    while (!work.empty()) {
      const Node node = layer[work.back()];
      work.pop_back();
      for (int c = 0; c < kCategoryCount; ++c) {
        const BoxRow& row = node.session.Boxes()[AsIndex(c)];
        const BoxState wanted =
            node.session.PointPending() ? BoxState::kPending : BoxState::kEmpty;
        const auto box = std::find(row.begin(), row.end(), wanted);
        if (box == row.end()) continue;
        Node next = node;
        next.session.ClickBox(c, static_cast<int>(box - row.begin()));
        reach(index, layer, next, &work);
      }
    }
    for (const Node& node : layer) consider(node);

    std::vector<Node> runs;
    std::unordered_map<std::string, std::size_t> run_index;
    for (const Node& node : layer) {
      if (!node.session.PointPending()) continue;
      Node next = node;
      scratch.Pet().stats = node.pet;
      next.session.RunExperiment(scratch);
      next.pet = scratch.Pet().stats;
      ++next.counts[AsIndex(node.session.PendingCategory())];
      reach(run_index, runs, next, nullptr);
    }
    layer = std::move(runs);
  }
  return result;
}

// What the planner's plan must be, and that it plays as it says.
void ExpectPlanOfEveryOrder(const AppState& state,
                            const ExperimentSession& session,
                            const PlanOptions& options,
                            const std::string& what) {
  const ExperimentPlan plan = PlanExperiment(state, session, options);
  const Exhaustive every = PlayEveryOrder(state, session, options);
  SCOPED_TRACE(what);
  ASSERT_EQ(plan.found, every.best.found);
  EXPECT_TRUE(plan.exact);
  const auto expect_same = [](const PlanOutcome& o, const Reached& r) {
    EXPECT_EQ(o.counts, r.counts);
    EXPECT_EQ(o.pet, r.pet);
    EXPECT_EQ(o.score, r.score);
    EXPECT_EQ(o.level, r.level);
    EXPECT_EQ(o.rounded_level, r.rounded);
  };
  // Played through the session, the plan is accepted point by point and ends
  // where it says.
  const auto expect_playable = [&](const PlanOutcome& o) {
    AppState played = state;
    ExperimentSession played_session = session;
    PlayResult result = PlayPlan(played, played_session, plan, o);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.runs, o.Points());
    EXPECT_EQ(played.Pet().stats, o.pet);
    PlanCounts counted{};
    for (int c : o.order) ++counted[AsIndex(c)];
    EXPECT_EQ(counted, o.counts);
    return result;
  };
  if (plan.found) {
    expect_same(plan.best, every.best);
    const PlayResult result = expect_playable(plan.best);
    if (result.view) {
      EXPECT_EQ(result.view->attributes, plan.planned_texts);
    } else {
      EXPECT_EQ(plan.planned_texts, plan.current_texts);
    }
    EXPECT_EQ(plan.unspent, plan.budget - plan.best.Points());
  }
  if (options.per_level) {
    ASSERT_EQ(plan.per_level.size(), every.per_level.size());
    auto it = every.per_level.begin();
    for (const LevelPlan& p : plan.per_level) {
      EXPECT_EQ(p.level, it->first);
      expect_same(p.best, it->second);
      expect_playable(p.best);
      ++it;
    }
  }
}

// ---- Generated pets
// ------------------------------------------------------------

// Pets whose categories are of the kinds that make the simulator's rules
// matter, from the shared generator.
class PetMaker : public testing::Generator {
 public:
  explicit PetMaker(unsigned seed) : Generator(seed) {}

  // One category's ceilings and current values, of the kinds that make the
  // simulator's rules matter; `heavy` allows values that change with every
  // run for many runs.
  void Category(int c, bool heavy, Stats& ceilings, Stats& values) {
    const int kinds = heavy ? 9 : 7;
    std::int16_t ca = 0, cb = 0, a = 0, b = 0;
    switch (Int(0, kinds - 1)) {
      case 0:  // as the slots give it
      case 1:
        ca = Stat(0, 1000);
        cb = Stat(0, 1000);
        a = StartValue(ca);
        b = StartValue(cb);
        break;
      case 2:  // blends above 850 start above them
        ca = Stat(851, 1000);
        cb = Stat(700, 1000);
        a = StartValue(ca);
        b = StartValue(cb);
        break;
      case 3:  // at the ceiling already
        ca = Stat(0, 1000);
        cb = Stat(0, 1000);
        a = ca;
        b = cb;
        break;
      case 4:  // low ceilings: Power below the floor
        ca = Stat(0, 400);
        cb = Stat(0, 112);
        a = StartValue(ca);
        b = StartValue(cb);
        break;
      case 5:  // one ceiling negative
        ca = Stat(-200, 0);
        cb = Stat(0, 700);
        a = StartValue(ca);
        b = StartValue(cb);
        break;
      case 6:  // near the ceiling, a percent short of it
        ca = Stat(100, 1000);
        cb = Stat(0, 112);
        a = static_cast<std::int16_t>(ca - Int(0, 25));
        b = StartValue(cb);
        break;
      case 7:  // a pair adding up to 0
        ca = Stat(300, 1000);
        cb = Stat(300, 1000);
        a = Stat(-300, 300);
        b = static_cast<std::int16_t>(-a);
        break;
      default:  // negative values under ordinary ceilings
        ca = Stat(200, 1000);
        cb = Stat(0, 1000);
        a = Stat(-300, 0);
        b = Stat(-300, 300);
        break;
    }
    SetPair(ceilings, c, ca, cb);
    SetPair(values, c, a, b);
  }

  // Fierceness a little short of a ceiling whose Power lies below the floor:
  // the row is full right after its own run and open after another one, or
  // the other way round.
  void PowerShortOfTheFloor(Stats& ceilings, Stats& values) {
    const std::int16_t fierceness = Stat(100, 1000);
    SetPair(ceilings, kAggressiveness, fierceness, Stat(0, 112));
    SetPair(values, kAggressiveness,
            static_cast<std::int16_t>(fierceness - Int(0, 120)), kPowerFloor);
  }
};

struct Stage {
  AppState state;
  ExperimentSession session;
};

// A simulator as the main window opens it, from the slots or from one
// template ("E": every ceiling 1000, the template's stats as the values).
Stage Open(const Stats& ceilings, const Stats& values, int budget) {
  Stage stage;
  stage.state.blended_stats = ceilings;
  stage.state.Pet().stats = values;
  stage.state.exp_points = static_cast<std::int16_t>(budget);
  stage.state.settings_flags = testing::Equations(true, false, true);
  stage.session.Load(stage.state);
  return stage;
}

// Places a point on the category and runs it, as the user does.
bool PlaceAndRun(Stage& stage, int category) {
  const std::optional<int> box = FirstEmptyBox(stage.session, category);
  if (!box) return false;
  stage.session.ClickBox(category, *box);
  if (!stage.session.PointPending()) return false;
  stage.session.RunExperiment(stage.state);
  return true;
}

TEST(PlanExperiment, EqualsEveryOrderPlayedOnGeneratedPets) {
  PetMaker maker(20261219);
  constexpr int kBudgets[] = {0, 1, 5, 12};
  for (int i = 0; i < 400; ++i) {
    const int budget =
        i < 8 ? kBudgets[i % 4] : (i % 5 == 0 ? 12 : maker.Int(1, 6));
    const bool e_opening = i % 7 == 3;
    Stats ceilings{};
    Stats values{};
    int heavy_left = budget >= 8 ? 1 : 5;
    for (int c = 0; c < kCategoryCount; ++c) {
      const bool heavy = heavy_left > 0 && maker.Int(0, 2) == 0;
      if (heavy) --heavy_left;
      maker.Category(c, heavy, ceilings, values);
    }
    if (maker.Int(0, 2) == 0) maker.PowerShortOfTheFloor(ceilings, values);
    if (e_opening) {
      ceilings.fill(1000);
      for (auto& v : values) v = std::min<std::int16_t>(v, 1000);
    }
    Stage stage = Open(ceilings, values, budget);

    // The user may have run points already, placed one, or changed the
    // shared records under the open simulator.
    std::string how = "fresh";
    switch (maker.Int(0, 5)) {
      case 0:
        if (PlaceAndRun(stage, maker.Int(0, kCategoryCount - 1)))
          how = "one run";
        break;
      case 1:
        if (PlaceAndRun(stage, kAggressiveness)) how = "Aggressiveness run";
        break;
      case 2: {
        const int c = maker.Int(0, kCategoryCount - 1);
        if (const auto box = FirstEmptyBox(stage.session, c)) {
          stage.session.ClickBox(c, *box);
          how = "placed point";
        }
        break;
      }
      case 3: {
        Stats& pet = stage.state.Pet().stats;
        const int c = maker.Int(0, kCategoryCount - 1);
        SetPair(pet, c, maker.Stat(0, 900), maker.Stat(0, 300));
        how = "records changed";
        break;
      }
      default:
        break;
    }
    PlanOptions options;
    options.objective = maker.AnyObjective();
    options.cap = maker.CapAround(stage.state.Pet().stats);
    options.per_level = i % 3 == 0;
    ExpectPlanOfEveryOrder(stage.state, stage.session, options,
                           "pet " + std::to_string(i) + ", budget " +
                               std::to_string(budget) + ", " + how +
                               (e_opening ? ", E" : ""));
    if (HasFatalFailure()) return;
  }
}

// ---- The cases the simulator's rules are known for
// -----------------------------

TEST(PlanExperiment, EqualsEveryOrderPlayedOnKnownCases) {
  const struct {
    const char* what;
    Stats ceilings;
    Stats values;
    int budget;
    Objective objective;
  } cases[] = {
      {"every ceiling 500, values 325", testing::AllStats(500),
       testing::AllStats(325), 12, Objective::Single(PetFigure::kHealth)},
      {"start values above blends of 900: runs lower them",
       testing::AllStats(900), testing::AllStats(945), 5,
       Objective::Single(PetFigure::kHardiness)},
      {"E, a template of zeros: pairs at 0 change nothing",
       testing::AllStats(1000), testing::AllStats(0), 4,
       Objective::Single(PetFigure::kPower)},
      {"E, a weak template: every point goes anywhere",
       testing::AllStats(1000),
       {153, 109, 89, 175, 61, 129, 170, 97, 68, 141},
       12,
       Objective::Single(PetFigure::kRegen)},
      {"every category at its ceiling", testing::SampleStats(),
       testing::SampleStats(), 12, Objective::Single(PetFigure::kHealth)},
      {"Fierceness 273 and Power 25 as ceilings",
       {500, 500, 500, 500, 500, 500, 500, 500, 273, 25},
       {325, 325, 500, 500, 500, 500, 500, 500, 115, 113},
       4,
       Objective::Single(PetFigure::kFierceness)},
      {"Aggressiveness ceilings 0 and 0",
       {500, 500, 500, 500, 500, 500, 500, 500, 0, 0},
       {325, 325, 500, 500, 500, 500, 500, 500, 0, 113},
       4,
       Objective::Single(PetFigure::kPower)},
      {"a budget above twelve",
       {500, 400, 300, 200, 100, 600, 700, 800, 200, 90},
       {325, 220, 135, 70, 25, 450, 595, 760, 70, 113},
       20,
       Objective::Single(PetFigure::kDefense)},
  };
  for (const auto& c : cases) {
    const Stage stage = Open(c.ceilings, c.values, c.budget);
    PlanOptions options;
    options.objective = c.objective;
    options.per_level = true;
    ExpectPlanOfEveryOrder(stage.state, stage.session, options, c.what);
  }
}

// Fierceness 273 and Power 25 as ceilings: a second Aggressiveness point is
// taken right after the first, and refused after another category's run.
// Under ceilings of 0 and 0 it is the other way round.
TEST(PlanExperiment, AggressivenessRunsDependOnWhatRanBefore) {
  const Stats low_power = {500, 500, 500, 500, 500, 500, 500, 500, 273, 25};
  {
    Stage stage =
        Open(low_power, {325, 325, 500, 500, 500, 500, 500, 500, 115, 113}, 3);
    ASSERT_TRUE(PlaceAndRun(stage, kAggressiveness));
    EXPECT_TRUE(FirstEmptyBox(stage.session, kAggressiveness).has_value());
    ASSERT_TRUE(PlaceAndRun(stage, kPhysique));
    EXPECT_FALSE(FirstEmptyBox(stage.session, kAggressiveness).has_value());
  }
  Stage stage =
      Open(low_power, {325, 325, 500, 500, 500, 500, 500, 500, 115, 113}, 3);
  PlanOptions options;
  options.objective.SetWeight(PetFigure::kHealth, 0);
  options.objective.SetWeight(PetFigure::kHardiness, 1'100'000);
  options.objective.SetWeight(PetFigure::kFierceness, 2'000'000);
  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, options);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.counts, (PlanCounts{1, 0, 0, 0, 2}));
  // The two Aggressiveness runs stand together.
  EXPECT_EQ(plan.best.order,
            (std::vector<int>{kPhysique, kAggressiveness, kAggressiveness}));
  const PlayResult played =
      PlayPlan(stage.state, stage.session, plan, plan.best);
  EXPECT_TRUE(played.completed);
  EXPECT_EQ(stage.state.Pet().stats, plan.best.pet);

  const Stats no_power = {500, 500, 500, 500, 500, 500, 500, 500, 0, 0};
  {
    Stage zero =
        Open(no_power, {325, 325, 500, 500, 500, 500, 500, 500, 0, 113}, 3);
    ASSERT_TRUE(PlaceAndRun(zero, kAggressiveness));
    EXPECT_FALSE(FirstEmptyBox(zero.session, kAggressiveness).has_value());
    ASSERT_TRUE(PlaceAndRun(zero, kPhysique));
    EXPECT_TRUE(FirstEmptyBox(zero.session, kAggressiveness).has_value());
  }
}

// A second Aggressiveness run that changes Fierceness is taken only after
// another category's run, and the only other row that takes a point is a
// pair adding up to 0, whose runs change nothing: the plan spends a point
// there to get the run.
TEST(PlanExperiment, SpendsAPointThatChangesNothingToReachAnAggressivenessRun) {
  const Stats ceilings = {500, 500, 1000, 1000, 500, 500, 500, 500, 319, 100};
  const Stats values = {500, 500, 0, 0, 500, 500, 500, 500, 267, 113};
  Stage stage = Open(ceilings, values, 3);
  PlanOptions options;
  options.objective = Objective::Single(PetFigure::kFierceness);
  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, options);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.pet[kFierceness], 319);
  EXPECT_EQ(plan.best.counts, (PlanCounts{0, 1, 0, 0, 2}));
  EXPECT_EQ(plan.best.order,
            (std::vector<int>{kAggressiveness, kProwess, kAggressiveness}));
  EXPECT_EQ(plan.unspent, 0);
  ExpectPlanOfEveryOrder(stage.state, stage.session, options, "three points");

  // With two points the second run cannot be reached: one run, one point left.
  Stage two = Open(ceilings, values, 2);
  const ExperimentPlan short_plan =
      PlanExperiment(two.state, two.session, options);
  EXPECT_EQ(short_plan.best.counts, (PlanCounts{0, 0, 0, 0, 1}));
  EXPECT_EQ(short_plan.best.pet[kFierceness], 308);
  EXPECT_EQ(short_plan.unspent, 1);
}

// Mental and Psychology alike, the rest at its ceiling: Intellect and
// Dependability weigh the same in the objective and in the Old equation, so
// plans of as many points tie on score and level.
class PlanTiesTest : public ::testing::Test {
 protected:
  PlanTiesTest() {
    Stats ceilings = testing::AllStats(450);
    Stats values = testing::AllStats(450);
    SetPair(ceilings, kMental, 1000, 1000);
    SetPair(ceilings, kPsychology, 1000, 1000);
    SetPair(values, kMental, 325, 325);
    SetPair(values, kPsychology, 325, 325);
    stage_ = Open(ceilings, values, 2);
    options_.objective = Objective::Single(PetFigure::kIntellect);
    options_.objective.SetWeight(PetFigure::kDependability, 1'000'000);
    options_.cap.equation = LevelEquation::kOld;
  }

  float LevelAfter(const PlanCounts& counts) const {
    Stage stage = stage_;
    for (int c = 0; c < kCategoryCount; ++c) {
      for (int k = 0; k < counts[AsIndex(c)]; ++k)
        EXPECT_TRUE(PlaceAndRun(stage, c));
    }
    return LevelAtIndex(LevelEquation::kOld,
                        LevelIndexOf(stage.state.Pet().stats,
                                     LevelEquation::kOld, LevelVariant::kPet))
        .rounded;
  }

  Stage stage_;
  PlanOptions options_;
};

TEST_F(PlanTiesTest, MorePointsInTheEarlierCategoryWin) {
  // Mental 2, Mental 1 with Psychology 1, and Psychology 2 score alike.
  const ExperimentPlan plan =
      PlanExperiment(stage_.state, stage_.session, options_);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.counts, (PlanCounts{0, 0, 2, 0, 0}));
  EXPECT_EQ(plan.best.pet[kIntellect], 465);
  EXPECT_EQ(plan.unspent, 0);
  EXPECT_EQ(PlanCountsText(plan.best.counts),
            "Physique 0, Prowess 0, Mental 2, Psychology 0, Aggressiveness 0");
}

TEST_F(PlanTiesTest, UnderACapPointsAreLeft) {
  const float one_run = LevelAfter({0, 0, 1, 0, 0});
  ASSERT_LT(one_run, LevelAfter({0, 0, 2, 0, 0}));
  options_.cap.max_level = static_cast<int>(one_run);
  const ExperimentPlan plan =
      PlanExperiment(stage_.state, stage_.session, options_);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.counts, (PlanCounts{0, 0, 1, 0, 0}));
  EXPECT_EQ(plan.best.rounded_level, one_run);
  EXPECT_EQ(plan.unspent, 1);
  EXPECT_TRUE(plan.now_within_cap);

  // A cap below the pet as it stands leaves nothing to play.
  options_.cap.max_level = static_cast<int>(plan.now.rounded_level) - 1;
  const ExperimentPlan none =
      PlanExperiment(stage_.state, stage_.session, options_);
  EXPECT_FALSE(none.found);
  EXPECT_FALSE(none.now_within_cap);
  EXPECT_EQ(none.best.Points(), 0);
}

TEST(PlanExperiment, RunsThatLowerTheStatsAreLeftOut) {
  // Start values of 945 under blends of 900, as after "Reset": every run
  // takes a stat down to its ceiling.
  const Stage stage = Open(testing::AllStats(900), testing::AllStats(945), 5);
  PlanOptions options;
  options.objective = Objective();
  for (int f = static_cast<int>(PetFigure::kHardiness); f < kPetFigureCount;
       ++f) {
    options.objective.SetWeight(static_cast<PetFigure>(f), 1'000'000);
  }
  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, options);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.Points(), 0);
  EXPECT_EQ(plan.unspent, 5);
  EXPECT_EQ(plan.best.pet, plan.now.pet);
  EXPECT_FALSE(plan.nothing_to_run);
  EXPECT_EQ(PlanOrderText(plan.best.order), "no points");
}

TEST(PlanExperiment, NothingToPlan) {
  const struct {
    const char* what;
    Stats ceilings, values;
    int budget;
    int planned_budget;
  } cases[] = {
      {"no budget", testing::AllStats(500), testing::AllStats(325), 0, 0},
      {"a negative budget", testing::AllStats(500), testing::AllStats(325), -3,
       0},
      {"every category at its ceiling", testing::SampleStats(),
       testing::SampleStats(), 12, 12},
      {"ceilings below 0: no box shown", testing::AllStats(-50),
       testing::AllStats(0), 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Stage stage = Open(c.ceilings, c.values, c.budget);
    const ExperimentPlan plan =
        PlanExperiment(stage.state, stage.session, PlanOptions());
    EXPECT_TRUE(plan.found);
    EXPECT_TRUE(plan.nothing_to_run);
    EXPECT_EQ(plan.budget, c.planned_budget);
    EXPECT_EQ(plan.best.Points(), 0);
    EXPECT_EQ(plan.best.pet, stage.state.Pet().stats);
    EXPECT_EQ(plan.best, plan.now);
    EXPECT_EQ(plan.planned_texts, plan.current_texts);
  }
}

// Every ceiling 500 and every value 325, three points, Health wanted.
class PendingPointTest : public ::testing::Test {
 protected:
  PendingPointTest()
      : stage_(Open(testing::AllStats(500), testing::AllStats(325), 3)) {
    options_.objective = Objective::Single(PetFigure::kHealth);
  }

  Stage stage_;
  PlanOptions options_;
};

TEST_F(PendingPointTest, APointPlacedIsTakenBackFirst) {
  stage_.session.ClickBox(kMental, 3);
  ASSERT_EQ(stage_.session.PointsLeft(), 2);
  const ExperimentPlan plan =
      PlanExperiment(stage_.state, stage_.session, options_);
  EXPECT_EQ(plan.pending, PendingPoint::kTakenBack);
  EXPECT_EQ(plan.pending_category, kMental);
  EXPECT_EQ(plan.budget, 3);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.counts[kMental], 0);
  EXPECT_EQ(plan.best.Points(), 3);
  ExpectPlanOfEveryOrder(stage_.state, stage_.session, options_,
                         "a point on Mental");

  const PlayResult played =
      PlayPlan(stage_.state, stage_.session, plan, plan.best);
  EXPECT_TRUE(played.completed);
  EXPECT_EQ(stage_.state.Pet().stats, plan.best.pet);
  EXPECT_EQ(stage_.session.PointsLeft(), 0);
  EXPECT_FALSE(stage_.session.PointPending());
  ASSERT_TRUE(played.view);
  EXPECT_EQ(played.view->current_percent[kMental], "32%");
}

TEST_F(PendingPointTest, TheLastPointPlacedIsRunOrLeft) {
  stage_.state.exp_points = 1;
  stage_.session.Load(stage_.state);
  stage_.session.ClickBox(kPhysique, 3);
  ASSERT_EQ(stage_.session.PointsLeft(), 0);
  ExperimentPlan plan = PlanExperiment(stage_.state, stage_.session, options_);
  EXPECT_EQ(plan.pending, PendingPoint::kRunFirst);
  EXPECT_EQ(plan.budget, 1);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.best.order, std::vector<int>{kPhysique});
  ExpectPlanOfEveryOrder(stage_.state, stage_.session, options_, "run it");

  // Under a cap that the run would pass, the point stays placed.
  options_.cap.max_level = static_cast<int>(plan.now.rounded_level);
  ASSERT_GT(plan.best.rounded_level, plan.now.rounded_level);
  plan = PlanExperiment(stage_.state, stage_.session, options_);
  ASSERT_TRUE(plan.found);
  EXPECT_TRUE(plan.best.order.empty());
  EXPECT_EQ(plan.unspent, 1);
  ExpectPlanOfEveryOrder(stage_.state, stage_.session, options_, "leave it");
  const Stats before = stage_.state.Pet().stats;
  const PlayResult played =
      PlayPlan(stage_.state, stage_.session, plan, plan.best);
  EXPECT_TRUE(played.completed);
  EXPECT_EQ(played.runs, 0);
  EXPECT_TRUE(stage_.session.PointPending());
  EXPECT_EQ(stage_.state.Pet().stats, before);
}

TEST_F(PendingPointTest, APlanOutOfDateStopsWhereTheSessionRefuses) {
  const ExperimentPlan plan =
      PlanExperiment(stage_.state, stage_.session, options_);
  ASSERT_TRUE(plan.found);
  ASSERT_GE(plan.best.Points(), 2);
  // The user spends two points elsewhere before playing the plan.
  ASSERT_TRUE(PlaceAndRun(stage_, kMental));
  ASSERT_TRUE(PlaceAndRun(stage_, kMental));
  const PlayResult played =
      PlayPlan(stage_.state, stage_.session, plan, plan.best);
  EXPECT_FALSE(played.completed);
  EXPECT_EQ(played.runs, 1);
}

// Three categories of a template at -9999, opened alone: each of them keeps
// changing for about 150 runs, and a budget of 1000 from a hand-edited
// settings file cannot be searched in every allocation.
TEST(PlanExperiment, BudgetsTooLargeToSearchAreCappedAndSaySo) {
  Stats values = testing::AllStats(1000);
  for (int c : {kPhysique, kProwess, kMental}) SetPair(values, c, -9999, -9999);
  const Stage stage = Open(testing::AllStats(1000), values, 1000);
  PlanOptions options;
  options.objective = Objective::Single(PetFigure::kHealth);
  options.objective.SetWeight(PetFigure::kDefense, -25'000'000);
  options.objective.SetWeight(PetFigure::kToHit, 3'000'000);
  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, options);
  EXPECT_FALSE(plan.exact);
  // 37 counts in each of three categories: 50653 allocations, 38 too many.
  EXPECT_EQ(plan.runs_searched, 36);
  ASSERT_TRUE(plan.found);

  // The best of those allocations, from each category played alone.
  constexpr int kRuns = 36;
  std::array<std::vector<Stats>, 3> alone;
  for (int i = 0; i < 3; ++i) {
    Stage one = stage;
    alone[AsIndex(i)].push_back(one.state.Pet().stats);
    for (int k = 0; k < kRuns; ++k) {
      ASSERT_TRUE(PlaceAndRun(one, i));
      alone[AsIndex(i)].push_back(one.state.Pet().stats);
    }
  }
  Reached best;
  for (int a = 0; a <= kRuns; ++a) {
    for (int b = 0; b <= kRuns; ++b) {
      for (int m = 0; m <= kRuns; ++m) {
        Reached r;
        r.found = true;
        r.counts = {a, b, m, 0, 0};
        r.pet = values;
        r.pet[kPower] = 1000;
        const int k[3] = {a, b, m};
        for (int i = 0; i < 3; ++i) {
          const Stats& s = alone[AsIndex(i)][AsIndex(k[i])];
          SetPair(r.pet, i, s[AsIndex(FirstStatOf(i))],
                  s[AsIndex(SecondStatOf(i))]);
        }
        r.score = ObjectiveScore(options.objective, r.pet);
        r.level = LevelAtIndex(options.cap.equation,
                               LevelIndexOf(r.pet, options.cap.equation,
                                            LevelVariant::kPet))
                      .two_decimals;
        if (!best.found || Better(r, best)) best = r;
      }
    }
  }
  EXPECT_EQ(plan.best.counts, best.counts);
  EXPECT_EQ(plan.best.pet, best.pet);
  EXPECT_EQ(plan.best.score, best.score);

  AppState played = stage.state;
  ExperimentSession session = stage.session;
  EXPECT_TRUE(PlayPlan(played, session, plan, plan.best).completed);
  EXPECT_EQ(played.Pet().stats, plan.best.pet);
}

// ---- Pets straight from the slots
// ---------------------------------------------

TEST(FreshPetPlanner, EqualsTheSimulatorsPlanAndItsLevels) {
  PetMaker maker(1712);
  for (int i = 0; i < 150; ++i) {
    SlotStats slots{};
    for (Stats& slot : slots) {
      for (auto& stat : slot) stat = maker.Stat(i % 10 == 0 ? -300 : 0, 1000);
    }
    const PetValues fresh = MakePetValues(slots, {}, false);
    const auto budget = static_cast<std::int16_t>(i % 13);
    PlanOptions options;
    options.objective = maker.AnyObjective();
    options.cap = maker.CapAround(fresh.pet);
    options.per_level = true;
    SCOPED_TRACE("pet " + std::to_string(i));

    FreshPetPlanner planner(options.objective, options.cap, budget);
    const FreshPlan from_slots = planner.Plan(fresh.blended, fresh.pet, true);
    const Stage stage = Open(fresh.blended, fresh.pet, budget);
    const ExperimentPlan in_simulator =
        PlanExperiment(stage.state, stage.session, options);
    ASSERT_EQ(from_slots.best.has_value(), in_simulator.found);
    if (from_slots.best) {
      EXPECT_EQ(*from_slots.best, in_simulator.best);
    }
    EXPECT_EQ(from_slots.per_level, in_simulator.per_level);
    EXPECT_TRUE(from_slots.exact);
    // Without the levels the best is the same.
    EXPECT_EQ(planner.Plan(fresh.blended, fresh.pet, false).best,
              from_slots.best);

    // The best at or below a level is the answer for a cap of that level.
    for (const LevelPlan& at : from_slots.per_level) {
      LevelCap cap = options.cap;
      cap.max_level = at.level;
      FreshPetPlanner capped(options.objective, cap, budget);
      const std::optional<PlanOutcome> best =
          capped.Plan(fresh.blended, fresh.pet, false).best;
      ASSERT_TRUE(best);
      const PlanOutcome* running = nullptr;
      for (const LevelPlan& p : from_slots.per_level) {
        if (p.level > at.level) break;
        if (!running || PlanRanksBefore(p.best, *running)) running = &p.best;
      }
      EXPECT_EQ(*best, *running);
    }
  }
}

TEST(FreshPlanStatRange, HoldsEveryValueTheRunsReach) {
  PetMaker maker(25);
  for (int i = 0; i < 300; ++i) {
    SlotStats slots{};
    const int low = i % 4 == 0 ? -400 : 0;
    const int high = i % 5 == 0 ? 9000 : 1000;
    for (Stats& slot : slots) {
      for (auto& stat : slot) stat = maker.Stat(low, high);
    }
    const PetValues fresh = MakePetValues(slots, {}, false);
    const StatRange range = FreshPlanStatRange(fresh.blended, fresh.pet);
    SCOPED_TRACE("pet " + std::to_string(i));
    for (int c = 0; c < kCategoryCount; ++c) {
      // Each category alone, in both orders of the Aggressiveness row.
      for (bool refreshed : {false, true}) {
        Stage stage = Open(fresh.blended, fresh.pet, 15);
        for (int run = 0; run <= 15; ++run) {
          const Stats& pet = stage.state.Pet().stats;
          for (int s : {FirstStatOf(c), SecondStatOf(c)}) {
            EXPECT_LE(range.low[AsIndex(s)], pet[AsIndex(s)]) << "stat " << s;
            EXPECT_GE(range.high[AsIndex(s)], pet[AsIndex(s)]) << "stat " << s;
          }
          if (refreshed) stage.session.Refresh(stage.state);
          if (!PlaceAndRun(stage, c)) break;
        }
      }
    }
  }
  // Where the values can fall, the range is all a stat holds.
  const StatRange wide =
      FreshPlanStatRange({-100, 500, 500, 500, 500, 500, 500, 500, 500, 60},
                         {-5, 325, 325, 325, 325, 325, 325, 325, 325, 113});
  EXPECT_EQ(wide.low[kFortitude], -32768);
  EXPECT_EQ(wide.high[kHardiness], 32767);
  EXPECT_EQ(wide.low[kDexterity], 325);
  EXPECT_EQ(wide.high[kDexterity], 500);
  // Power under a blend of 60 is always lifted to the floor.
  EXPECT_EQ(wide.low[kPower], kPowerFloor);
  EXPECT_EQ(wide.high[kPower], kPowerFloor);
}

TEST(PlanTexts, CountsAndOrder) {
  EXPECT_EQ(PlanCountsText({3, 2, 0, 4, 3}),
            "Physique 3, Prowess 2, Mental 0, Psychology 4, Aggressiveness 3");
  const struct {
    std::vector<int> order;
    const char* text;
  } cases[] = {
      {{}, "no points"},
      {{kPsychology}, "Psychology 1"},
      {{kAggressiveness, kAggressiveness, kPhysique, kPhysique, kPhysique,
        kAggressiveness},
       "Aggressiveness 2, Physique 3, Aggressiveness 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanOrderText(c.order), c.text);
}

}  // namespace
}  // namespace crelix
