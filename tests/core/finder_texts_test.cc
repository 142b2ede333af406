/*
 * Checks the finder's layer above the search engine: how the state's choices become search
 * options, when a finished result goes stale, and the exact wording of its messages, captions,
 * tables and chart. Most tests start from StateWith, take options and a snapshot of the inputs
 * from that state, put both with a result into a FinderSearch, and compare the texts made from it.
 * A stale result is produced by changing the state after the snapshot, so the order of those steps
 * carries the meaning. Some results come from real searches; where just the wording matters they
 * are filled in by hand.
 */
#include "core/engine/finder_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/filtered_search.h"
#include "core/engine/planner.h"
#include "core/files/numbers.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::AllStats;
using testing::Equations;

// All stats of a template are the same number, so templates made here differ in name and strength
// but not in which stat is strong. The fixed quality of 2 keeps quality from being a difference
// between them.
DnaTemplate Even(const std::string& name, std::int16_t stat) {
  DnaTemplate t;
  t.name = name;
  t.stats = AllStats(stat);
  t.quality = 2.0f;
  return t;
}

// A state with `count` templates, "T1" of stats 300 and on by 40.
AppState StateWith(int count) {
  AppState state;
  // With six templates the stats run 300, 340, 380, 420, 460, 500. The library counts from 1, so
  // At(3) is "T3" with 380. The sum is computed as int and narrowed to 16 bits, which limits count
  // to 812 before the value would no longer fit.
  for (int i = 0; i < count; ++i) {
    state.library.Append(Even("T" + std::to_string(i + 1),
                              static_cast<std::int16_t>(300 + 40 * i)));
  }
  // Old is the one equation shown at the start. The cases that switch New2 on or Old off rely on
  // this: from another starting point the same assignment might change nothing.
  state.settings_flags = Equations(true, false, false);
  return state;
}

// ---- Options from the choices ----------------------------------------------

TEST(FinderOptionsOf, TheCapEquationIsTheChosenOneElseTheLastShown) {
  // Without a chosen equation the last one shown wins, in the order Old, New1, New2: with Old and
  // New1 shown the result is New1. With none shown it falls back to Old. A chosen equation wins
  // even when it is hidden, as the case of Old chosen with just New2 shown demands.
  const struct {
    std::optional<LevelEquation> chosen;
    SettingsFlags flags;
    LevelEquation equation;
  } cases[] = {
      {std::nullopt, Equations(true, false, false), LevelEquation::kOld},
      {std::nullopt, Equations(false, true, false), LevelEquation::kNew1},
      {std::nullopt, Equations(true, true, true), LevelEquation::kNew2},
      {std::nullopt, Equations(true, true, false), LevelEquation::kNew1},
      {std::nullopt, Equations(false, false, false), LevelEquation::kOld},
      {LevelEquation::kOld, Equations(false, false, true), LevelEquation::kOld},
      {LevelEquation::kNew2, Equations(true, false, false),
       LevelEquation::kNew2},
  };
  for (const auto& c : cases) {
    AppState state;
    state.settings_flags = c.flags;
    state.finder_choices.equation = c.chosen;
    EXPECT_EQ(FinderOptionsOf(state).equation, c.equation)
        << (c.chosen ? LevelEquationCaption(*c.chosen) : "none") << " "
        << c.flags[kFlagOld] << c.flags[kFlagNew1] << c.flags[kFlagNew2];
  }
}

TEST(FinderOptionsOf, TheChoicesAndTheOptionsGoIntoTheSearch) {
  AppState state;
  state.exp_points = 7;
  state.settings_flags = Equations(false, true, false);
  // A flag that is no equation is set too, so the comparison of options.flags below shows that the
  // whole set is copied and not just the equations.
  state.settings_flags[kFlagOnTop] = true;
  // A reference into the state, so that what the loop sets on it is seen by
  // FinderOptionsOf(state). A copy would leave the options at their defaults.
  FinderChoices& choices = state.finder_choices;
  // Clears whatever the default choices weigh, so that the two weights set next are the whole
  // objective.
  choices.weights.fill(0);
  // Weights are held in millionths: this is -2.5, and the 1 given to Power is 0.000001, the
  // smallest step. Both have to arrive unrounded.
  choices.weights[static_cast<std::size_t>(PetFigure::kArmor)] = -2'500'000;
  choices.weights[static_cast<std::size_t>(PetFigure::kPower)] = 1;
  // Drops the choice of a single figure, so that the weights alone make the objective that is
  // compared below.
  choices.single_figure.reset();
  choices.max_level = 44;
  choices.min_level = 12;

  const struct {
    PetChoice pet;
    bool used_once;
    bool correct_level;
  } cases[] = {
      {PetChoice::kAsItComes, true, true},
      {PetChoice::kFullyExperimented, false, true},
      {PetChoice::kPlanned, true, false},
  };
  for (const auto& c : cases) {
    choices.pet = c.pet;
    choices.templates_used_once = c.used_once;
    choices.level_prediction_correct = c.correct_level;
    const FinderOptions options = FinderOptionsOf(state);
    EXPECT_EQ(options.pet, c.pet);
    EXPECT_EQ(options.templates_used_once, c.used_once);
    // The choice and the option have opposite senses: asking for a correct level prediction means
    // that unsure qualities are not allowed.
    EXPECT_EQ(options.allow_unsure_quality, !c.correct_level);
    EXPECT_EQ(options.objective.weights, choices.weights);
    EXPECT_EQ(options.max_level, 44);
    EXPECT_EQ(options.min_level, std::optional<int>(12));
    EXPECT_EQ(options.exp_points, 7);
    EXPECT_EQ(options.flags, state.settings_flags);
    EXPECT_EQ(options.top, kFinderShownResults);
    EXPECT_TRUE(options.per_level);
    EXPECT_EQ(options.threads, kFinderWorkerThreads);
  }
}

// The ten best first, handed on before the best per level is searched, which
// follows only when they are whole.
TEST(SearchInTwoPasses, TheTenBestFirstThenTheBestPerLevelWhenTheyAreWhole) {
  // The levels follow when the first pass is complete and found something. A cap of 9999 lets
  // results through, a cap of -900 leaves none, and the third case is cancelled although its cap
  // would fit.
  const struct {
    const char* name;
    int max_level;
    bool cancelled;
    bool levels_follow;
  } cases[] = {
      {"found", 9999, false, true},
      {"none under the cap", -900, false, false},
      {"cancelled", 9999, true, false},
  };
  for (const auto& c : cases) {
    AppState state = StateWith(6);
    state.finder_choices.max_level = c.max_level;
    const FinderOptions options = FinderOptionsOf(state);
    const std::vector<DnaTemplate> templates = LibraryTemplates(state.library);
    // The flag holds its value for the whole run, so the cancelled case is cancelled before the
    // first pass begins rather than at a moment that depends on timing.
    const std::atomic<bool> cancel{c.cancelled};
    std::vector<std::string> calls;
    std::optional<FinderResult> top;
    const std::optional<FinderResult> levels = SearchInTwoPasses(
        templates, options, &cancel,
        [&calls](double) {
          // A run of progress reports is logged once, since their number depends on how long the
          // search takes. A full search then reads as progress at most once, the hand-over, and
          // progress again.
          if (calls.empty() || calls.back() != "progress") {
            calls.emplace_back("progress");
          }
        },
        [&](const FinderResult& found, bool levels_follow) {
          // The log keeps the flag in its text, so a hand-over with the wrong flag is not counted
          // as the expected one further down.
          calls.emplace_back(levels_follow ? "top, levels follow" : "top");
          top = found;
        });
    // The first pass hands on its result in all three cases, also when it was cancelled or found
    // nothing: the window needs its message then too.
    ASSERT_TRUE(top.has_value()) << c.name;
    EXPECT_TRUE(top->per_level.empty()) << c.name;
    EXPECT_EQ(levels.has_value(), c.levels_follow) << c.name;
    // The ten best must be handed on exactly once with the expected flag. A second call would show
    // as a count of 2.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         c.levels_follow ? "top, levels follow" : "top"),
              1)
        << c.name;
    if (!c.levels_follow) continue;
    // The first pass searches without the levels, so it is compared with a plain search that has
    // them switched off, and the second pass with one that has them on.
    FinderOptions top_only = options;
    top_only.per_level = false;
    EXPECT_EQ(top->top, FindBestPets(templates, top_only).top);
    EXPECT_EQ(levels->per_level, FindBestPets(templates, options).per_level);
    EXPECT_FALSE(levels->per_level.empty());
    // The ten best are handed on before the levels' search reports.
    EXPECT_EQ(calls.back(), "progress") << c.name;
  }
}

// ---- What makes a result out of date ----------------------------------------

TEST(FinderInputs, OnlyTheLibraryTheEquationsAndThePlannedPointsCount) {
  // The same change can matter or not, depending on the pet: going from 4 to 5 points makes a
  // planned result stale, while the other two pets don't use points. The last row changes the
  // choices themselves, which belong to the next search and not to the inputs of the one done.
  const struct {
    const char* change;
    PetChoice pet;
    bool out_of_date;
  } cases[] = {
      {"nothing", PetChoice::kPlanned, false},
      {"a stat edited", PetChoice::kAsItComes, true},
      {"a template added", PetChoice::kFullyExperimented, true},
      {"a template removed", PetChoice::kAsItComes, true},
      {"New2 shown", PetChoice::kAsItComes, true},
      {"Old hidden", PetChoice::kFullyExperimented, true},
      {"always on top", PetChoice::kAsItComes, false},
      {"points, planned", PetChoice::kPlanned, true},
      {"points, as it comes", PetChoice::kAsItComes, false},
      {"points, fully experimented", PetChoice::kFullyExperimented, false},
      {"the finder's choices", PetChoice::kAsItComes, false},
  };
  for (const auto& c : cases) {
    AppState state = StateWith(6);
    state.exp_points = 4;
    // The snapshot is taken before the change and compared with a second one taken after it. It
    // has to hold its own copy of what it compares, or both sides would show the edited library.
    const FinderInputs searched = FinderInputsOf(state, c.pet);
    const std::string change = c.change;
    // The branches go by the text in the table. A new row whose text matches no branch changes
    // nothing, as "nothing" does on purpose, so a row that expects false would pass without
    // testing its change.
    if (change == "a stat edited") {
      state.library.At(3).stats[kPower] += 1;
    } else if (change == "a template added") {
      state.library.Append(Even("New", 500));
    } else if (change == "a template removed") {
      // The index counts from 1, so this removes the last of the six templates and leaves the
      // numbers of the others as they were.
      state.library.Remove(6);
    } else if (change == "New2 shown") {
      state.settings_flags[kFlagNew2] = true;
    } else if (change == "Old hidden") {
      state.settings_flags[kFlagOld] = false;
    } else if (change == "always on top") {
      state.settings_flags[kFlagOnTop] = true;
    } else if (change.starts_with("points")) {
      // One branch serves the three rows that start with "points"; what tells them apart is the
      // pet, which both snapshots are taken with.
      state.exp_points = 5;
    } else if (change == "the finder's choices") {
      state.finder_choices.max_level = 3;
      state.finder_choices.equation = LevelEquation::kNew2;
    }
    EXPECT_EQ(FinderInputsOf(state, c.pet) != searched, c.out_of_date)
        << c.change;
  }
}

// Slots are ordered, so using each template once gives n(n-1)(n-2)(n-3)(n-4): for 8 that is 8 * 7
// * 6 * 5 * 4 = 6720, and for 4 or fewer a factor is zero. With reuse it is n to the fifth: 4
// gives 1024. The largest count here lies beyond 2^53, from where a double no longer holds every
// whole number, so the arithmetic has to stay in 64-bit integers.
TEST(CombinationCount, FiveSlotsEachTemplateOnceOrAnyNumberOfTimes) {
  const struct {
    std::size_t templates;
    bool used_once;
    std::uint64_t count;
  } cases[] = {
      {0, true, 0},
      {3, true, 0},
      {4, true, 0},
      {5, true, 120},
      {8, true, 6720},
      {500, true, 30'629'362'512'000},
      {0, false, 0},
      {1, false, 1},
      {4, false, 1024},
      {500, false, 31'250'000'000'000},
      {2000, true, 31'840'279'800'048'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombinationCount(c.templates, c.used_once), c.count)
        << c.templates << " " << c.used_once;
  }
}

// ---- Small texts -----------------------------------------------------------

TEST(FinderTexts, WeightsAsTheyAreTypedReadBack) {
  // Both directions are checked on the same rows, so a text shown in a weight field reads back as
  // the same number. Trailing zeros are dropped: -12'000'100 is -12.000100 and shows as
  // "-12.0001". In -500'000 the whole part is zero and has no sign of its own, so the minus must
  // be added apart from it.
  const struct {
    std::int64_t millionths;
    const char* text;
  } cases[] = {
      {1'000'000, "1"},         {0, "0"},
      {-500'000, "-0.5"},       {1, "0.000001"},
      {-1, "-0.000001"},        {1'234'567, "1.234567"},
      {kLargestWeight, "1000"}, {-kLargestWeight, "-1000"},
      {350'000, "0.35"},        {-12'000'100, "-12.0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WeightText(c.millionths), c.text) << c.millionths;
    EXPECT_EQ(ParseWeight(c.text), std::optional<std::int64_t>(c.millionths))
        << c.text;
  }
}

TEST(FinderTexts, Refusals) {
  EXPECT_EQ(WeightRefusal(PetFigure::kRegen, "lots"),
            "The weight of Regen, \"lots\", is not a number with at most six "
            "decimals between -1000 and 1000.");
  // The typed text is the user's, whatever it holds.
  EXPECT_EQ(WeightRefusal(PetFigure::kPower, "%1 \xc3\xa9"),
            "The weight of Power, \"%1 \xc3\xa9\", is not a number with at "
            "most six decimals between -1000 and 1000.");
  EXPECT_EQ(NotSentRefusal(),
            "Not sent: what this search went by (the library, the level "
            "equations, the experimentation points or the templates the "
            "filter shows) has changed since. Search again first.");
}

TEST(FinderTexts, PetChoicesAndProgress) {
  EXPECT_STREQ(PetChoiceCaption(PetChoice::kAsItComes), "As it comes");
  EXPECT_STREQ(PetChoiceCaption(PetChoice::kFullyExperimented),
               "Fully experimented");
  EXPECT_STREQ(PetChoiceCaption(PetChoice::kPlanned),
               "With my experimentation points");
  // The share becomes thousandths, rounded to the nearest with a half going up: 0.0005 is 0.5 of a
  // step and gives 1, 0.0004 gives 0. Shares outside 0 to 1 are held at the ends, so a progress
  // bar with 1000 steps gets no value it can't show.
  const struct {
    double share;
    int step;
  } cases[] = {{-0.5, 0},     {0.0, 0},       {0.0004, 0}, {0.0005, 1},
               {0.4994, 499}, {0.9996, 1000}, {1.0, 1000}, {7.0, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressStep(c.share), c.step) << c.share;
  }
}

TEST(FinderTexts, TheMainWindowsStatusLineWhileTheFinderIsClosed) {
  // The step is in thousandths and the percentage is cut off rather than rounded: 437 shows 43 %,
  // and 999 shows 99 %, so 100 % appears only at the full 1000. While cancelling, neither the pass
  // nor the step shows in the line.
  const struct {
    LevelsPass levels;
    int step;
    SearchActivity activity;
    const char* line;
  } cases[] = {
      {LevelsPass::kNone, 0, SearchActivity::kSearching,
       "Finding the best pet: 0 %"},
      {LevelsPass::kNone, 437, SearchActivity::kSearching,
       "Finding the best pet: 43 %"},
      {LevelsPass::kNone, 1000, SearchActivity::kSearching,
       "Finding the best pet: 100 %"},
      {LevelsPass::kSearching, 9, SearchActivity::kSearching,
       "Finding the best pet per level: 0 %"},
      {LevelsPass::kSearching, 999, SearchActivity::kSearching,
       "Finding the best pet per level: 99 %"},
      {LevelsPass::kNone, 500, SearchActivity::kCancelling,
       "Cancelling the best pet search..."},
      {LevelsPass::kSearching, 500, SearchActivity::kCancelling,
       "Cancelling the best pet search..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchProgressLine(c.levels, c.step, c.activity), c.line)
        << c.line;
  }
  EXPECT_EQ(SearchEndLine(true),
            "Best pet search done: Find Pet shows the results.");
  EXPECT_EQ(SearchEndLine(false),
            "Best pet search cancelled: Find Pet shows the best found so far.");
}

// ---- The window's message and captions -------------------------------------

// A search of the six templates of StateWith(6) as it is found, with a
// result made by hand: the texts depend on where the search stands, not on
// what it found.
struct Moment {
  const char* name;
  // The defaults describe a search that is complete in both passes and still up to date, so a
  // moment names just what differs from that. Designated initializers must follow the order of
  // these fields, which makes the order part of how the table is written.
  PetChoice pet = PetChoice::kAsItComes;
  // The points in force when the search was made. Leaving them at 4 means they have not changed
  // since.
  std::int16_t searched_points = 4;  // the state's points are 4
  // False leaves the search without any result, as before a first search or while the ten best are
  // still being found.
  bool result = true;
  bool complete = true;
  LevelsPass levels = LevelsPass::kComplete;
  SearchActivity activity = SearchActivity::kIdle;
  const char* refusal = "";
  // Stands for the message the search itself left in its result. When it is empty, the window's
  // text gives the count of combinations instead.
  const char* result_message = "";
  bool library_changed = false;
  // These three have no default and must be given in each moment: left out, they would be null
  // pointers, which a std::string can't be compared with.
  const char* message;
  const char* results_caption;
  const char* levels_caption;
};

TEST(FinderWindowTexts, EachMomentOfASearch) {
  // Six templates, each used once: 6 * 5 * 4 * 3 * 2 = 720 ordered fillings of the five slots.
  const char* const kAll = "All 720 combinations searched.";
  // The lines of a message have a fixed order: a refusal first, then the note that there are no
  // points to plan, then why the result is out of date, then the result's own line, then the state
  // of the levels. One reason is given even if two hold: with a planned pet whose points and
  // library both changed, the points are named.
  const Moment moments[] = {
      {.name = "never searched",
       .result = false,
       .levels = LevelsPass::kNone,
       .message = "",
       .results_caption = "",
       .levels_caption = "Best per level"},
      {.name = "a weight refused before any search",
       .result = false,
       .levels = LevelsPass::kNone,
       .refusal = "The weight of Regen, \"lots\", is not ...",
       .message = "The weight of Regen, \"lots\", is not ...",
       .results_caption = "",
       .levels_caption = "Best per level"},
      {.name = "searching the ten best",
       .result = false,
       .levels = LevelsPass::kNone,
       .activity = SearchActivity::kSearching,
       .message = "Searching the ten best...",
       .results_caption = "",
       .levels_caption = "Best per level"},
      {.name = "cancelling before the ten best",
       .result = false,
       .levels = LevelsPass::kNone,
       .activity = SearchActivity::kCancelling,
       .message = "Cancelling the search...",
       .results_caption = "",
       .levels_caption = "Best per level"},
      {.name = "the ten best shown, the levels searched",
       .levels = LevelsPass::kSearching,
       .activity = SearchActivity::kSearching,
       .message = "All 720 combinations searched.\n"
                  "Searching the best per level...",
       .results_caption = "The ten best",
       .levels_caption = "Best per level (searching)"},
      {.name = "cancelling the levels",
       .levels = LevelsPass::kSearching,
       .activity = SearchActivity::kCancelling,
       .message = "All 720 combinations searched.\n"
                  "Cancelling the search of the best per level...",
       .results_caption = "The ten best",
       .levels_caption = "Best per level (searching)"},
      {.name = "the levels cancelled",
       .levels = LevelsPass::kCancelled,
       .message = "All 720 combinations searched.\n"
                  "The search of the best per level was cancelled: it shows "
                  "the best found so far.",
       .results_caption = "The ten best",
       .levels_caption = "Best per level (not complete)"},
      {.name = "all done",
       .message = kAll,
       .results_caption = "The ten best",
       .levels_caption = "Best per level"},
      {.name = "the ten best cancelled",
       .complete = false,
       .levels = LevelsPass::kNone,
       .result_message = "The search was cancelled: the best found so far.",
       .message = "The search was cancelled: the best found so far.",
       .results_caption = "The best found so far (not complete)",
       .levels_caption = "Best per level"},
      {.name = "a refusal above the rest",
       .refusal = "Not sent: ...",
       .message = "Not sent: ...\nAll 720 combinations searched.",
       .results_caption = "The ten best",
       .levels_caption = "Best per level"},
      {.name = "the library changed",
       .library_changed = true,
       .message = "Out of date: the library or the level equations have "
                  "changed since this search.\nAll 720 combinations "
                  "searched.",
       .results_caption = "The ten best, out of date",
       .levels_caption = "Best per level"},
      {.name = "planned, the points changed",
       .pet = PetChoice::kPlanned,
       .searched_points = 3,
       .message = "Out of date: the experimentation points have changed in "
                  "Options since this search.\nAll 720 combinations "
                  "searched.",
       .results_caption = "The ten best, out of date",
       .levels_caption = "Best per level"},
      {.name = "planned, the points and the library changed",
       .pet = PetChoice::kPlanned,
       .searched_points = 3,
       .library_changed = true,
       .message = "Out of date: the experimentation points have changed in "
                  "Options since this search.\nAll 720 combinations "
                  "searched.",
       .results_caption = "The ten best, out of date",
       .levels_caption = "Best per level"},
      {.name = "as it comes, the points changed",
       .searched_points = 3,
       .message = kAll,
       .results_caption = "The ten best",
       .levels_caption = "Best per level"},
      {.name = "planned without points",
       .pet = PetChoice::kPlanned,
       .searched_points = 0,
       .library_changed = true,
       .message = "No experimentation points to plan (they are set in "
                  "Options): each pet is as it comes.\nOut of date: the "
                  "experimentation points have changed in Options since "
                  "this search.\nAll 720 combinations searched.",
       .results_caption = "The ten best, out of date",
       .levels_caption = "Best per level"},
  };
  for (const Moment& m : moments) {
    AppState state = StateWith(6);
    // The state first gets the points of the search, so that the options and inputs taken next
    // record them. It goes to 4 after that, which is what makes a moment with 3 or 0 points look
    // changed.
    state.exp_points = m.searched_points;
    state.finder_choices.pet = m.pet;
    FinderSearch search;
    search.options = FinderOptionsOf(state);
    search.inputs = FinderInputsOf(state, m.pet);
    if (m.result) {
      FinderResult result;
      result.complete = m.complete;
      // Deliberately not 720: the message has to count the combinations of the templates searched,
      // and not repeat how many the search looked at one by one.
      result.evaluated = 345;
      result.message = m.result_message;
      search.result = result;
    }
    search.levels = m.levels;
    state.exp_points = 4;
    // A new name is enough to count as a changed library although no stat moved, because the
    // tables show names.
    if (m.library_changed) state.library.At(1).name = "Renamed";

    const FinderTexts texts =
        FinderWindowTexts(search, state, m.activity, m.refusal);
    EXPECT_EQ(texts.message, m.message) << m.name;
    EXPECT_EQ(texts.results_caption, m.results_caption) << m.name;
    EXPECT_EQ(texts.levels_caption, m.levels_caption) << m.name;
    // What is expected is read from the caption, so that the caption and ResultUpToDate can't
    // disagree: a search without a result is not up to date, nor is one whose caption says "out of
    // date".
    EXPECT_EQ(ResultUpToDate(search, state),
              m.result && std::string(m.results_caption).find("out of date") ==
                              std::string::npos)
        << m.name;
  }
}

// A search over the templates the filter shows says so, counts only those,
// and holds while the filter shows the same; one over all templates
// follows no filter.
TEST(FinderWindowTexts, ASearchOfWhatTheFilterShows) {
  // Five templates fill the five slots in 5 * 4 * 3 * 2 * 1 = 120 ways. Counting the whole library
  // of eight would give 6,720, the figure in the rows that searched all templates.
  constexpr const char* kAmong =
      "Searched 5 of 8 templates: those the filter shows.\nAll 120 "
      "combinations searched.";
  // Library indices, counted from 1. Template 1 is left out, and it is the one the library change
  // below renames: a change outside the searched templates still makes the result out of date.
  const std::vector<int> searched = {2, 3, 5, 7, 8};
  const std::vector<int> other = {2, 3};
  const struct FilterMoment {
    const char* name;
    // No value means that the search took in the whole library; in filter_now it means that the
    // filter is off. A list in one and none in the other therefore counts as a change only when
    // the search itself followed the filter.
    std::optional<std::vector<int>> searched;
    std::optional<std::vector<int>> filter_now;
    bool library_changed = false;
    const char* message;
    bool up_to_date;
  } moments[] = {
      {"the same shown", searched, searched, false, kAmong, true},
      {"others shown", searched, other, false,
       "Out of date: the filter shows other templates since this search.\n"
       "Searched 5 of 8 templates: those the filter shows.\nAll 120 "
       "combinations searched.",
       false},
      {"the filter off", searched, std::nullopt, false,
       "Out of date: the filter was switched off since this search.\n"
       "Searched 5 of 8 templates: those the filter shows.\nAll 120 "
       "combinations searched.",
       false},
      {"the library changed", searched, searched, true,
       "Out of date: the library or the level equations have changed since "
       "this search.\nSearched 5 of 8 templates: those the filter shows.\n"
       "All 120 combinations searched.",
       false},
      {"all templates, the filter on", std::nullopt, other, false,
       "All 6,720 combinations searched.", true},
      {"all templates, the filter off", std::nullopt, std::nullopt, false,
       "All 6,720 combinations searched.", true},
  };
  for (const FilterMoment& m : moments) {
    AppState state = StateWith(8);
    FinderSearch search;
    search.options = FinderOptionsOf(state);
    // The filter's templates are recorded with the inputs, before the library is changed, so the
    // later comparison has the filter as it was at the search.
    search.inputs = FinderInputsOf(state, search.options.pet, m.searched);
    FinderResult result;
    result.complete = true;
    search.result = result;
    if (m.library_changed) state.library.At(1).name = "Renamed";

    const FinderTexts texts = FinderWindowTexts(
        search, state, SearchActivity::kIdle, {}, m.filter_now);
    EXPECT_EQ(texts.message, m.message) << m.name;
    EXPECT_EQ(texts.results_caption,
              m.up_to_date ? "The ten best" : "The ten best, out of date")
        << m.name;
    EXPECT_EQ(ResultUpToDate(search, state, m.filter_now), m.up_to_date)
        << m.name;
  }
}

// Both passes search only the templates shown, with library indices.
TEST(SearchInTwoPasses, OverWhatTheFilterShows) {
  const AppState state = StateWith(9);
  const FinderOptions options = FinderOptionsOf(state);
  const std::vector<DnaTemplate> templates = LibraryTemplates(state.library);
  // Six of the nine, with gaps, so that a position in this list differs from the library index:
  // the second entry is template 4. Results that gave positions instead of indices would not
  // match.
  const std::vector<int> shown = {1, 4, 5, 6, 8, 9};
  std::optional<FinderResult> top;
  // Neither a cancel flag nor a progress callback is given, so both passes have to run without
  // them.
  const std::optional<FinderResult> levels = SearchInTwoPasses(
      templates, options, nullptr, {},
      [&top](const FinderResult& found, bool) { top = found; }, shown);
  ASSERT_TRUE(top.has_value());
  ASSERT_TRUE(levels.has_value());
  FinderOptions top_only = options;
  top_only.per_level = false;
  EXPECT_EQ(top->top, FindBestPetsAmong(templates, shown, top_only).top);
  // Makes sure the case can tell the two apart: if all nine templates gave the same ten best, a
  // search that ignored the filter would pass unnoticed.
  EXPECT_NE(top->top, FindBestPets(templates, top_only).top);
  EXPECT_EQ(levels->per_level,
            FindBestPetsAmong(templates, shown, options).per_level);
}

// ---- The tables ------------------------------------------------------------

TEST(FinderTables, HeadersAsTheWindowShowsThem) {
  // What a crafter reads first comes first: the value, the plan, the level.
  const std::vector<std::string> top = {"#",
                                        "Value",
                                        "Plan",
                                        "Level (counts as)",
                                        "Physique",
                                        "Prowess",
                                        "Mental",
                                        "Psychology",
                                        "Aggressiveness",
                                        "Health",
                                        "Regen",
                                        "Armor",
                                        "To hit",
                                        "Defense",
                                        "State Resist",
                                        "Critical hit",
                                        "Critical save",
                                        "Aggro bonus",
                                        "Damage"};
  EXPECT_EQ(TopHeaders(), top);
  // The column constants are what other code indexes the cells with, so they are tied to the
  // header texts here. Moving or adding a column means changing the headers, the constants and the
  // cells of each row together.
  EXPECT_EQ(static_cast<int>(top.size()), kTopColumnCount);
  EXPECT_EQ(top[static_cast<std::size_t>(kTopPlanColumn)], "Plan");
  EXPECT_EQ(top[static_cast<std::size_t>(kTopFirstAttributeColumn)], "Health");
  EXPECT_EQ(top[static_cast<std::size_t>(kTopLevelColumn)],
            "Level (counts as)");
  EXPECT_EQ(top[static_cast<std::size_t>(kTopFirstNameColumn)], "Physique");
  const std::vector<std::string> levels = {
      "Level",  "Best at this level", "Best at or below", "Physique", "Prowess",
      "Mental", "Psychology",         "Aggressiveness"};
  EXPECT_EQ(LevelHeaders(), levels);
  EXPECT_EQ(static_cast<int>(levels.size()), kLevelColumnCount);
}

// Searched for real: every row has a cell under every header, the value is
// the figure maximised as the pet panel of the row's combination shows it,
// and the names are those of the combination, in slot order.
TEST(FinderTables, RowsOfASearch) {
  // Two pets, because the plan column and the plan line are filled for the planned pet and empty
  // for the other.
  for (PetChoice pet : {PetChoice::kAsItComes, PetChoice::kPlanned}) {
    AppState state = StateWith(7);
    // The rename comes before the inputs are taken, since the names in the rows are to match the
    // library as it was searched. T7 has the highest stats, 300 + 40 * 6 = 540, which makes it
    // likely among the best pets.
    state.library.At(7).name = "Caf\xe9";  // Windows-1252, kept as it is
    state.exp_points = 3;
    state.finder_choices.pet = pet;
    state.finder_choices.max_level = 9999;
    FinderSearch search;
    search.options = FinderOptionsOf(state);
    search.inputs = FinderInputsOf(state, pet);
    // The search runs on the templates kept in the inputs, the same ones the rows are later made
    // from, so an index in a result means the same template in both.
    search.result = FindBestPets(search.inputs.templates, search.options);
    // Seven templates used once make 7 * 6 * 5 * 4 * 3 = 2520 combinations, and a cap of 9999
    // leaves more than enough for a full list.
    ASSERT_EQ(search.result->top.size(), 10u);
    ASSERT_FALSE(search.result->per_level.empty());

    const std::vector<ResultRow> top = TopRows(search);
    ASSERT_EQ(top.size(), 10u);
    // Records whether the renamed template turned up at all. Without that, the comparison of names
    // would say nothing about the byte outside ASCII.
    bool cafe = false;
    for (std::size_t r = 0; r < top.size(); ++r) {
      const ResultRow& row = top[r];
      ASSERT_EQ(static_cast<int>(row.cells.size()), kTopColumnCount);
      EXPECT_EQ(row.entry, search.result->top[r]);
      EXPECT_EQ(row.cells[kTopRankColumn], std::to_string(r + 1));
      const PetPanelTexts panel = EntryPanelTexts(search, row.entry);
      // The default objective is Health, so the value column has to equal the Health text of the
      // panel. Another default would need another row here.
      EXPECT_EQ(row.cells[kTopValueColumn], panel.attributes[kRowHealth]);
      // Stops before the level, which has a column of its own near the front, with the rounded
      // level added.
      for (int a = 0; a < kRowLevel; ++a) {
        EXPECT_EQ(
            row.cells[static_cast<std::size_t>(kTopFirstAttributeColumn + a)],
            panel.attributes[static_cast<std::size_t>(a)]);
      }
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const int index = row.entry.indices[static_cast<std::size_t>(slot)];
        EXPECT_EQ(
            row.cells[static_cast<std::size_t>(kTopFirstNameColumn + slot)],
            state.library.At(index).name);
        cafe = cafe || index == 7;
      }
      EXPECT_EQ(row.cells[kTopPlanColumn],
                pet == PetChoice::kPlanned ? PlanOrderText(row.entry.plan_order)
                                           : "");
      // The level as the panel shows it, then the whole level the cap took.
      EXPECT_EQ(row.cells[kTopLevelColumn],
                panel.attributes[kRowLevel] + " (" +
                    FormatSingle(row.entry.rounded_level) + ")");
      EXPECT_LE(row.entry.rounded_level, 9999.0f);
      EXPECT_EQ(EntryPlanLine(search, row.entry),
                pet == PetChoice::kPlanned
                    ? "Plan: " + PlanOrderText(row.entry.plan_order)
                    : "");
    }
    EXPECT_TRUE(cafe) << "no result shows the renamed template";

    const std::vector<ResultRow> levels = LevelRows(search);
    const LevelChartData chart = LevelChartOf(search);
    ASSERT_EQ(levels.size(), search.result->per_level.size());
    ASSERT_EQ(chart.points.size(), levels.size());
    for (std::size_t r = 0; r < levels.size(); ++r) {
      const LevelBest& best = search.result->per_level[r];
      ASSERT_EQ(static_cast<int>(levels[r].cells.size()), kLevelColumnCount);
      EXPECT_EQ(levels[r].entry, best.exact);
      EXPECT_EQ(levels[r].cells[0], std::to_string(best.level));
      EXPECT_EQ(levels[r].cells[1], ScoreText(best.exact.score));
      EXPECT_EQ(levels[r].cells[2], ScoreText(best.at_or_below.score));
      EXPECT_EQ(levels[r].cells[kLevelFirstNameColumn],
                state.library.At(best.exact.indices[0]).name);
      EXPECT_EQ(chart.points[r].level, best.level);
      // The best at or below a level takes in that level itself, so it can be equal to the best at
      // the level but not lower.
      EXPECT_LE(chart.points[r].exact, chart.points[r].at_or_below);
    }
    // The last level's best at or below is the best under the whole cap.
    EXPECT_EQ(levels.back().cells[2], top.front().cells[kTopValueColumn]);
    // With no lowest level set, the chart begins at the first level that has a pet. Its other end
    // is the cap, even where no pet reaches it.
    EXPECT_EQ(chart.low, search.result->per_level.front().level);
    EXPECT_EQ(chart.high, 9999);
  }
}

// The chart's tip for a level, and the range it is drawn over.
TEST(FinderTables, LevelChart) {
  // The left end of the chart is the lowest level asked for, such as 9, and without one the first
  // level found, 12. The plan appears in the tip for the planned pet alone, though the entry
  // carries a plan order in all three cases.
  const struct {
    PetChoice pet;
    std::optional<int> min_level;
    const char* tip;
    int low;
  } cases[] = {
      {PetChoice::kAsItComes, std::nullopt,
       "Level 12\nBest at this level: 4574.5\nT1, T2, T3, T2, T1\n"
       "Best at or below: 4600",
       12},
      {PetChoice::kFullyExperimented, 9,
       "Level 12\nBest at this level: 4574.5\nT1, T2, T3, T2, T1\n"
       "Best at or below: 4600",
       9},
      {PetChoice::kPlanned, 3,
       "Level 12\nBest at this level: 4574.5\nT1, T2, T3, T2, T1\n"
       "Plan: Physique 1, Mental 1\nBest at or below: 4600",
       3},
  };
  for (const auto& c : cases) {
    FinderSearch search;
    search.inputs = FinderInputsOf(StateWith(3), c.pet);
    search.options.pet = c.pet;
    search.options.min_level = c.min_level;
    search.options.max_level = 40;
    LevelBest best;
    best.level = 12;
    best.exact.indices = {1, 2, 3, 2, 1};
    // Scores are whole numbers in units of a hundred-millionth: 457'450'000'000 / 100'000'000 =
    // 4574.5, and 460'000'000'000 gives 4600.
    best.exact.score = 457'450'000'000;
    // The order lists one stat group for each point spent: 0 is Physique and 2 is Mental, so this
    // is one point in each.
    best.exact.plan_order = {0, 2};
    best.at_or_below.score = 460'000'000'000;
    FinderResult result;
    result.per_level = {best};
    search.result = result;
    const LevelChartData chart = LevelChartOf(search);
    ASSERT_EQ(chart.points.size(), 1u);
    EXPECT_EQ(chart.points[0].tip, c.tip);
    EXPECT_DOUBLE_EQ(chart.points[0].exact, 4574.5);
    EXPECT_DOUBLE_EQ(chart.points[0].at_or_below, 4600.0);
    EXPECT_EQ(chart.low, c.low);
    EXPECT_EQ(chart.high, 40);
    EXPECT_EQ(chart.value_title, "Health");
    EXPECT_EQ(chart.level_title, "Creature level");
    EXPECT_EQ(chart.cap_caption, "Cap 40");
  }
  // Nothing found per level: nothing to chart.
  FinderSearch empty;
  // Two ways of having nothing to draw: a result with no levels, and a search with no result at
  // all. The second must be noticed before the result is read.
  empty.result = FinderResult();
  EXPECT_TRUE(LevelChartOf(empty).points.empty());
  EXPECT_TRUE(LevelChartOf(FinderSearch()).points.empty());
}

// ---- What the window says before and after a search -----------------------

TEST(FinderTexts, CountsAreGroupedByThousands) {
  // The last row is the largest value 64 bits hold, so the grouping must not pass through a signed
  // or floating type. The row before it is what 300 templates give when each is used once.
  const struct {
    std::uint64_t count;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {6720, "6,720"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {2349940507200, "2,349,940,507,200"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupedCount(c.count), c.text);
  // The message counts the library's combinations, grouped.
  AppState state = StateWith(12);
  FinderSearch search;
  search.options = FinderOptionsOf(state);
  search.inputs = FinderInputsOf(state, PetChoice::kAsItComes);
  FinderResult result;
  result.complete = true;
  // Set apart from the real count to show which one the message uses: 12 * 11 * 10 * 9 * 8 =
  // 95,040.
  result.evaluated = 12345;
  search.result = result;
  EXPECT_EQ(FinderWindowTexts(search, state, SearchActivity::kIdle, "").message,
            "All 95,040 combinations searched.");
}

// The range includes both ends, so 50 to 50 is one level and is searched; 51 to 50 is refused.
// With no lowest level there is nothing to compare.
TEST(FinderTexts, ALowestLevelAboveTheHighestIsNotSearched) {
  const struct {
    int max_level;
    std::optional<int> min_level;
    const char* refusal;
  } cases[] = {
      {50, std::nullopt, ""},
      {50, 10, ""},
      {50, 50, ""},
      {50, 51,
       "Not searched: the lowest level, 51, is above the highest, 50. Lower "
       "the lowest level or raise the highest."},
      {-3, 2,
       "Not searched: the lowest level, 2, is above the highest, -3. Lower "
       "the lowest level or raise the highest."},
  };
  for (const auto& c : cases) {
    FinderChoices choices;
    choices.max_level = c.max_level;
    choices.min_level = c.min_level;
    EXPECT_EQ(LevelRangeRefusal(choices), c.refusal) << c.max_level;
  }
}

// The cap's note says how the cap compares, and its examples hold: each is
// rounded as the level the cap compares is (LevelAtIndex).
TEST(FinderTexts, TheCapNoteSaysTheCapIsOnTheRoundedLevel) {
  EXPECT_EQ(CapNote(50),
            "Highest level 50 (rounded level):\n50.43 counts as 50, 50.51 as "
            "51.");
  EXPECT_EQ(CapNote(-5),
            "Highest level -5 (rounded level):\n-4.57 counts as -5, -4.49 as "
            "-4.");
  // The examples lie 0.43 and 0.51 above the cap in the notes checked above, also for a negative
  // cap: -5 + 0.43 = -4.57. The caps around zero are here because the sign changes between them:
  // for -1 the second example has to count as 0.
  for (int cap : {-5, -1, 0, 1, 7, 50, 9999}) {
    const std::string note = CapNote(cap);
    const std::size_t line = note.find('\n');
    ASSERT_NE(line, std::string::npos);
    // "X counts as A, Y as B."
    const std::string examples = note.substr(line + 1);
    const std::size_t counts = examples.find(" counts as ");
    const std::size_t comma = examples.find(", ");
    // The search starts at the comma because " counts as " contains " as " too and would be found
    // first.
    const std::size_t as = examples.find(" as ", comma);
    const double first = std::stod(examples.substr(0, counts));
    // The 11 is the length of " counts as ", and the 4 further down that of " as ". The conversion
    // to a whole number stops by itself at the comma or full stop that follows.
    const int first_level = std::stoi(examples.substr(counts + 11));
    const double second = std::stod(examples.substr(comma + 2, as - comma - 2));
    const int second_level = std::stoi(examples.substr(as + 4));
    EXPECT_EQ(RoundToDecimals(first, 0), first_level) << note;
    EXPECT_EQ(RoundToDecimals(second, 0), second_level) << note;
    EXPECT_EQ(first_level, cap) << note;
    EXPECT_EQ(second_level, cap + 1) << note;
  }
}

TEST(FinderTexts, TheObjectiveOnTheChartAndInPlaceOfTheWeights) {
  FinderOptions options;
  options.objective.weights.fill(0);
  options.objective.weights[static_cast<std::size_t>(PetFigure::kArmor)] =
      kWeightScale;
  // The title is a figure's name when that figure alone has a weight, and that weight is exactly
  // one. Twice the weight would scale the numbers on the axis, so they would no longer be the
  // Armor the title promised.
  EXPECT_EQ(ObjectiveTitle(options), "Armor");
  options.objective.weights[static_cast<std::size_t>(PetFigure::kArmor)] =
      2 * kWeightScale;
  EXPECT_EQ(ObjectiveTitle(options), "Weighted score");
  options.objective.weights[static_cast<std::size_t>(PetFigure::kArmor)] =
      kWeightScale;
  // The smallest weight there is, a millionth, already makes it a weighted score: the test is for
  // zero, not for small.
  options.objective.weights[static_cast<std::size_t>(PetFigure::kHealth)] = 1;
  EXPECT_EQ(ObjectiveTitle(options), "Weighted score");
  EXPECT_EQ(SingleFigureLine(PetFigure::kRegen),
            "Ranks the pets by Regen alone.");
}

TEST(FinderTexts, ProgressWithTheTimeLeft) {
  // The time left is elapsed * (1 - share) / share, as if the rest went at the same pace: 0.1
  // after 20 s leaves 180 s, or 3 min. At 0.5 after 2 s the 2 s left are raised to 10. At 0.02
  // after 73.5 s it is 3601.5 s, a full hour, and no zero minutes are added. No estimate is given
  // very early, at a very small share, or at the end.
  const struct {
    double share;
    double elapsed;
    std::optional<std::string> left;
  } cases[] = {
      // Too early to tell.
      {0.5, 1.0, std::nullopt},
      {0.005, 30.0, std::nullopt},
      {0.0, 30.0, std::nullopt},
      {1.0, 30.0, std::nullopt},
      // Seconds by tens, at least ten.
      {0.5, 2.0, "about 10 s left"},
      {0.5, 24.0, "about 20 s left"},
      {0.25, 10.0, "about 30 s left"},
      // Minutes, then hours and minutes.
      {0.1, 20.0, "about 3 min left"},
      {0.43, 60.0, "about 1 min left"},
      {0.01, 60.0, "about 1 h 39 min left"},
      {0.02, 73.5, "about 1 h left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeLeftText(c.share, c.elapsed), c.left)
        << c.share << " " << c.elapsed;
  }
  // The step is turned back into a share for the time left: 100 is 0.1, so after 20 s about 3
  // minutes remain. After 1 s there is no estimate yet, and at 1000 nothing is left to estimate.
  EXPECT_EQ(ProgressText(LevelsPass::kNone, 0, 0), "Ten best: 0 %");
  EXPECT_EQ(ProgressText(LevelsPass::kNone, 437, 1), "Ten best: 43 %");
  EXPECT_EQ(ProgressText(LevelsPass::kNone, 100, 20),
            "Ten best: 10 %, about 3 min left");
  EXPECT_EQ(ProgressText(LevelsPass::kSearching, 500, 24),
            "Best per level: 50 %, about 20 s left");
  EXPECT_EQ(ProgressText(LevelsPass::kSearching, 1000, 24),
            "Best per level: 100 %");
}

TEST(FinderTexts, TheResultSentAndItsTemplates) {
  EXPECT_EQ(SentLine({SentFrom::Table::kTop, 3}, false),
            "Sent result 3 to the slots.");
  // For the table of levels the number is the creature level, not the row; for the top table it is
  // the rank counted from 1.
  EXPECT_EQ(SentLine({SentFrom::Table::kLevels, 42}, false),
            "Sent the best at level 42 to the slots.");
  EXPECT_EQ(SentLine({SentFrom::Table::kTop, 1}, true),
            "Sent result 1 to the slots; the simulator shows its plan.");

  AppState state = StateWith(3);
  state.library.At(2).name = "Caf\xe9";
  FinderSearch search;
  search.inputs = FinderInputsOf(state, PetChoice::kPlanned);
  search.options.pet = PetChoice::kPlanned;
  FinderEntry entry;
  entry.indices = {1, 2, 3, 2, 1};
  // A group is repeated once for each point spent on it, so two zeros and a 2 become "Physique 2,
  // Mental 1".
  entry.plan_order = {0, 0, 2};
  EXPECT_EQ(EntryTemplatesLine(search, entry),
            "Templates: T1, Caf\xe9, T3, Caf\xe9, T1");
  EXPECT_EQ(EntryPlanLine(search, entry), "Plan: Physique 2, Mental 1");
  // The entry keeps its plan order, yet the line is empty: whether a plan is shown depends on the
  // pet in the options, not on whether the order holds anything.
  search.options.pet = PetChoice::kFullyExperimented;
  EXPECT_EQ(EntryPlanLine(search, entry), "");
}

}  // namespace
}  // namespace crelix
