#pragma once

// What the "Find Best Pet" window searches for and what it says, from the
// shared choices and from what a search found. Plain C++ with no Qt, like
// the simulator's plan texts: every text and every count is worked out and
// tested without a window; the window runs the search and puts the texts
// into its controls.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/finder.h"
#include "core/engine/objective.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/pet_values.h"
#include "core/engine/plan_texts.h"

namespace crelix {

// The window shows the ten best, found by two workers whatever the machine
// has, so that the user-interface thread keeps a core of its own on a
// two-core machine.
inline constexpr int kFinderShownResults = 10;
inline constexpr int kFinderWorkerThreads = 2;

// The pet choice box's entries, in the order of PetChoice.
inline constexpr int kPetChoiceCount = 3;
const char* PetChoiceCaption(PetChoice pet);

// Why a weight typed for `figure` was not taken; `typed` is the typed text
// in UTF-8, and so is the line.
std::string WeightRefusal(PetFigure figure, std::string_view typed);

// "Send to slots" on a result that no longer holds.
std::string NotSentRefusal();

// Why "Find" does not search the level range chosen: a lowest level above
// the highest leaves nothing to search. Empty when the range holds levels.
std::string LevelRangeRefusal(const FinderChoices& choices);

// Beside the cap: the cap compares the level rounded to a whole number,
// half to even ("Highest level 50 (rounded level):" and on a second line
// "50.43 counts as 50, 50.51 as 51."), so a pet shown at 50.43 is under a
// cap of 50.
std::string CapNote(int max_level);

// Where the weights table stands when one figure is maximised: that figure
// alone ranks the pets.
std::string SingleFigureLine(PetFigure figure);

// The objective the search ranks by, as the chart's value axis names it: the
// figure's caption, or "Weighted score".
std::string ObjectiveTitle(const FinderOptions& options);

// A count with a comma between each group of three digits, whatever the
// machine's locale, as every number the program shows is written with a
// point for its decimals whatever the locale: "2,349,940,507,200".
std::string GroupedCount(std::uint64_t count);

// The search's options from the shared choices, the Options' flags and
// experimentation points: the window's ten best and the best per level, the
// cap's equation by the rule the simulator's plan follows (CapEquationOf).
FinderOptions FinderOptionsOf(const AppState& state);

// Everything a shown result depends on outside the window: when any of it
// changes (the library, the level equations Options show, and for the
// planned pet the experimentation points), the result is out of date and
// is not sent to the slots.
struct FinderInputs {
  std::vector<DnaTemplate> templates;
  // Old, New1, New2 as Options show them: the texts of a result follow them.
  std::array<bool, kLevelEquationCount> equations{};
  // The experimentation points the planned pet is made with; unset for the
  // other pets, which no points change.
  std::optional<int> exp_points;
  // The library indices searched, in library order, when only the templates
  // the filter shows were searched; unset for all templates, which no
  // filter changes.
  std::optional<std::vector<int>> shown;

  bool operator==(const FinderInputs&) const = default;
};
FinderInputs FinderInputsOf(
    const AppState& state, PetChoice pet,
    const std::optional<std::vector<int>>& shown = std::nullopt);

// The combinations a search of `templates` templates chooses from: five
// slots, each template at most once or as often as wanted.
std::uint64_t CombinationCount(std::size_t templates, bool used_once);

// The window's search, in two passes: the ten best come in a fraction of
// the time the best per level takes, so they are searched first and handed
// to `top_found` with whether the best per level follows (only when they
// are complete and not empty); then the best per level, returned. Runs on
// the caller's thread, `cancel` and `progress` as FindBestPets'; the
// progress runs from 0 to 1 in each pass. With `shown`, only the templates
// at those library indices are searched (FindBestPetsAmong).
using TopFound =
    std::function<void(const FinderResult& top, bool levels_follow)>;
std::optional<FinderResult> SearchInTwoPasses(
    const std::vector<DnaTemplate>& templates, const FinderOptions& options,
    const std::atomic<bool>* cancel, const FinderProgress& progress,
    const TopFound& top_found,
    const std::optional<std::vector<int>>& shown = std::nullopt);

// How far the search of the best per level has come.
enum class LevelsPass { kNone, kSearching, kComplete, kCancelled };

// A search the window made: what it was given and what it has found so far.
struct FinderSearch {
  FinderInputs inputs;  // the templates searched, among the rest
  FinderOptions options;
  // The ten best, then the best per level as the second pass brings it.
  std::optional<FinderResult> result;
  LevelsPass levels = LevelsPass::kNone;
};

// A search's result holds for the library and the Options as they are now,
// and one over the templates the filter showed for what it shows now
// (`filter_shown`: the library indices it shows, unset while it is off).
bool ResultUpToDate(
    const FinderSearch& search, const AppState& state,
    const std::optional<std::vector<int>>& filter_shown = std::nullopt);

// The progress bar's steps, and the step a share of the search done (0 to 1)
// stands at.
inline constexpr int kFinderProgressSteps = 1000;
int ProgressStep(double share);

// Whether a worker is on the window's search, and whether it was asked to
// stop.
enum class SearchActivity { kIdle, kSearching, kCancelling };

struct FinderTexts {
  // The lines beside "Send to slots", in UTF-8: the refusal may hold what
  // the user typed, every other line is ASCII.
  std::string message;
  std::string results_caption;  // above the ten best
  std::string levels_caption;   // above the best per level
};

// The window's captions and message for `search`, with `refusal` (a line
// said once, until the next action) first; `filter_shown` as for
// ResultUpToDate.
FinderTexts FinderWindowTexts(
    const FinderSearch& search, const AppState& state, SearchActivity activity,
    std::string_view refusal,
    const std::optional<std::vector<int>>& filter_shown = std::nullopt);

// The line of a search over the templates the filter shows: "Searched 37 of
// 500 templates: those the filter shows."
std::string SearchedAmongLine(std::size_t searched, std::size_t total);
// The filter went off while the finder was to search what it shows.
std::string ScopeFallBackLine();

// Beside the progress bar: the share done and, once the pass has run long
// enough to tell, the time it still needs at the pace so far ("Ten best:
// 43 %, about 2 min left"). `elapsed_seconds` counts from the start of the
// pass `levels` names.
std::string ProgressText(LevelsPass levels, int step, double elapsed_seconds);
// The time left of a pass `share` done after `elapsed_seconds`, if it can be
// told yet: "about 40 s left", "about 3 min left", "about 1 h 20 min left".
std::optional<std::string> TimeLeftText(double share, double elapsed_seconds);

// The main window's status line while the window is closed: how far its
// search is (`step` of kFinderProgressSteps), then how it ended.
std::string SearchProgressLine(LevelsPass levels, int step,
                               SearchActivity activity);
std::string SearchEndLine(bool complete);

// ---- The tables ----------------------------------------------------------

// The ten best: rank, value, the plan (shown for the planned pet only), the
// level with the whole level the cap counts it as ("50.43 (50)"), the five
// names, then the pet's attributes but its level: what a crafter reads first
// comes first.
inline constexpr int kTopRankColumn = 0;
inline constexpr int kTopValueColumn = 1;
inline constexpr int kTopPlanColumn = 2;
inline constexpr int kTopLevelColumn = 3;
inline constexpr int kTopFirstNameColumn = 4;
inline constexpr int kTopFirstAttributeColumn =
    kTopFirstNameColumn + kSlotCount;
inline constexpr int kTopColumnCount = kTopFirstAttributeColumn + kRowLevel;

// A level cell of the ten best: the cap's equation's level to two decimals
// and, in brackets, the whole level the cap compares.
std::string LevelCellText(const FinderEntry& entry);

// The best per level: the level, the two bests, the names behind the first.
inline constexpr int kLevelFirstNameColumn = 3;
inline constexpr int kLevelColumnCount = kLevelFirstNameColumn + kSlotCount;

std::vector<std::string> TopHeaders();
std::vector<std::string> LevelHeaders();

// One row of a results table: its cells (template names in Windows-1252,
// every other cell ASCII) and the combination a click on it shows.
struct ResultRow {
  std::vector<std::string> cells;
  FinderEntry entry;
};

// The rows of the ten best and of the best per level that `search` found.
std::vector<ResultRow> TopRows(const FinderSearch& search);
std::vector<ResultRow> LevelRows(const FinderSearch& search);

// One point of the per-level chart: the level's two bests as numbers and
// the point's tip (names in Windows-1252).
struct LevelPoint {
  int level = 0;
  double exact = 0.0;
  double at_or_below = 0.0;
  std::string tip;
};

// The chart of the best per level: its points, over the levels from the
// lowest chosen (else the lowest reached) to the cap, where the chart marks
// the cap; its axes' titles. No points, no range and no titles.
struct LevelChartData {
  std::vector<LevelPoint> points;
  int low = 0;
  int high = 0;
  std::string value_title;  // the objective, ObjectiveTitle
  std::string level_title;  // "Creature level"
  std::string cap_caption;  // beside the cap's mark: "Cap 50"
};
LevelChartData LevelChartOf(const FinderSearch& search);

// The pet panel's texts for a combination the search found.
PetPanelTexts EntryPanelTexts(const FinderSearch& search,
                              const FinderEntry& entry);

// Below the pet panel's figures: its five templates in slot order
// ("Templates: Kaadu Alpha, ...", names in Windows-1252), and for the planned
// pet its plan ("Plan: Physique 2, Mental 1"); empty for the other pets.
std::string EntryTemplatesLine(const FinderSearch& search,
                               const FinderEntry& entry);
std::string EntryPlanLine(const FinderSearch& search, const FinderEntry& entry);

// Where a combination sent to the slots was chosen: a row of the ten best
// (its rank from 1) or a level of the best per level.
struct SentFrom {
  enum class Table { kTop, kLevels } table = Table::kTop;
  int number = 0;  // the rank, or the level
};
// The main window's status line once the combination is in the slots: "Sent
// result 3 to the slots", "Sent the best at level 42 to the slots"; with the
// simulator opened on its plan, that too.
std::string SentLine(const SentFrom& from, bool plan_opened);

}  // namespace crelix
