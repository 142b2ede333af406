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
#include "core/files/numbers.h"

namespace crelix {

namespace {

using Pair = std::array<std::int16_t, 2>;

Pair PairOf(const Stats& stats, int category) {
  return {stats[AsIndex(FirstStatOf(category))],
          stats[AsIndex(SecondStatOf(category))]};
}

void SetPair(Stats& stats, int category, const Pair& pair) {
  stats[AsIndex(FirstStatOf(category))] = pair[0];
  stats[AsIndex(SecondStatOf(category))] = pair[1];
}

int Sum(const PlanCounts& counts) {
  int sum = 0;
  for (int k : counts) sum += k;
  return sum;
}

// The order of plans with equal scores and levels: fewer points, then more
// points in the earlier categories.
bool CountsBefore(const PlanCounts& a, const PlanCounts& b) {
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

bool CandidateBefore(const Candidate& a, const Candidate& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.level != b.level) return a.level < b.level;
  return CountsBefore(a.counts, b.counts);
}

// Allocations of at most `budget` points with at most limits[c] in category
// c.
std::int64_t CountAllocations(const PlanCounts& limits, int budget) {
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
// slots: the same boxes, points and runs as ExperimentSession, the same
// arithmetic, without the texts of its refresh, which are most of a plan's
// time. FreshPetPlanner.EqualsTheSimulatorsPlanAndItsLevels holds the two
// together.
class NumberSession {
 public:
  void Load(AppState& state) {
    *this = NumberSession();
    points_left_ = state.exp_points;
    for (int c = 0; c < kCategoryCount; ++c) {
      const std::int16_t ceiling =
          CategoryPercent(state.blended_stats[AsIndex(FirstStatOf(c))],
                          state.blended_stats[AsIndex(SecondStatOf(c))]);
      ceiling_percent_[AsIndex(c)] = ceiling;
      const int last_shown = WholeTens(ceiling);
      for (int k = 0; k < kBoxesPerCategory; ++k) {
        boxes_[AsIndex(c)][AsIndex(k)] =
            k <= last_shown ? BoxState::kEmpty : BoxState::kHidden;
      }
    }
    Refresh(state);
  }

  const std::array<BoxRow, kCategoryCount>& Boxes() const { return boxes_; }
  std::int16_t PointsLeft() const { return points_left_; }
  bool PointPending() const { return point_pending_; }

  void ClickBox(int category, int box) {
    if (points_left_ <= 0) return;
    BoxRow& row = boxes_[AsIndex(category)];
    const BoxState clicked = row[AsIndex(box)];
    if (clicked == BoxState::kEmpty && !point_pending_) {
      points_left_ = static_cast<std::int16_t>(points_left_ - 1);
      point_pending_ = true;
      pending_category_ = category;
      *std::find(row.begin(), row.end(), BoxState::kEmpty) = BoxState::kPending;
    } else if (clicked == BoxState::kPending) {
      points_left_ = static_cast<std::int16_t>(points_left_ + 1);
      point_pending_ = false;
      pending_category_ = category;
      row[AsIndex(box)] = BoxState::kEmpty;
    }
  }

  void RunExperiment(AppState& state) {
    if (point_pending_) {
      Stats& pet = state.Pet().stats;
      const std::size_t first = AsIndex(FirstStatOf(pending_category_));
      const std::size_t second = AsIndex(SecondStatOf(pending_category_));
      const std::int64_t a = pet[first];
      const std::int64_t b = pet[second];
      const std::int64_t sum = a + b;
      if (sum != 0) {
        const double s = static_cast<double>(sum);
        const double gain = kExperimentGain;
        const std::int64_t new_a = a + static_cast<std::int64_t>(WholePart(
                                           static_cast<double>(b) / s * gain));
        const std::int64_t new_b = b + static_cast<std::int64_t>(WholePart(
                                           static_cast<double>(a) / s * gain));
        pet[first] = std::min(SaturateInt16(new_a), state.blended_stats[first]);
        pet[second] =
            std::min(SaturateInt16(new_b), state.blended_stats[second]);
      }
      point_pending_ = false;
    }
    Refresh(state);
  }

  void Refresh(AppState& state) {
    Stats& pet = state.Pet().stats;
    for (int c = 0; c < kCategoryCount; ++c) {
      BoxRow& row = boxes_[AsIndex(c)];
      for (BoxState& box : row) {
        if (box != BoxState::kHidden) box = BoxState::kEmpty;
      }
      const std::int16_t percent = CategoryPercent(
          pet[AsIndex(FirstStatOf(c))], pet[AsIndex(SecondStatOf(c))]);
      const int tens = WholeTens(percent);
      for (int k = 0; k < std::min(tens, kBoxesPerCategory); ++k) {
        if (row[AsIndex(k)] != BoxState::kHidden)
          row[AsIndex(k)] = BoxState::kFilled;
      }
      if (percent == ceiling_percent_[AsIndex(c)] && tens >= 0 &&
          tens < kBoxesPerCategory && row[AsIndex(tens)] != BoxState::kHidden) {
        row[AsIndex(tens)] = BoxState::kFilled;
      }
    }
    pet[kPower] = PowerAfterFloor(pet[kPower]);
  }

 private:
  static int WholeTens(std::int16_t percent) {
    return static_cast<int>(WholePart(static_cast<double>(percent) / 10.0));
  }

  std::int16_t points_left_ = 0;
  bool point_pending_ = false;
  int pending_category_ = 0;
  std::array<std::int16_t, kCategoryCount> ceiling_percent_{};
  std::array<BoxRow, kCategoryCount> boxes_{};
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

}  // namespace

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

// ---- Public
// ------------------------------------------------------------------

bool LevelCap::Allows(float rounded_level) const {
  if (max_level && rounded_level > static_cast<float>(*max_level)) return false;
  if (min_level && rounded_level < static_cast<float>(*min_level)) return false;
  return true;
}

int PlanOutcome::Points() const { return Sum(counts); }

bool PlanRanksBefore(const PlanOutcome& a, const PlanOutcome& b) {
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

  const LevelCap& cap;
  std::optional<PlanOutcome> best;
  std::map<int, PlanOutcome> per_level;
  bool exact = true;
  int runs_searched = 0;
  bool changes = false;

  void Offer(const PlanOutcome& outcome) {
    if (!cap.Allows(outcome.rounded_level)) return;
    if (!best || PlanRanksBefore(outcome, *best)) best = outcome;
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
  if (pet[kPower] < kPowerFloor) return false;
  AppState& scratch = engine.Scratch();
  scratch.blended_stats = ceilings;
  scratch.Pet().stats = pet;
  ExperimentSession probe = session;
  probe.Refresh(scratch);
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
      const auto box = std::find(row.begin(), row.end(), BoxState::kPending);
      start.ClickBox(plan.pending_category,
                     static_cast<int>(box - row.begin()));
    } else {
      plan.pending = PendingPoint::kRunFirst;
    }
  }

  // The plan's first run, played on a copy, and the plans that follow it.
  const auto after_first = [&](int category, bool placed) {
    ExperimentSession first = start;
    AppState& scratch = engine.Scratch();
    scratch.blended_stats = ceilings;
    scratch.Pet().stats = now;
    if (!placed) {
      const std::optional<int> box = FirstEmptyBox(first, category);
      if (!box) return;
      first.ClickBox(category, *box);
      if (!first.PointPending()) return;
    }
    first.RunExperiment(scratch);
    const Stats after = scratch.Pet().stats;
    PlanCounts counts{};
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
    plan.budget = std::max(0, static_cast<int>(start.PointsLeft()));
    if (PaintedFromValues(engine, ceilings, now, start)) {
      collector.Take(
          engine.SearchFrom(ceilings, start, now, {}, {}, options.per_level));
    } else {
      // The rows show older values than the pet's: only the first run sees
      // them, every later one a fresh refresh.
      collector.Offer(plan.now);
      if (plan.budget > 0) {
        for (int c = 0; c < kCategoryCount; ++c) after_first(c, false);
      }
    }
  }

  plan.exact = collector.exact;
  plan.runs_searched = collector.runs_searched;
  plan.nothing_to_run = !collector.changes;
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
  PlayResult result;
  std::size_t first = 0;
  if (plan.pending != PendingPoint::kNone) {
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
      if (outcome.order.front() != plan.pending_category) return result;
      result.view = session.RunExperiment(state);
      ++result.runs;
      first = 1;
    }
  }
  for (std::size_t i = first; i < outcome.order.size(); ++i) {
    const int category = outcome.order[i];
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

FreshPetPlanner::~FreshPetPlanner() = default;
FreshPetPlanner::FreshPetPlanner(FreshPetPlanner&&) noexcept = default;
FreshPetPlanner& FreshPetPlanner::operator=(FreshPetPlanner&&) noexcept =
    default;

FreshPlan FreshPetPlanner::Plan(const Stats& blended, const Stats& pet,
                                bool per_level) {
  AppState& scratch = engine_->Scratch();
  scratch.blended_stats = blended;
  scratch.Pet().stats = pet;
  scratch.exp_points = budget_;
  NumberSession session;
  session.Load(scratch);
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
