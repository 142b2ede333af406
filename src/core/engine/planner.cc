/*
 * Finds the best use of the remaining points and plays a chosen plan back through the session.
 * PlanExperiment settles a placed point on a copy of the session, then searches with PlanEngine
 * either from the pet as it stands or from the state after each possible first run, and Collector
 * merges the results. PlayPlan repeats those decisions on the real session, so both must treat a
 * placed point alike. FreshPetPlanner covers pets with no point run. The engine's scratch state is
 * shared working storage: blend and pet are written into it before each use here.
 */
#include "core/engine/planner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/figure_table.h"
#include "core/engine/plan_engine.h"
#include "core/files/numbers.h"

namespace crelix {
using plan_parts::CandidateBefore;
using plan_parts::CountsBefore;
using plan_parts::FirstEmptyIn;
using plan_parts::NumberSession;
using plan_parts::PlanEngine;
using plan_parts::Sum;

// ---- Public
// ------------------------------------------------------------------

bool LevelCap::Allows(float rounded_level) const {
  // Both limits are inclusive, and a missing one restricts nothing: with a maximum of 30, level 30
  // passes and 31 fails.
  if (max_level && rounded_level > static_cast<float>(*max_level)) return false;
  if (min_level && rounded_level < static_cast<float>(*min_level)) return false;
  return true;
}

int PlanOutcome::Points() const { return Sum(counts); }

bool PlanRanksBefore(const PlanOutcome& a, const PlanOutcome& b) {
  // At equal scores the lower level wins, so 28.50 ranks before 29.10; CountsBefore decides only
  // when both are equal.
  if (a.score != b.score) return a.score > b.score;
  if (a.level != b.level) return a.level < b.level;
  return CountsBefore(a.counts, b.counts);
}

std::optional<int> FirstEmptyBox(const ExperimentSession& session,
                                 int category) {
  const BoxRow& row = session.Boxes()[AsIndex(category)];
  for (int k = 0; k < kBoxesPerCategory; ++k) {
    if (row[AsIndex(k)] == BoxState::kEmpty) return k;
  }
  return std::nullopt;
}

namespace {

// The best plans of several searches.
struct Collector {
  explicit Collector(const LevelCap& level_cap) : cap(level_cap) {}

  // Held by reference, so the cap must outlive the collector.
  const LevelCap& cap;
  std::optional<PlanOutcome> best;
  std::map<int, PlanOutcome> per_level;
  bool exact = true;
  int runs_searched = 0;
  bool changes = false;

  void Offer(const PlanOutcome& outcome) {
    // Plans outside the range are dropped before any ranking, so `best` stays empty when no
    // offered plan fits.
    if (!cap.Allows(outcome.rounded_level)) return;
    if (!best || PlanRanksBefore(outcome, *best)) best = outcome;
    // The level already has 0 decimals, so the cast loses nothing. As the map's key it also puts
    // the levels in rising order.
    const auto level = static_cast<int>(outcome.rounded_level);
    const auto found = per_level.find(level);
    if (found == per_level.end()) {
      per_level.emplace(level, outcome);
    } else if (PlanRanksBefore(outcome, found->second)) {
      found->second = outcome;
    }
  }

  void Take(PlanEngine::Search&& search) {
    if (search.best) Offer(*search.best);
    for (LevelPlan& p : search.per_level) Offer(p.best);
    // One inexact search makes the merged result inexact, while the run count keeps the largest
    // number tried.
    exact = exact && search.exact;
    runs_searched = std::max(runs_searched, search.runs_searched);
    changes = changes || search.changes;
  }
};

// Whether every row but Aggressiveness shows what a refresh would paint from
// the pet's values, and the pet's Power is at the floor or above: true after
// every load and run, false once the shared records changed under the
// session.
bool PaintedFromValues(PlanEngine& engine, const Stats& ceilings,
                       const Stats& pet, const ExperimentSession& session) {
  // A refresh lifts Power to the floor, so a lower value cannot be one that a refresh left behind.
  if (pet[kPower] < kPowerFloor) return false;
  AppState& scratch = engine.Scratch();
  scratch.blended_stats = ceilings;
  scratch.Pet().stats = pet;
  // The refresh runs on a copy and on the scratch state, so neither the caller's session nor its
  // pet is touched.
  ExperimentSession probe = session;
  probe.Refresh(scratch);
  // Aggressiveness is left out because after its own run its row is painted from Power before the
  // floor, so it may rightly differ from a fresh refresh.
  for (int c = 0; c < kAggressiveness; ++c) {
    if (probe.Boxes()[AsIndex(c)] != session.Boxes()[AsIndex(c)]) return false;
  }
  return true;
}

}  // namespace

ExperimentPlan PlanExperiment(const AppState& state,
                              const ExperimentSession& session,
                              const PlanOptions& options) {
  ExperimentPlan plan;
  PlanEngine engine(options.objective, options.cap);
  const Stats& now = state.Pet().stats;
  const Stats& ceilings = state.blended_stats;
  // With no counts and no order this is the pet untouched. It also serves below as the plan of
  // running nothing.
  plan.now = engine.Outcome(now, {}, {});
  plan.now_within_cap = options.cap.Allows(plan.now.rounded_level);
  float unused_level = 0.0f;
  plan.current_texts =
      PredictPet(now, true, state.settings_flags, unused_level);

  Collector collector(options.cap);
  ExperimentSession start = session;
  if (session.PointPending()) {
    plan.pending_category = session.PendingCategory();
    if (session.PointsLeft() > 0) {
      plan.pending = PendingPoint::kTakenBack;
      const BoxRow& row = session.Boxes()[AsIndex(plan.pending_category)];
      // Clicking the pending box takes its point back, here only on the copy `start`. PlayPlan
      // makes the same click on the real session.
      const auto box = std::find(row.begin(), row.end(), BoxState::kPending);
      start.ClickBox(plan.pending_category,
                     static_cast<int>(box - row.begin()));
    } else {
      plan.pending = PendingPoint::kRunFirst;
    }
  }

  // The plan's first run, played on a copy, and the plans that follow it.
  const auto after_first = [&](int category, bool placed) {
    // Every first run needs its own copy of the session and a refilled scratch state, since the
    // run and the search before it have used both.
    ExperimentSession first = start;
    AppState& scratch = engine.Scratch();
    scratch.blended_stats = ceilings;
    scratch.Pet().stats = now;
    if (!placed) {
      const std::optional<int> box = FirstEmptyBox(first, category);
      if (!box) return;
      first.ClickBox(category, *box);
      // A refused click means this category cannot come first, so it adds no plans; it may still
      // come later in plans that begin with another category.
      if (!first.PointPending()) return;
    }
    first.RunExperiment(scratch);
    const Stats after = scratch.Pet().stats;
    PlanCounts counts{};
    // The run already played is handed to the search as a count and as the start of the order, so
    // the plans that come back include it.
    counts[AsIndex(category)] = 1;
    if (after != now) collector.changes = true;
    collector.Take(engine.SearchFrom(ceilings, first, after, counts, {category},
                                     options.per_level));
  };

  if (plan.pending == PendingPoint::kRunFirst) {
    plan.budget = 1;
    collector.Offer(plan.now);  // the point stays placed
    after_first(plan.pending_category, true);
  } else {
    // Read after the point was taken back, so that point is counted: 4 left and 1 placed make a
    // budget of 5.
    plan.budget = std::max(0, static_cast<int>(start.PointsLeft()));
    if (PaintedFromValues(engine, ceilings, now, start)) {
      collector.Take(
          engine.SearchFrom(ceilings, start, now, {}, {}, options.per_level));
    } else {
      // The rows show older values than the pet's: only the first run sees
      // them, every later one a fresh refresh.
      collector.Offer(plan.now);
      // The untouched pet covers the empty plan, and trying each category first covers every
      // longer one.
      if (plan.budget > 0) {
        for (int c = 0; c < kCategoryCount; ++c) after_first(c, false);
      }
    }
  }

  plan.exact = collector.exact;
  plan.runs_searched = collector.runs_searched;
  plan.nothing_to_run = !collector.changes;
  // If nothing fits the range, `best`, `unspent` and the planned texts keep their defaults, so
  // callers must look at `found` first.
  if (collector.best) {
    plan.found = true;
    plan.best = *collector.best;
    plan.unspent = plan.budget - plan.best.Points();
    plan.planned_texts =
        PredictPet(plan.best.pet, true, state.settings_flags, unused_level);
  }
  if (options.per_level) {
    for (auto& [level, outcome] : collector.per_level) {
      plan.per_level.push_back({level, std::move(outcome)});
    }
  }
  return plan;
}

PlayResult PlayPlan(AppState& state, ExperimentSession& session,
                    const ExperimentPlan& plan, const PlanOutcome& outcome) {
  // Every early return leaves `completed` false, with `runs` and `view` telling how far the play
  // got. Points already run stay run.
  PlayResult result;
  std::size_t first = 0;
  if (plan.pending != PendingPoint::kNone) {
    // The plan was made for a point placed on this category; if the session no longer has it,
    // nothing is played.
    if (!session.PointPending() ||
        session.PendingCategory() != plan.pending_category) {
      return result;
    }
    if (plan.pending == PendingPoint::kTakenBack) {
      const BoxRow& row = session.Boxes()[AsIndex(plan.pending_category)];
      const auto box = std::find(row.begin(), row.end(), BoxState::kPending);
      session.ClickBox(plan.pending_category,
                       static_cast<int>(box - row.begin()));
      if (session.PointPending()) return result;
    } else if (!outcome.order.empty()) {
      // This point is already placed, so it is run without a click and the loop starts at the
      // second entry. With an empty order it stays placed, and the play completes with 0 runs.
      if (outcome.order.front() != plan.pending_category) return result;
      result.view = session.RunExperiment(state);
      ++result.runs;
      first = 1;
    }
  }
  for (std::size_t i = first; i < outcome.order.size(); ++i) {
    const int category = outcome.order[i];
    // Looked up anew for each point, because every run can change which boxes are empty.
    const std::optional<int> box = FirstEmptyBox(session, category);
    if (!box) return result;
    session.ClickBox(category, *box);
    if (!session.PointPending() || session.PendingCategory() != category) {
      return result;
    }
    result.view = session.RunExperiment(state);
    ++result.runs;
  }
  result.completed = true;
  return result;
}

std::string PlanCountsText(const PlanCounts& counts) {
  std::string text;
  for (int c = 0; c < kCategoryCount; ++c) {
    if (c > 0) text += ", ";
    text += kCategoryNames[AsIndex(c)];
    text += ' ';
    text += std::to_string(counts[AsIndex(c)]);
  }
  return text;
}

std::string PlanOrderText(const std::vector<int>& order) {
  if (order.empty()) return "no points";
  std::string text;
  // Only neighbours are joined, so the order stays readable: {0, 0, 1, 0} gives "Physique 2,
  // Prowess 1, Physique 1".
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j < order.size() && order[j] == order[i]) ++j;
    if (!text.empty()) text += ", ";
    text += kCategoryNames[AsIndex(order[i])];
    text += ' ';
    text += std::to_string(j - i);
    i = j;
  }
  return text;
}

// ---- Pets straight from the slots -----------------------------------------

StatRange FreshPlanStatRange(const Stats& blended, const Stats& pet) {
  StatRange range;
  for (int c = 0; c < kCategoryCount; ++c) {
    const std::size_t first = AsIndex(FirstStatOf(c));
    const std::size_t second = AsIndex(SecondStatOf(c));
    // Both stats must qualify together, because a category's runs read and write the pair. A start
    // of 40 with a blend of 120 gives 40 to 120; a start of 130 gives 120 to 130, as a run may cut
    // it to the ceiling.
    const bool rising = blended[first] >= 0 && blended[second] >= 0 &&
                        pet[first] >= 0 && pet[second] >= 0;
    for (std::size_t s : {first, second}) {
      range.low[s] = rising ? std::min(pet[s], blended[s])
                            : std::numeric_limits<std::int16_t>::min();
      range.high[s] = rising ? std::max(pet[s], blended[s])
                             : std::numeric_limits<std::int16_t>::max();
    }
  }
  range.low[kPower] = PowerAfterFloor(range.low[kPower]);
  range.high[kPower] = PowerAfterFloor(range.high[kPower]);
  return range;
}

FreshPetPlanner::FreshPetPlanner(const Objective& objective,
                                 const LevelCap& cap, std::int16_t budget)
    : engine_(std::make_unique<PlanEngine>(objective, cap)), budget_(budget) {}

// Defined here, where PlanEngine is a complete type, because the header only declares it and
// unique_ptr needs the whole type to delete it.
FreshPetPlanner::~FreshPetPlanner() = default;
FreshPetPlanner::FreshPetPlanner(FreshPetPlanner&&) noexcept = default;
FreshPetPlanner& FreshPetPlanner::operator=(FreshPetPlanner&&) noexcept =
    default;

FreshPlan FreshPetPlanner::Plan(const Stats& blended, const Stats& pet,
                                bool per_level) {
  AppState& scratch = engine_->Scratch();
  scratch.blended_stats = blended;
  scratch.Pet().stats = pet;
  // The budget must be in place before Load, which takes the session's points from this state.
  scratch.exp_points = budget_;
  NumberSession session;
  session.Load(scratch);
  // Read back after Load, which may have lifted Power; the search has to start from the values
  // that the rows were painted from.
  const Stats start = scratch.Pet().stats;  // Power after the floor
  PlanEngine::Search search =
      engine_->SearchFrom(blended, session, start, {}, {}, per_level);
  FreshPlan plan;
  plan.best = std::move(search.best);
  plan.per_level = std::move(search.per_level);
  plan.exact = search.exact;
  return plan;
}

}  // namespace crelix
