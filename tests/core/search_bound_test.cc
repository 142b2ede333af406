// The best-pet search's bound checked on its own: at nodes of small random
// libraries, against every completion of the node. A bound that falls below
// what some completion reaches, or a level range that leaves out some
// completion's level, fails here, long before it happens to cut the true
// best out of a top ten.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/exp_points.h"
#include "core/engine/combination.h"
#include "core/engine/finder.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "core/engine/search/box.h"
#include "core/engine/search/leaf_bound.h"
#include "core/engine/search/lowest_level.h"
#include "core/engine/search/node_bound.h"
#include "core/engine/search/problem.h"
#include "engine_fixtures.h"

namespace crelix::search {
namespace {

using crelix::testing::kSanitized;

// What one completion of a node can be: for a pet as it comes or fully
// experimented its one pet, for the planned pet the best plan at each whole
// level any plan reaches.
struct Outcome {
  int x = 0;  // level index
  float rounded = 0.0f;
  std::int64_t score = 0;
};

struct Completion {
  Indices indices{};  // library indices from 0
  bool quality_kept = true;
  Stats blended{};
  std::vector<Outcome> outcomes;
};

// A node of the search: the first `depth` slots assigned.
struct Node {
  Indices indices{};
  int depth = 0;
  std::array<double, kStatCount> sums{};
  int quality = 0;
};

Node MakeNode(const Problem& p, const Indices& indices, int depth) {
  Node node;
  node.indices = indices;
  node.depth = depth;
  for (int slot = 0; slot < depth; ++slot) {
    // Added as the search adds them, slot by slot.
    const double* term = p.Term(slot, indices[AsIndex(slot)]);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      node.sums[s] = (slot == 0 ? 0.0 : node.sums[s]) + term[s];
    }
    node.quality += p.quality_weight[AsIndex(indices[AsIndex(slot)])];
  }
  return node;
}

// Every completion of the node the search allows (each template once when
// so asked), its pets made as the windows make them.
class Completions {
 public:
  Completions(const std::vector<DnaTemplate>& templates,
              const FinderOptions& options)
      : templates_(templates), options_(options) {
    if (options.pet == PetChoice::kPlanned) {
      LevelCap any_level;
      any_level.equation = options.equation;
      planner_.emplace(options.objective, any_level,
                       ExpPointsForSession(options.exp_points));
    }
  }

  std::vector<Completion> Of(const Node& node) {
    all_.clear();
    Indices indices = node.indices;
    Fill(indices, node.depth);
    return all_;
  }

 private:
  void Fill(Indices& indices, int depth) {
    if (depth == kSlotCount) {
      all_.push_back(Make(indices));
      return;
    }
    for (int t = 0; t < static_cast<int>(templates_.size()); ++t) {
      if (options_.templates_used_once &&
          std::find(indices.begin(), indices.begin() + depth, t) !=
              indices.begin() + depth) {
        continue;
      }
      indices[AsIndex(depth)] = t;
      Fill(indices, depth + 1);
    }
  }

  Completion Make(const Indices& indices) {
    Completion c;
    c.indices = indices;
    std::array<int, kSlotCount> library{};
    for (std::size_t i = 0; i < kSlotCount; ++i) library[i] = indices[i] + 1;
    const PetChoice choice = options_.pet == PetChoice::kPlanned
                                 ? PetChoice::kAsItComes
                                 : options_.pet;
    const PetValues pet = CombinationPet(templates_, library, choice);
    c.quality_kept =
        options_.allow_unsure_quality || !QualityUnsure(pet.quality);
    c.blended = pet.blended;
    const auto outcome = [this](const Stats& stats, std::int64_t score) {
      const int x = LevelIndexOf(stats, options_.equation, LevelVariant::kPet);
      return Outcome{x, LevelAtIndex(options_.equation, x).rounded, score};
    };
    if (!planner_) {
      c.outcomes.push_back(
          outcome(pet.pet, ObjectiveScore(options_.objective, pet.pet)));
      return c;
    }
    for (const LevelPlan& level :
         planner_->Plan(pet.blended, pet.pet, true).per_level) {
      c.outcomes.push_back(outcome(level.best.pet, level.best.score));
    }
    return c;
  }

  const std::vector<DnaTemplate>& templates_;
  const FinderOptions& options_;
  std::optional<FreshPetPlanner> planner_;
  std::vector<Completion> all_;
};

// What a checked node found wrong: the count, and the first few in words.
struct Violations {
  int count = 0;
  std::string first;

  void Add(const std::string& what) {
    if (++count <= 3) first += what + "\n";
  }
};

bool InWindow(const Problem& p, const Window& w, int x) {
  if (x < w.x_low || x > w.x_high) return false;
  const int rank = p.rank[Problem::IndexRow(x)];
  return rank >= 0 && (w.rank < 0 || rank == w.rank);
}

// The best score of the completions that put template t in slot `slot`
// (any, for slot -1) among their outcomes allowed within the window, and
// whether their levels within the window's range lie in low to high.
struct Reach {
  std::optional<std::int64_t> best;
  bool levels_inside = true;
};

Reach Reached(const Problem& p, const Window& w,
              const std::vector<Completion>& completions, int slot, int t,
              int low, int high) {
  Reach reach;
  for (const Completion& c : completions) {
    if (slot >= 0 && c.indices[AsIndex(slot)] != t) continue;
    for (const Outcome& o : c.outcomes) {
      const bool in_range = o.x >= w.x_low && o.x <= w.x_high;
      if (in_range && (o.x < low || o.x > high)) reach.levels_inside = false;
      if (!c.quality_kept || !InWindow(p, w, o.x)) continue;
      if (!reach.best || o.score > *reach.best) reach.best = o.score;
    }
  }
  return reach;
}

std::string Where(const Node& node, const Window& w, double nu) {
  std::string text = "node";
  for (int slot = 0; slot < node.depth; ++slot) {
    text += " " + std::to_string(node.indices[AsIndex(slot)]);
  }
  return text + " window " + std::to_string(w.rank) + " nu " +
         std::to_string(nu) + ": ";
}

// The box: its score, its level range and its blends.
void CheckBox(const Problem& p, const Window& w, const Node& node,
              const std::vector<Completion>& completions, NodeBound& box,
              bool& open, Violations& v) {
  open = BoundNode(p, w, node.depth, node.sums.data(), node.quality, box);
  const Reach all = Reached(p, w, completions, -1, 0, box.x_low, box.x_high);
  const std::string where = Where(node, w, 0);
  if (!open) {
    if (all.best) v.Add(where + "the box rules out an allowed completion");
    return;
  }
  if (all.best && *all.best > box.upper) {
    v.Add(where + "box bound " + std::to_string(box.upper) + " below " +
          std::to_string(*all.best));
  }
  if (!all.levels_inside) v.Add(where + "a level outside the box's range");
  for (const Completion& c : completions) {
    for (std::size_t s = 0; s < kStatCount; ++s) {
      if (c.blended[s] < box.blend_low[s] || c.blended[s] > box.blend_high[s]) {
        v.Add(where + "a blend outside the box");
        return;
      }
    }
  }
}

// The node's bound by its multipliers and level pass, and every candidate's.
void CheckNodeBound(const Problem& p, const Window& w, const Node& node,
                    const std::vector<Completion>& completions,
                    const NodeBound& box, double nu, double root_nu,
                    Violations& v) {
  CandidateLists lists;
  for (std::vector<int>& list : lists) {
    for (int t = 0; t < p.n; ++t) list.push_back(t);
  }
  NodeBounder bounder;
  const bool open = bounder.Bound(p, w, node.depth, node.sums.data(), box,
                                  lists, nu, root_nu);
  const std::string where = Where(node, w, nu);
  const NodeBound& tight = bounder.Tight();
  const Reach all =
      Reached(p, w, completions, -1, 0, tight.x_low, tight.x_high);
  if (!open) {
    if (all.best) v.Add(where + "the level pass rules out an allowed one");
    return;
  }
  if (all.best && static_cast<double>(*all.best) > bounder.Upper()) {
    v.Add(where + "node bound " + std::to_string(bounder.Upper()) + " below " +
          std::to_string(*all.best));
  }
  if (!all.levels_inside) v.Add(where + "a level outside the pass's range");
  for (int slot = node.depth; slot < kSlotCount; ++slot) {
    for (std::size_t k = 0; k < lists[AsIndex(slot)].size(); ++k) {
      const int t = lists[AsIndex(slot)][k];
      const auto [low, high] = bounder.CandidateLevels(slot, k);
      const Reach one = Reached(p, w, completions, slot, t, low, high);
      const std::string which = where + "template " + std::to_string(t) +
                                " in slot " + std::to_string(slot) + ": ";
      if (one.best && *one.best > bounder.CandidateUpper(slot, k)) {
        v.Add(which + "bound " +
              std::to_string(bounder.CandidateUpper(slot, k)) + " below " +
              std::to_string(*one.best));
      }
      if (!one.levels_inside) v.Add(which + "a level outside its range");
    }
  }
}

// The planned leaf's bound, of each whole combination by its categories'
// run paths, against every plan the simulator's planner finds for it; with
// no floor, and with the best allowed plan's score as the floor, where the
// bound may only give up on plans below it.
void CheckLeafBound(const Problem& p, const Window& w, const Node& node,
                    const std::vector<Completion>& completions, double nu,
                    Violations& v) {
  for (const Completion& c : completions) {
    if (!c.quality_kept) continue;
    Stats pet{};
    for (std::size_t s = 0; s < kStatCount; ++s) {
      pet[s] = StartOf(c.blended[s]);
    }
    pet[kPower] = PowerAfterFloor(pet[kPower]);
    std::int64_t best = kNoScore;
    for (const Outcome& o : c.outcomes) {
      if (InWindow(p, w, o.x)) best = std::max(best, o.score);
    }
    Node whole = node;
    whole.indices = c.indices;
    whole.depth = kSlotCount;
    for (const std::int64_t floor : {kNoScore, best}) {
      LeafBound leaf;
      const bool open = BoundPlannedLeaf(p, w, c.blended, pet, nu, leaf, floor);
      const std::string where =
          Where(whole, w, nu) +
          (floor == kNoScore ? "leaf: " : "leaf with a floor: ");
      for (const Outcome& o : c.outcomes) {
        if (!InWindow(p, w, o.x) || o.score < floor) continue;
        if (!open) {
          v.Add(where + "rules out an allowed plan");
          break;
        }
        if (o.x < leaf.x_low || o.x > leaf.x_high) {
          v.Add(where + "a plan's level outside its range");
        }
        if (o.score > leaf.upper) {
          v.Add(where + "bound " + std::to_string(leaf.upper) + " below " +
                std::to_string(o.score));
        }
      }
    }
  }
}

// The lowest-level search's bound, over every level.
void CheckLowestLevel(LowestLevelSearch& lowest_search, const Node& node,
                      const std::vector<Completion>& completions,
                      Violations& v) {
  std::optional<float> lowest_kept;
  for (const Completion& c : completions) {
    if (!c.quality_kept) continue;
    for (const Outcome& o : c.outcomes) {
      if (!lowest_kept || o.rounded < *lowest_kept) lowest_kept = o.rounded;
    }
  }
  float lowest = 0.0f;
  const bool open =
      lowest_search.Bound(node.depth, node.sums.data(), node.quality, lowest);
  const std::string where = Where(node, Window{}, 0);
  if (!open && lowest_kept) {
    v.Add(where + "the lowest-level bound rules out a kept completion");
  }
  if (open && lowest_kept && lowest > *lowest_kept) {
    v.Add(where + "lowest level " + std::to_string(lowest) + " above " +
          std::to_string(*lowest_kept));
  }
}

// The bound as the search makes it, or with a fault planted: the half unit
// a blend's rounding or the level index's rounding moves a value by, taken
// smaller than it is.
struct Reaches {
  double blend = 0.5;
  double level = 0.5;
  int plan_points_left_out = 0;
  double plan_excess_share = 1.0;
  double plan_least_rise = 0.0;
  // Count only what the planned leaf's bound gets wrong.
  bool leaves_only = false;
  double below_rounding = 0.5;
  double cross_low_share = 1.0;
};

// Checks `rounds` random nodes of one library: the lowest-level bound, and
// over every level and over one level the box, the node bound and every
// candidate's for a few multipliers.
void CheckLibrary(const std::vector<DnaTemplate>& templates,
                  const FinderOptions& options, const Reaches& reaches,
                  int rounds, std::optional<int> fixed_depth,
                  testing::Generator& gen, Violations& v) {
  Problem p;
  BuildProblem(templates, options, p);
  FinderOptions any_level = options;
  any_level.max_level = std::numeric_limits<int>::max();
  any_level.min_level.reset();
  Problem unbounded;
  BuildProblem(templates, any_level, unbounded);
  for (Problem* problem : {&p, &unbounded}) {
    problem->blend_rounding_reach = reaches.blend;
    problem->level_rounding_reach = reaches.level;
    problem->plan_points_left_out = reaches.plan_points_left_out;
    problem->plan_excess_share = reaches.plan_excess_share;
    problem->plan_least_rise = reaches.plan_least_rise;
    problem->below_rounding = reaches.below_rounding;
    problem->cross_low_share = reaches.cross_low_share;
  }
  LowestLevelSearch lowest_search(unbounded);
  Completions completions_of(templates, options);
  const bool planned = options.pet == PetChoice::kPlanned;
  for (int round = 0; round < rounds; ++round) {
    // A prefix of slots fixed: at least two for the planned pet, whose
    // every completion is planned.
    const int depth = fixed_depth ? *fixed_depth
                      : planned   ? gen.Int(2, 4)
                                  : gen.Int(0, 4);
    Indices indices{};
    for (int slot = 0; slot < depth; ++slot) {
      int& t = indices[AsIndex(slot)];
      do {
        t = gen.Int(0, p.n - 1);
      } while (p.Taken(indices, slot, t));
    }
    const Node node = MakeNode(p, indices, depth);
    const std::vector<Completion> completions = completions_of.Of(node);
    Violations others;
    Violations& nodes = reaches.leaves_only ? others : v;
    CheckLowestLevel(lowest_search, node, completions, nodes);
    // Every level, and one level as the search of the levels has it.
    std::vector<Window> windows = {Window{}};
    if (!p.levels.empty()) {
      windows.push_back(
          LevelWindow(p, gen.Int(0, static_cast<int>(p.levels.size()) - 1)));
    }
    for (const Window& w : windows) {
      NodeBound box;
      bool open = false;
      CheckBox(p, w, node, completions, box, open, nodes);
      if (!open && !reaches.leaves_only) continue;
      // The multipliers around 0, around the level's exchange rate, and
      // far from it on both sides.
      const double scale = p.multiplier_scale;
      for (const double nu : {0.0, scale, -scale, scale * gen.Int(1, 64),
                              -scale / gen.Int(1, 64)}) {
        // With the multiplier 0 the leaf's bound owes nothing to the level
        // index's rounding but its search of the window.
        if (reaches.leaves_only && nu != 0.0) continue;
        if (open) {
          CheckNodeBound(p, w, node, completions, box, nu, -nu / 2, nodes);
        }
        if (planned) CheckLeafBound(p, w, node, completions, nu, v);
      }
    }
  }
}

// Random options for a library: its pet, objective, equation and a level
// range that binds.
FinderOptions AnyOptions(const std::vector<DnaTemplate>& templates,
                         PetChoice pet, testing::Generator& gen) {
  FinderOptions options;
  options.pet = pet;
  options.objective = gen.AnyObjective();
  options.equation = static_cast<LevelEquation>(gen.Int(0, 2));
  options.allow_unsure_quality = gen.OneIn(3);
  options.exp_points = gen.Pick(std::array<int, 3>{12, 5, 2});
  options.max_level = gen.BindingCap(templates, options.equation, pet);
  if (gen.OneIn(3)) options.min_level = options.max_level - gen.Int(0, 3);
  return options;
}

// The families of nodes the bounds are checked at, each from its own seed;
// with `first_only`, a family stops at the first library where something
// is wrong.
using Shape = testing::LibraryShape;
constexpr std::array<Shape, 4> kShapes = {Shape::kRealistic, Shape::kExtreme,
                                          Shape::kLowPower, Shape::kFewValues};

// Small random libraries, for each pet choice.
void CheckRandomLibraries(const Reaches& reaches, int libraries,
                          bool first_only, Violations& v) {
  testing::Generator gen(2027);
  for (int library = 0; library < libraries; ++library) {
    if (first_only && v.count > 0) return;
    SCOPED_TRACE("library " + std::to_string(library));
    const auto pet = static_cast<PetChoice>(library % 3);
    const int n = pet == PetChoice::kPlanned ? gen.Int(5, 6) : gen.Int(5, 7);
    const std::vector<DnaTemplate> templates =
        gen.Library(kShapes[AsIndex(library / 3 % 4)], n);
    FinderOptions options = AnyOptions(templates, pet, gen);
    options.templates_used_once = !gen.OneIn(3);
    CheckLibrary(templates, options, reaches, 4, std::nullopt, gen, v);
  }
}

// One template in every slot, the pet as it comes: every completion is the
// same pet, each blend one value and each stat's lines flat, so the box and
// the level pass must hold to their last margin.
void CheckOneTemplate(const Reaches& reaches, int libraries, bool first_only,
                      Violations& v) {
  testing::Generator gen(2028);
  for (int library = 0; library < libraries; ++library) {
    if (first_only && v.count > 0) return;
    SCOPED_TRACE("one template " + std::to_string(library));
    const std::vector<DnaTemplate> templates =
        gen.Library(kShapes[AsIndex(library % 3)], 1);
    FinderOptions options = AnyOptions(templates, PetChoice::kAsItComes, gen);
    options.templates_used_once = false;
    // The one pet within the range, at its top or a few levels below.
    options.max_level += 3;
    options.min_level.reset();
    CheckLibrary(templates, options, reaches, 1, std::nullopt, gen, v);
  }
}

// Fully experimented pets ranked by one of their stats with one slot left,
// every template a candidate and every pet allowed: the score bound is
// exact there but for the blends' rounding.
void CheckLastSlot(const Reaches& reaches, int libraries, bool first_only,
                   Violations& v) {
  testing::Generator gen(2029);
  for (int library = 0; library < libraries; ++library) {
    if (first_only && v.count > 0) return;
    SCOPED_TRACE("the last slot " + std::to_string(library));
    const std::vector<DnaTemplate> templates =
        gen.Library(Shape::kRealistic, 7);
    FinderOptions options =
        AnyOptions(templates, PetChoice::kFullyExperimented, gen);
    options.objective = Objective::Single(static_cast<PetFigure>(
        gen.Int(static_cast<int>(PetFigure::kHardiness), kPetFigureCount - 1)));
    options.templates_used_once = false;
    options.allow_unsure_quality = true;
    options.max_level = std::numeric_limits<int>::max();
    options.min_level.reset();
    CheckLibrary(templates, options, reaches, 4, kSlotCount - 1, gen, v);
  }
}

// Planned pets ranked by Hardiness, Fortitude or Armor, or by less of one,
// with one slot left, the first category's blends across 850 (its last slot
// weighs a quarter): below it a plan can leave a stat at its blend, above it
// at its start value, and the planned stat's lines bend there. The
// candidates nearest the ends of the range are where those lines are tight.
void CheckAcrossTheKink(const Reaches& reaches, int libraries, bool first_only,
                        Violations& v) {
  testing::Generator gen(2030);
  constexpr std::array<PetFigure, 3> kFigures = {
      PetFigure::kHardiness, PetFigure::kFortitude, PetFigure::kArmor};
  for (int library = 0; library < libraries; ++library) {
    if (first_only && v.count > 0) return;
    SCOPED_TRACE("across 850 " + std::to_string(library));
    std::vector<DnaTemplate> templates = gen.Library(Shape::kRealistic, 7);
    for (std::size_t t = 0; t < templates.size(); ++t) {
      for (const int s : {FirstStatOf(0), SecondStatOf(0)}) {
        // The first four slots near 850, the last one anywhere around it.
        templates[t].stats[AsIndex(s)] = static_cast<std::int16_t>(
            t < 4 ? gen.Int(780, 920) : gen.Int(150, 1500));
      }
    }
    FinderOptions options = AnyOptions(templates, PetChoice::kPlanned, gen);
    options.objective = Objective{};
    options.objective.SetWeight(
        kFigures[AsIndex(library % 3)],
        library / 3 % 2 == 0 ? kWeightScale : -kWeightScale);
    options.templates_used_once = false;
    options.allow_unsure_quality = true;
    options.exp_points = 12;
    if (gen.OneIn(2)) {
      options.max_level = std::numeric_limits<int>::max();
      options.min_level.reset();
    }
    CheckLibrary(templates, options, reaches, 4, kSlotCount - 1, gen, v);
  }
}

// Pets as they come or planned, ranked by less of one stat under no cap,
// with one or two slots left and every blend below 850: the stat is bounded
// from below by its start curve, by the squares of the last slot's terms
// where one is left, and that bound is exact but for the roundings.
void CheckLessOfAStat(const Reaches& reaches, int libraries, bool first_only,
                      Violations& v,
                      std::optional<PetChoice> only = std::nullopt) {
  testing::Generator gen(2031);
  for (int library = 0; library < libraries; ++library) {
    if (first_only && v.count > 0) return;
    SCOPED_TRACE("less of a stat " + std::to_string(library));
    const PetChoice pet =
        library % 2 == 0 ? PetChoice::kAsItComes : PetChoice::kPlanned;
    if (only && pet != *only) continue;
    // As it comes, blends on both sides of the start curve's lowest point,
    // where the least start value lies between the slots' ends.
    const bool as_it_comes = pet == PetChoice::kAsItComes;
    std::vector<DnaTemplate> templates = gen.Library(Shape::kRealistic, 7);
    for (DnaTemplate& t : templates) {
      for (std::int16_t& stat : t.stats) {
        stat = static_cast<std::int16_t>(as_it_comes ? gen.Int(-600, 450)
                                                     : gen.Int(0, 840));
      }
    }
    FinderOptions options = AnyOptions(templates, pet, gen);
    options.objective = Objective{};
    options.objective.SetWeight(
        static_cast<PetFigure>(static_cast<int>(PetFigure::kHardiness) +
                               gen.Int(0, kStatCount - 1)),
        -kWeightScale);
    options.templates_used_once = false;
    options.allow_unsure_quality = true;
    options.max_level = std::numeric_limits<int>::max();
    options.min_level.reset();
    CheckLibrary(templates, options, reaches, 4,
                 kSlotCount - 1 - library / 2 % 2, gen, v);
  }
}

int Libraries() { return kSanitized ? 8 : 48; }

// On every node checked, for each pet choice: no completion allowed in the
// window scores above the node's bound or any candidate's, and every
// completion's level index within the window's range lies in the ranges the
// box, the level pass and each candidate give; the lowest-level bound is at
// or below every kept completion's level.
TEST(SearchBound, HoldsForEveryCompletionOfRandomNodes) {
  Violations v;
  CheckRandomLibraries(Reaches{}, Libraries(), false, v);
  CheckOneTemplate(Reaches{}, 2 * Libraries(), false, v);
  CheckLastSlot(Reaches{}, Libraries() / 2, false, v);
  CheckAcrossTheKink(Reaches{}, Libraries() / 2, false, v);
  CheckLessOfAStat(Reaches{}, Libraries() / 2, false, v);
  EXPECT_EQ(v.count, 0) << v.first;
}

// The same check on bounds planted too tight, each where it must show: a
// blend taken to lie within 0.45 of its exact sum (where the score bound is
// exact), a level index within 0.45 of its weighted sum (where the level
// pass is), a planned leaf's path one run short, its search of the window
// with the level's rounding too small, a planned stat's line split at 850
// that counts nine tenths of what a plan can leave above the start value,
// its line below across 850 raised by two units, and a stat wanted low
// bounded by the squares with its start value's rounding too small or, with
// two slots left, without the products of the slots' least terms. A search
// with the first still gives the right ten best on every library of the
// finder's own tests.
TEST(SearchBound, CatchesABoundPlantedTooTight) {
  using Check = void (*)(const Reaches&, int, bool, Violations&);
  const auto less_as_it_comes = [](const Reaches& reaches, int libraries,
                                   bool first_only, Violations& v) {
    CheckLessOfAStat(reaches, libraries, first_only, v, PetChoice::kAsItComes);
  };
  const auto less_of_a_stat = [](const Reaches& reaches, int libraries,
                                 bool first_only, Violations& v) {
    CheckLessOfAStat(reaches, libraries, first_only, v);
  };
  const struct {
    const char* planted;
    void (*plant)(Reaches&);
    Check check;
    // As many random libraries as the plain build checks, also under the
    // sanitizers: fewer need not hold a leaf where the fault counts; each
    // check stops at its first violation.
    int libraries;
  } cases[] = {
      {"the blends' rounding too small", [](Reaches& r) { r.blend = 0.45; },
       CheckLastSlot, 24},
      {"the level's rounding too small", [](Reaches& r) { r.level = 0.45; },
       CheckOneTemplate, 96},
      {"a planned leaf's path a point short",
       [](Reaches& r) { r.plan_points_left_out = 1; }, CheckRandomLibraries,
       48},
      {"a planned leaf's search of the window with the level's rounding too "
       "small",
       [](Reaches& r) {
         r.level = 0.45;
         r.leaves_only = true;
       },
       CheckRandomLibraries, 48},
      {"a planned line split at 850 short of a tenth of the excess",
       [](Reaches& r) { r.plan_excess_share = 0.9; }, CheckAcrossTheKink, 24},
      {"a planned line below across 850 two units high",
       [](Reaches& r) { r.plan_least_rise = 2; }, CheckAcrossTheKink, 24},
      {"the squares below with the start value's rounding too small",
       [](Reaches& r) { r.below_rounding = 0.4; }, less_of_a_stat, 24},
      {"the squares below without the least terms' products",
       [](Reaches& r) { r.cross_low_share = 0; }, less_of_a_stat, 24},
      {"the squares below without the least terms' products, as it comes",
       [](Reaches& r) { r.cross_low_share = 0; }, less_as_it_comes, 48},
  };
  for (const auto& c : cases) {
    Reaches reaches;
    c.plant(reaches);
    Violations found;
    c.check(reaches, c.libraries, true, found);
    EXPECT_GT(found.count, 0) << "a bound with " << c.planted << " passed";
  }
}

}  // namespace
}  // namespace crelix::search
