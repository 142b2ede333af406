#include "engine/finder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "files/numbers.h"

namespace crelix {

namespace {

// Every level index of a 16-bit pet record lies inside this range: the
// heaviest sum weighs 21 on the nine stats and 30 on Power, and
// 32768 * 51 / 100 is below 16712.
constexpr int kLowestIndex = -17000;
constexpr int kHighestIndex = 17000;
constexpr int kIndexCount = kHighestIndex - kLowestIndex + 1;

// The highest sum of the slots' quality weights that keeps the pet's quality
// at 6 or below: 0.2 times each weight, added in slot order in double
// precision and held in single precision, is above 6 exactly when the sum is
// above 30 (checked for every order of quality grades by the tests).
constexpr int kHighestSureQualitySum = 30;

// The blend whose start value is lowest: StartValue falls up to it and rises
// after it (checked over every 16-bit blend by the tests).
constexpr int kLowestStartBlend = -75;

// Slack for the difference between the exact sum of the weighted terms and
// the sum the blend forms in double precision (far below 1e-9 for 16-bit
// stats).
constexpr double kSumSlack = 1e-6;

constexpr std::int64_t kNoScore = std::numeric_limits<std::int64_t>::min();

// The most multipliers tried at one node.
constexpr std::size_t kCandidates = 16;

// Never destroyed: a cancelled search left to wind down on its own may still
// read it while the program ends.
const std::vector<std::int16_t>& StartTable() {
  static const std::vector<std::int16_t>* const table = [] {
    auto* t = new std::vector<std::int16_t>(65536);
    for (int b = -32768; b <= 32767; ++b) {
      (*t)[static_cast<std::size_t>(b + 32768)] =
          StartValue(static_cast<std::int16_t>(b));
    }
    return t;
  }();
  return *table;
}

std::int16_t ClampStat(double value) {
  return SaturateInt16(
      static_cast<std::int64_t>(std::clamp(value, -40000.0, 40000.0)));
}

// Whether the search was asked to stop. Every loop of the search that can
// take long looks at it, so that a cancel ends any search soon.
bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Range minimum or maximum over a fixed array, in constant time.
template <typename T, typename Better>
class SparseTable {
 public:
  SparseTable() = default;
  SparseTable(const std::vector<T>& values, Better better) : better_(better) {
    const std::size_t n = values.size();
    levels_.push_back(values);
    for (std::size_t width = 1; 2 * width <= n; width *= 2) {
      const std::vector<T>& prev = levels_.back();
      std::vector<T> next(n - 2 * width + 1);
      for (std::size_t i = 0; i < next.size(); ++i) {
        next[i] = Pick(prev[i], prev[i + width]);
      }
      levels_.push_back(std::move(next));
    }
  }
  // Over positions first to last, both included.
  T Query(std::size_t first, std::size_t last) const {
    const std::size_t length = last - first + 1;
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= length) ++level;
    const std::vector<T>& row = levels_[level];
    return Pick(row[first], row[last + 1 - (std::size_t{1} << level)]);
  }

 private:
  T Pick(const T& a, const T& b) const { return better_(b, a) ? b : a; }
  std::vector<std::vector<T>> levels_;
  Better better_{};
};

using MinTableFloat = SparseTable<float, std::less<float>>;

// Everything a search needs that does not change while it runs.
struct Problem {
  int n = 0;
  FinderOptions options;
  bool held = false;     // fully experimented
  bool planned = false;  // after the best plan for the points
  // term[(slot * n + t) * kStatCount + s]: the slot's weight times the stat.
  std::vector<double> term;
  // square[same place]: term^2 / weight, for the bound of a start value.
  std::vector<double> square;
  std::vector<int> quality_weight;
  // Over the slots from d on: the weights they give each stat.
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_weight{};
  // Over the slots from d on: the least and the most each stat's terms add.
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_low{};
  std::array<std::array<double, kStatCount>, kSlotCount + 1> rest_high{};
  std::array<int, kSlotCount + 1> rest_quality{};
  std::vector<std::pair<PetFigure, std::int64_t>> weights;

  // Per level index (offset by kLowestIndex).
  std::vector<float> rounded;
  std::vector<float> two_decimals;
  std::vector<int> allowed_before;  // allowed indices below each position
  std::vector<int> rank;            // of the index's level, -1 when not allowed
  std::vector<int> levels;          // rank -> whole level, rising
  MinTableFloat level_low;    // lowest two-decimal level among allowed indices
  MinTableFloat rounded_low;  // lowest whole level among all indices
  std::vector<int> rank_x_low;   // rank -> lowest level index of that level
  std::vector<int> rank_x_high;  // and the highest
  // rank -> the runs of consecutive level indices that have that level.
  std::vector<std::vector<std::pair<int, int>>> rank_runs;
  std::vector<int> allowed_at_or_below;  // nearest allowed index, or a sentinel
  std::vector<int> allowed_at_or_above;

  // The score and the level index as linear functions of the pet stats, up
  // to the rounding of each figure (see LinearFigure).
  std::array<double, kStatCount> score_slope{};  // score per stat unit
  double score_offset = 0.0;  // the constants, with every rounding at its best
  std::array<double, kStatCount> level_slope{};  // level index per stat unit
  double multiplier_scale = 0.0;  // a typical exchange of score for level

  const double* Square(int slot, int t) const {
    return &square[(static_cast<std::size_t>(slot) *
                        static_cast<std::size_t>(n) +
                    static_cast<std::size_t>(t)) *
                   kStatCount];
  }
  const double* Term(int slot, int t) const {
    return &term[(static_cast<std::size_t>(slot) * static_cast<std::size_t>(n) +
                  static_cast<std::size_t>(t)) *
                 kStatCount];
  }
  std::size_t At(int x) const {
    return static_cast<std::size_t>(x - kLowestIndex);
  }
};

// A search limited to one whole level: its rank, the lowest and highest
// level index of that level, and the runs of indices that have it.
// rank < 0: every allowed level.
struct Window {
  int rank = -1;
  int x_low = kLowestIndex;
  int x_high = kHighestIndex;
  const std::vector<std::pair<int, int>>* runs = nullptr;
};

Window LevelWindow(const Problem& p, int rank) {
  const auto r = static_cast<std::size_t>(rank);
  return {rank, p.rank_x_low[r], p.rank_x_high[r], &p.rank_runs[r]};
}

// Whether some allowed level index within the window lies in low to high.
bool Reachable(const Problem& p, const Window& w, int low, int high) {
  low = std::max(low, w.x_low);
  high = std::min(high, w.x_high);
  if (low > high) return false;
  if (w.runs) {
    for (const auto& [a, b] : *w.runs) {
      if (a <= high && b >= low) return true;
    }
    return false;
  }
  return p.allowed_before[p.At(high) + 1] != p.allowed_before[p.At(low)];
}

// The highest and lowest allowed level index within the window in low to
// high, which Reachable has found to hold one.
int HighestReachable(const Problem& p, const Window& w, int low, int high) {
  if (!w.runs) return p.allowed_at_or_below[p.At(high)];
  int best = low;
  for (const auto& [a, b] : *w.runs) {
    if (a <= high && b >= low) best = std::max(best, std::min(b, high));
  }
  return best;
}

int LowestReachable(const Problem& p, const Window& w, int low, int high) {
  if (!w.runs) return p.allowed_at_or_above[p.At(low)];
  int best = high;
  for (const auto& [a, b] : *w.runs) {
    if (a <= high && b >= low) best = std::min(best, std::max(a, low));
  }
  return best;
}

bool LevelAllowed(float rounded, const FinderOptions& options) {
  if (rounded > static_cast<float>(options.max_level)) return false;
  if (options.min_level && rounded < static_cast<float>(*options.min_level)) {
    return false;
  }
  return true;
}

// A figure in hundredths as a linear function of the pet stats plus what its
// rounding adds: figure = sum of slope * stat + offset + e, e within
// [error_low, error_high].
struct FigureLine {
  std::array<double, kStatCount> slope{};
  double offset = 0.0;
  double error_low = 0.0;
  double error_high = 0.0;
};

FigureLine LinearFigure(PetFigure figure) {
  FigureLine line;
  const auto set = [&line](Stat stat, double slope) {
    line.slope[stat] = slope;
  };
  // Rounding to a whole number moves a figure by up to half a unit (50
  // hundredths); rounding to two decimals by half a hundredth.
  const auto whole = [&line] {
    line.error_low = -50;
    line.error_high = 50;
  };
  const auto hundredth = [&line] {
    line.error_low = -0.5;
    line.error_high = 0.5;
  };
  switch (figure) {
    case PetFigure::kHealth:
      set(kHardiness, 662);
      set(kDexterity, 132);
      line.offset = 5000;
      whole();
      break;
    case PetFigure::kRegen:  // tenths, cut to a whole number
      set(kDependability, 1000.0 / 70);
      set(kEndurance, 1000.0 / 14);
      line.error_low = -100;
      break;
    case PetFigure::kArmor:
      set(kFortitude, 600);
      break;
    case PetFigure::kToHit:
      set(kCleverness, 100 / 4.9047);
      line.offset = 100 * 22.673 / 4.9047;
      whole();
      break;
    case PetFigure::kDefense:
      set(kDexterity, 17);
      set(kIntellect, 3.5);
      line.offset = 400;
      whole();
      break;
    case PetFigure::kStateResist:
      set(kIntellect, 100.0 / 12);
      set(kHardiness, 100.0 / 60);
      hundredth();
      break;
    case PetFigure::kCriticalHit:
      set(kFierceness, 100.0 / 125);
      line.offset = -100 * 0.0048 / 125;
      hundredth();
      break;
    case PetFigure::kCriticalSave:
      set(kDependability, 100 / 125.02);
      line.offset = 100 * 0.0132 / 125.02;
      hundredth();
      break;
    case PetFigure::kAggroBonus:
      set(kCourage, 100.0 / 40);
      line.offset = 100 * 0.0000009 / 40;
      hundredth();
      break;
    case PetFigure::kDamageLow:
      set(kPower, 20.4);
      line.offset = -1450;
      whole();
      break;
    case PetFigure::kDamageHigh:
      set(kPower, 60.3);
      line.offset = 6000;
      whole();
      break;
    default:
      line.slope[static_cast<std::size_t>(
          static_cast<int>(figure) - static_cast<int>(PetFigure::kHardiness))] =
          100;
  }
  // The figures are formed in double precision: far below this.
  line.error_low -= 1e-4;
  line.error_high += 1e-4;
  return line;
}

// Weights of the pet stats in the level index's sum (pet variant).
std::array<double, kStatCount> LevelWeights(LevelEquation equation) {
  std::array<double, kStatCount> w = {9, 1, 2, 2, 1, 1, 1, 1, 2, 29.999};
  if (equation == LevelEquation::kNew1) w[kIntellect] = 2;
  if (equation == LevelEquation::kNew2) w[kPower] = 29.459;
  return w;
}

void BuildProblem(const std::vector<DnaTemplate>& templates,
                  const FinderOptions& options, Problem& p) {
  p.n = static_cast<int>(templates.size());
  p.options = options;
  p.held = options.pet == PetChoice::kFullyExperimented;
  p.planned = options.pet == PetChoice::kPlanned;
  const auto n = static_cast<std::size_t>(p.n);
  p.term.assign(kSlotCount * n * kStatCount, 0.0);
  p.quality_weight.resize(n);
  for (std::size_t t = 0; t < n; ++t) {
    p.quality_weight[t] = QualityWeight(templates[t].quality);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      for (int s = 0; s < kStatCount; ++s) {
        p.term[(static_cast<std::size_t>(slot) * n + t) * kStatCount +
               static_cast<std::size_t>(s)] =
            SlotWeight(slot, s) *
            templates[t].stats[static_cast<std::size_t>(s)];
      }
    }
  }
  p.square.resize(p.term.size());
  for (std::size_t i = 0; i < p.term.size(); ++i) {
    const int slot = static_cast<int>(i / (n * kStatCount));
    const int stat = static_cast<int>(i % kStatCount);
    p.square[i] = p.term[i] * p.term[i] / SlotWeight(slot, stat);
  }
  for (int d = kSlotCount - 1; d >= 0; --d) {
    const auto du = static_cast<std::size_t>(d);
    for (int st = 0; st < kStatCount; ++st) {
      p.rest_weight[du][static_cast<std::size_t>(st)] =
          p.rest_weight[du + 1][static_cast<std::size_t>(st)] +
          SlotWeight(d, st);
    }
    int q_low = std::numeric_limits<int>::max();
    for (int s = 0; s < kStatCount; ++s) {
      double low = std::numeric_limits<double>::infinity();
      double high = -low;
      for (int t = 0; t < p.n; ++t) {
        const double v = p.Term(d, t)[s];
        low = std::min(low, v);
        high = std::max(high, v);
      }
      p.rest_low[du][static_cast<std::size_t>(s)] =
          p.rest_low[du + 1][static_cast<std::size_t>(s)] + low;
      p.rest_high[du][static_cast<std::size_t>(s)] =
          p.rest_high[du + 1][static_cast<std::size_t>(s)] + high;
    }
    for (int t = 0; t < p.n; ++t) {
      q_low = std::min(q_low, p.quality_weight[static_cast<std::size_t>(t)]);
    }
    p.rest_quality[du] = p.rest_quality[du + 1] + q_low;
  }
  for (int f = 0; f < kPetFigureCount; ++f) {
    const std::int64_t w =
        options.objective.weights[static_cast<std::size_t>(f)];
    if (w != 0) p.weights.emplace_back(static_cast<PetFigure>(f), w);
  }

  p.rounded.resize(kIndexCount);
  p.two_decimals.resize(kIndexCount);
  p.allowed_before.assign(kIndexCount + 1, 0);
  p.rank.assign(kIndexCount, -1);
  std::vector<int> whole(kIndexCount);
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const EquationLevel level = LevelAtIndex(options.equation, x);
    p.rounded[p.At(x)] = level.rounded;
    p.two_decimals[p.At(x)] = level.two_decimals;
  }
  std::vector<float> allowed_levels;
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const bool allowed = LevelAllowed(p.rounded[p.At(x)], options);
    p.allowed_before[p.At(x) + 1] =
        p.allowed_before[p.At(x)] + (allowed ? 1 : 0);
    if (allowed) allowed_levels.push_back(p.rounded[p.At(x)]);
  }
  std::sort(allowed_levels.begin(), allowed_levels.end());
  allowed_levels.erase(
      std::unique(allowed_levels.begin(), allowed_levels.end()),
      allowed_levels.end());
  for (float level : allowed_levels)
    p.levels.push_back(static_cast<int>(level));
  std::vector<float> level_or_high(kIndexCount,
                                   std::numeric_limits<float>::infinity());
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const std::size_t i = p.At(x);
    if (!LevelAllowed(p.rounded[i], options)) continue;
    const auto found = std::lower_bound(allowed_levels.begin(),
                                        allowed_levels.end(), p.rounded[i]);
    p.rank[i] = static_cast<int>(found - allowed_levels.begin());
    level_or_high[i] = p.two_decimals[i];
  }
  p.level_low = MinTableFloat(level_or_high, std::less<float>());
  p.rounded_low = MinTableFloat(p.rounded, std::less<float>());

  p.rank_runs.assign(p.levels.size(), {});
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const int r = p.rank[p.At(x)];
    if (r < 0) continue;
    auto& runs = p.rank_runs[static_cast<std::size_t>(r)];
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
  }
  p.rank_x_low.assign(p.levels.size(), kHighestIndex);
  p.rank_x_high.assign(p.levels.size(), kLowestIndex);
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    const int r = p.rank[p.At(x)];
    if (r < 0) continue;
    const auto ru = static_cast<std::size_t>(r);
    p.rank_x_low[ru] = std::min(p.rank_x_low[ru], x);
    p.rank_x_high[ru] = std::max(p.rank_x_high[ru], x);
  }
  p.allowed_at_or_below.resize(kIndexCount);
  p.allowed_at_or_above.resize(kIndexCount);
  int below = kLowestIndex - 1;
  for (int x = kLowestIndex; x <= kHighestIndex; ++x) {
    if (p.rank[p.At(x)] >= 0) below = x;
    p.allowed_at_or_below[p.At(x)] = below;
  }
  int above = kHighestIndex + 1;
  for (int x = kHighestIndex; x >= kLowestIndex; --x) {
    if (p.rank[p.At(x)] >= 0) above = x;
    p.allowed_at_or_above[p.At(x)] = above;
  }

  const std::array<double, kStatCount> level_weights =
      LevelWeights(options.equation);
  for (int s = 0; s < kStatCount; ++s) {
    p.level_slope[static_cast<std::size_t>(s)] =
        level_weights[static_cast<std::size_t>(s)] / 100;
  }
  for (const auto& [figure, weight] : p.weights) {
    const FigureLine line = LinearFigure(figure);
    const double w = static_cast<double>(weight);
    for (std::size_t s = 0; s < kStatCount; ++s)
      p.score_slope[s] += w * line.slope[s];
    p.score_offset +=
        w * line.offset + (w > 0 ? w * line.error_high : w * line.error_low);
  }
  for (std::size_t s = 0; s < kStatCount; ++s) {
    p.multiplier_scale = std::max(
        p.multiplier_scale, std::abs(p.score_slope[s]) / p.level_slope[s]);
  }
}

// What a node's completions can reach.
struct NodeBound {
  std::int64_t upper = 0;  // no completion scores more
  int x_low = 0;           // every completion's level index lies within
  int x_high = 0;
  Stats blend_low{};  // and every blended stat
  Stats blend_high{};
};

// The least and the most each pet stat can be over the completions of the
// slots assigned so far (`depth` of them, with the blends' partial sums
// `sums`).
// Whether the runs of a plan keep the stat between its start value and its
// blend: when the category's two blends are 0 or more (see
// FreshPlanStatRange), which the blends' least values tell.
bool PlanKeepsBetween(const Stats& blend_low, int stat) {
  const int category = stat / 2;
  return blend_low[static_cast<std::size_t>(FirstStatOf(category))] >= 0 &&
         blend_low[static_cast<std::size_t>(SecondStatOf(category))] >= 0;
}

void PetRange(const Problem& p, int depth, const double* sums, Stats& low,
              Stats& high, Stats* blend_low = nullptr,
              Stats* blend_high = nullptr) {
  const auto d = static_cast<std::size_t>(depth);
  const std::vector<std::int16_t>& start = StartTable();
  Stats lows{};
  Stats highs{};
  for (int s = 0; s < kStatCount; ++s) {
    const auto su = static_cast<std::size_t>(s);
    // Rounding is monotone, so the rounded ends bound the rounded blend.
    lows[su] =
        ClampStat(RoundHalfEven(sums[s] + p.rest_low[d][su] - kSumSlack));
    highs[su] =
        ClampStat(RoundHalfEven(sums[s] + p.rest_high[d][su] + kSumSlack));
  }
  if (blend_low) *blend_low = lows;
  if (blend_high) *blend_high = highs;
  for (int s = 0; s < kStatCount; ++s) {
    const auto su = static_cast<std::size_t>(s);
    const std::int16_t b_low = lows[su];
    const std::int16_t b_high = highs[su];
    if (p.held) {
      low[su] = b_low;
      high[su] = b_high;
      continue;
    }
    const std::int16_t at_low = start[static_cast<std::size_t>(b_low + 32768)];
    const std::int16_t at_high =
        start[static_cast<std::size_t>(b_high + 32768)];
    high[su] = std::max(at_low, at_high);
    if (b_high < kLowestStartBlend) {
      low[su] = at_high;
    } else if (b_low > kLowestStartBlend) {
      low[su] = at_low;
    } else {
      low[su] = start[static_cast<std::size_t>(kLowestStartBlend + 32768)];
    }
    if (p.planned) {
      // A plan leaves each stat between its start value and its blend, or
      // anywhere when a blend can be negative.
      if (PlanKeepsBetween(lows, s)) {
        low[su] = std::min(low[su], b_low);
        high[su] = std::max(high[su], b_high);
      } else {
        low[su] = std::numeric_limits<std::int16_t>::min();
        high[su] = std::numeric_limits<std::int16_t>::max();
      }
    }
  }
  low[kPower] = PowerAfterFloor(low[kPower]);
  high[kPower] = PowerAfterFloor(high[kPower]);
}

// Bounds the completions of the slots assigned so far, whose quality weights
// add up to `quality`. False when no completion is allowed.
bool BoundNode(const Problem& p, const Window& window, int depth,
               const double* sums, int quality, NodeBound& out) {
  if (!p.options.allow_unsure_quality &&
      quality + p.rest_quality[static_cast<std::size_t>(depth)] >
          kHighestSureQualitySum) {
    return false;
  }
  Stats low{};
  Stats high{};
  PetRange(p, depth, sums, low, high, &out.blend_low, &out.blend_high);

  // The level index and every figure rise with every pet stat.
  out.x_low = LevelIndexOf(low, p.options.equation, LevelVariant::kPet);
  out.x_high = LevelIndexOf(high, p.options.equation, LevelVariant::kPet);
  out.x_low = std::max(out.x_low, window.x_low);
  out.x_high = std::min(out.x_high, window.x_high);
  if (!Reachable(p, window, out.x_low, out.x_high)) return false;
  std::int64_t upper = 0;
  for (const auto& [figure, w] : p.weights) {
    upper += w * FigureHundredths(figure, w > 0 ? high : low);
  }
  out.upper = upper;
  return true;
}

// ---- The level-coupled bound ------------------------------------------------
//
// For a multiplier nu, every allowed completion of a node scores at most
// score - nu * (level index - cap), where the cap is the highest allowed level
// index the node can reach (or, for nu below 0, the lowest). Replacing each
// figure's rounding and each pet stat's start value by lines that bound them
// over the node's blend ranges makes that expression linear in the blends,
// and so a sum over the slots: each remaining slot contributes its best
// template on its own. Any nu gives a valid bound; a good one couples the
// score with the level cap, which a bound per stat cannot do.

struct Line {
  double slope = 0.0;
  double offset = 0.0;
};

double StartCurve(double b) { return (b / 1000 + 0.15) * b - 0.1; }

// The line above a pet stat as it comes (its start value, Power after the
// floor) as a function of its blend over the whole blends a to b: the chord
// of the start curve raised by the rounding (and lifted by the floor), a
// convex function.
Line StartUpper(int stat, int a, int b) {
  const bool power = stat == kPower;
  const double floor = kPowerFloor;
  if (a == b) {
    const double v = StartTable()[static_cast<std::size_t>(a + 32768)];
    return {0, power ? std::max(v, floor) : v};
  }
  const auto raised = [&](double v) {
    const double g = StartCurve(v) + 0.5;
    return power ? std::max(g, floor) : g;
  };
  const double at_a = raised(a);
  const double at_b = raised(b);
  const double slope = (at_b - at_a) / static_cast<double>(b - a);
  return {slope,
          at_a - slope * a + 1e-9 * (std::abs(at_a) + std::abs(at_b)) + 1e-6};
}

// Lines above and below the planned pet's stat as a function of its blend
// over the whole blends a to b: a plan leaves the stat between its start
// value and its blend when `between`, anywhere otherwise.
void PlannedLines(int stat, int a, int b, bool between, double tangent_at,
                  Line& upper, Line& lower) {
  const bool power = stat == kPower;
  const double floor = kPowerFloor;
  if (!between) {
    upper = {0, std::numeric_limits<std::int16_t>::max()};
    lower = {0, power ? floor : std::numeric_limits<std::int16_t>::min()};
    return;
  }
  const std::vector<std::int16_t>& start = StartTable();
  const auto lift = [&](double v) { return power ? std::max(v, floor) : v; };
  const auto start_at = [&](int blend) {
    return static_cast<double>(start[static_cast<std::size_t>(blend + 32768)]);
  };
  if (a == b) {
    upper = {0, lift(std::max(start_at(a), static_cast<double>(a)))};
    lower = {0, lift(std::min(start_at(a), static_cast<double>(a)))};
    return;
  }
  // Above: the chord of the larger of the start curve (raised by the
  // rounding) and the blend, lifted by the floor: a convex function.
  const auto raised = [&](double v) {
    return lift(std::max(StartCurve(v) + 0.5, v));
  };
  const double at_a = raised(a);
  const double at_b = raised(b);
  const double slope = (at_b - at_a) / static_cast<double>(b - a);
  upper = {slope,
           at_a - slope * a + 1e-9 * (std::abs(at_a) + std::abs(at_b)) + 1e-6};
  // Below: from a blend of 900 on, the start value is above the blend and
  // the blend is the least a plan leaves. Otherwise the lowest value over
  // the range, or the start curve's tangent lowered by the rounding where it
  // stays below the blend at both ends (and so over the whole range).
  if (a >= 900) {
    lower = {1, 0};
    return;
  }
  const double lowest_start = b < kLowestStartBlend ? start_at(b)
                              : a > kLowestStartBlend
                                  ? start_at(a)
                                  : start_at(kLowestStartBlend);
  const double lowest = lift(std::min(lowest_start, static_cast<double>(a)));
  lower = {0, lowest};
  if (start_at(a) < 32767 && start_at(b) < 32767) {
    const double m = tangent_at > -1e8
                         ? std::clamp(tangent_at, static_cast<double>(a),
                                      static_cast<double>(b))
                         : 0.5 * (a + b);
    const double rise = 2 * m / 1000 + 0.15;
    const double at_m = StartCurve(m);
    const Line tangent{rise,
                       at_m - rise * m - 0.5 - 1e-9 * std::abs(at_m) - 1e-6};
    if (tangent.slope * a + tangent.offset <= a &&
        tangent.slope * b + tangent.offset <= b &&
        tangent.slope * m + tangent.offset > lowest) {
      lower = tangent;
    }
  }
}

// Lines above and below a pet stat as a function of its blend over the
// node's blends.
void StatLines(const Problem& p, int stat, const Stats& blend_low,
               const Stats& blend_high, Line& upper, Line& lower, bool& convex,
               double tangent_at = -1e9) {
  const int a = blend_low[static_cast<std::size_t>(stat)];
  const int b = blend_high[static_cast<std::size_t>(stat)];
  const bool power = stat == kPower;
  convex = false;
  if (p.planned) {
    PlannedLines(stat, a, b, PlanKeepsBetween(blend_low, stat), tangent_at,
                 upper, lower);
    return;
  }
  const double floor = kPowerFloor;
  if (p.held) {
    if (!power || a >= floor) {
      upper = lower = {1, 0};
    } else if (b <= floor) {
      upper = lower = {0, floor};
    } else {
      const double slope = (b - floor) / static_cast<double>(b - a);
      upper = {slope, floor - slope * a};
      lower = (a + b) / 2.0 < floor ? Line{0, floor} : Line{1, 0};
    }
    return;
  }
  const std::vector<std::int16_t>& start = StartTable();
  const auto pet_stat = [&](int blend) {
    const double v = start[static_cast<std::size_t>(blend + 32768)];
    return power ? std::max(v, floor) : v;
  };
  if (a == b) {
    upper = lower = {0, pet_stat(a)};
    return;
  }
  upper = StartUpper(stat, a, b);
  // Below: the lowest value over the range, or the tangent in the middle
  // lowered by the rounding where no start value saturates.
  const double lowest = b < kLowestStartBlend   ? pet_stat(b)
                        : a > kLowestStartBlend ? pet_stat(a)
                                                : pet_stat(kLowestStartBlend);
  const Line flat{0, lowest};
  lower = flat;
  // Where the floor cannot lift Power, the start curve itself bounds the
  // stat from above (see MakeMultiplier).
  const double raw_lowest =
      b < kLowestStartBlend ? start[static_cast<std::size_t>(b + 32768)]
      : a > kLowestStartBlend
          ? start[static_cast<std::size_t>(a + 32768)]
          : start[static_cast<std::size_t>(kLowestStartBlend + 32768)];
  convex = !power || raw_lowest >= floor;
  if (start[static_cast<std::size_t>(a + 32768)] < 32767 &&
      start[static_cast<std::size_t>(b + 32768)] < 32767) {
    const double m = tangent_at > -1e8
                         ? std::clamp(tangent_at, static_cast<double>(a),
                                      static_cast<double>(b))
                         : 0.5 * (a + b);
    const double rise = 2 * m / 1000 + 0.15;
    const double at_m = StartCurve(m);
    const Line tangent{rise,
                       at_m - rise * m - 0.5 - 1e-9 * std::abs(at_m) - 1e-6};
    if (tangent.slope * m + tangent.offset > lowest) lower = tangent;
  }
}

// One multiplier at a node: every completion whose blends' partial sums at
// the node are S, and which puts template t into slot i, scores at most
//   base + gamma . S + (sum over the unassigned slots j of best[j])
//        - best[i] + gamma . term(i, t) + margin,
// where best[j] is the highest gamma . term(j, t') over slot j's candidates.
struct Multiplier {
  double nu = 0.0;
  std::array<double, kStatCount> gamma{};
  std::array<double, kStatCount> zeta{};  // on each template's squares
  bool squares = false;
  double base = 0.0;
  std::array<double, kSlotCount> best{};
  double cap_term = 0.0;  // the part of base that the node's level cap adds
  double margin = 0.0;
};

// `depth` slots are assigned at the node, whose blends' partial sums are
// `sums`.
void MakeMultiplier(const Problem& p, const Window& window, int depth,
                    const double* sums, const NodeBound& box,
                    const std::array<Line, kStatCount>& upper,
                    const std::array<Line, kStatCount>& lower,
                    const std::array<bool, kStatCount>& convex, double nu,
                    Multiplier& m) {
  m.nu = nu;
  m.squares = false;
  double base = p.score_offset;
  double magnitude = std::abs(p.score_offset);
  for (std::size_t s = 0; s < kStatCount; ++s) {
    const double beta = p.score_slope[s] - nu * p.level_slope[s];
    m.zeta[s] = 0.0;
    if (beta >= 0 && convex[s]) {
      // The start value is at most the start curve g of the blend plus half
      // for its rounding; the blend B lies within half of the exact sum
      // D = S + sum of the remaining slots' terms c_i, so g(B) is at most
      // g(D) + half the curve's steepest rise over the range. And as
      // (sum c_i)^2 <= W * sum c_i^2 / w_i (W the weights left), g(D) is
      // at most (S^2 + 2 S sum c_i + W sum c_i^2 / w_i) / 1000
      // + 0.15 (S + sum c_i) - 0.1: a sum over the slots, tight when the
      // remaining templates agree.
      const double sum = sums[s];
      const double rise =
          std::max(std::abs(2 * (box.blend_low[s] - 0.5) / 1000 + 0.15),
                   std::abs(2 * (box.blend_high[s] + 0.5) / 1000 + 0.15));
      const double value = sum * sum / 1000 + 0.15 * sum - 0.1 + 0.5 +
                           0.5 * rise + 0.00025 +
                           1e-6 * (1 + std::abs(sum) * 40);
      m.gamma[s] = beta * (2 * sum / 1000 + 0.15);
      m.zeta[s] =
          beta * p.rest_weight[static_cast<std::size_t>(depth)][s] / 1000;
      m.squares = m.squares || m.zeta[s] != 0.0;
      // gamma . S is added by whoever uses the multiplier: take it out here.
      const double add = beta * value - m.gamma[s] * sum;
      base += add;
      magnitude += std::abs(beta * value) + std::abs(m.gamma[s]) * 32768 * 12 +
                   std::abs(m.zeta[s]) * 32768.0 * 32768.0 * 120;
      continue;
    }
    const Line& line = beta >= 0 ? upper[s] : lower[s];
    m.gamma[s] = beta * line.slope;
    // The blend is its exact sum rounded: within half a unit of it.
    const double add = beta * line.offset + std::abs(m.gamma[s]) * (0.5 + 1e-7);
    base += add;
    // gamma . S and the gamma . term of five slots: at most 32768 each.
    magnitude += std::abs(add) + std::abs(m.gamma[s]) * 32768 * 12;
  }
  // The box's level range lies within the window and reaches some allowed
  // index (the callers check), so these are allowed indices.
  const int x_up = HighestReachable(p, window, box.x_low, box.x_high);
  const int x_down = LowestReachable(p, window, box.x_low, box.x_high);
  const double cap_term =
      nu >= 0 ? nu * (x_up + 0.5 + 1e-7) : nu * (x_down - 0.5 - 1e-7);
  base += cap_term;
  // The cap term of any level index, for the bounds of single levels.
  magnitude += std::abs(nu) * (kHighestIndex + 1);
  m.base = base;
  m.cap_term = cap_term;
  // Every operation is exact to a relative 1e-16, and there are far fewer
  // than 10^4 of them.
  m.margin = magnitude * 1e-12 + 64;
}

double GammaDot(const Multiplier& m, const double* values) {
  double v = 0.0;
  for (std::size_t s = 0; s < kStatCount; ++s) v += m.gamma[s] * values[s];
  return v;
}

// What template t in slot `slot` adds to a multiplier's bound.
double TemplateDot(const Problem& p, const Multiplier& m, int slot, int t) {
  double v = GammaDot(m, p.Term(slot, t));
  if (m.squares) {
    const double* square = p.Square(slot, t);
    for (std::size_t s = 0; s < kStatCount; ++s) v += m.zeta[s] * square[s];
  }
  return v;
}

std::int64_t BoundAsScore(double bound) {
  if (!(bound < 9e18)) return std::numeric_limits<std::int64_t>::max();
  if (bound < -9e18) return std::numeric_limits<std::int64_t>::min() + 1;
  return static_cast<std::int64_t>(std::floor(bound));
}

// What the workers share.
struct Shared {
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<bool> stopped{false};
  std::atomic<std::int64_t> kth_score{kNoScore};  // some worker's K-th best
  std::atomic<std::size_t> next_unit{0};
  std::atomic<std::size_t> units_done{0};
  std::vector<int> units;  // Physique templates, most promising first
  double root_nu = 0.0;    // the multiplier that bounds the whole search best
  Window window;
  std::size_t top = 10;             // how many the top list holds
  bool seen = false;                // remember the best seen at every level
  std::optional<FinderEntry> seed;  // a combination the top list starts with
};

// The planner of the problem's objective, level range and points.
FreshPetPlanner MakePlanner(const Problem& p) {
  LevelCap cap;
  cap.equation = p.options.equation;
  cap.max_level = p.options.max_level;
  cap.min_level = p.options.min_level;
  return FreshPetPlanner(p.options.objective, cap,
                         static_cast<std::int16_t>(
                             std::clamp(p.options.exp_points, -32768, 32767)));
}

// A planned pet's entry: the plan, its score and its levels.
void SetPlan(const Problem& p, const PlanOutcome& outcome, FinderEntry& entry) {
  const std::size_t xi =
      p.At(LevelIndexOf(outcome.pet, p.options.equation, LevelVariant::kPet));
  entry.score = outcome.score;
  entry.level = p.two_decimals[xi];
  entry.rounded_level = p.rounded[xi];
  entry.plan = outcome.counts;
  entry.plan_order = outcome.order;
}

// The blend and the pet as it comes of a combination whose blends' exact
// sums are `sums`.
void FreshPet(const double* sums, bool held, Stats& blended, Stats& pet) {
  const std::vector<std::int16_t>& start = StartTable();
  for (std::size_t s = 0; s < kStatCount; ++s) {
    blended[s] =
        SaturateInt16(static_cast<std::int64_t>(RoundHalfEven(sums[s])));
    pet[s] =
        held ? blended[s] : start[static_cast<std::size_t>(blended[s] + 32768)];
  }
  pet[kPower] = PowerAfterFloor(pet[kPower]);
}

class Worker {
 public:
  Worker(const Problem& p, Shared& shared)
      : p_(p), shared_(shared), top_limit_(shared.top) {
    if (p.planned) planner_.emplace(MakePlanner(p));
  }

  void Run() {
    while (true) {
      const std::size_t unit = shared_.next_unit.fetch_add(1);
      if (unit >= shared_.units.size() || Stopped()) break;
      const int t = shared_.units[unit];
      indices_[0] = t;
      std::array<double, kStatCount> sums{};
      const double* term = p_.Term(0, t);
      for (int s = 0; s < kStatCount; ++s)
        sums[static_cast<std::size_t>(s)] = 0.0 + term[s];
      const int quality = p_.quality_weight[static_cast<std::size_t>(t)];
      NodeBound bound;
      if (BoundNode(p_, shared_.window, 1, sums.data(), quality, bound) &&
          !Prunable(bound, 1)) {
        for (int slot = 1; slot < kSlotCount; ++slot) {
          std::vector<int>& list = lists_[1][static_cast<std::size_t>(slot)];
          list.resize(static_cast<std::size_t>(p_.n));
          for (int i = 0; i < p_.n; ++i) list[static_cast<std::size_t>(i)] = i;
        }
        Visit(1, sums.data(), quality, bound, shared_.root_nu);
      }
      shared_.units_done.fetch_add(1);
    }
  }

  const std::vector<FinderEntry>& Top() const { return top_; }
  std::uint64_t Evaluated() const { return evaluated_; }

 private:
  bool Stopped() {
    if (shared_.stopped.load(std::memory_order_relaxed)) return true;
    if (shared_.cancel && shared_.cancel->load(std::memory_order_relaxed)) {
      shared_.stopped.store(true);
      return true;
    }
    return false;
  }

  bool Used(int t, int depth) const {
    if (!p_.options.templates_used_once) return false;
    for (int i = 0; i < depth; ++i) {
      if (indices_[static_cast<std::size_t>(i)] == t) return true;
    }
    return false;
  }

  // Whether no completion of the node (its first `depth` indices set),
  // scoring at most `upper`, can enter the top list.
  bool TopDone(std::int64_t upper, const NodeBound& b, int depth) const {
    if (upper < shared_.kth_score.load(std::memory_order_relaxed)) return true;
    if (top_.size() < top_limit_) return false;
    const FinderEntry& kth = top_.back();
    if (upper < kth.score) return true;
    if (upper > kth.score) return false;
    // Equal scores rank by the lower level, then by the indices.
    const float lowest = p_.level_low.Query(p_.At(b.x_low), p_.At(b.x_high));
    if (lowest > kth.level) return true;
    if (lowest < kth.level) return false;
    return std::lexicographical_compare(
        kth.indices.begin(), kth.indices.begin() + depth, indices_.begin(),
        indices_.begin() + depth);
  }

  bool Prunable(const NodeBound& b, int depth) const {
    return TopDone(b.upper, b, depth);
  }

  struct Child {
    std::int64_t upper;
    int t;
    NodeBound bound;
  };

  bool ChildDone(const Child& c, int depth) const {
    return TopDone(c.upper, c.bound, depth);
  }

  // The lowest score a completion of the node must reach to matter: for the
  // top list, or for the best of some level it can reach.
  std::int64_t TopThreshold() const {
    std::int64_t top = shared_.kth_score.load(std::memory_order_relaxed);
    if (top_.size() == top_limit_) top = std::max(top, top_.back().score);
    return top;
  }

  // Bounds the node's completions for a few multipliers around `hint` and
  // keeps, for each unassigned slot, only the candidates some completion
  // with them could still matter with. Returns the multiplier that bounds
  // the node best, and false when no completion can matter.
  bool Filter(int depth, const double* sums, const NodeBound& box, double hint,
              double& chosen_nu) {
    const auto d = static_cast<std::size_t>(depth);
    std::array<Line, kStatCount> upper{};
    std::array<Line, kStatCount> lower{};
    std::array<bool, kStatCount> convex{};
    for (int s = 0; s < kStatCount; ++s) {
      const auto su = static_cast<std::size_t>(s);
      StatLines(p_, s, box.blend_low, box.blend_high, upper[su], lower[su],
                convex[su]);
    }
    // The level index as a linear function of the blends bounds it far
    // better than each stat at its own end.
    const std::array<Line, kStatCount> middle_lower = lower;
    NodeBound& tight = tight_[d];
    tight = box;
    for (int pass = 0; pass < (p_.held ? 1 : 2); ++pass) {
      std::array<std::size_t, kSlotCount> lowest_at{};
      std::array<double, kStatCount> up{};
      std::array<double, kStatCount> down{};
      double up_base = 0.5 + 1e-7;
      double down_base = -0.5 - 1e-7;
      double magnitude = 1.0;
      for (std::size_t s = 0; s < kStatCount; ++s) {
        const double a = p_.level_slope[s];
        up[s] = a * upper[s].slope;
        down[s] = a * lower[s].slope;
        up_base += a * upper[s].offset + std::abs(up[s]) * (0.5 + 1e-7);
        down_base += a * lower[s].offset - std::abs(down[s]) * (0.5 + 1e-7);
        magnitude += std::abs(a * upper[s].offset) +
                     std::abs(a * lower[s].offset) +
                     (std::abs(up[s]) + std::abs(down[s])) * 32768 * 12;
        up_base += up[s] * sums[s];
        down_base += down[s] * sums[s];
      }
      for (int slot = depth; slot < kSlotCount; ++slot) {
        const auto su = static_cast<std::size_t>(slot);
        double most = -std::numeric_limits<double>::infinity();
        double least = std::numeric_limits<double>::infinity();
        const std::vector<int>& list = lists_[d][su];
        level_up_[d][su].resize(list.size());
        level_down_[d][su].resize(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
          const double* term = p_.Term(slot, list[k]);
          double u = 0.0;
          double l = 0.0;
          for (std::size_t s = 0; s < kStatCount; ++s) {
            u += up[s] * term[s];
            l += down[s] * term[s];
          }
          level_up_[d][su][k] = u;
          level_down_[d][su][k] = l;
          most = std::max(most, u);
          if (l < least) {
            least = l;
            lowest_at[su] = k;
          }
        }
        level_most_[d][su] = most;
        level_least_[d][su] = least;
        up_base += most;
        down_base += least;
      }
      const double slack = magnitude * 1e-12 + 1e-6;
      level_up_base_[d] = up_base + slack;
      level_down_base_[d] = down_base - slack;
      const double high = std::floor(up_base + slack);
      const double low = std::ceil(down_base - slack);
      if (high < tight.x_high)
        tight.x_high = static_cast<int>(std::max(high, -1e6));
      if (low > tight.x_low) tight.x_low = static_cast<int>(std::min(low, 1e6));
      if (tight.x_low > tight.x_high) return false;
      tight.x_low = std::max(tight.x_low, kLowestIndex);
      tight.x_high = std::min(tight.x_high, kHighestIndex);
      if (!Reachable(p_, shared_.window, tight.x_low, tight.x_high))
        return false;
      if (pass == 0 && !p_.held) {
        // Move the start values' tangents to the blends of the completion
        // with the lowest level index, where the cap is decided.
        for (std::size_t s = 0; s < kStatCount; ++s) {
          double at = sums[s];
          for (int slot = depth; slot < kSlotCount; ++slot) {
            const auto su = static_cast<std::size_t>(slot);
            at += p_.Term(slot, lists_[d][su][lowest_at[su]])[s];
          }
          StatLines(p_, static_cast<int>(s), box.blend_low, box.blend_high,
                    upper[s], lower[s], convex[s], at);
        }
      }
    }

    // Around the hint.
    const double fallback = shared_.root_nu;
    const double center = hint != 0.0 ? hint : fallback;
    std::array<double, kCandidates> candidates{};
    std::size_t count = 0;
    candidates[count++] = center;
    candidates[count++] = 0.0;
    if (center != 0.0) {
      candidates[count++] = center * 0.6;
      candidates[count++] = center * 1.6;
    }
    if (fallback != center && fallback != 0.0) candidates[count++] = fallback;
    std::array<Multiplier, kCandidates> m;
    std::array<double, kCandidates> node_bound{};
    std::array<std::array<std::size_t, kSlotCount>, kCandidates> argmax{};
    double best = std::numeric_limits<double>::infinity();
    std::size_t best_c = 0;
    chosen_nu = 0.0;
    const std::size_t first_round = count;
    const auto evaluate = [&](std::size_t c, double nu) {
      MakeMultiplier(p_, shared_.window, depth, sums, tight, upper, lower,
                     convex, nu, m[c]);
      double bound = m[c].base + m[c].margin + GammaDot(m[c], sums);
      for (int slot = depth; slot < kSlotCount; ++slot) {
        const auto su = static_cast<std::size_t>(slot);
        std::vector<double>& dots = dots_[d][su][c];
        const std::vector<int>& list = lists_[d][su];
        dots.resize(list.size());
        double slot_best = -std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < list.size(); ++k) {
          dots[k] = TemplateDot(p_, m[c], slot, list[k]);
          if (dots[k] > slot_best) {
            slot_best = dots[k];
            argmax[c][su] = k;
          }
        }
        m[c].best[su] = slot_best;
        bound += slot_best;
      }
      node_bound[c] = bound;
      if (bound < best) {
        best = bound;
        best_c = c;
        chosen_nu = nu;
      }
    };
    for (std::size_t c = 0; c < first_round; ++c) evaluate(c, candidates[c]);
    if (!p_.held) {
      // Also with the tangents in the middle of each range.
      const std::array<Line, kStatCount> low_lower = lower;
      lower = middle_lower;
      for (std::size_t c = 0; c < first_round; ++c) {
        evaluate(count, candidates[c]);
        ++count;
      }
      lower = low_lower;
    }
    if (!p_.held) {
      // The start values' tangents, first taken in the middle of each range,
      // are moved to the blends of the templates the best bound picked:
      // where the completions that matter lie.
      std::array<double, kStatCount> at{};
      for (std::size_t s = 0; s < kStatCount; ++s) {
        at[s] = sums[s];
        for (int slot = depth; slot < kSlotCount; ++slot) {
          const auto su = static_cast<std::size_t>(slot);
          at[s] += p_.Term(slot, lists_[d][su][argmax[best_c][su]])[s];
        }
        StatLines(p_, static_cast<int>(s), box.blend_low, box.blend_high,
                  upper[s], lower[s], convex[s], at[s]);
      }
      for (std::size_t c = 0; c < first_round; ++c) {
        evaluate(count, candidates[c]);
        ++count;
      }
    }
    const std::int64_t threshold = TopThreshold();
    if (BoundAsScore(best) < threshold) return false;
    for (int slot = depth; slot < kSlotCount; ++slot) {
      const auto su = static_cast<std::size_t>(slot);
      const std::vector<int>& list = lists_[d][su];
      const bool own = slot == depth;
      std::vector<int>& kept = own ? own_[d] : lists_[d + 1][su];
      kept.clear();
      if (own) {
        own_bound_[d].clear();
        own_x_[d].clear();
      }
      for (std::size_t k = 0; k < list.size(); ++k) {
        // The level indices reachable with this template in this slot.
        const double high = std::floor(level_up_base_[d] - level_most_[d][su] +
                                       level_up_[d][su][k]);
        const double low = std::ceil(level_down_base_[d] - level_least_[d][su] +
                                     level_down_[d][su][k]);
        const int x_high = high < tight.x_high
                               ? static_cast<int>(std::max(high, -1e6))
                               : tight.x_high;
        const int x_low = low > tight.x_low
                              ? static_cast<int>(std::min(low, 1e6))
                              : tight.x_low;
        if (!Reachable(p_, shared_.window, x_low, x_high)) continue;
        double ub = std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < count; ++c) {
          ub = std::min(ub, node_bound[c] - m[c].best[su] + dots_[d][su][c][k]);
        }
        const std::int64_t score = BoundAsScore(ub);
        if (score < threshold) continue;
        kept.push_back(list[k]);
        if (own) {
          own_bound_[d].push_back(score);
          own_x_[d].emplace_back(x_low, x_high);
        }
      }
      if (kept.empty()) return false;
    }
    return true;
  }

  void Visit(int depth, const double* sums, int quality, const NodeBound& box,
             double hint) {
    if (Stopped()) return;
    const auto d = static_cast<std::size_t>(depth);
    double nu = 0.0;
    if (!Filter(depth, sums, box, hint, nu)) return;
    std::array<double, kStatCount> next{};
    if (depth == kSlotCount - 1) {
      for (int t : own_[d]) {
        // A planned leaf makes a plan: far more work than a node.
        if (Stopped()) return;
        Leaf(t, sums, quality);
      }
      return;
    }
    std::vector<Child>& children = children_[d];
    children.clear();
    for (std::size_t k = 0; k < own_[d].size(); ++k) {
      const int t = own_[d][k];
      if (Used(t, depth)) continue;
      const double* term = p_.Term(depth, t);
      for (int s = 0; s < kStatCount; ++s) {
        next[static_cast<std::size_t>(s)] = sums[s] + term[s];
      }
      const int q = quality + p_.quality_weight[static_cast<std::size_t>(t)];
      NodeBound bound;
      if (!BoundNode(p_, shared_.window, depth + 1, next.data(), q, bound))
        continue;
      // Every completion of the child is one of the node's.
      bound.x_low = std::max(bound.x_low, own_x_[d][k].first);
      bound.x_high = std::min(bound.x_high, own_x_[d][k].second);
      if (!Reachable(p_, shared_.window, bound.x_low, bound.x_high)) continue;
      const Child child{std::min(bound.upper, own_bound_[d][k]), t, bound};
      indices_[d] = t;
      if (ChildDone(child, depth + 1)) continue;
      children.push_back(child);
    }
    std::sort(children.begin(), children.end(),
              [](const Child& a, const Child& b) {
                return a.upper != b.upper ? a.upper > b.upper : a.t < b.t;
              });
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Child child = children[i];
      indices_[d] = child.t;
      if (ChildDone(child, depth + 1)) continue;
      const double* term = p_.Term(depth, child.t);
      for (int s = 0; s < kStatCount; ++s) {
        next[static_cast<std::size_t>(s)] = sums[s] + term[s];
      }
      Visit(depth + 1, next.data(),
            quality + p_.quality_weight[static_cast<std::size_t>(child.t)],
            child.bound, nu);
      if (Stopped()) return;
    }
  }

  void Leaf(int t, const double* sums, int quality) {
    if (Used(t, kSlotCount - 1)) return;
    const int q = quality + p_.quality_weight[static_cast<std::size_t>(t)];
    if (!p_.options.allow_unsure_quality && q > kHighestSureQualitySum) return;
    if (p_.planned) {
      PlannedLeaf(t, sums);
      return;
    }
    ++evaluated_;
    const std::vector<std::int16_t>& start = StartTable();
    const double* term = p_.Term(kSlotCount - 1, t);
    Stats pet{};
    for (int s = 0; s < kStatCount; ++s) {
      const std::int16_t blended = SaturateInt16(
          static_cast<std::int64_t>(RoundHalfEven(sums[s] + term[s])));
      pet[static_cast<std::size_t>(s)] =
          p_.held ? blended : start[static_cast<std::size_t>(blended + 32768)];
    }
    pet[kPower] = PowerAfterFloor(pet[kPower]);
    const int x = LevelIndexOf(pet, p_.options.equation, LevelVariant::kPet);
    const std::size_t xi = p_.At(x);
    const int rank = p_.rank[xi];
    if (rank < 0) return;
    const bool in_window =
        shared_.window.rank < 0 || rank == shared_.window.rank;
    if (!in_window && !shared_.seen) return;
    std::int64_t score = 0;
    for (const auto& [figure, w] : p_.weights) {
      score += w * FigureHundredths(figure, pet);
    }
    FinderEntry entry;
    indices_[kSlotCount - 1] = t;
    entry.indices = indices_;
    entry.score = score;
    entry.level = p_.two_decimals[xi];
    entry.rounded_level = p_.rounded[xi];
    if (shared_.seen) Remember(rank, entry);
    if (in_window) OfferTop(entry);
  }

  // A leaf of the planned pet: the combination's best plan, or its best plan
  // at each level when the levels are searched.
  void PlannedLeaf(int t, const double* sums) {
    const double* term = p_.Term(kSlotCount - 1, t);
    std::array<double, kStatCount> all{};
    for (std::size_t s = 0; s < kStatCount; ++s) all[s] = sums[s] + term[s];
    Stats blended{};
    Stats pet{};
    FreshPet(all.data(), false, blended, pet);
    indices_[kSlotCount - 1] = t;
    const bool levels = shared_.seen || shared_.window.rank >= 0;
    {
      // What every plan of this pet can reach, before any plan is made: a
      // pet that cannot matter to the search is not planned (nor
      // remembered for the search of another level, which only saves time
      // there).
      const StatRange range = FreshPlanStatRange(blended, pet);
      NodeBound bound;
      bound.x_low = std::max(
          LevelIndexOf(range.low, p_.options.equation, LevelVariant::kPet),
          shared_.window.x_low);
      bound.x_high = std::min(
          LevelIndexOf(range.high, p_.options.equation, LevelVariant::kPet),
          shared_.window.x_high);
      if (!Reachable(p_, shared_.window, bound.x_low, bound.x_high)) return;
      std::int64_t upper = 0;
      for (const auto& [figure, w] : p_.weights) {
        upper += w * FigureHundredths(figure, w > 0 ? range.high : range.low);
      }
      if (TopDone(upper, bound, kSlotCount)) return;
    }
    ++evaluated_;
    const FreshPlan plan = planner_->Plan(blended, pet, levels);
    FinderEntry entry;
    entry.indices = indices_;
    if (levels) {
      for (const LevelPlan& level : plan.per_level) {
        SetPlan(p_, level.best, entry);
        const int rank = p_.rank[p_.At(LevelIndexOf(
            level.best.pet, p_.options.equation, LevelVariant::kPet))];
        if (rank < 0) continue;
        if (shared_.seen) Remember(rank, entry);
        if (rank == shared_.window.rank) OfferTop(entry);
      }
    }
    if (shared_.window.rank < 0 && plan.best) {
      SetPlan(p_, *plan.best, entry);
      OfferTop(entry);
    }
  }

  // The best combination seen at each level, whatever the search looks for:
  // a start for the search of that level.
  void Remember(int rank, const FinderEntry& entry) {
    auto found = seen_.find(rank);
    if (found == seen_.end()) {
      seen_.emplace(rank, entry);
    } else if (RanksBefore(entry, found->second)) {
      found->second = entry;
    }
  }

 public:
  const std::map<int, FinderEntry>& Seen() const { return seen_; }
  void Seed(const FinderEntry& entry) { OfferTop(entry); }

 private:
  void OfferTop(const FinderEntry& entry) {
    if (top_.size() == top_limit_ && !RanksBefore(entry, top_.back())) return;
    const auto place =
        std::upper_bound(top_.begin(), top_.end(), entry, RanksBefore);
    top_.insert(place, entry);
    if (top_.size() > top_limit_) top_.pop_back();
    if (top_.size() == top_limit_) {
      const std::int64_t kth = top_.back().score;
      std::int64_t seen = shared_.kth_score.load();
      while (kth > seen &&
             !shared_.kth_score.compare_exchange_weak(seen, kth)) {
      }
    }
  }

  const Problem& p_;
  Shared& shared_;
  std::size_t top_limit_;
  std::vector<FinderEntry> top_;
  std::array<int, kSlotCount> indices_{};
  std::array<std::vector<Child>, kSlotCount> children_;
  // lists_[d][i]: the candidates for slot i at the node of depth d.
  std::array<std::array<std::vector<int>, kSlotCount>, kSlotCount + 1> lists_;
  // own_[d]: the candidates kept for the node's children, with their bounds.
  std::array<std::vector<int>, kSlotCount> own_;
  std::array<std::vector<std::int64_t>, kSlotCount> own_bound_;
  std::array<NodeBound, kSlotCount> tight_{};
  // The level index's linear bounds at each depth: per slot and candidate
  // what it adds, the most and least of that, and the totals.
  std::array<std::array<std::vector<double>, kSlotCount>, kSlotCount> level_up_;
  std::array<std::array<std::vector<double>, kSlotCount>, kSlotCount>
      level_down_;
  std::array<std::array<double, kSlotCount>, kSlotCount> level_most_{};
  std::array<std::array<double, kSlotCount>, kSlotCount> level_least_{};
  std::array<double, kSlotCount> level_up_base_{};
  std::array<double, kSlotCount> level_down_base_{};
  std::array<std::vector<std::pair<int, int>>, kSlotCount> own_x_;
  std::map<int, FinderEntry> seen_;
  std::array<
      std::array<std::array<std::vector<double>, kCandidates>, kSlotCount>,
      kSlotCount>
      dots_;
  std::uint64_t evaluated_ = 0;
  std::optional<FreshPetPlanner> planner_;
};

// The lowest whole level of the cap's equation any combination reaches,
// whatever the level range: for the line that explains an empty result. A
// node is bounded by the lowest level over the level indices it can reach,
// the lowest of them from the level index as a linear function of the blends.
class LowestLevelSearch {
 public:
  explicit LowestLevelSearch(const Problem& p) : p_(p) {
    if (p.planned) planner_.emplace(MakePlanner(p));
  }

  std::optional<int> Run(const std::atomic<bool>* cancel) {
    cancel_ = cancel;
    std::array<double, kStatCount> sums{};
    Visit(0, sums.data(), 0);
    if (!found_) return std::nullopt;
    return static_cast<int>(best_);
  }

 private:
  // The lowest level any completion of the node can have, and what each
  // candidate of the node's next slot adds to the lowest level index.
  bool Bound(int depth, const double* sums, int quality, float& lowest,
             std::vector<double>* next_slot) {
    const auto d = static_cast<std::size_t>(depth);
    if (!p_.options.allow_unsure_quality &&
        quality + p_.rest_quality[d] > kHighestSureQualitySum) {
      return false;
    }
    Stats low{};
    Stats high{};
    Stats blend_low{};
    Stats blend_high{};
    PetRange(p_, depth, sums, low, high, &blend_low, &blend_high);
    const int box_low =
        LevelIndexOf(low, p_.options.equation, LevelVariant::kPet);
    const int x_high =
        LevelIndexOf(high, p_.options.equation, LevelVariant::kPet);
    std::array<Line, kStatCount> upper{};
    std::array<Line, kStatCount> lower{};
    std::array<bool, kStatCount> convex{};
    for (std::size_t s = 0; s < kStatCount; ++s) {
      StatLines(p_, static_cast<int>(s), blend_low, blend_high, upper[s],
                lower[s], convex[s]);
    }
    double linear = -std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < (p_.held ? 1 : 2); ++pass) {
      std::array<double, kStatCount> down{};
      double base = -0.5 - 1e-7;
      double magnitude = 1.0;
      for (std::size_t s = 0; s < kStatCount; ++s) {
        const double a = p_.level_slope[s];
        down[s] = a * lower[s].slope;
        base += a * lower[s].offset - std::abs(down[s]) * (0.5 + 1e-7) +
                down[s] * sums[s];
        magnitude +=
            std::abs(a * lower[s].offset) + std::abs(down[s]) * 32768 * 12;
      }
      std::array<int, kSlotCount> lowest_at{};
      std::array<double, kSlotCount> least{};
      for (int slot = depth; slot < kSlotCount; ++slot) {
        const auto su = static_cast<std::size_t>(slot);
        least[su] = std::numeric_limits<double>::infinity();
        if (slot == depth && next_slot)
          next_slot->resize(static_cast<std::size_t>(p_.n));
        for (int t = 0; t < p_.n; ++t) {
          const double* term = p_.Term(slot, t);
          double l = 0.0;
          for (std::size_t s = 0; s < kStatCount; ++s) l += down[s] * term[s];
          if (slot == depth && next_slot)
            (*next_slot)[static_cast<std::size_t>(t)] = l;
          if (l < least[su]) {
            least[su] = l;
            lowest_at[su] = t;
          }
        }
        base += least[su];
      }
      base -= magnitude * 1e-12 + 1e-6;
      linear = std::max(linear, base);
      if (pass == 0 && !p_.held) {
        for (std::size_t s = 0; s < kStatCount; ++s) {
          double at = sums[s];
          for (int slot = depth; slot < kSlotCount; ++slot) {
            at += p_.Term(slot, lowest_at[static_cast<std::size_t>(slot)])[s];
          }
          StatLines(p_, static_cast<int>(s), blend_low, blend_high, upper[s],
                    lower[s], convex[s], at);
        }
      }
    }
    const int x_low = std::max(
        box_low, static_cast<int>(std::clamp(std::ceil(linear), -1e6, 1e6)));
    if (x_low > x_high) return false;
    lowest = p_.rounded_low.Query(p_.At(x_low), p_.At(x_high));
    return true;
  }

  void Visit(int depth, const double* sums, int quality) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return;
    std::array<double, kStatCount> next{};
    if (depth == kSlotCount) {
      if (!p_.options.allow_unsure_quality && quality > kHighestSureQualitySum)
        return;
      Stats blended{};
      Stats pet{};
      FreshPet(sums, p_.held, blended, pet);
      float level = 0.0f;
      if (planner_) {
        // The lowest level some plan leaves.
        const StatRange range = FreshPlanStatRange(blended, pet);
        const int x_low =
            LevelIndexOf(range.low, p_.options.equation, LevelVariant::kPet);
        const int x_high =
            LevelIndexOf(range.high, p_.options.equation, LevelVariant::kPet);
        if (found_ &&
            p_.rounded_low.Query(p_.At(x_low), p_.At(x_high)) >= best_) {
          return;
        }
        const FreshPlan plan = planner_->Plan(blended, pet, true);
        if (plan.per_level.empty()) return;
        level = static_cast<float>(plan.per_level.front().level);
      } else {
        const int x =
            LevelIndexOf(pet, p_.options.equation, LevelVariant::kPet);
        level = p_.rounded[p_.At(x)];
      }
      if (!found_ || level < best_) {
        best_ = level;
        found_ = true;
      }
      return;
    }
    float lowest = 0.0f;
    std::vector<double> own;
    if (!Bound(depth, sums, quality, lowest, &own)) return;
    if (found_ && lowest >= best_) return;
    // The children whose own lowest level index is lowest first.
    std::vector<std::pair<double, int>> order;
    for (int t = 0; t < p_.n; ++t) {
      if (p_.options.templates_used_once &&
          std::find(indices_.begin(), indices_.begin() + depth, t) !=
              indices_.begin() + depth) {
        continue;
      }
      order.emplace_back(own[static_cast<std::size_t>(t)], t);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [unused, t] : order) {
      const double* term = p_.Term(depth, t);
      for (int s = 0; s < kStatCount; ++s) {
        next[static_cast<std::size_t>(s)] = sums[s] + term[s];
      }
      indices_[static_cast<std::size_t>(depth)] = t;
      Visit(depth + 1, next.data(),
            quality + p_.quality_weight[static_cast<std::size_t>(t)]);
    }
  }

  const Problem& p_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::array<int, kSlotCount> indices_{};
  bool found_ = false;
  float best_ = 0.0f;
  std::optional<FreshPetPlanner> planner_;
};

std::string LevelRangeText(const FinderOptions& options) {
  if (options.min_level) {
    return "from level " + std::to_string(*options.min_level) + " to " +
           std::to_string(options.max_level);
  }
  return "at level " + std::to_string(options.max_level) + " or below";
}

// One search over the library (or one level of it), with its workers.
struct SearchOutcome {
  std::vector<FinderEntry> top;  // ranked, library indices from 0
  std::uint64_t evaluated = 0;
  bool complete = true;
};

void MergeSeen(const std::map<int, FinderEntry>& from,
               std::map<int, FinderEntry>& into) {
  for (const auto& [rank, entry] : from) {
    auto found = into.find(rank);
    if (found == into.end()) {
      into.emplace(rank, entry);
    } else if (RanksBefore(entry, found->second)) {
      found->second = entry;
    }
  }
}

SearchOutcome RunSearch(const Problem& p, const Window& window, int top,
                        int thread_count, const std::atomic<bool>* cancel,
                        const FinderProgress* progress,
                        std::map<int, FinderEntry>* seen = nullptr,
                        const std::optional<FinderEntry>& seed = std::nullopt) {
  const int n = p.n;
  Shared shared;
  shared.cancel = cancel;
  shared.window = window;
  shared.top = static_cast<std::size_t>(std::max(1, top));
  shared.seen = seen != nullptr;
  std::array<double, kStatCount> zero{};
  NodeBound root;
  if (BoundNode(p, window, 0, zero.data(), 0, root)) {
    // The multiplier that bounds the whole search best, from a wide scan.
    std::array<Line, kStatCount> upper{};
    std::array<Line, kStatCount> lower{};
    std::array<bool, kStatCount> convex{};
    for (int s = 0; s < kStatCount; ++s) {
      const auto su = static_cast<std::size_t>(s);
      StatLines(p, s, root.blend_low, root.blend_high, upper[su], lower[su],
                convex[su]);
    }
    // Each slot's best template for a multiplier, over the whole library.
    const auto slot_best = [&p](Multiplier& m) {
      for (int slot = 0; slot < kSlotCount; ++slot) {
        double best = -std::numeric_limits<double>::infinity();
        for (int t = 0; t < p.n; ++t)
          best = std::max(best, TemplateDot(p, m, slot, t));
        m.best[static_cast<std::size_t>(slot)] = best;
      }
    };
    std::vector<Multiplier> scanned;
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](double nu) {
      Multiplier m;
      MakeMultiplier(p, window, 0, zero.data(), root, upper, lower, convex, nu,
                     m);
      slot_best(m);
      double bound = m.base + m.margin;
      for (double b : m.best) bound += b;
      if (bound < best) {
        best = bound;
        shared.root_nu = nu;
      }
      scanned.push_back(m);
    };
    consider(0.0);
    for (int k = -60; k <= 12 && !Cancelled(cancel); ++k) {
      consider(p.multiplier_scale * std::pow(2.0, k / 2.0));
      consider(-p.multiplier_scale * std::pow(2.0, k / 2.0));
    }
    // The Physique templates, the most promising first so that good results
    // are found early.
    std::vector<std::pair<std::int64_t, int>> first;
    for (int t = 0; t < n && !Cancelled(cancel); ++t) {
      std::array<double, kStatCount> sums{};
      const double* term = p.Term(0, t);
      for (int s = 0; s < kStatCount; ++s)
        sums[static_cast<std::size_t>(s)] = 0.0 + term[s];
      NodeBound bound;
      if (!BoundNode(p, window, 1, sums.data(),
                     p.quality_weight[static_cast<std::size_t>(t)], bound)) {
        continue;
      }
      double coupled = std::numeric_limits<double>::infinity();
      for (const Multiplier& m : scanned) {
        double v = m.base + m.margin + TemplateDot(p, m, 0, t);
        for (int slot = 1; slot < kSlotCount; ++slot)
          v += m.best[static_cast<std::size_t>(slot)];
        coupled = std::min(coupled, v);
      }
      first.emplace_back(std::min(bound.upper, BoundAsScore(coupled)), t);
    }
    std::sort(first.begin(), first.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& entry : first) shared.units.push_back(entry.second);
  }
  // Cancelled during the scan: the units are not all there.
  if (Cancelled(cancel)) shared.stopped = true;

  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < thread_count; ++i) {
    workers.push_back(std::make_unique<Worker>(p, shared));
    if (seed) workers.back()->Seed(*seed);
  }
  if (thread_count == 1 && !(progress && *progress)) {
    workers[0]->Run();
  } else {
    std::mutex mutex;
    std::condition_variable finished;
    int running = thread_count;
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (auto& worker : workers) {
      threads.emplace_back([&, w = worker.get()] {
        w->Run();
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_all();
      });
    }
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(50));
      if (progress && *progress && !shared.units.empty()) {
        lock.unlock();
        (*progress)(static_cast<double>(std::min(shared.units_done.load(),
                                                 shared.units.size())) /
                    static_cast<double>(shared.units.size()));
        lock.lock();
      }
    }
    lock.unlock();
    for (auto& thread : threads) thread.join();
  }

  SearchOutcome outcome;
  outcome.complete = !shared.stopped.load();
  for (const auto& worker : workers) {
    outcome.evaluated += worker->Evaluated();
    outcome.top.insert(outcome.top.end(), worker->Top().begin(),
                       worker->Top().end());
    if (seen) MergeSeen(worker->Seen(), *seen);
  }
  std::sort(outcome.top.begin(), outcome.top.end(), RanksBefore);
  // A seed given to every worker is there once.
  outcome.top.erase(std::unique(outcome.top.begin(), outcome.top.end()),
                    outcome.top.end());
  if (outcome.top.size() > shared.top) outcome.top.resize(shared.top);
  return outcome;
}

// The best of each level by visiting every combination: for small
// libraries. Cancelled, it leaves the best seen so far and the result
// marked not complete.
void EnumerateLevels(const Problem& p, const std::atomic<bool>* cancel,
                     FinderResult& result) {
  std::vector<std::optional<FinderEntry>> best(p.levels.size());
  std::optional<FreshPetPlanner> planner;
  if (p.planned) planner.emplace(MakePlanner(p));
  std::array<int, kSlotCount> idx{};
  const bool once = p.options.templates_used_once;
  const auto visit = [&](auto&& self, int depth,
                         const std::array<double, kStatCount>& sums,
                         int quality) -> void {
    if (Cancelled(cancel)) {
      result.complete = false;
      return;
    }
    if (depth == kSlotCount) {
      if (!p.options.allow_unsure_quality && quality > kHighestSureQualitySum)
        return;
      ++result.evaluated;
      Stats blended{};
      Stats pet{};
      FreshPet(sums.data(), p.held, blended, pet);
      if (planner) {
        FinderEntry entry;
        entry.indices = idx;
        for (const LevelPlan& level :
             planner->Plan(blended, pet, true).per_level) {
          SetPlan(p, level.best, entry);
          const int rank = p.rank[p.At(LevelIndexOf(
              level.best.pet, p.options.equation, LevelVariant::kPet))];
          if (rank < 0) continue;
          auto& slot_best = best[static_cast<std::size_t>(rank)];
          if (!slot_best || RanksBefore(entry, *slot_best)) slot_best = entry;
        }
        return;
      }
      const std::size_t xi =
          p.At(LevelIndexOf(pet, p.options.equation, LevelVariant::kPet));
      const int rank = p.rank[xi];
      if (rank < 0) return;
      std::int64_t score = 0;
      for (const auto& [figure, w] : p.weights)
        score += w * FigureHundredths(figure, pet);
      const FinderEntry entry{idx,           score, p.two_decimals[xi],
                              p.rounded[xi], {},    {}};
      auto& slot_best = best[static_cast<std::size_t>(rank)];
      if (!slot_best || RanksBefore(entry, *slot_best)) slot_best = entry;
      return;
    }
    for (int t = 0; t < p.n; ++t) {
      if (once && std::find(idx.begin(), idx.begin() + depth, t) !=
                      idx.begin() + depth) {
        continue;
      }
      idx[static_cast<std::size_t>(depth)] = t;
      std::array<double, kStatCount> next = sums;
      const double* term = p.Term(depth, t);
      for (std::size_t s = 0; s < kStatCount; ++s) next[s] += term[s];
      self(self, depth + 1, next,
           quality + p.quality_weight[static_cast<std::size_t>(t)]);
    }
  };
  visit(visit, 0, std::array<double, kStatCount>{}, 0);
  std::optional<FinderEntry> running;
  for (std::size_t r = 0; r < best.size(); ++r) {
    if (!best[r]) continue;
    if (!running || RanksBefore(*best[r], *running)) running = best[r];
    result.per_level.push_back({p.levels[r], *best[r], *running});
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
  if (options.objective.IsEmpty()) {
    result.status = FinderStatus::kNoObjective;
    result.message = "Every weight is 0: there is nothing to maximise.";
    return result;
  }
  if (n == 0) {
    result.status = FinderStatus::kEmptyLibrary;
    result.message = "The library holds no templates.";
    return result;
  }
  if (options.templates_used_once && n < kSlotCount) {
    result.status = FinderStatus::kTooFewTemplates;
    result.message =
        "With each template used once, five templates are "
        "needed; the library holds " +
        std::to_string(n) + ".";
    return result;
  }

  FinderOptions search_options = options;
  search_options.per_level = false;
  Problem p;
  BuildProblem(templates, search_options, p);
  const int thread_count = std::clamp(options.threads, 1, 64);

  std::map<int, FinderEntry> seen;
  SearchOutcome main =
      RunSearch(p, Window{}, std::max(0, options.top), thread_count, cancel,
                &progress, options.per_level ? &seen : nullptr);
  result.complete = main.complete;
  result.evaluated = main.evaluated;
  result.top = std::move(main.top);
  if (options.top <= 0) result.top.clear();

  std::uint64_t combinations = 1;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    combinations *=
        static_cast<std::uint64_t>(options.templates_used_once ? n - slot : n);
    if (combinations > options.enumerate_below) break;
  }
  const std::uint64_t enumerate_below =
      p.planned ? options.enumerate_below / 200 : options.enumerate_below;
  if (options.per_level && result.complete && combinations <= enumerate_below) {
    EnumerateLevels(p, cancel, result);
  } else if (options.per_level && result.complete) {
    // One search for the best of each whole level the library may reach.
    std::array<double, kStatCount> zero{};
    NodeBound root;
    std::vector<int> ranks;
    if (BoundNode(p, Window{}, 0, zero.data(), 0, root)) {
      for (int r = 0; r < static_cast<int>(p.levels.size()); ++r) {
        if (Reachable(p, LevelWindow(p, r), root.x_low, root.x_high))
          ranks.push_back(r);
      }
    }
    // From the cap down, each level started with the best combination seen
    // at it so far.
    std::reverse(ranks.begin(), ranks.end());
    std::vector<std::optional<FinderEntry>> best(ranks.size());
    std::mutex seen_mutex;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<std::uint64_t> evaluated{0};
    std::atomic<bool> all_complete{true};
    const auto run = [&] {
      while (true) {
        if (Cancelled(cancel)) {
          all_complete = false;
          break;
        }
        const std::size_t i = next.fetch_add(1);
        if (i >= ranks.size()) break;
        const int r = ranks[i];
        const Window w = LevelWindow(p, r);
        std::optional<FinderEntry> seed;
        {
          std::lock_guard<std::mutex> lock(seen_mutex);
          const auto found = seen.find(r);
          if (found != seen.end()) seed = found->second;
        }
        std::map<int, FinderEntry> level_seen;
        SearchOutcome level =
            RunSearch(p, w, 1, 1, cancel, nullptr, &level_seen, seed);
        {
          std::lock_guard<std::mutex> lock(seen_mutex);
          MergeSeen(level_seen, seen);
        }
        evaluated += level.evaluated;
        if (!level.complete) all_complete = false;
        if (!level.top.empty()) best[i] = level.top[0];
        done.fetch_add(1);
      }
    };
    {
      std::vector<std::thread> threads;
      threads.reserve(static_cast<std::size_t>(thread_count));
      for (int i = 0; i < thread_count; ++i) threads.emplace_back(run);
      if (progress) {
        while (done.load() < ranks.size() && all_complete.load() &&
               !Cancelled(cancel)) {
          progress(static_cast<double>(done.load()) /
                   static_cast<double>(ranks.size()));
          // Short naps: a cancel is seen at once.
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      for (auto& thread : threads) thread.join();
    }
    result.evaluated += evaluated.load();
    result.complete = all_complete.load() && !(cancel && cancel->load());
    std::reverse(ranks.begin(), ranks.end());
    std::reverse(best.begin(), best.end());
    std::optional<FinderEntry> running;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
      if (!best[i]) continue;
      if (!running || RanksBefore(*best[i], *running)) running = best[i];
      result.per_level.push_back(
          {p.levels[static_cast<std::size_t>(ranks[i])], *best[i], *running});
    }
  }
  result.status =
      result.complete ? FinderStatus::kDone : FinderStatus::kCancelled;

  // Library indices count from 1.
  const auto to_library = [](FinderEntry& entry) {
    for (int& index : entry.indices) ++index;
  };
  for (FinderEntry& entry : result.top) to_library(entry);
  for (LevelBest& level : result.per_level) {
    to_library(level.exact);
    to_library(level.at_or_below);
  }

  if (!result.complete) {
    result.message =
        "The search was cancelled: these are the best found so far.";
  } else if (result.top.empty()) {
    result.status = FinderStatus::kNoneUnderCap;
    FinderOptions any_level = options;
    any_level.max_level = std::numeric_limits<int>::max();
    any_level.min_level.reset();
    Problem unbounded;
    BuildProblem(templates, any_level, unbounded);
    result.lowest_reachable_level = LowestLevelSearch(unbounded).Run(cancel);
    if (Cancelled(cancel)) {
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
  return result;
}

namespace {

// The main window's state with the combination in its five slots, its pet
// recalculated.
std::unique_ptr<AppState> SlotsFilled(
    const std::vector<DnaTemplate>& templates,
    const std::array<int, kSlotCount>& indices, const SettingsFlags& flags,
    PetPanelTexts* texts = nullptr) {
  auto state = std::make_unique<AppState>();
  state->settings_flags = flags;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    state->slot_templates[slot] =
        templates[static_cast<std::size_t>(indices[slot] - 1)];
  }
  const std::array<bool, kSlotCount> filled = {true, true, true, true, true};
  const PetPanelTexts made = RecalculatePet(*state, filled);
  if (texts) *texts = made;
  return state;
}

// Opens the simulator on the state and plays `order`, a point a category
// through its box clicks and runs. The pet's stats are then the plan's.
void PlayOrder(AppState& state, const std::vector<int>& order) {
  state.exp_points =
      static_cast<std::int16_t>(std::min<std::size_t>(order.size(), 32767));
  ExperimentSession session;
  session.Load(state);
  for (int category : order) {
    const std::optional<int> box = FirstEmptyBox(session, category);
    if (!box) return;
    session.ClickBox(category, *box);
    session.RunExperiment(state);
  }
}

}  // namespace

PetValues CombinationPet(const std::vector<DnaTemplate>& templates,
                         const std::array<int, kSlotCount>& indices,
                         PetChoice pet, const std::vector<int>& plan_order) {
  if (pet == PetChoice::kPlanned) {
    const std::unique_ptr<AppState> state =
        SlotsFilled(templates, indices, SettingsFlags{});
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
    const DnaTemplate& tmpl =
        templates[static_cast<std::size_t>(indices[slot] - 1)];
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
      for (int s : {FirstStatOf(c), SecondStatOf(c)}) {
        state->Pet().stats[static_cast<std::size_t>(s)] =
            state->blended_stats[static_cast<std::size_t>(s)];
      }
      state->category_maxed[static_cast<std::size_t>(c)] = true;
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
  state->exp_points =
      static_cast<std::int16_t>(std::clamp(options.exp_points, -32768, 32767));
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

std::vector<DnaTemplate> LibraryTemplates(const TemplateLibrary& library) {
  std::vector<DnaTemplate> templates;
  for (int i = 1; i <= library.TemplateCount(); ++i) {
    templates.push_back(library.At(i));
  }
  return templates;
}

}  // namespace crelix
