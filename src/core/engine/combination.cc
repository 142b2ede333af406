/*
 * Rebuilds the pet of five chosen templates, as bare values, as panel texts or as an experiment
 * plan. Except for the plain and fully experimented values, which are computed directly, each call
 * fills a temporary AppState and drives it as the windows would: recalculate first, then open a
 * session on it if points are to be spent. The caller's templates are only read, and nothing of
 * the temporary state outlives the call.
 */
#include "core/engine/combination.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/domain/exp_points.h"
#include "core/domain/index.h"
#include "core/engine/experiment_session.h"
#include "core/engine/finder.h"

namespace crelix {

namespace {

// The main window's state with the combination in its five slots, its pet
// recalculated.
std::unique_ptr<AppState> SlotsFilled(
    const std::vector<DnaTemplate>& templates,
    const std::array<int, kSlotCount>& indices, const SettingsFlags& flags,
    PetPanelTexts* texts = nullptr) {
  // On the heap because an AppState embeds the whole library, 501 records.
  auto state = std::make_unique<AppState>();
  state->settings_flags = flags;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    // Library indices count from 1 and the vector from 0, so index 3 reads templates[2]. Each
    // index must lie within 1 to templates.size().
    state->slot_templates[slot] = templates[AsIndex(indices[slot] - 1)];
  }
  const std::array<bool, kSlotCount> filled = {true, true, true, true, true};
  const PetPanelTexts made = RecalculatePet(*state, filled);
  if (texts) *texts = made;
  return state;
}

// Opens the simulator on the state and plays `order`, a point a category
// through its box clicks and runs. The pet's stats are then the plan's.
void PlayOrder(AppState& state, const std::vector<int>& order) {
  // Set before Load, as a session starts with the state's points. One point is given per planned
  // run, capped at what 16 bits hold: an order of 7 categories gives 7 points.
  state.exp_points =
      static_cast<std::int16_t>(std::min<std::size_t>(order.size(), 32767));
  ExperimentSession session;
  session.Load(state);
  for (int category : order) {
    const std::optional<int> box = FirstEmptyBox(session, category);
    // With no empty box left in a category the replay ends there, and the remaining entries of the
    // order are not run.
    if (!box) return;
    session.ClickBox(category, *box);
    session.RunExperiment(state);
  }
}

}  // namespace

PetValues CombinationPet(const std::vector<DnaTemplate>& templates,
                         const std::array<int, kSlotCount>& indices,
                         PetChoice pet, const std::vector<int>& plan_order) {
  // A planned pet depends on the order of its runs, so it is replayed in a session; the other
  // choices follow from the stats and qualities alone.
  if (pet == PetChoice::kPlanned) {
    const std::unique_ptr<AppState> state =
        SlotsFilled(templates, indices, SettingsFlags{});
    // Must come before the values are read, since the runs change the pet inside the state.
    PlayOrder(*state, plan_order);
    PetValues values;
    values.blended = state->blended_stats;
    values.pet = state->Pet().stats;
    values.quality = state->Pet().quality;
    return values;
  }
  SlotStats slots{};
  std::array<float, kSlotCount> qualities{};
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    const DnaTemplate& tmpl = templates[AsIndex(indices[slot] - 1)];
    slots[slot] = tmpl.stats;
    qualities[slot] = tmpl.quality;
  }
  return MakePetValues(slots, qualities, pet == PetChoice::kFullyExperimented);
}

PetPanelTexts CombinationPanelTexts(const std::vector<DnaTemplate>& templates,
                                    const std::array<int, kSlotCount>& indices,
                                    PetChoice pet, const SettingsFlags& flags,
                                    const std::vector<int>& plan_order) {
  PetPanelTexts texts;
  // These first texts already describe the pet as it comes, and are returned unchanged unless one
  // of the branches below replaces them.
  const std::unique_ptr<AppState> state =
      SlotsFilled(templates, indices, flags, &texts);
  const std::array<bool, kSlotCount> filled = {true, true, true, true, true};
  if (pet == PetChoice::kPlanned) {
    // The pet the simulator leaves, held as it is while the panel is made.
    PlayOrder(*state, plan_order);
    state->category_maxed.fill(true);
    texts = RecalculatePet(*state, filled);
    state->category_maxed.fill(false);
  }
  if (pet == PetChoice::kFullyExperimented) {
    // "+" on each category: hold its blend, then recalculate.
    for (int c = 0; c < kCategoryCount; ++c) {
      // Both stats of the category take their blend before its flag is set, so the recalculation
      // finds the values it is to hold. For category 2 these are stats 4 and 5.
      for (int s : {FirstStatOf(c), SecondStatOf(c)}) {
        state->Pet().stats[AsIndex(s)] = state->blended_stats[AsIndex(s)];
      }
      state->category_maxed[AsIndex(c)] = true;
      // Recalculated after each category, as separate clicks would do; the texts kept are those of
      // the last pass, with all five held.
      texts = RecalculatePet(*state, filled);
    }
  }
  return texts;
}

ExperimentPlan CombinationPlan(const std::vector<DnaTemplate>& templates,
                               const std::array<int, kSlotCount>& indices,
                               const FinderOptions& options) {
  const std::unique_ptr<AppState> state =
      SlotsFilled(templates, indices, options.flags);
  // The points must be in the state before the session loads it, and the planner then gets that
  // same state and session.
  state->exp_points = ExpPointsForSession(options.exp_points);
  ExperimentSession session;
  session.Load(*state);
  PlanOptions plan_options;
  plan_options.objective = options.objective;
  plan_options.cap.equation = options.equation;
  plan_options.cap.max_level = options.max_level;
  plan_options.cap.min_level = options.min_level;
  plan_options.per_level = true;
  return PlanExperiment(*state, session, plan_options);
}

}  // namespace crelix
