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
                      LeafBound& out) {
  const int points = p.options.exp_points - p.plan_points_left_out;
  std::array<CategoryPath, kCategoryCount> paths;
  Stats low{};
  Stats high{};
  for (int c = 0; c < kCategoryCount; ++c) {
    CategoryPath& path = paths[AsIndex(c)];
    CategoryPathOf(blended, pet, c, points, path);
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
  return true;
}

}  // namespace crelix::search
