#include "core/engine/finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/combination.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/run.h"
#include "core/engine/search/thread_pool.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

using crelix::testing::kSanitized;

// ---- Plain enumeration of every combination ---------------------------------

struct Expected {
  std::vector<FinderEntry> top;
  std::vector<LevelBest> per_level;
  std::optional<int> lowest_level;  // ignoring the level range
};

Expected BruteForce(const std::vector<DnaTemplate>& templates,
                    const FinderOptions& options) {
  Expected expected;
  const int n = static_cast<int>(templates.size());
  std::vector<FinderEntry> all;
  std::map<int, FinderEntry> exact;
  std::array<int, kSlotCount> idx{};
  for (idx[0] = 1; idx[0] <= n; ++idx[0]) {
    for (idx[1] = 1; idx[1] <= n; ++idx[1]) {
      for (idx[2] = 1; idx[2] <= n; ++idx[2]) {
        for (idx[3] = 1; idx[3] <= n; ++idx[3]) {
          for (idx[4] = 1; idx[4] <= n; ++idx[4]) {
            if (options.templates_used_once) {
              std::array<int, kSlotCount> sorted = idx;
              std::sort(sorted.begin(), sorted.end());
              if (std::adjacent_find(sorted.begin(), sorted.end()) !=
                  sorted.end()) {
                continue;
              }
            }
            const PetValues pet = CombinationPet(templates, idx, options.pet);
            if (!options.allow_unsure_quality && QualityUnsure(pet.quality)) {
              continue;
            }
            const EquationLevel level = LevelAtIndex(
                options.equation,
                LevelIndexOf(pet.pet, options.equation, LevelVariant::kPet));
            const int whole = static_cast<int>(level.rounded);
            if (!expected.lowest_level || whole < *expected.lowest_level) {
              expected.lowest_level = whole;
            }
            if (level.rounded > static_cast<float>(options.max_level)) continue;
            if (options.min_level &&
                level.rounded < static_cast<float>(*options.min_level)) {
              continue;
            }
            FinderEntry entry{idx,
                              ObjectiveScore(options.objective, pet.pet),
                              level.two_decimals,
                              level.rounded,
                              {},
                              {}};
            all.push_back(entry);
            auto [at, inserted] = exact.emplace(whole, entry);
            if (!inserted && RanksBefore(entry, at->second)) at->second = entry;
          }
        }
      }
    }
  }
  std::sort(all.begin(), all.end(), RanksBefore);
  if (all.size() > static_cast<std::size_t>(options.top)) {
    all.resize(static_cast<std::size_t>(options.top));
  }
  expected.top = all;
  if (options.per_level) {
    std::optional<FinderEntry> running;
    for (const auto& [level, entry] : exact) {
      if (!running || RanksBefore(entry, *running)) running = entry;
      expected.per_level.push_back({level, entry, *running});
    }
  }
  return expected;
}

// ---- Generated libraries ----------------------------------------------------

std::string Describe(const FinderOptions& o, int n, int library) {
  std::string text =
      "library " + std::to_string(library) + " n=" + std::to_string(n) +
      " eq=" + std::to_string(static_cast<int>(o.equation)) +
      " max=" + std::to_string(o.max_level) +
      " min=" + (o.min_level ? std::to_string(*o.min_level) : "-") +
      " pet=" + std::to_string(static_cast<int>(o.pet)) +
      " once=" + std::to_string(o.templates_used_once) +
      " unsure=" + std::to_string(o.allow_unsure_quality) +
      " top=" + std::to_string(o.top) + " weights:";
  for (int f = 0; f < kPetFigureCount; ++f) {
    if (o.objective.weights[static_cast<std::size_t>(f)] != 0) {
      text += " " + std::string(PetFigureName(static_cast<PetFigure>(f))) +
              "=" +
              std::to_string(o.objective.weights[static_cast<std::size_t>(f)]);
    }
  }
  return text;
}

TEST(FindBestPets, EqualsPlainEnumerationOnGeneratedLibraries) {
  const int libraries = kSanitized ? 30 : 240;
  testing::Generator gen(13);
  using Shape = testing::LibraryShape;
  const Shape kinds[] = {Shape::kRealistic, Shape::kExtreme, Shape::kAllEqual,
                         Shape::kFewValues, Shape::kLowPower};
  for (int library = 0; library < libraries; ++library) {
    const Shape kind = kinds[library % std::size(kinds)];
    // Mostly small; every tenth up to 16 templates.
    int n = gen.Int(1, 9);
    if (library % 10 == 9 && !kSanitized) n = gen.Int(12, 16);
    const std::vector<DnaTemplate> templates = gen.Library(kind, n);

    FinderOptions options;
    options.objective = gen.AnyObjective();
    options.equation = static_cast<LevelEquation>(gen.Int(0, 2));
    options.pet = gen.Int(0, 1) == 1 ? PetChoice::kFullyExperimented
                                     : PetChoice::kAsItComes;
    options.templates_used_once = gen.OneIn(2);
    options.allow_unsure_quality = gen.OneIn(4);
    options.top = gen.Pick(std::array<int, 4>{1, 3, 10, 10});
    options.per_level = true;
    options.threads = gen.Int(1, 2);
    switch (gen.Int(0, 4)) {
      case 0:
        options.max_level = 10000000;  // no cap that binds
        break;
      case 1:
        options.max_level = -10000000;  // nothing fits
        break;
      default:
        options.max_level =
            gen.BindingCap(templates, options.equation, options.pet);
    }
    if (gen.OneIn(4)) options.min_level = options.max_level - 20;
    SCOPED_TRACE(Describe(options, n, library));

    const Expected expected = BruteForce(templates, options);
    FinderResult found = FindBestPets(templates, options);
    if (options.templates_used_once && n < kSlotCount) {
      EXPECT_EQ(found.status, FinderStatus::kTooFewTemplates);
      EXPECT_TRUE(found.top.empty());
      continue;
    }
    ASSERT_TRUE(found.complete);
    EXPECT_EQ(found.top, expected.top);
    EXPECT_EQ(found.per_level, expected.per_level);
    if (expected.top.empty()) {
      EXPECT_EQ(found.status, FinderStatus::kNoneUnderCap);
      EXPECT_EQ(found.lowest_reachable_level, expected.lowest_level);
      EXPECT_FALSE(found.message.empty());
    } else {
      EXPECT_EQ(found.status, FinderStatus::kDone);
    }

    // The bests per level found by one search per level rather than by
    // visiting every combination (libraries of extreme stats reach
    // thousands of levels: too many searches for this test).
    if (kind != Shape::kExtreme && n <= 8) {
      options.enumerate_below = 0;
      found = FindBestPets(templates, options);
      EXPECT_EQ(found.per_level, expected.per_level) << "one search per level";
      EXPECT_EQ(found.top, expected.top);
    }

    // Without the per-level frontier: the same top.
    options.per_level = false;
    found = FindBestPets(templates, options);
    EXPECT_EQ(found.top, expected.top);
    EXPECT_TRUE(found.per_level.empty());
  }
}

TEST(FindBestPets, EdgeCases) {
  testing::Generator gen(5);
  FinderOptions options;
  options.max_level = 1000;

  // An empty library, and too few templates to use each once.
  FinderResult result = FindBestPets({}, options);
  EXPECT_EQ(result.status, FinderStatus::kEmptyLibrary);
  EXPECT_FALSE(result.message.empty());
  const std::vector<DnaTemplate> four =
      gen.Library(testing::LibraryShape::kRealistic, 4);
  result = FindBestPets(four, options);
  EXPECT_EQ(result.status, FinderStatus::kTooFewTemplates);
  EXPECT_NE(result.message.find('4'), std::string::npos) << result.message;
  EXPECT_TRUE(result.top.empty());

  // One template filling all five slots.
  std::vector<DnaTemplate> one(1);
  one[0].stats = testing::AllStats(500);
  one[0].quality = 2;
  options.templates_used_once = false;
  result = FindBestPets(one, options);
  ASSERT_EQ(result.top.size(), 1u);
  EXPECT_EQ(result.top[0].indices,
            (std::array<int, kSlotCount>{1, 1, 1, 1, 1}));
  // Every pet stat 325: Health 325 * 6.62 + 325 * 1.32 + 50 = 2630.5, to 2630.
  EXPECT_EQ(ScoreText(result.top[0].score), "2630");
  EXPECT_EQ(result.evaluated, 1u);

  // An empty objective is refused.
  options.objective = Objective{};
  EXPECT_EQ(FindBestPets(one, options).status, FinderStatus::kNoObjective);

  // Nothing under the cap: the line names the lowest reachable level.
  options.objective = Objective::Single(PetFigure::kHealth);
  options.max_level = 10;
  result = FindBestPets(one, options);
  EXPECT_EQ(result.status, FinderStatus::kNoneUnderCap);
  ASSERT_TRUE(result.lowest_reachable_level.has_value());
  const int lowest = *result.lowest_reachable_level;
  EXPECT_GT(lowest, 10);
  EXPECT_NE(result.message.find(std::to_string(lowest)), std::string::npos)
      << result.message;

  // Only unsure qualities: no pet at all, and no lowest level.
  one[0].quality = 6;
  result = FindBestPets(one, options);
  EXPECT_EQ(result.status, FinderStatus::kNoneUnderCap);
  EXPECT_FALSE(result.lowest_reachable_level.has_value());
  options.allow_unsure_quality = true;
  options.max_level = 1000;
  EXPECT_EQ(FindBestPets(one, options).top.size(), 1u);
}

TEST(FindBestPets, TwoThreadsGiveTheOneThreadResult) {
  testing::Generator gen(99);
  const std::vector<DnaTemplate> large = gen.KindsLibrary(kSanitized ? 20 : 40);
  const std::vector<DnaTemplate> small = gen.KindsLibrary(9);
  for (int round = 0; round < 6; ++round) {
    FinderOptions options;
    options.objective =
        round < 2 ? Objective::Single(PetFigure::kHealth) : gen.AnyObjective();
    options.pet =
        round % 2 ? PetChoice::kFullyExperimented : PetChoice::kAsItComes;
    options.max_level = 40 + 5 * round;
    // The last two rounds: the bests per level, one search per level.
    options.per_level = round >= 4;
    options.enumerate_below = 0;
    const std::vector<DnaTemplate>& templates = round >= 4 ? small : large;
    options.threads = 1;
    const FinderResult one = FindBestPets(templates, options);
    options.threads = 2;
    const FinderResult two = FindBestPets(templates, options);
    ASSERT_TRUE(one.complete);
    ASSERT_TRUE(two.complete);
    EXPECT_FALSE(one.top.empty());
    EXPECT_EQ(one.top, two.top) << round;
    EXPECT_EQ(one.per_level, two.per_level) << round;
    EXPECT_EQ(one.per_level.empty(), !options.per_level) << round;
  }
}

// The search of the levels, one level a thread at a time, does the same work
// however its threads run, and so takes the same time on the same library;
// the progress it reports rises from the ten best's to the end and never
// goes back.
TEST(FindBestPets, TheLevelsTakeTheSameWorkAndTheProgressOnlyRises) {
  testing::Generator gen(101);
  const std::vector<DnaTemplate> templates =
      gen.KindsLibrary(kSanitized ? 12 : 24);
  for (const PetChoice pet :
       {PetChoice::kAsItComes, PetChoice::kFullyExperimented}) {
    FinderOptions options;
    options.objective = Objective::Single(PetFigure::kHealth);
    options.pet = pet;
    options.max_level = 60;
    options.enumerate_below = 0;
    options.threads = 2;
    search::Problem p;
    search::BuildProblem(templates, options, p);
    std::optional<std::uint64_t> nodes;
    for (int run = 0; run < 4; ++run) {
      search::LevelBests seen;
      FinderResult levels;
      search::SearchLevels(p, 2, nullptr, {}, seen, levels);
      ASSERT_TRUE(levels.complete);
      if (!nodes) nodes = levels.nodes;
      EXPECT_EQ(levels.nodes, *nodes) << "run " << run;
    }

    options.per_level = true;
    std::vector<double> shares;
    const FinderResult result =
        FindBestPets(templates, options, nullptr,
                     [&shares](double share) { shares.push_back(share); });
    ASSERT_TRUE(result.complete);
    for (std::size_t i = 1; i < shares.size(); ++i) {
      EXPECT_GE(shares[i], shares[i - 1]) << "report " << i;
    }
    for (double share : shares) {
      EXPECT_GE(share, 0.0);
      EXPECT_LE(share, 1.0);
    }
  }
}

// Work over before its first report is due still gets a report after it,
// so a progress bar never stays short of full on a finished search. The
// work here ends at once, often before the threads are all started.
TEST(RunOnThreads, TheLastReportComesAfterTheWorkHasEnded) {
  for (int run = 0; run < 1000; ++run) {
    std::atomic<int> done{0};
    std::vector<int> seen;
    search::RunOnThreads(
        2, [&done] { ++done; }, std::chrono::hours(1),
        [&] {
          seen.push_back(done.load());
          return true;
        });
    ASSERT_FALSE(seen.empty()) << "run " << run;
    EXPECT_EQ(seen.back(), 2) << "run " << run;
  }
}

TEST(FindBestPets, CancelReturnsThePartialResultMarkedIncomplete) {
  testing::Generator gen(3);
  const std::vector<DnaTemplate> templates = gen.KindsLibrary(300);
  FinderOptions options;
  options.objective = gen.AnyObjective();
  options.objective.SetWeight(PetFigure::kPower, -3 * kWeightScale);
  options.max_level = 60;
  options.per_level = true;

  // Cancelled before it starts.
  std::atomic<bool> cancel{true};
  FinderResult result = FindBestPets(templates, options, &cancel);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.status, FinderStatus::kCancelled);
  EXPECT_FALSE(result.message.empty());

  // Cancelled from the first progress report, while it runs; what it found
  // so far is real.
  cancel = false;
  int reports = 0;
  result = FindBestPets(templates, options, &cancel, [&](double done) {
    EXPECT_GE(done, 0.0);
    EXPECT_LE(done, 1.0);
    ++reports;
    cancel = true;
  });
  EXPECT_GE(reports, 1);
  EXPECT_FALSE(result.complete);
  for (const FinderEntry& entry : result.top) {
    const PetValues pet = CombinationPet(templates, entry.indices, options.pet);
    EXPECT_EQ(entry.score, ObjectiveScore(options.objective, pet.pet));
    EXPECT_LE(entry.rounded_level, 60.0f);
  }
}

// A cancel set from another thread ends any search soon: for every pet, for
// the ten best and for the best per level, on libraries whose one extreme
// stat makes the search run for minutes (the best per level: one search for
// each of the hundreds of whole levels the pets can reach), and where the
// best per level is found by visiting every combination.
TEST(FindBestPets, CancelFromAnotherThreadEndsAnySearchSoon) {
  struct Case {
    const char* name;
    int templates;
    int stat;  // of one template
    std::int16_t value;
    bool per_level;
    bool enumerated;
  };
  const Case cases[] = {
      {"Power 32767, per level", 200, kPower, 32767, true, false},
      {"Power -32768, per level", 200, kPower, -32768, true, false},
      {"Dexterity 32767, the ten best", 200, kDexterity, 32767, false, false},
      // 40 * 39 * 38 * 37 * 36 combinations, seconds for pets as they come.
      {"enumerated, per level", 40, kPower, 500, true, true},
  };
  // Generous: a cancel is seen within milliseconds.
  constexpr auto kLimit = std::chrono::seconds(2);
  using Clock = std::chrono::steady_clock;
  for (const Case& c : cases) {
    testing::Generator gen(5);
    // Half as many in a sanitizer build, where every search is slower.
    std::vector<DnaTemplate> templates =
        gen.KindsLibrary(kSanitized ? c.templates / 2 : c.templates);
    templates[7].stats[static_cast<std::size_t>(c.stat)] = c.value;
    for (const PetChoice pet :
         {PetChoice::kAsItComes, PetChoice::kFullyExperimented,
          PetChoice::kPlanned}) {
      const std::string name = std::string(c.name) + ", pet " +
                               std::to_string(static_cast<int>(pet));
      FinderOptions options;
      options.max_level = 50;
      options.pet = pet;
      options.exp_points = 12;
      options.threads = 2;
      if (c.enumerated) options.enumerate_below = UINT64_MAX;
      // With the best per level, the cancel comes while the levels are
      // searched, once the ten best are found again: they alone take this
      // long.
      Clock::duration delay = std::chrono::milliseconds(50);
      if (c.per_level) {
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(FindBestPets(templates, options).complete) << name;
        delay += (Clock::now() - start) * 3 / 2;
        options.per_level = true;
      }
      std::atomic<bool> cancel{false};
      Clock::time_point cancelled_at;
      std::thread canceller([&] {
        std::this_thread::sleep_for(delay);
        cancelled_at = Clock::now();
        cancel = true;
      });
      const FinderResult result =
          FindBestPets(templates, options, &cancel, [](double) {});
      const Clock::time_point returned_at = Clock::now();
      canceller.join();
      EXPECT_EQ(result.status, FinderStatus::kCancelled) << name;
      EXPECT_FALSE(result.complete) << name;
      EXPECT_LT(returned_at - cancelled_at, kLimit)
          << name << ": returned "
          << std::chrono::duration_cast<std::chrono::milliseconds>(returned_at -
                                                                   cancelled_at)
                 .count()
          << " ms after the cancel";
    }
  }
}

// Nothing under the cap, and the search of the lowest reachable level that
// follows is cancelled: the line says so rather than name a level that may
// not be the lowest, or claim that no pet's prediction is correct.
TEST(FindBestPets, CancelledLowestLevelIsNotClaimed) {
  testing::Generator gen(1);
  const std::vector<DnaTemplate> templates = gen.KindsLibrary(30);
  FinderOptions options;
  options.max_level = -1000;
  const FinderResult lowest = FindBestPets(templates, options);
  ASSERT_TRUE(lowest.lowest_reachable_level.has_value());
  options.max_level = *lowest.lowest_reachable_level - 1;
  // The last report of the ten best comes when all of them are searched.
  std::atomic<bool> cancel{false};
  const FinderResult result =
      FindBestPets(templates, options, &cancel, [&cancel](double done) {
        if (done >= 1.0) cancel = true;
      });
  ASSERT_TRUE(cancel);
  EXPECT_EQ(result.status, FinderStatus::kNoneUnderCap);
  EXPECT_TRUE(result.top.empty());
  EXPECT_FALSE(result.lowest_reachable_level.has_value());
  EXPECT_NE(result.message.find("cancelled"), std::string::npos)
      << result.message;
}

// ---- The pet after the best plan
// ---------------------------------------------

FinderEntry PlannedEntry(const std::array<int, kSlotCount>& indices,
                         const PlanOutcome& outcome) {
  return {indices,        outcome.score, outcome.level, outcome.rounded_level,
          outcome.counts, outcome.order};
}

// Every combination planned as the simulator plans it when opened from the
// main window with those five slots: each of its plans in the level range
// counts at its own level, its best plan in the range in the top list.
Expected BruteForcePlanned(const std::vector<DnaTemplate>& templates,
                           const FinderOptions& options) {
  Expected expected;
  FinderOptions any_level = options;
  any_level.max_level = std::numeric_limits<int>::max();
  any_level.min_level.reset();
  const int n = static_cast<int>(templates.size());
  std::vector<FinderEntry> all;
  std::map<int, FinderEntry> exact;
  std::array<int, kSlotCount> idx{};
  const auto visit = [&](auto&& self, int depth) -> void {
    if (depth == kSlotCount) {
      const PetValues pet =
          CombinationPet(templates, idx, PetChoice::kAsItComes);
      if (!options.allow_unsure_quality && QualityUnsure(pet.quality)) return;
      const ExperimentPlan plan = CombinationPlan(templates, idx, options);
      if (plan.found) all.push_back(PlannedEntry(idx, plan.best));
      for (const LevelPlan& level : plan.per_level) {
        const FinderEntry entry = PlannedEntry(idx, level.best);
        auto [at, inserted] = exact.emplace(level.level, entry);
        if (!inserted && RanksBefore(entry, at->second)) at->second = entry;
      }
      const ExperimentPlan anywhere =
          CombinationPlan(templates, idx, any_level);
      if (!anywhere.per_level.empty()) {
        const int lowest = anywhere.per_level.front().level;
        if (!expected.lowest_level || lowest < *expected.lowest_level) {
          expected.lowest_level = lowest;
        }
      }
      return;
    }
    for (int t = 1; t <= n; ++t) {
      if (options.templates_used_once &&
          std::find(idx.begin(), idx.begin() + depth, t) !=
              idx.begin() + depth) {
        continue;
      }
      idx[static_cast<std::size_t>(depth)] = t;
      self(self, depth + 1);
    }
  };
  visit(visit, 0);
  std::sort(all.begin(), all.end(), RanksBefore);
  if (all.size() > static_cast<std::size_t>(options.top)) {
    all.resize(static_cast<std::size_t>(options.top));
  }
  expected.top = all;
  std::optional<FinderEntry> running;
  for (const auto& [level, entry] : exact) {
    if (!running || RanksBefore(entry, *running)) running = entry;
    expected.per_level.push_back({level, entry, *running});
  }
  return expected;
}

TEST(FindBestPets, PlannedPetEqualsTheSimulatorsPlanOfEveryCombination) {
  const int libraries = kSanitized ? 8 : 36;
  testing::Generator gen(41);
  using Shape = testing::LibraryShape;
  const Shape kinds[] = {Shape::kRealistic, Shape::kLowPower, Shape::kExtreme,
                         Shape::kFewValues, Shape::kAllEqual};
  for (int library = 0; library < libraries; ++library) {
    const Shape kind = kinds[library % std::size(kinds)];
    FinderOptions options;
    options.pet = PetChoice::kPlanned;
    // Each template once in five to seven, or reused among three or four.
    options.templates_used_once = library % 4 != 3;
    const int n = options.templates_used_once ? gen.Int(5, 7) : gen.Int(3, 4);
    const std::vector<DnaTemplate> templates = gen.Library(kind, n);
    options.objective = gen.AnyObjective();
    options.equation = static_cast<LevelEquation>(gen.Int(0, 2));
    options.exp_points = gen.Pick(std::array<int, 5>{12, 12, 5, 1, 0});
    options.allow_unsure_quality = gen.OneIn(4);
    options.top = gen.Pick(std::array<int, 3>{1, 3, 10});
    options.per_level = true;
    options.threads = gen.Int(1, 2);
    switch (gen.Int(0, 4)) {
      case 0:
        options.max_level = 10000000;
        break;
      case 1:
        options.max_level = -10000000;
        break;
      default:
        options.max_level =
            gen.BindingCap(templates, options.equation, options.pet);
    }
    if (gen.OneIn(4)) options.min_level = options.max_level - 4;
    SCOPED_TRACE(Describe(options, n, library) +
                 " points=" + std::to_string(options.exp_points));

    const Expected expected = BruteForcePlanned(templates, options);
    FinderResult found = FindBestPets(templates, options);
    ASSERT_TRUE(found.complete);
    EXPECT_EQ(found.top, expected.top);
    EXPECT_EQ(found.per_level, expected.per_level);
    if (expected.top.empty()) {
      EXPECT_EQ(found.status, FinderStatus::kNoneUnderCap);
      EXPECT_EQ(found.lowest_reachable_level, expected.lowest_level);
    }
    // One search per level instead of visiting every combination, and the
    // top alone.
    if (kind != Shape::kExtreme) {
      options.enumerate_below = 0;
      found = FindBestPets(templates, options);
      EXPECT_EQ(found.per_level, expected.per_level) << "one search per level";
      EXPECT_EQ(found.top, expected.top);
    }
    options.per_level = false;
    found = FindBestPets(templates, options);
    EXPECT_EQ(found.top, expected.top);

    // The shown texts are the simulator's after the plan is played.
    for (const FinderEntry& entry : found.top) {
      const PetValues pet = CombinationPet(
          templates, entry.indices, PetChoice::kPlanned, entry.plan_order);
      EXPECT_EQ(ObjectiveScore(options.objective, pet.pet), entry.score);
      const ExperimentPlan plan =
          CombinationPlan(templates, entry.indices, options);
      ASSERT_TRUE(plan.found);
      EXPECT_EQ(
          CombinationPanelTexts(templates, entry.indices, PetChoice::kPlanned,
                                options.flags, entry.plan_order)
              .attributes,
          plan.planned_texts);
    }
  }
}

// The planned pet is never worse than the pet as it comes under the same cap
// (no points is a plan), and a library whose Power blends sit below the floor
// is planned with the order the simulator accepts.
TEST(FindBestPets, PlannedPetOnALargerLibrary) {
  testing::Generator gen(77);
  const std::vector<DnaTemplate> templates =
      gen.KindsLibrary(kSanitized ? 12 : 30);
  for (const PetFigure figure :
       {PetFigure::kHealth, PetFigure::kDamageHigh, PetFigure::kToHit}) {
    FinderOptions options;
    options.objective = Objective::Single(figure);
    options.max_level = 45;
    options.exp_points = 12;
    options.top = 5;
    const FinderResult as_it_comes = FindBestPets(templates, options);
    options.pet = PetChoice::kPlanned;
    options.threads = 2;
    const FinderResult planned = FindBestPets(templates, options);
    ASSERT_TRUE(planned.complete);
    ASSERT_FALSE(as_it_comes.top.empty());
    ASSERT_FALSE(planned.top.empty());
    EXPECT_GE(planned.top[0].score, as_it_comes.top[0].score);
    options.threads = 1;
    EXPECT_EQ(FindBestPets(templates, options).top, planned.top);
    for (const FinderEntry& entry : planned.top) {
      EXPECT_LE(entry.rounded_level, 45.0f);
      const ExperimentPlan plan =
          CombinationPlan(templates, entry.indices, options);
      ASSERT_TRUE(plan.found);
      EXPECT_EQ(entry.plan, plan.best.counts);
      EXPECT_EQ(entry.plan_order, plan.best.order);
      EXPECT_EQ(entry.score, plan.best.score);
    }
  }
}

TEST(CombinationPanelTexts, FullyExperimentedHoldsEveryBlend) {
  std::vector<DnaTemplate> templates(5);
  for (int i = 0; i < 5; ++i) {
    templates[static_cast<std::size_t>(i)].stats =
        testing::AllStats(static_cast<std::int16_t>(100 * (i + 1)));
  }
  const std::array<int, kSlotCount> idx = {1, 2, 3, 4, 5};
  const SettingsFlags flags = testing::Equations(true, false, false);
  // Hardiness 0.4 * 100 + 0.25 * 200 + 0.05 * 300 + 0.05 * 400 + 0.25 * 500.
  EXPECT_EQ(CombinationPanelTexts(templates, idx, PetChoice::kFullyExperimented,
                                  flags)
                .stat_lines[kHardiness],
            "250 [250]");
  EXPECT_EQ(CombinationPanelTexts(templates, idx, PetChoice::kAsItComes, flags)
                .stat_lines[kHardiness],
            "100 [250]");
}

}  // namespace
}  // namespace crelix
