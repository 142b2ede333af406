#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace crelix {

// ExpPoints: the experimentation points a simulator session starts with. The
// Options window sets them from 1 to 12 and brings a count from elsewhere
// into that range when it opens; until then a count read from the settings
// file is used as it is, by the simulator and by the best-pet search alike.
inline constexpr int kFewestExpPoints = 1;
inline constexpr int kMostExpPoints = 12;

// `crelix find --points` also takes 0, a pet planned with no points.
inline constexpr int kFewestCommandLinePoints = 0;

// The count the Options window shows and keeps: within 1 to 12.
constexpr std::int16_t ExpPointsInOptionsRange(int points) {
  return static_cast<std::int16_t>(
      std::clamp(points, kFewestExpPoints, kMostExpPoints));
}

// A count as a session holds it: whatever was set, kept within 16 bits.
constexpr std::int16_t ExpPointsForSession(int points) {
  return static_cast<std::int16_t>(
      std::clamp<int>(points, std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max()));
}

}  // namespace crelix
