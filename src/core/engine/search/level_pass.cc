#include "core/engine/search/level_pass.h"

#include <cmath>
#include <limits>

#include "core/engine/search/margins.h"

namespace crelix::search {

double LevelPass::High() const { return std::floor(up_base); }
double LevelPass::Low() const { return std::ceil(down_base); }

double LevelPass::HighWith(int slot, std::size_t k) const {
  const auto su = AsIndex(slot);
  return std::floor(up_base - most[su] + up[su][k]);
}

double LevelPass::LowWith(int slot, std::size_t k) const {
  const auto su = AsIndex(slot);
  return std::ceil(down_base - least[su] + down[su][k]);
}

void RunLevelPass(const Problem& p, int depth, const double* sums,
                  const StatLines& lines, const CandidateLists& lists,
                  LevelPass& out) {
  // The level index's own rounding, and each blend's.
  const double level_half = p.level_rounding_reach + kHalfUnitSlack;
  const double blend_half = p.blend_rounding_reach + kHalfUnitSlack;
  std::array<double, kStatCount> up{};
  std::array<double, kStatCount> down{};
  double up_base = level_half;
  double down_base = -level_half;
  double magnitude = 1.0;
  for (std::size_t s = 0; s < kStatCount; ++s) {
    const double a = p.level_slope[s];
    up[s] = a * lines.upper[s].slope;
    down[s] = a * lines.lower[s].slope;
    up_base += a * lines.upper[s].offset + std::abs(up[s]) * blend_half;
    down_base += a * lines.lower[s].offset - std::abs(down[s]) * blend_half;
    magnitude += std::abs(a * lines.upper[s].offset) +
                 std::abs(a * lines.lower[s].offset) +
                 (std::abs(up[s]) + std::abs(down[s])) * kTermsMagnitude;
    up_base += up[s] * sums[s];
    down_base += down[s] * sums[s];
  }
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    double most = -std::numeric_limits<double>::infinity();
    double least = std::numeric_limits<double>::infinity();
    const std::vector<int>& list = lists[su];
    out.up[su].resize(list.size());
    out.down[su].resize(list.size());
    out.lowest_at[su] = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const double* term = p.Term(slot, list[k]);
      double u = 0.0;
      double l = 0.0;
      for (std::size_t s = 0; s < kStatCount; ++s) {
        u += up[s] * term[s];
        l += down[s] * term[s];
      }
      out.up[su][k] = u;
      out.down[su][k] = l;
      most = std::max(most, u);
      if (l < least) {
        least = l;
        out.lowest_at[su] = k;
      }
    }
    out.most[su] = most;
    out.least[su] = least;
    up_base += most;
    down_base += least;
  }
  const double slack = magnitude * kRelativeSlack + kLevelSlack;
  out.up_base = up_base + slack;
  out.down_base = down_base - slack;
}

void TangentsAtLowest(const Problem& p, int depth, const double* sums,
                      const NodeBound& box, const CandidateLists& lists,
                      const LevelPass& pass, StatLines& lines) {
  for (int s = 0; s < kStatCount; ++s) {
    double at = sums[s];
    for (int slot = depth; slot < kSlotCount; ++slot) {
      const auto su = AsIndex(slot);
      at += p.Term(slot, lists[su][pass.lowest_at[su]])[s];
    }
    lines.Set(s, StatLineOf(p, s, box.blend_low, box.blend_high, at));
  }
}

}  // namespace crelix::search
