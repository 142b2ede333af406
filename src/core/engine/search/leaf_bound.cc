#include "core/engine/search/leaf_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/engine/pet_values.h"
#include "core/engine/search/margins.h"
#include "core/engine/search/multiplier.h"

namespace crelix::search {

namespace {

// Values up to this keep every pair sum and every run within 16 bits.
constexpr int kLargestFollowed = 16000;

// The gain of one run, shared by the category's two stats.
constexpr double kRunGain = 140;

bool Followed(const Stats& blended, const Stats& pet, int category) {
  const auto first = AsIndex(FirstStatOf(category));
  const auto second = AsIndex(SecondStatOf(category));
  for (std::size_t s : {first, second}) {
    if (blended[s] < 0 || pet[s] < 0 || blended[s] > kLargestFollowed ||
        pet[s] > kLargestFollowed) {
      return false;
    }
  }
  return pet[first] + pet[second] > 0;
}

// The best of the score line over the records that take one point of each
// category's path within the points, among those whose level index can
// round into the window: depth first over the categories, a branch cut when
// even the best the categories after it add with the points left stays
// below what is already found (or below the floor), or when the level
// sums the categories after it can add cannot bring it into the window.
class WindowSearch {
 public:
  WindowSearch(const Problem& p, const Window& window,
               const std::array<CategoryPath, kCategoryCount>& paths,
               int budget)
      : p_(p), window_(window), paths_(paths), budget_(budget) {
    double level_magnitude = 0.0;
    for (int c = 0; c < kCategoryCount; ++c) {
      const CategoryPath& path = paths[AsIndex(c)];
      const auto first = AsIndex(FirstStatOf(c));
      const auto second = AsIndex(SecondStatOf(c));
      for (int k = 0; k < path.count; ++k) {
        const auto& v = path.values[AsIndex(k)];
        score_[AsIndex(c)][AsIndex(k)] =
            p.score_slope[first] * v[0] + p.score_slope[second] * v[1];
        level_[AsIndex(c)][AsIndex(k)] =
            p.level_slope[first] * v[0] + p.level_slope[second] * v[1];
        magnitude_ += std::abs(score_[AsIndex(c)][AsIndex(k)]);
        level_magnitude += std::abs(level_[AsIndex(c)][AsIndex(k)]);
      }
    }
    // From the last category back: the most the categories from c on add
    // with at most b runs, and the least and most of their level sums.
    for (int c = kCategoryCount - 1; c >= 0; --c) {
      const auto ci = AsIndex(c);
      const CategoryPath& path = paths[ci];
      const auto& score = score_[ci];
      double low = level_[ci][0];
      double high = low;
      for (int k = 1; k < path.count; ++k) {
        low = std::min(low, level_[ci][AsIndex(k)]);
        high = std::max(high, level_[ci][AsIndex(k)]);
      }
      level_low_[ci] = low + level_low_[ci + 1];
      level_high_[ci] = high + level_high_[ci + 1];
      for (int b = 0; b <= budget_; ++b) {
        double most = -std::numeric_limits<double>::infinity();
        double prefix = -std::numeric_limits<double>::infinity();
        for (int k = 0; k <= std::min(b, path.count - 1); ++k) {
          prefix = std::max(prefix, score[AsIndex(k)]);
          most = std::max(most, prefix + rest_[ci + 1][AsIndex(b - k)]);
        }
        rest_[ci][AsIndex(b)] = most;
      }
    }
    reach_ = p.level_rounding_reach + kHalfUnitSlack +
             level_magnitude * kRelativeSlack + kLevelSlack;
    lowest_ = window.x_low - reach_;
    highest_ = window.x_high + reach_;
  }

  // The share of the bound no search changes: the line's constant and the
  // margin of its arithmetic.
  double Constant() const {
    return p_.score_offset +
           (magnitude_ + std::abs(p_.score_offset)) * kRelativeSlack +
           kScoreSlack;
  }

  // The best in the window, -infinity when nothing reaches `least` (in the
  // line's units, before Constant()).
  double Best(double least) {
    best_ = -std::numeric_limits<double>::infinity();
    least_ = least;
    Visit(0, budget_, 0.0, 0.0);
    return best_;
  }

 private:
  void Visit(int c, int left, double score, double level) {
    if (c == kCategoryCount) {
      const auto x_low = static_cast<int>(std::ceil(level - reach_));
      const auto x_high = static_cast<int>(std::floor(level + reach_));
      if (Reachable(p_, window_, x_low, x_high)) best_ = score;
      return;
    }
    const auto ci = AsIndex(c);
    const CategoryPath& path = paths_[ci];
    for (int k = 0; k < path.count && k <= left; ++k) {
      const double with = score + score_[ci][AsIndex(k)];
      const double most = with + rest_[ci + 1][AsIndex(left - k)];
      if (most < least_ || most <= best_) continue;
      const double at = level + level_[ci][AsIndex(k)];
      if (at + level_low_[ci + 1] > highest_ ||
          at + level_high_[ci + 1] < lowest_) {
        continue;
      }
      Visit(c + 1, left - k, with, at);
    }
  }

  const Problem& p_;
  const Window& window_;
  const std::array<CategoryPath, kCategoryCount>& paths_;
  int budget_;
  std::array<std::array<double, kMostPathPoints>, kCategoryCount> score_{};
  std::array<std::array<double, kMostPathPoints>, kCategoryCount> level_{};
  // Over the categories from c on; rest_[kCategoryCount] is all 0.
  std::array<std::array<double, kMostPathPoints>, kCategoryCount + 1> rest_{};
  std::array<double, kCategoryCount + 1> level_low_{};
  std::array<double, kCategoryCount + 1> level_high_{};
  double magnitude_ = 0.0;
  double reach_ = 0.0;
  double lowest_ = 0.0;
  double highest_ = 0.0;
  double least_ = 0.0;
  double best_ = 0.0;
};

// Each stat's least and most over its category's path, anywhere in 16 bits
// where the path is not followed; Power after the floor.
void PathRanges(const std::array<CategoryPath, kCategoryCount>& paths,
                Stats& low, Stats& high) {
  for (int c = 0; c < kCategoryCount; ++c) {
    const CategoryPath& path = paths[AsIndex(c)];
    for (int i = 0; i < 2; ++i) {
      const auto s = AsIndex(2 * c + i);
      if (!path.followed) {
        low[s] = std::numeric_limits<std::int16_t>::min();
        high[s] = std::numeric_limits<std::int16_t>::max();
        continue;
      }
      low[s] = high[s] = path.values[0][AsIndex(i)];
      for (int k = 1; k < path.count; ++k) {
        low[s] = std::min(low[s], path.values[AsIndex(k)][AsIndex(i)]);
        high[s] = std::max(high[s], path.values[AsIndex(k)][AsIndex(i)]);
      }
    }
  }
  low[kPower] = PowerAfterFloor(low[kPower]);
  high[kPower] = PowerAfterFloor(high[kPower]);
}

}  // namespace

void CategoryPathOf(const Stats& blended, const Stats& pet, int category,
                    int points, CategoryPath& out) {
  const auto first = AsIndex(FirstStatOf(category));
  const auto second = AsIndex(SecondStatOf(category));
  // More runs than a path holds: not followed.
  out.followed = points < kMostPathPoints && Followed(blended, pet, category);
  out.count = 1;
  out.values[0] = {pet[first], pet[second]};
  if (!out.followed) return;
  const int runs = std::max(points, 0);
  const bool power = category == kAggressiveness;
  for (int k = 0; k < runs; ++k) {
    const auto [u, v] = out.values[AsIndex(out.count - 1)];
    const double sum = static_cast<double>(u) + v;
    const auto cut = [](double value, std::int16_t ceiling) {
      return static_cast<std::int16_t>(
          std::min(value, static_cast<double>(ceiling)));
    };
    const std::int16_t next_u =
        cut(u + std::floor(v / sum * kRunGain), blended[first]);
    std::int16_t next_v =
        cut(v + std::floor(u / sum * kRunGain), blended[second]);
    if (power) next_v = PowerAfterFloor(next_v);
    // Every further run would start from the same values.
    if (next_u == u && next_v == v) break;
    out.values[AsIndex(out.count++)] = {next_u, next_v};
  }
}

bool BoundPlannedLeaf(const Problem& p, const Window& window,
                      const Stats& blended, const Stats& pet, double nu,
                      LeafBound& out, std::int64_t floor) {
  const int points = p.options.exp_points - p.plan_points_left_out;
  std::array<CategoryPath, kCategoryCount> paths;
  for (int c = 0; c < kCategoryCount; ++c) {
    CategoryPathOf(blended, pet, c, points, paths[AsIndex(c)]);
  }
  Stats low{};
  Stats high{};
  PathRanges(paths, low, high);
  // The level index rises with every stat.
  out.x_low = std::max(p.LevelIndex(low), window.x_low);
  out.x_high = std::min(p.LevelIndex(high), window.x_high);
  if (!Reachable(p, window, out.x_low, out.x_high)) return false;
  const int x_up = HighestReachable(p, window, out.x_low, out.x_high);

  // The points are shared: best[b] is the most the categories so far add
  // with at most b runs among them.
  const int budget = std::clamp(points, 0, kMostPathPoints - 1);
  const auto bound_with = [&](double multiplier) {
    std::array<double, kMostPathPoints> best{};
    std::array<double, kMostPathPoints> next{};
    double magnitude = std::abs(p.score_offset);
    for (int c = 0; c < kCategoryCount; ++c) {
      const CategoryPath& path = paths[AsIndex(c)];
      const auto first = AsIndex(FirstStatOf(c));
      const auto second = AsIndex(SecondStatOf(c));
      const double beta_first =
          p.score_slope[first] - multiplier * p.level_slope[first];
      const double beta_second =
          p.score_slope[second] - multiplier * p.level_slope[second];
      // value[k]: the category's best with at most k runs.
      std::array<double, kMostPathPoints> value{};
      int steps = 1;
      if (path.followed) {
        steps = path.count;
        for (int k = 0; k < steps; ++k) {
          const auto& v = path.values[AsIndex(k)];
          value[AsIndex(k)] = beta_first * v[0] + beta_second * v[1];
          if (k > 0) {
            value[AsIndex(k)] =
                std::max(value[AsIndex(k)], value[AsIndex(k - 1)]);
          }
        }
      } else {
        // Each stat at its better end of 16 bits (Power after the floor).
        value[0] =
            beta_first * (beta_first >= 0 ? high[first] : low[first]) +
            beta_second * (beta_second >= 0 ? high[second] : low[second]);
      }
      magnitude += std::abs(value[AsIndex(steps - 1)]) + std::abs(value[0]);
      for (int b = 0; b <= budget; ++b) {
        double most = -std::numeric_limits<double>::infinity();
        for (int k = 0; k <= std::min(b, steps - 1); ++k) {
          most = std::max(most, best[AsIndex(b - k)] + value[AsIndex(k)]);
        }
        next[AsIndex(b)] = most;
      }
      best = next;
    }
    const double cap_term =
        multiplier * (x_up + p.level_rounding_reach + kHalfUnitSlack);
    return p.score_offset + best[AsIndex(budget)] + cap_term +
           (magnitude + std::abs(cap_term)) * kRelativeSlack + kScoreSlack;
  };
  double bound = bound_with(0.0);
  if (nu > 0) bound = std::min(bound, bound_with(nu));
  out.upper = BoundAsScore(bound);
  if (out.upper < floor) return true;
  bool followed = true;
  for (const CategoryPath& path : paths) followed = followed && path.followed;
  if (!followed) return true;
  WindowSearch search(p, window, paths, budget);
  const double constant = search.Constant();
  const double best =
      search.Best(floor == kNoScore ? -std::numeric_limits<double>::infinity()
                                    : static_cast<double>(floor) - constant);
  if (best == -std::numeric_limits<double>::infinity()) {
    if (floor == kNoScore) return false;
    out.upper = floor - 1;
    return true;
  }
  out.upper = std::min(out.upper, BoundAsScore(best + constant));
  return true;
}

}  // namespace crelix::search
