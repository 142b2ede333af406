#include "core/engine/finder.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/engine/search/enumeration.h"
#include "core/engine/search/lowest_level.h"
#include "core/engine/search/problem.h"
#include "core/engine/search/run.h"

namespace crelix {

namespace {

// The searches the per-level table of a library this small is made by
// visiting every combination instead (for the planned pet, with a plan to
// make for each, a 200th of them).
bool Enumerable(int n, const FinderOptions& options) {
  std::uint64_t combinations = 1;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    combinations *=
        static_cast<std::uint64_t>(options.templates_used_once ? n - slot : n);
    if (combinations > options.enumerate_below) break;
  }
  const std::uint64_t enumerate_below = options.pet == PetChoice::kPlanned
                                            ? options.enumerate_below / 200
                                            : options.enumerate_below;
  return combinations <= enumerate_below;
}

// A search that cannot start: its status and its line.
bool Refused(int n, const FinderOptions& options, FinderResult& result) {
  if (options.objective.IsEmpty()) {
    result.status = FinderStatus::kNoObjective;
    result.message = "Every weight is 0: there is nothing to maximise.";
  } else if (n == 0) {
    result.status = FinderStatus::kEmptyLibrary;
    result.message = "The library holds no templates.";
  } else if (options.templates_used_once && n < kSlotCount) {
    result.status = FinderStatus::kTooFewTemplates;
    result.message =
        "With each template used once, five templates are "
        "needed; the library holds " +
        std::to_string(n) + ".";
  } else {
    return false;
  }
  return true;
}

std::string LevelRangeText(const FinderOptions& options) {
  if (options.min_level) {
    return "from level " + std::to_string(*options.min_level) + " to " +
           std::to_string(options.max_level);
  }
  return "at level " + std::to_string(options.max_level) + " or below";
}

// No combination in the level range: the line names the lowest level any
// combination reaches, whatever the range.
void ExplainEmpty(const std::vector<DnaTemplate>& templates,
                  const FinderOptions& options, const std::atomic<bool>* cancel,
                  FinderResult& result) {
  result.status = FinderStatus::kNoneUnderCap;
  FinderOptions any_level = options;
  any_level.max_level = std::numeric_limits<int>::max();
  any_level.min_level.reset();
  search::Problem unbounded;
  search::BuildProblem(templates, any_level, unbounded);
  result.lowest_reachable_level =
      search::LowestLevelSearch(unbounded).Run(cancel);
  if (search::Cancelled(cancel)) {
    // What it found so far need not be the lowest.
    result.lowest_reachable_level.reset();
    result.message = "No combination has a level " + LevelRangeText(options) +
                     "; the search of the lowest reachable level was "
                     "cancelled.";
  } else if (result.lowest_reachable_level) {
    result.message = "No combination has a level " + LevelRangeText(options) +
                     "; the lowest reachable level is " +
                     std::to_string(*result.lowest_reachable_level) + ".";
  } else {
    result.message =
        "No combination makes a pet whose level prediction is correct "
        "(quality 6 or better).";
  }
}

// The search works with library indices from 0; they count from 1.
void ToLibraryIndices(FinderResult& result) {
  const auto to_library = [](FinderEntry& entry) {
    for (int& index : entry.indices) ++index;
  };
  for (FinderEntry& entry : result.top) to_library(entry);
  for (LevelBest& level : result.per_level) {
    to_library(level.exact);
    to_library(level.at_or_below);
  }
}

}  // namespace

LevelEquation DefaultCapEquation(const SettingsFlags& flags) {
  return LastEnabledEquation(flags).value_or(LevelEquation::kOld);
}

bool RanksBefore(const FinderEntry& a, const FinderEntry& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.level != b.level) return a.level < b.level;
  if (a.indices != b.indices) return a.indices < b.indices;
  const auto points = [](const PlanCounts& counts) {
    int sum = 0;
    for (int count : counts) sum += count;
    return sum;
  };
  if (points(a.plan) != points(b.plan)) return points(a.plan) < points(b.plan);
  return a.plan > b.plan;
}

FinderResult FindBestPets(const std::vector<DnaTemplate>& templates,
                          const FinderOptions& options,
                          const std::atomic<bool>* cancel,
                          const FinderProgress& progress) {
  FinderResult result;
  const int n = static_cast<int>(templates.size());
  if (Refused(n, options, result)) return result;

  // The ten best first, then, when asked for, the best of each level.
  FinderOptions search_options = options;
  search_options.per_level = false;
  search::Problem p;
  search::BuildProblem(templates, search_options, p);
  const int thread_count = std::clamp(options.threads, 1, 64);
  search::LevelBests seen;
  // With the levels to follow, the progress runs from 0 to 1 over both, each
  // level counting as much as the search of the ten best.
  const bool levels_searched = options.per_level && !Enumerable(n, options);
  const double main_share =
      levels_searched
          ? 1.0 / (1.0 + static_cast<double>(search::SearchedRanks(p).size()))
          : 1.0;
  FinderProgress main_progress;
  FinderProgress level_progress;
  if (progress) {
    main_progress = [&](double share) { progress(share * main_share); };
    level_progress = [&](double share) {
      progress(main_share + (1.0 - main_share) * share);
    };
  }
  // A plan of no points is always there, so the K-th best pet as it comes
  // is a score the K-th best planned pet reaches: the search of the planned
  // pet starts from it.
  std::int64_t threshold = search::kNoScore;
  if (p.planned && !options.per_level && options.top > 0) {
    FinderOptions as_it_comes = search_options;
    as_it_comes.pet = PetChoice::kAsItComes;
    search::Problem fresh;
    search::BuildProblem(templates, as_it_comes, fresh);
    const search::SearchOutcome plain = search::RunSearch(
        fresh, search::Window{}, options.top, thread_count, cancel, nullptr);
    if (plain.complete &&
        plain.top.size() == static_cast<std::size_t>(options.top)) {
      threshold = plain.top.back().score;
    }
    result.nodes += plain.nodes;
  }
  search::SearchOutcome main = search::RunSearch(
      p, search::Window{}, std::max(0, options.top), thread_count, cancel,
      &main_progress, nullptr, std::nullopt, nullptr, threshold);
  result.complete = main.complete;
  result.evaluated = main.evaluated;
  result.nodes += main.nodes;
  // The ten best start the searches of their levels. Only they: what else
  // the threads saw on the way depends on which ran ahead, and the work of
  // the levels is to depend on the library alone.
  for (const FinderEntry& entry : main.top) {
    const auto level = std::lower_bound(p.levels.begin(), p.levels.end(),
                                        static_cast<int>(entry.rounded_level));
    if (level != p.levels.end() &&
        *level == static_cast<int>(entry.rounded_level)) {
      search::KeepBest(seen, static_cast<int>(level - p.levels.begin()), entry);
    }
  }
  result.top = std::move(main.top);
  if (options.top <= 0) result.top.clear();

  if (options.per_level && result.complete) {
    if (Enumerable(n, options)) {
      search::EnumerateLevels(p, cancel, result);
    } else {
      search::SearchLevels(p, thread_count, cancel, level_progress, seen,
                           result);
    }
  }
  result.status =
      result.complete ? FinderStatus::kDone : FinderStatus::kCancelled;
  ToLibraryIndices(result);

  if (!result.complete) {
    result.message =
        "The search was cancelled: these are the best found so far.";
  } else if (result.top.empty()) {
    ExplainEmpty(templates, options, cancel, result);
  }
  return result;
}

std::vector<DnaTemplate> LibraryTemplates(const TemplateLibrary& library) {
  std::vector<DnaTemplate> templates;
  for (int i = 1; i <= library.TemplateCount(); ++i) {
    templates.push_back(library.At(i));
  }
  return templates;
}

}  // namespace crelix
