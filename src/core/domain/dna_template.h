#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace crelix {

// The ten stats of a template, always in this order. Two consecutive stats
// form a category: stat 2c and 2c + 1 belong to category c.
enum Stat : int {
  kHardiness = 0,
  kFortitude,
  kDexterity,
  kEndurance,
  kIntellect,
  kCleverness,
  kDependability,
  kCourage,
  kFierceness,
  kPower,
};

inline constexpr int kStatCount = 10;
inline constexpr int kCategoryCount = 5;

// Categories, which are also the slots, in slot order.
enum Category : int {
  kPhysique = 0,
  kProwess,
  kMental,
  kPsychology,
  kAggressiveness,
};

using Stats = std::array<std::int16_t, kStatCount>;

// The stats' captions, as every panel, form and message shows them.
inline constexpr std::array<const char*, kStatCount> kStatCaptions = {
    "Hardiness:",  "Fortitude:",     "Dexterity:", "Endurance:",  "Intellect:",
    "Cleverness:", "Dependability:", "Courage:",   "Fierceness:", "Power:"};

// The lowest stat a DNA file line can hold and load again: a stat's field
// holds at most five characters, so "-10000" would save but not load. The
// windows store nothing lower.
inline constexpr int kLowestStoredStat = -9999;

constexpr int FirstStatOf(int category) { return 2 * category; }
constexpr int SecondStatOf(int category) { return 2 * category + 1; }

// One DNA template. Names are bytes in Windows-1252; the windows convert.
// A record that was never set holds an empty name, zeros and quality 0.
struct DnaTemplate {
  std::string name;
  Stats stats{};
  std::int16_t planet = 0;  // index into PlanetNames, 0 = not recorded
  std::int16_t origin = 0;  // 0 Wild, 1 Mission
  std::int16_t level = 0;
  float quality = 0.0f;  // rounded half to even it indexes QualityNames

  bool operator==(const DnaTemplate&) const = default;
};

}  // namespace crelix
