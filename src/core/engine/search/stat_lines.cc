#include "core/engine/search/stat_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/engine/pet_values.h"
#include "core/engine/search/margins.h"

namespace crelix::search {

namespace {

// From this blend on a start value lies above its blend: the curve crosses
// the blend near 850, and rounding cannot bring it back below from here.
constexpr int kStartAboveBlend = 900;

// Start values that saturate at the top of 16 bits leave the curve.
constexpr double kHighestStart = 32767;

// What a blend exceeds its start curve raised by the rounding by, B - g(B) -
// 1/2: concave, above 0 from 1 to 849 and at most 0 at every other whole
// blend (the curve crosses the blend near 850 and near 0).
double BlendExcess(double blend) {
  return blend - StartCurve(blend) - kStartRounding;
}
double BlendExcessSlope(double blend) { return 1 - StartCurveSlope(blend); }

// The first whole blend from which a start value lies at or above its blend
// less the rounding, BlendExcess(B) <= 0, up to the top of 16 bits.
constexpr int kStartOvertakes = 850;

// The line below min(g(B) - 1/2, B) (g the start curve), the least a plan
// can leave a stat with blend B, over the blends a to b, where g(a) - 1/2
// <= a and g(b) - 1/2 >= b (the range crosses 850): the tangent of its lower
// envelope at m. That envelope is g - 1/2 up to the point s whose tangent
// meets the blend at b, g(s) - 1/2 + g'(s) (b - s) = b, and that tangent
// after it (the chord from a to (b, b) when s lies below a): the start
// curve's tangent at m alone would pass above the blend at b.
Line LeastBelow(int a, int b, double m) {
  const double at_a = StartCurve(a) - kStartRounding;
  const double at_b = StartCurve(b) - kStartRounding;
  const double s = b - std::sqrt(kStartCurveScale * (at_b - b));
  Line line;
  if (s <= a) {
    const double slope = (b - at_a) / static_cast<double>(b - a);
    line = {slope, at_a - slope * a};
  } else {
    const double p = std::min(m, s);
    const double slope = StartCurveSlope(p);
    line = {slope, StartCurve(p) - kStartRounding - slope * p};
  }
  line.offset -= kCurveLineRelativeSlack * (std::abs(at_a) + std::abs(b)) +
                 kCurveLineSlack;
  return line;
}

// The planned stat's line above is the chord of max(g + 1/2, B), which is
// convex; where the range reaches kStartOvertakes it bends there and its
// chord is loose by tens of units. Split as g(B) + 1/2 + max(0, B - g(B) -
// 1/2), the start curve part is bounded by the squares of the slots' terms
// as the pet as it comes has it (exact with one slot left), and the rest by
// ExcessAbove. Says how much nearer that lies at the blend m than the chord.
void SplitAtTheKink(int stat, int a, int b, double tangent_at, StatLine& line) {
  if (b < kStartOvertakes || a < 1 || (stat == kPower && a < kPowerFloor)) {
    return;
  }
  const double m = tangent_at != kNoTangentPoint
                       ? std::clamp(tangent_at, static_cast<double>(a),
                                    static_cast<double>(b))
                       : 0.5 * (a + b);
  const Line excess = ExcessAbove(a, b, m);
  const double value = StartCurve(m) + kStartRounding;
  const double excess_at_m = std::max(0.0, m - value);
  const double chord_gap =
      line.upper.slope * m + line.upper.offset - (value + excess_at_m);
  const double split_gap = excess.slope * m + excess.offset - excess_at_m;
  line.excess = excess;
  line.split_gain = chord_gap - split_gap;
}

// The lines above and below the planned pet's stat over the whole blends a
// to b: a plan leaves the stat between its start value and its blend when
// `between`, anywhere otherwise.
StatLine PlannedLine(int stat, int a, int b, bool between, double tangent_at) {
  const bool power = stat == kPower;
  const double floor = kPowerFloor;
  StatLine line;
  if (!between) {
    line.upper = {0, std::numeric_limits<std::int16_t>::max()};
    line.lower = {0, power ? floor : std::numeric_limits<std::int16_t>::min()};
    return line;
  }
  const auto lift = [&](double v) { return power ? std::max(v, floor) : v; };
  const auto start_at = [](int blend) {
    return static_cast<double>(StartOf(blend));
  };
  if (a == b) {
    line.upper = {0, lift(std::max(start_at(a), static_cast<double>(a)))};
    line.lower = {0, lift(std::min(start_at(a), static_cast<double>(a)))};
    return line;
  }
  // Above: the chord of the larger of the start curve (raised by the
  // rounding) and the blend, lifted by the floor: a convex function.
  const auto raised = [&](double v) {
    return lift(std::max(StartCurve(v) + kStartRounding, v));
  };
  line.upper = ChordAbove(a, b, raised(a), raised(b));
  SplitAtTheKink(stat, a, b, tangent_at, line);
  // Below: from kStartAboveBlend on, the start value is above the blend and
  // the blend is the least a plan leaves. Otherwise the lowest value over
  // the range, or the start curve's tangent lowered by the rounding where it
  // stays below the blend at both ends (and so over the whole range).
  if (a >= kStartAboveBlend) {
    line.lower = {1, 0};
    return line;
  }
  const double lowest_start = start_at(LowestStartBlendIn(a, b));
  const double lowest = lift(std::min(lowest_start, static_cast<double>(a)));
  line.lower = {0, lowest};
  if (start_at(a) < kHighestStart && start_at(b) < kHighestStart) {
    // Below 850 the start value lies below the blend, and a plan leaves at
    // least the start value, which is at least g(B) - 1/2.
    line.curve_below = a >= 0 && b < kStartOvertakes;
    double m = 0.0;
    const Line tangent = TangentBelow(a, b, tangent_at, m);
    if (tangent.slope * a + tangent.offset <= a &&
        tangent.slope * b + tangent.offset <= b &&
        tangent.slope * m + tangent.offset > lowest) {
      line.lower = tangent;
    } else if (a >= 0 && StartCurve(a) - kStartRounding <= a &&
               StartCurve(b) - kStartRounding >= b) {
      const Line below = LeastBelow(a, b, m);
      if (below.slope * m + below.offset > lowest) {
        line.lower = below;
        line.crossed_below = true;
      }
    }
  }
  return line;
}

// The lines of a fully experimented pet's stat, its blend held: the blend
// itself, Power lifted by the floor (the chord of max(blend, floor) above,
// the nearer of the two below).
StatLine HeldLine(int stat, int a, int b) {
  const double floor = kPowerFloor;
  StatLine line;
  if (stat != kPower || a >= floor) {
    line.upper = line.lower = {1, 0};
  } else if (b <= floor) {
    line.upper = line.lower = {0, floor};
  } else {
    const double slope = (b - floor) / static_cast<double>(b - a);
    line.upper = {slope, floor - slope * a};
    line.lower = (a + b) / 2.0 < floor ? Line{0, floor} : Line{1, 0};
  }
  return line;
}

// The lines of a pet stat as it comes, its start value (Power after the
// floor): above, the chord of the start curve raised by the rounding; below,
// the lowest value over the range, or the tangent lowered by the rounding
// where no start value saturates.
StatLine StartLine(int stat, int a, int b, double tangent_at) {
  const bool power = stat == kPower;
  const double floor = kPowerFloor;
  const auto pet_stat = [&](int blend) {
    const double v = StartOf(blend);
    return power ? std::max(v, floor) : v;
  };
  StatLine line;
  if (a == b) {
    line.upper = line.lower = {0, pet_stat(a)};
    return line;
  }
  const auto raised = [&](double v) {
    const double g = StartCurve(v) + kStartRounding;
    return power ? std::max(g, floor) : g;
  };
  line.upper = ChordAbove(a, b, raised(a), raised(b));
  const int lowest_at = LowestStartBlendIn(a, b);
  const double lowest = pet_stat(lowest_at);
  line.lower = {0, lowest};
  // Where the floor cannot lift Power, the start curve itself bounds the
  // stat from above (see MakeMultiplier).
  line.convex = !power || StartOf(lowest_at) >= floor;
  if (StartOf(a) < kHighestStart && StartOf(b) < kHighestStart) {
    // The floor only lifts Power above its start value.
    line.curve_below = true;
    double m = 0.0;
    const Line tangent = TangentBelow(a, b, tangent_at, m);
    if (tangent.slope * m + tangent.offset > lowest) line.lower = tangent;
  }
  return line;
}

}  // namespace

bool PlanKeepsBetween(const Stats& blend_low, int stat) {
  const int category = stat / 2;
  return blend_low[AsIndex(FirstStatOf(category))] >= 0 &&
         blend_low[AsIndex(SecondStatOf(category))] >= 0;
}

Line ChordAbove(int a, int b, double at_a, double at_b) {
  const double slope = (at_b - at_a) / static_cast<double>(b - a);
  return {slope,
          at_a - slope * a +
              kCurveLineRelativeSlack * (std::abs(at_a) + std::abs(at_b)) +
              kCurveLineSlack};
}

Line ExcessAbove(int a, int b, double m) {
  const double at_a = BlendExcess(a);
  Line line;
  if (at_a <= 0) {
    // From 850 on: no excess.
    line = {0, 0};
  } else {
    // The tangent of the concave part that meets 0 at b touches it at t,
    // from BlendExcess(t) + BlendExcessSlope(t) (b - t) = 0; the upper
    // envelope is the concave part up to t and that tangent after it.
    const double t =
        b - std::sqrt(-kStartCurveScale * std::min(0.0, BlendExcess(b)));
    if (t <= a) {
      // The envelope is the chord from a to (b, 0).
      const double slope = -at_a / static_cast<double>(b - a);
      line = {slope, at_a - slope * a};
    } else {
      const double p = std::clamp(m, static_cast<double>(a), t);
      const double slope = BlendExcessSlope(p);
      line = {slope, BlendExcess(p) - slope * p};
    }
  }
  line.offset += kCurveLineRelativeSlack * (std::abs(at_a) + std::abs(b)) +
                 kCurveLineSlack;
  return line;
}

Line TangentBelow(int a, int b, double tangent_at, double& m) {
  m = tangent_at != kNoTangentPoint
          ? std::clamp(tangent_at, static_cast<double>(a),
                       static_cast<double>(b))
          : 0.5 * (a + b);
  const double rise = StartCurveSlope(m);
  const double at_m = StartCurve(m);
  return {rise, at_m - rise * m - kStartRounding -
                    kCurveLineRelativeSlack * std::abs(at_m) - kCurveLineSlack};
}

StatLine StatLineOf(const Problem& p, int stat, const Stats& blend_low,
                    const Stats& blend_high, double tangent_at) {
  const int a = blend_low[AsIndex(stat)];
  const int b = blend_high[AsIndex(stat)];
  if (p.planned) {
    StatLine line =
        PlannedLine(stat, a, b, PlanKeepsBetween(blend_low, stat), tangent_at);
    line.excess.slope *= p.plan_excess_share;
    line.excess.offset *= p.plan_excess_share;
    if (line.crossed_below) line.lower.offset += p.plan_least_rise;
    return line;
  }
  if (p.held) return HeldLine(stat, a, b);
  return StartLine(stat, a, b, tangent_at);
}

void StatLines::Set(int stat, const StatLine& line) {
  upper[AsIndex(stat)] = line.upper;
  lower[AsIndex(stat)] = line.lower;
  convex[AsIndex(stat)] = line.convex;
  excess[AsIndex(stat)] = line.excess;
  split_gain[AsIndex(stat)] = line.split_gain;
  curve_below[AsIndex(stat)] = line.curve_below;
}

StatLines StatLinesOf(const Problem& p, const Stats& blend_low,
                      const Stats& blend_high) {
  StatLines lines;
  for (int s = 0; s < kStatCount; ++s) {
    lines.Set(s, StatLineOf(p, s, blend_low, blend_high));
  }
  return lines;
}

void SetTermLow(const Problem& p, int depth,
                const std::array<std::vector<int>, kSlotCount>& lists,
                StatLines& lines) {
  lines.term_low_known = false;
  for (int slot = depth; slot < kSlotCount; ++slot) {
    const auto su = AsIndex(slot);
    // No candidate: no completion, and no least term.
    if (lists[su].empty()) return;
    lines.term_low[su].fill(std::numeric_limits<double>::infinity());
    for (const int t : lists[su]) {
      const double* term = p.Term(slot, t);
      for (std::size_t s = 0; s < kStatCount; ++s) {
        lines.term_low[su][s] = std::min(lines.term_low[su][s], term[s]);
      }
    }
  }
  lines.term_low_known = true;
}

}  // namespace crelix::search
