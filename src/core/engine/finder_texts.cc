/*
 * Turns the library state and a search's outcome into the options, captions, table rows and chart
 * points that the best-pet window shows. FinderOptionsOf and FinderInputsOf read the shared state
 * into a search's options and a snapshot of what it depends on; SearchInTwoPasses runs the search
 * and hands over its results. The text functions then read the FinderSearch holding all three.
 * They take names and settings from that snapshot, so a shown result stays as it was found, and
 * compare it with the current state to tell when the result is out of date.
 */
#include "core/engine/finder_texts.h"

#include <algorithm>
#include <cmath>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/combination.h"
#include "core/engine/filtered_search.h"
#include "core/engine/planner.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

// Indexed by the value of PetChoice in PetChoiceCaption, so the order here must follow the
// enumerators.
constexpr std::array<const char*, kPetChoiceCount> kPetChoiceCaptions = {
    "As it comes", "Fully experimented", "With my experimentation points"};

// Library indices start at 1 while the vector starts at 0: index 1 reads element 0. The reference
// points into the search's own snapshot and lasts as long as that does.
const std::string& TemplateName(const FinderSearch& search, int index) {
  return search.inputs.templates[AsIndex(index - 1)].name;
}

bool Planned(const FinderSearch& search) {
  return search.options.pet == PetChoice::kPlanned;
}

// Both operands become doubles before the division, so the chart's value keeps its fraction.
double ScoreValue(std::int64_t score) {
  return static_cast<double>(score) / static_cast<double>(kScoreScale);
}

// The search's lines when it has found something: what it was asked, whether
// it still holds, and how far it came.
void AddResultLines(const FinderSearch& search, const AppState& state,
                    SearchActivity activity,
                    const std::optional<std::vector<int>>& filter_shown,
                    std::vector<std::string>& lines) {
  // Needs a search that has a result; FinderWindowTexts checks this before calling.
  const FinderResult& result = *search.result;
  if (Planned(search) && search.options.exp_points <= 0) {
    lines.emplace_back(
        "No experimentation points to plan (they are set in Options): each "
        "pet is as it comes.");
  }
  // The current inputs are built for the pet the search was made with, not the one chosen now. The
  // filter is passed on only when the search itself was limited by it, so a search over all
  // templates doesn't go stale when the filter changes.
  const FinderInputs now =
      FinderInputsOf(state, search.options.pet,
                     search.inputs.shown ? filter_shown : std::nullopt);
  // One reason at most is given, the narrower causes first. For pets other than the planned one
  // both sides are unset, so changed points don't count here.
  if (search.inputs.exp_points != now.exp_points) {
    lines.emplace_back(
        "Out of date: the experimentation points have changed in Options "
        "since this search.");
  } else if (search.inputs.shown != now.shown &&
             search.inputs.templates == now.templates) {
    // Reached only with the same templates on both sides, since lists of library indices can be
    // compared meaningfully only within one library. If the library changed as well, the general
    // line below is used.
    lines.emplace_back(
        now.shown ? "Out of date: the filter shows other templates since "
                    "this search."
                  : "Out of date: the filter was switched off since this "
                    "search.");
  } else if (search.inputs != now) {
    lines.emplace_back(
        "Out of date: the library or the level equations have changed since "
        "this search.");
  }
  if (!result.message.empty()) lines.push_back(result.message);
  const std::size_t searched = search.inputs.shown
                                   ? search.inputs.shown->size()
                                   : search.inputs.templates.size();
  if (search.inputs.shown) {
    lines.push_back(
        SearchedAmongLine(searched, search.inputs.templates.size()));
  }
  // How many pets a run computed depends on how its threads shared the
  // work, so only the library's own count is told.
  if (result.complete) {
    // Counts over the templates searched, not the whole library: with 6 of 500 shown and each used
    // once, the line tells 720.
    const std::uint64_t count =
        CombinationCount(searched, search.options.templates_used_once);
    lines.push_back("All " + GroupedCount(count) + " combinations searched.");
  }
  const bool cancelling = activity == SearchActivity::kCancelling;
  // A result is already present here, so cancelling concerns the second pass; cancelling the first
  // is told by FinderWindowTexts.
  if (search.levels == LevelsPass::kSearching) {
    lines.emplace_back(cancelling
                           ? "Cancelling the search of the best per level..."
                           : "Searching the best per level...");
  } else if (search.levels == LevelsPass::kCancelled) {
    lines.emplace_back(
        "The search of the best per level was cancelled: it shows the best "
        "found so far.");
  }
}

// The separator goes before every part but the first, so an empty list gives an empty text and a
// single part stands alone.
std::string Joined(const std::vector<std::string>& parts,
                   std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

// Returns copies in slot order, which lets the row builders move the strings out without touching
// the search's templates.
std::vector<std::string> Names(const FinderSearch& search,
                               const FinderEntry& entry) {
  std::vector<std::string> names;
  for (int index : entry.indices) names.push_back(TemplateName(search, index));
  return names;
}

}  // namespace

const char* PetChoiceCaption(PetChoice pet) {
  return kPetChoiceCaptions[AsIndex(static_cast<int>(pet))];
}

std::string WeightRefusal(PetFigure figure, std::string_view typed) {
  return std::string("The weight of ") + PetFigureCaption(figure) + ", \"" +
         std::string(typed) +
         "\", is not a number with at most six decimals between -1000 and "
         "1000.";
}

// The causes named are the fields of FinderInputs, which ResultUpToDate compares; a field added
// there belongs in this text too.
std::string NotSentRefusal() {
  return "Not sent: what this search went by (the library, the level "
         "equations, the experimentation points or the templates the filter "
         "shows) has changed since. Search again first.";
}

std::string LevelRangeRefusal(const FinderChoices& choices) {
  // Equal bounds are accepted, as they still leave one level to search; an unset lowest level is
  // no limit.
  if (!choices.min_level || *choices.min_level <= choices.max_level) return {};
  return "Not searched: the lowest level, " +
         std::to_string(*choices.min_level) + ", is above the highest, " +
         std::to_string(choices.max_level) +
         ". Lower the lowest level or raise the highest.";
}

std::string CapNote(int max_level) {
  // Two levels just beside the cap, one each side of the rounding's edge.
  const std::int64_t hundredths = std::int64_t{max_level} * 100;
  const std::string cap = std::to_string(max_level);
  // For a cap of 50 the hundredths are 5000, so the examples are made from 5043 and 5051, one
  // rounding down to 50 and the other up to 51.
  return "Highest level " + cap + " (rounded level):\n" +
         HundredthsText(hundredths + 43) + " counts as " + cap + ", " +
         HundredthsText(hundredths + 51) + " as " +
         std::to_string(max_level + 1) + ".";
}

std::string SingleFigureLine(PetFigure figure) {
  return std::string("Ranks the pets by ") + PetFigureCaption(figure) +
         " alone.";
}

// A figure's caption is used only when it is the sole nonzero weight and stands at exactly
// kWeightScale. One figure with another weight, a negative one for instance, ranks by a scaled
// value and so is titled "Weighted score".
std::string ObjectiveTitle(const FinderOptions& options) {
  std::optional<PetFigure> single;
  int weighted = 0;
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const std::int64_t weight = options.objective.weights[AsIndex(figure)];
    if (weight == 0) continue;
    ++weighted;
    // May be set several times or beside other weights; the count checked after the loop decides
    // whether it is used.
    if (weight == kWeightScale) single = static_cast<PetFigure>(figure);
  }
  if (weighted == 1 && single) return PetFigureCaption(*single);
  return "Weighted score";
}

std::string GroupedCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma comes wherever the digits left are a multiple of three: 1234567 gets one before the
    // 2 (six left) and one before the 5 (three left). The test on i keeps 123456 from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// Copies what the search needs out of the state, so later changes to the choices don't reach a
// search already made. Options not set here, such as enumerate_below, keep their defaults.
FinderOptions FinderOptionsOf(const AppState& state) {
  static_assert(FinderChoices::kFigureCount == kPetFigureCount,
                "the kept choices have a weight for every figure");
  const FinderChoices& choices = state.finder_choices;
  FinderOptions options;
  options.objective.weights = choices.weights;
  options.equation = CapEquationOf(choices, state.settings_flags);
  options.max_level = choices.max_level;
  options.min_level = choices.min_level;
  options.pet = choices.pet;
  options.exp_points = state.exp_points;
  options.templates_used_once = choices.templates_used_once;
  // The choice is the opposite of the option: asking for correct level predictions means pets of
  // unsure quality are left out.
  options.allow_unsure_quality = !choices.level_prediction_correct;
  options.top = kFinderShownResults;
  options.per_level = true;
  options.flags = state.settings_flags;
  options.threads = kFinderWorkerThreads;
  return options;
}

// Builds the snapshot both when a search is made and when it is checked later. The two must come
// from this one function for their comparison to mean anything.
FinderInputs FinderInputsOf(const AppState& state, PetChoice pet,
                            const std::optional<std::vector<int>>& shown) {
  FinderInputs inputs;
  inputs.shown = shown;
  inputs.templates = LibraryTemplates(state.library);
  for (int e = 0; e < kLevelEquationCount; ++e) {
    // Relies on the equations' flags standing side by side from kFlagOld on, in the order of the
    // equations.
    inputs.equations[AsIndex(e)] = state.settings_flags[AsIndex(kFlagOld + e)];
  }
  // Left unset for the other pets, so that a change of points doesn't make their results out of
  // date.
  if (pet == PetChoice::kPlanned) inputs.exp_points = state.exp_points;
  return inputs;
}

// Multiplies the choices slot by slot, so the same templates in other slots count as another
// combination. Six templates give 6 * 5 * 4 * 3 * 2 = 720 used once and 6^5 = 7,776 with repeats.
// The product fits 64 bits up to 7,100 templates.
std::uint64_t CombinationCount(std::size_t templates, bool used_once) {
  const auto n = static_cast<std::uint64_t>(templates);
  std::uint64_t count = 1;
  for (std::uint64_t slot = 0; slot < kSlotCount; ++slot) {
    // Keeps the unsigned n - slot from wrapping round. With three templates the factor for slot 3
    // is already 0, and slot 4 returns here.
    if (used_once && n < slot) return 0;
    count *= used_once ? n - slot : n;
  }
  return count;
}

// Calls `top_found` exactly once, between the passes and on the same thread, so the second pass
// waits until it returns. An empty return means that no second pass was run; a returned result may
// itself be incomplete if it was cancelled.
std::optional<FinderResult> SearchInTwoPasses(
    const std::vector<DnaTemplate>& templates, const FinderOptions& options,
    const std::atomic<bool>* cancel, const FinderProgress& progress,
    const TopFound& top_found, const std::optional<std::vector<int>>& shown) {
  // Both passes go through this one choice of scope, so they search the same templates and share
  // the cancel flag.
  const auto search = [&](const FinderOptions& pass) {
    return shown ? FindBestPetsAmong(templates, *shown, pass, cancel, progress)
                 : FindBestPets(templates, pass, cancel, progress);
  };
  FinderOptions top_options = options;
  top_options.per_level = false;
  const FinderResult top = search(top_options);
  // A cancelled first pass must not start the longer second one, and with no pet found there is no
  // best per level to look for.
  const bool levels_follow = top.complete && !top.top.empty();
  top_found(top, levels_follow);
  if (!levels_follow) return std::nullopt;
  FinderOptions level_options = options;
  level_options.per_level = true;
  return search(level_options);
}

// False without a result. Compares the templates themselves, not just their number, so an edited
// template also makes the result out of date. The filter is passed on by the same rule as in
// AddResultLines, which keeps the caption and the message in agreement.
bool ResultUpToDate(const FinderSearch& search, const AppState& state,
                    const std::optional<std::vector<int>>& filter_shown) {
  return search.result &&
         search.inputs ==
             FinderInputsOf(state, search.options.pet,
                            search.inputs.shown ? filter_shown : std::nullopt);
}

std::string SearchedAmongLine(std::size_t searched, std::size_t total) {
  return "Searched " + std::to_string(searched) + " of " +
         std::to_string(total) + " templates: those the filter shows.";
}

std::string ScopeFallBackLine() {
  return "The filter is off: the search is over all templates again.";
}

// Rounds to the nearest step: a share of 0.4567 is step 457 of 1000. Shares outside 0 to 1 are
// held at the ends.
int ProgressStep(double share) {
  return static_cast<int>(
      std::lround(std::clamp(share, 0.0, 1.0) * kFinderProgressSteps));
}

FinderTexts FinderWindowTexts(
    const FinderSearch& search, const AppState& state, SearchActivity activity,
    std::string_view refusal,
    const std::optional<std::vector<int>>& filter_shown) {
  // The refusal goes first, then the search's own lines. With no result, no refusal and no worker
  // running, the message and the results caption stay empty.
  std::vector<std::string> lines;
  if (!refusal.empty()) lines.emplace_back(refusal);
  FinderTexts texts;
  if (search.result) {
    AddResultLines(search, state, activity, filter_shown, lines);
    texts.results_caption = search.result->complete
                                ? "The ten best"
                                : "The best found so far (not complete)";
    if (!ResultUpToDate(search, state, filter_shown))
      texts.results_caption += ", out of date";
  } else if (activity != SearchActivity::kIdle) {
    lines.emplace_back(activity == SearchActivity::kCancelling
                           ? "Cancelling the search..."
                           : "Searching the ten best...");
  }
  texts.message = Joined(lines, "\n");
  texts.levels_caption = "Best per level";
  if (search.levels == LevelsPass::kSearching) {
    texts.levels_caption += " (searching)";
  } else if (search.levels == LevelsPass::kCancelled) {
    texts.levels_caption += " (not complete)";
  }
  return texts;
}

std::optional<std::string> TimeLeftText(double share, double elapsed_seconds) {
  // Too early, the pace says little: the first seconds and the first
  // hundredth of the work are spent on setting up.
  constexpr double kFirstSeconds = 2.0;
  constexpr double kFirstShare = 0.01;
  // The negated comparisons also turn away a share or time that is not a number, which a plain
  // "less than" would let through. They keep the division below from a share of 0 too.
  if (!(share >= kFirstShare) || share >= 1.0 ||
      !(elapsed_seconds >= kFirstSeconds)) {
    return std::nullopt;
  }
  // Assumes the rest goes at the average pace so far: 30 s for a share of 0.25 leaves 30 * 0.75 /
  // 0.25 = 90 s, told as "about 2 min left".
  const double left = elapsed_seconds * (1.0 - share) / share;
  if (left < 60) {
    // Ten seconds at a time: a finer count only flickers.
    const long tens = std::max(1L, std::lround(left / 10));
    // At least 10 s is told, even with 4 s left, and 58 s becomes "about 60 s left".
    return "about " + std::to_string(tens * 10) + " s left";
  }
  const long minutes = std::lround(left / 60);
  if (minutes < 60) return "about " + std::to_string(minutes) + " min left";
  // Works from the rounded minutes, so the rest stays below 60. Exactly 120 minutes reads "about 2
  // h left", without a "0 min".
  const long hours = minutes / 60;
  const long rest = minutes % 60;
  return "about " + std::to_string(hours) + " h" +
         (rest > 0 ? " " + std::to_string(rest) + " min" : std::string()) +
         " left";
}

std::string ProgressText(LevelsPass levels, int step, double elapsed_seconds) {
  const int clamped = std::clamp(step, 0, kFinderProgressSteps);
  std::string text =
      levels == LevelsPass::kSearching ? "Best per level: " : "Ten best: ";
  // Whole-number division rounds down, so step 999 still reads 99 % and 100 % appears only at the
  // last step.
  text += std::to_string(clamped * 100 / kFinderProgressSteps) + " %";
  const std::optional<std::string> left = TimeLeftText(
      static_cast<double>(clamped) / kFinderProgressSteps, elapsed_seconds);
  if (left) text += ", " + *left;
  return text;
}

std::string SearchProgressLine(LevelsPass levels, int step,
                               SearchActivity activity) {
  if (activity == SearchActivity::kCancelling) {
    return "Cancelling the best pet search...";
  }
  // The step is used as it stands, without the clamp of ProgressText, so it should come from
  // ProgressStep or lie in the same range.
  const std::string percent =
      std::to_string(step * 100 / kFinderProgressSteps) + " %";
  return levels == LevelsPass::kSearching
             ? "Finding the best pet per level: " + percent
             : "Finding the best pet: " + percent;
}

std::string SearchEndLine(bool complete) {
  return complete ? "Best pet search done: Find Pet shows the results."
                  : "Best pet search cancelled: Find Pet shows the best "
                    "found so far.";
}

// The order must match the cells TopRows fills in and the kTop column constants in the header; a
// column moved in one place has to move in all.
std::vector<std::string> TopHeaders() {
  std::vector<std::string> headers = {"#", "Value", "Plan",
                                      "Level (counts as)"};
  for (std::string_view name : kCategoryNames) headers.emplace_back(name);
  // Stops before the level's row, which has its own column further left. TopRows uses the same
  // bound, so headers and cells stay equal in number.
  for (int row = 0; row < kRowLevel; ++row) {
    std::string caption = kPetRowCaptions[AsIndex(row)];
    caption.pop_back();  // the colon
    headers.push_back(caption);
  }
  return headers;
}

std::vector<std::string> LevelHeaders() {
  std::vector<std::string> headers = {"Level", "Best at this level",
                                      "Best at or below"};
  for (std::string_view name : kCategoryNames) headers.emplace_back(name);
  return headers;
}

std::vector<ResultRow> TopRows(const FinderSearch& search) {
  std::vector<ResultRow> rows;
  if (!search.result) return rows;
  const std::vector<FinderEntry>& top = search.result->top;
  for (std::size_t rank = 0; rank < top.size(); ++rank) {
    const FinderEntry& entry = top[rank];
    const PetPanelTexts texts = EntryPanelTexts(search, entry);
    ResultRow row;
    row.entry = entry;
    // For pets without a plan the cell is filled with an empty text rather than left out, or the
    // later cells would shift one column.
    row.cells = {
        std::to_string(rank + 1), ScoreText(entry.score),
        Planned(search) ? PlanOrderText(entry.plan_order) : std::string(),
        LevelCellText(entry)};
    for (std::string& name : Names(search, entry)) {
      row.cells.push_back(std::move(name));
    }
    for (int attribute = 0; attribute < kRowLevel; ++attribute) {
      row.cells.push_back(texts.attributes[AsIndex(attribute)]);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Cells follow the order of LevelHeaders. The names and the entry behind a click belong to the
// best at exactly this level; the best at or below it gives its score alone.
std::vector<ResultRow> LevelRows(const FinderSearch& search) {
  std::vector<ResultRow> rows;
  if (!search.result) return rows;
  for (const LevelBest& best : search.result->per_level) {
    ResultRow row;
    row.entry = best.exact;
    row.cells = {std::to_string(best.level), ScoreText(best.exact.score),
                 ScoreText(best.at_or_below.score)};
    for (std::string& name : Names(search, best.exact)) {
      row.cells.push_back(std::move(name));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

LevelChartData LevelChartOf(const FinderSearch& search) {
  LevelChartData chart;
  // Without levels the default chart is returned, its titles empty too, which also protects the
  // call of front() below.
  if (!search.result || search.result->per_level.empty()) return chart;
  const std::vector<LevelBest>& levels = search.result->per_level;
  for (const LevelBest& best : levels) {
    std::string plan;
    if (Planned(search))
      plan = "\nPlan: " + PlanOrderText(best.exact.plan_order);
    chart.points.push_back(
        {best.level, ScoreValue(best.exact.score),
         ScoreValue(best.at_or_below.score),
         "Level " + std::to_string(best.level) +
             "\nBest at this level: " + ScoreText(best.exact.score) + "\n" +
             Joined(Names(search, best.exact), ", ") + plan +
             "\nBest at or below: " + ScoreText(best.at_or_below.score)});
  }
  // The levels come in rising order, so the first is the lowest reached. With no lowest level
  // chosen, levels from 12 on and a cap of 50, the axis runs from 12 to 50, even if no pet reaches
  // 50.
  chart.low = search.options.min_level.value_or(levels.front().level);
  chart.high = search.options.max_level;
  chart.value_title = ObjectiveTitle(search.options);
  chart.level_title = "Creature level";
  chart.cap_caption = "Cap " + std::to_string(search.options.max_level);
  return chart;
}

std::string LevelCellText(const FinderEntry& entry) {
  return FormatSingle(entry.level) + " (" + FormatSingle(entry.rounded_level) +
         ")";
}

// Works from the templates, pet choice and flags kept with the search, not from the current state,
// so the panel agrees with the scores in the table even when the result is out of date.
PetPanelTexts EntryPanelTexts(const FinderSearch& search,
                              const FinderEntry& entry) {
  return CombinationPanelTexts(search.inputs.templates, entry.indices,
                               search.options.pet, search.options.flags,
                               entry.plan_order);
}

std::string EntryTemplatesLine(const FinderSearch& search,
                               const FinderEntry& entry) {
  return "Templates: " + Joined(Names(search, entry), ", ");
}

std::string EntryPlanLine(const FinderSearch& search,
                          const FinderEntry& entry) {
  return Planned(search) ? "Plan: " + PlanOrderText(entry.plan_order)
                         : std::string();
}

// The number is read as a rank or a level depending on the table. The full stop is added last, so
// the remark on the plan can join the same sentence.
std::string SentLine(const SentFrom& from, bool plan_opened) {
  std::string line =
      from.table == SentFrom::Table::kTop
          ? "Sent result " + std::to_string(from.number)
          : "Sent the best at level " + std::to_string(from.number);
  line += " to the slots";
  if (plan_opened) line += "; the simulator shows its plan";
  return line + ".";
}

}  // namespace crelix
