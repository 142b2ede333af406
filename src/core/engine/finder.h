#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/engine/objective.h"
#include "core/engine/pet_choice.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "core/engine/slot_scores.h"

namespace crelix {

// The best-pet search: the five templates of a library, one per slot, that
// make the pet with the highest objective score under a level cap. The
// answer is the true optimum over every allowed combination; the pets are
// computed by the same functions as the panels. The search itself is in
// engine/search/ (docs/search.md); a combination's pet, panel texts and plan
// in engine/combination.h.

struct FinderOptions {
  Objective objective = Objective::Single(PetFigure::kHealth);
  // The equation whose level (to 0 decimals, pet variant) the cap compares.
  LevelEquation equation = LevelEquation::kOld;
  int max_level = 0;
  std::optional<int> min_level;
  PetChoice pet = PetChoice::kAsItComes;
  // The experimentation points (the Options' ExpPoints) the planned pet is
  // made with.
  int exp_points = 0;
  bool templates_used_once = true;
  // Keep pets whose quality is above 6 ("CL prediction won't be correct").
  bool allow_unsure_quality = false;
  int top = 10;
  bool per_level = false;
  // The Options' flags: the texts of a shown result follow them.
  SettingsFlags flags{};
  int threads = 2;
  // The per-level bests of a library with at most this many combinations are
  // found by plain enumeration, faster there than one search per level (for
  // the planned pet, with a plan to make for each, a 200th of it).
  std::uint64_t enumerate_below = 2'000'000;
};

// The default equation of the cap: the last one enabled in Options, else Old.
LevelEquation DefaultCapEquation(const SettingsFlags& flags);

// One combination with what it is ranked by.
struct FinderEntry {
  // Library indices (1 to the template count) in slot order, Physique first.
  std::array<int, kSlotCount> indices{};
  std::int64_t score = 0;      // objective score, see ScoreText
  float level = 0.0f;          // cap equation's level to two decimals
  float rounded_level = 0.0f;  // and to 0 decimals, as the cap compares it
  // For the planned pet: the plan's runs per category and the order to run
  // them in; empty otherwise.
  PlanCounts plan{};
  std::vector<int> plan_order;

  bool operator==(const FinderEntry&) const = default;
};

// Whether `a` ranks before `b`: the higher score, then the lower two-decimal
// level, then the lower library indices compared from the Physique slot on,
// then the plan (fewer points, then the counts in category order, more
// points first).
bool RanksBefore(const FinderEntry& a, const FinderEntry& b);

// The best at one whole level, and the best at or below it (the answer for a
// cap of that level).
struct LevelBest {
  int level = 0;
  FinderEntry exact;
  FinderEntry at_or_below;

  bool operator==(const LevelBest&) const = default;
};

enum class FinderStatus {
  kDone,             // searched everything (results may still be empty)
  kCancelled,        // stopped early: the best found so far
  kTooFewTemplates,  // fewer than five templates used once
  kEmptyLibrary,
  kNoneUnderCap,  // no allowed combination has a level in range
  kNoObjective,   // every weight is 0
};

struct FinderResult {
  FinderStatus status = FinderStatus::kDone;
  bool complete = false;
  std::vector<FinderEntry> top;  // ranked, at most `top`
  // Only the whole levels some combination reaches, rising, over the range
  // from the lowest chosen level (else the lowest reached) up to the cap.
  std::vector<LevelBest> per_level;
  // With kNoneUnderCap: the lowest level any combination reaches when the
  // level range is left out (nullopt when no combination is allowed at all).
  std::optional<int> lowest_reachable_level;
  std::uint64_t evaluated = 0;  // combinations whose pet was computed
  std::uint64_t nodes = 0;      // search nodes bounded, for the figures
  // A line for the window when the result is empty or partial.
  std::string message;
};

// Called now and then with the share of the search done (0 to 1), on the
// thread that called FindBestPets.
using FinderProgress = std::function<void(double)>;

// Searches `templates` (element i is library index i + 1). `cancel`, when
// given and set, stops the search soon; the result is then the best found so
// far and not complete. With any number of threads the result of a complete
// search is exactly that of one thread.
FinderResult FindBestPets(const std::vector<DnaTemplate>& templates,
                          const FinderOptions& options,
                          const std::atomic<bool>* cancel = nullptr,
                          const FinderProgress& progress = {});

// A copy of the library's templates, for a search that must not touch the
// shared state.
std::vector<DnaTemplate> LibraryTemplates(const TemplateLibrary& library);

}  // namespace crelix
