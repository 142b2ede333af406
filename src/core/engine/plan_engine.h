#pragma once

// The planner's search over every plan from one state of a session, and
// the small parts it is made of; only the planner includes this.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/experiment_session.h"
#include "core/engine/figure_table.h"
#include "core/engine/plan_types.h"
#include "core/files/numbers.h"

namespace crelix::plan_parts {

using Pair = std::array<std::int16_t, 2>;

inline Pair PairOf(const Stats& stats, int category) {
  return {stats[AsIndex(FirstStatOf(category))],
          stats[AsIndex(SecondStatOf(category))]};
}

inline void SetPair(Stats& stats, int category, const Pair& pair) {
  stats[AsIndex(FirstStatOf(category))] = pair[0];
  stats[AsIndex(SecondStatOf(category))] = pair[1];
}

inline int Sum(const PlanCounts& counts) {
  int sum = 0;
  for (int k : counts) sum += k;
  return sum;
}

// The order of plans with equal scores and levels: fewer points, then more
// points in the earlier categories.
inline bool CountsBefore(const PlanCounts& a, const PlanCounts& b) {
  const int pa = Sum(a);
  const int pb = Sum(b);
  if (pa != pb) return pa < pb;
  return a > b;
}

// One category's runs from a state of the session.
struct Runs {
  std::vector<Pair> values;  // after k runs, k = 0 to Count()
  // Whether run k + 1 is taken right after run k (for k = 0: as the first
  // point of the plan), and whether after another category's run. The two
  // differ only for Aggressiveness, whose row is painted from the Power
  // before the floor right after its own run.
  std::vector<char> glued;
  std::vector<char> separated;
  // Other categories' runs that runs 1 to k need between them: one before
  // each run not taken right after the previous one.
  std::vector<int> need;
  // After the last run that changes something the row still takes points,
  // whose runs change nothing: such points can stand between two
  // Aggressiveness runs.
  bool idle = false;
  // Stopped at kMaxPlannedRunsPerCategory with points left.
  bool cut = false;

  int Count() const { return static_cast<int>(values.size()) - 1; }
};

// A plan as the search ranks it.
struct Candidate {
  bool set = false;
  PlanCounts counts{};
  std::int64_t score = 0;
  float level = 0.0f;
  float rounded = 0.0f;
};

inline bool CandidateBefore(const Candidate& a, const Candidate& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.level != b.level) return a.level < b.level;
  return CountsBefore(a.counts, b.counts);
}

// Allocations of at most `budget` points with at most limits[c] in category
// c.
inline std::int64_t CountAllocations(const PlanCounts& limits, int budget) {
  const int most = std::min(budget, Sum(limits));
  if (most < 0) return 0;
  std::vector<std::int64_t> ways(AsIndex(most + 1), 0);
  ways[0] = 1;
  std::vector<std::int64_t> next(ways.size());
  for (int limit : limits) {
    // next[s] = ways[s] + ways[s - 1] + ... + ways[s - limit]
    std::int64_t window = 0;
    for (int s = 0; s <= most; ++s) {
      window += ways[AsIndex(s)];
      if (s - limit - 1 >= 0) window -= ways[AsIndex(s - limit - 1)];
      next[AsIndex(s)] = window;
    }
    std::swap(ways, next);
  }
  std::int64_t total = 0;
  for (std::int64_t w : ways) total += w;
  return total;
}

// The simulator's session on the numbers alone, for a pet straight from the
// slots: the same boxes, points and runs as ExperimentSession (both are
// SessionNumbers), with the Power floor its refresh applies, without the
// texts of that refresh, which are most of a plan's time.
// FreshPetPlanner.EqualsTheSimulatorsPlanAndItsLevels holds the two together.
class NumberSession {
 public:
  void Load(AppState& state) {
    numbers_.Load(state);
    FloorPower(state);
  }
  const std::array<BoxRow, kCategoryCount>& Boxes() const {
    return numbers_.Boxes();
  }
  std::int16_t PointsLeft() const { return numbers_.PointsLeft(); }
  bool PointPending() const { return numbers_.PointPending(); }
  void ClickBox(int category, int box) { numbers_.ClickBox(category, box); }
  void RunExperiment(AppState& state) {
    numbers_.RunExperiment(state);
    FloorPower(state);
  }
  void Refresh(AppState& state) {
    numbers_.RefreshBoxes(state.Pet().stats);
    FloorPower(state);
  }

 private:
  static void FloorPower(AppState& state) {
    Stats& pet = state.Pet().stats;
    pet[kPower] = PowerAfterFloor(pet[kPower]);
  }

  SessionNumbers numbers_;
};

// The first box of the category's row that a click places a point with.
template <typename Session>
std::optional<int> FirstEmptyIn(const Session& session, int category) {
  const BoxRow& row = session.Boxes()[AsIndex(category)];
  for (int k = 0; k < kBoxesPerCategory; ++k) {
    if (row[AsIndex(k)] == BoxState::kEmpty) return k;
  }
  return std::nullopt;
}

// ---- The search ------------------------------------------------------------

// Searches every plan from one state of the session. Keeps its working
// storage from one search to the next.
class PlanEngine {
 public:
  PlanEngine(const Objective& objective, const LevelCap& cap)
      : objective_(objective), cap_(cap) {
    for (int f = 0; f < kPetFigureCount; ++f) {
      const std::int64_t w = objective.weights[AsIndex(f)];
      if (w == 0) continue;
      // A score is summed from per-category and per-pair parts, each
      // computed once. Named copies: clang 14 cannot capture structured
      // bindings.
      const auto& categories = FigureOf(static_cast<PetFigure>(f)).categories;
      const int first = categories[0];
      const int second = categories[1];
      if (second < 0) {
        single_objective_[AsIndex(first)].weights[AsIndex(f)] = w;
        continue;
      }
      auto found =
          std::find_if(pairs_.begin(), pairs_.end(), [&](const PairTable& t) {
            return t.low == first && t.high == second;
          });
      if (found == pairs_.end()) {
        pairs_.push_back({first, second, Objective(), {}, 0});
        found = pairs_.end() - 1;
      }
      found->objective.weights[AsIndex(f)] = w;
    }
  }

  struct Search {
    std::optional<PlanOutcome> best;
    std::vector<LevelPlan> per_level;
    bool exact = true;
    int runs_searched = 0;
    bool changes = false;  // some point's run changes the values
  };

  AppState& Scratch() { return scratch_; }

  // The score and levels of a pet.
  PlanOutcome Outcome(const Stats& pet, const PlanCounts& counts,
                      std::vector<int> order) const {
    PlanOutcome outcome;
    outcome.counts = counts;
    outcome.order = std::move(order);
    outcome.pet = pet;
    outcome.score = ObjectiveScore(objective_, pet);
    const EquationLevel level = LevelAtIndex(
        cap_.equation, LevelIndexOf(pet, cap_.equation, LevelVariant::kPet));
    outcome.level = level.two_decimals;
    outcome.rounded_level = level.rounded;
    return outcome;
  }

  // Every plan of the points `session` has left, from `pet` under
  // `ceilings`. The session's rows other than Aggressiveness must be painted
  // from the pet's values and its Power must be at the floor or above, as
  // after any refresh; the Aggressiveness row may be painted from the Power
  // before the floor. `prefix` is what was run before, counted in the plans.
  template <typename Session>
  Search SearchFrom(const Stats& ceilings, const Session& session,
                    const Stats& pet, const PlanCounts& prefix_counts,
                    const std::vector<int>& prefix_order, bool per_level) {
    scratch_.blended_stats = ceilings;
    budget_ = std::max(0, static_cast<int>(session.PointsLeft()));
    per_level_ = per_level;
    start_ = pet;
    Search search;

    int most = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
      BuildRuns(c, session, pet, runs_[AsIndex(c)]);
      const Runs& r = runs_[AsIndex(c)];
      limit_[AsIndex(c)] = r.Count();
      most = std::max(most, r.Count());
      if (r.Count() > 0) search.changes = true;
      if (r.cut) search.exact = false;
    }
    search.runs_searched = search.exact ? most : kMaxPlannedRunsPerCategory;
    LimitAllocations(search);
    for (int c = 0; c < kCategoryCount; ++c) {
      idle_usable_[AsIndex(c)] =
          c != kAggressiveness && runs_[AsIndex(c)].idle &&
          limit_[AsIndex(c)] == runs_[AsIndex(c)].Count();
    }

    BuildTables();
    BuildLevelRange();
    best_ = Candidate();
    if (per_level_) {
      per_index_.assign(level_cache_.size(), Candidate());
    }
    current_ = pet;
    Enumerate(0, 0, 0);

    if (best_.set)
      search.best = Materialize(best_, prefix_counts, prefix_order);
    if (per_level_) {
      std::map<int, Candidate> by_level;
      for (const Candidate& c : per_index_) {
        if (!c.set) continue;
        Candidate& slot = by_level[static_cast<int>(c.rounded)];
        if (!slot.set || CandidateBefore(c, slot)) slot = c;
      }
      for (const auto& [level, c] : by_level) {
        search.per_level.push_back(
            {level, Materialize(c, prefix_counts, prefix_order)});
      }
    }
    return search;
  }

 private:
  struct PairTable {
    int low = 0;
    int high = 0;
    Objective objective;
    std::vector<std::int64_t> values;  // [k_low * stride + k_high]
    int stride = 0;
  };

  // Plays the category's points one after another through a copy of the
  // session, as far as its boxes take them and its runs change the values.
  template <typename Session>
  void BuildRuns(int category, const Session& start, const Stats& pet,
                 Runs& out) {
    out.values.assign(1, PairOf(pet, category));
    out.glued.clear();
    out.separated.clear();
    out.need.assign(1, 0);
    out.idle = false;
    out.cut = false;
    const int most = std::min(budget_, kMaxPlannedRunsPerCategory);
    Session session = start;
    Stats& values = scratch_.Pet().stats;
    values = pet;
    for (int run = 0;; ++run) {
      if (run == most) {
        out.cut = most < budget_;
        break;
      }
      std::optional<int> box = FirstEmptyIn(session, category);
      const bool glued = box.has_value();
      bool separated = glued;
      // A row is painted from its own values, whatever ran before, except
      // that the Aggressiveness row takes Power before the floor: after
      // another category's run (as after a refresh) the Power lifted to 113,
      // right after its own run the Power that run left, which differs only
      // where the floor lifted it. The row at the start may be older still.
      if (category == kAggressiveness &&
          (run == 0 || values[kPower] <= kPowerFloor)) {
        Session probe = session;
        const Stats kept = values;
        probe.Refresh(scratch_);
        separated = FirstEmptyIn(probe, category).has_value();
        values = kept;
      }
      if (!glued && !separated) break;
      if (!glued) {
        session.Refresh(scratch_);
        box = FirstEmptyIn(session, category);
      }
      session.ClickBox(category, *box);
      if (!session.PointPending()) break;
      const Pair before = PairOf(values, category);
      session.RunExperiment(scratch_);
      const Pair after = PairOf(values, category);
      if (after == before) {
        // Every further run starts from the same values and changes nothing
        // either; only a row other than Aggressiveness can be spent on them.
        out.idle = category != kAggressiveness;
        break;
      }
      out.values.push_back(after);
      out.glued.push_back(glued ? 1 : 0);
      out.separated.push_back(separated ? 1 : 0);
      out.need.push_back(out.need.back() + (glued ? 0 : 1));
    }
  }

  // Keeps the search within kMaxPlannedAllocations: when the runs that
  // change something allow more allocations, each category is searched up
  // to the largest common number of runs that fits.
  void LimitAllocations(Search& search) {
    if (CountAllocations(limit_, budget_) <= kMaxPlannedAllocations) return;
    const PlanCounts full = limit_;
    int low = 0;
    int high = *std::max_element(full.begin(), full.end());
    while (low < high) {
      const int mid = low + (high - low + 1) / 2;
      PlanCounts trial;
      for (int c = 0; c < kCategoryCount; ++c) {
        trial[AsIndex(c)] = std::min(full[AsIndex(c)], mid);
      }
      if (CountAllocations(trial, budget_) <= kMaxPlannedAllocations) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    for (int c = 0; c < kCategoryCount; ++c) {
      limit_[AsIndex(c)] = std::min(full[AsIndex(c)], low);
    }
    search.exact = false;
    search.runs_searched = low;
  }

  void BuildTables() {
    for (int c = 0; c < kCategoryCount; ++c) {
      std::vector<std::int64_t>& table = single_[AsIndex(c)];
      table.resize(AsIndex(limit_[AsIndex(c)] + 1));
      Stats pet = start_;
      for (int k = 0; k <= limit_[AsIndex(c)]; ++k) {
        SetPair(pet, c, runs_[AsIndex(c)].values[AsIndex(k)]);
        table[AsIndex(k)] = ObjectiveScore(single_objective_[AsIndex(c)], pet);
      }
    }
    for (auto& depth : pairs_at_) depth.clear();
    for (PairTable& t : pairs_) {
      t.stride = limit_[AsIndex(t.high)] + 1;
      t.values.resize(AsIndex((limit_[AsIndex(t.low)] + 1) * t.stride));
      Stats pet = start_;
      for (int a = 0; a <= limit_[AsIndex(t.low)]; ++a) {
        SetPair(pet, t.low, runs_[AsIndex(t.low)].values[AsIndex(a)]);
        for (int b = 0; b <= limit_[AsIndex(t.high)]; ++b) {
          SetPair(pet, t.high, runs_[AsIndex(t.high)].values[AsIndex(b)]);
          t.values[AsIndex(a * t.stride + b)] =
              ObjectiveScore(t.objective, pet);
        }
      }
      pairs_at_[AsIndex(t.high)].push_back(&t);
    }
  }

  // The level index rises with every stat, so the lowest and highest values
  // each stat takes bound every plan's index.
  void BuildLevelRange() {
    Stats low = start_;
    Stats high = start_;
    for (int c = 0; c < kCategoryCount; ++c) {
      for (int k = 0; k <= limit_[AsIndex(c)]; ++k) {
        const Pair& p = runs_[AsIndex(c)].values[AsIndex(k)];
        for (int i = 0; i < 2; ++i) {
          const std::size_t s = AsIndex(2 * c + i);
          low[s] = std::min(low[s], p[AsIndex(i)]);
          high[s] = std::max(high[s], p[AsIndex(i)]);
        }
      }
    }
    lowest_index_ = LevelIndexOf(low, cap_.equation, LevelVariant::kPet);
    const int highest = LevelIndexOf(high, cap_.equation, LevelVariant::kPet);
    level_cache_.assign(AsIndex(highest - lowest_index_ + 1), EquationLevel());
    level_known_.assign(level_cache_.size(), 0);
  }

  const EquationLevel& LevelAt(int x) {
    const std::size_t i = AsIndex(x - lowest_index_);
    if (!level_known_.at(i)) {
      level_cache_[i] = LevelAtIndex(cap_.equation, x);
      level_known_[i] = 1;
    }
    return level_cache_[i];
  }

  std::int64_t PairParts(int depth, int k) const {
    std::int64_t sum = 0;
    for (const PairTable* t : pairs_at_[AsIndex(depth)]) {
      sum += t->values[AsIndex(counts_[AsIndex(t->low)] * t->stride + k)];
    }
    return sum;
  }

  void Enumerate(int depth, int used, std::int64_t partial) {
    if (depth == kAggressiveness) {
      Leaves(used, partial);
      return;
    }
    const Runs& r = runs_[AsIndex(depth)];
    for (int k = 0; k <= limit_[AsIndex(depth)] && used + k <= budget_; ++k) {
      SetPair(current_, depth, r.values[AsIndex(k)]);
      counts_[AsIndex(depth)] = k;
      Enumerate(
          depth + 1, used + k,
          partial + single_[AsIndex(depth)][AsIndex(k)] + PairParts(depth, k));
    }
    SetPair(current_, depth, r.values[0]);
    counts_[AsIndex(depth)] = 0;
  }

  // The Aggressiveness counts that go with the other categories' counts
  // (`others` points in all).
  void Leaves(int others, std::int64_t partial) {
    int idle = -1;  // the first category that can spend points changing nothing
    for (int c = 0; c < kAggressiveness; ++c) {
      if (idle_usable_[AsIndex(c)] &&
          counts_[AsIndex(c)] == limit_[AsIndex(c)]) {
        idle = c;
        break;
      }
    }
    const Runs& r = runs_[kAggressiveness];
    for (int k = 0; k <= limit_[kAggressiveness]; ++k) {
      const int need = r.need[AsIndex(k)];
      const int extra = need > others ? need - others : 0;
      // What is needed only grows with k.
      if (extra > 0 && idle < 0) break;
      const int points = others + extra + k;
      if (points > budget_) break;
      SetPair(current_, kAggressiveness, r.values[AsIndex(k)]);
      const std::int64_t score = partial +
                                 single_[kAggressiveness][AsIndex(k)] +
                                 PairParts(kAggressiveness, k);
      if (!per_level_ && best_.set && score < best_.score) continue;
      const int x = LevelIndexOf(current_, cap_.equation, LevelVariant::kPet);
      const EquationLevel& level = LevelAt(x);
      if (!cap_.Allows(level.rounded)) continue;
      Candidate c;
      c.set = true;
      c.counts = counts_;
      c.counts[kAggressiveness] = k;
      if (extra > 0) c.counts[AsIndex(idle)] += extra;
      c.score = score;
      c.level = level.two_decimals;
      c.rounded = level.rounded;
      if (!best_.set || CandidateBefore(c, best_)) best_ = c;
      if (per_level_) {
        Candidate& slot = per_index_[AsIndex(x - lowest_index_)];
        if (!slot.set || CandidateBefore(c, slot)) slot = c;
      }
    }
  }

  // An order the session takes the counts in: the other categories' runs in
  // category order, one of them before each Aggressiveness run that cannot
  // follow the previous one directly, the rest as early as the
  // Aggressiveness row allows.
  std::vector<int> Order(const PlanCounts& counts) const {
    const Runs& r = runs_[kAggressiveness];
    const int runs = counts[kAggressiveness];
    int others = 0;
    for (int c = 0; c < kAggressiveness; ++c) others += counts[AsIndex(c)];
    std::vector<int> gaps(AsIndex(runs + 1), 0);
    int need = 0;
    for (int j = 0; j < runs; ++j) {
      if (!r.glued[AsIndex(j)]) {
        gaps[AsIndex(j)] = 1;
        ++need;
      }
    }
    int rest_at = runs;
    for (int j = 0; j < runs; ++j) {
      if (r.separated[AsIndex(j)]) {
        rest_at = j;
        break;
      }
    }
    gaps[AsIndex(rest_at)] += others - need;

    std::vector<int> queue;
    for (int c = 0; c < kAggressiveness; ++c) {
      queue.insert(queue.end(), AsIndex(counts[AsIndex(c)]), c);
    }
    std::vector<int> order;
    std::size_t next = 0;
    for (int j = 0; j <= runs; ++j) {
      for (int g = 0; g < gaps[AsIndex(j)]; ++g) order.push_back(queue[next++]);
      if (j < runs) order.push_back(kAggressiveness);
    }
    return order;
  }

  PlanOutcome Materialize(const Candidate& c, const PlanCounts& prefix_counts,
                          const std::vector<int>& prefix_order) const {
    Stats pet = start_;
    PlanCounts counts = prefix_counts;
    for (int cat = 0; cat < kCategoryCount; ++cat) {
      const Runs& r = runs_[AsIndex(cat)];
      SetPair(pet, cat,
              r.values[AsIndex(std::min(c.counts[AsIndex(cat)], r.Count()))]);
      counts[AsIndex(cat)] += c.counts[AsIndex(cat)];
    }
    std::vector<int> order = prefix_order;
    const std::vector<int> rest = Order(c.counts);
    order.insert(order.end(), rest.begin(), rest.end());
    return Outcome(pet, counts, std::move(order));
  }

  Objective objective_;
  LevelCap cap_;
  std::array<Objective, kCategoryCount> single_objective_{};
  std::vector<PairTable> pairs_;
  std::array<std::vector<const PairTable*>, kCategoryCount> pairs_at_;

  AppState scratch_;  // no equation enabled: its texts are never shown
  int budget_ = 0;
  bool per_level_ = false;
  Stats start_{};
  std::array<Runs, kCategoryCount> runs_;
  PlanCounts limit_{};
  std::array<bool, kCategoryCount> idle_usable_{};
  std::array<std::vector<std::int64_t>, kCategoryCount> single_;

  int lowest_index_ = 0;
  std::vector<EquationLevel> level_cache_;
  std::vector<char> level_known_;

  Stats current_{};
  PlanCounts counts_{};
  Candidate best_;
  std::vector<Candidate> per_index_;
};

}  // namespace crelix::plan_parts
