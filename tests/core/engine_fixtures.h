#pragma once

// What the engine's tests and the benchmarks (bench/) build their cases
// from: the worked example's record, flags, and one generator of random
// libraries, pets, objectives and level caps, so that what the tests check
// and what the benchmarks time are made alike.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/domain/index.h"
#include "core/engine/combination.h"
#include "core/engine/finder.h"
#include "core/engine/objective.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"

namespace crelix::testing {

// Whether the tests run under AddressSanitizer, where the searches take
// smaller libraries to stay within their time.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The well-known template of the worked examples.
inline Stats SampleStats() {
  return {612, 437, 358, 701, 245, 519, 683, 390, 274, 566};
}

inline Stats AllStats(std::int16_t value) {
  Stats stats;
  stats.fill(value);
  return stats;
}

inline SettingsFlags Equations(bool old_eq, bool new1, bool new2) {
  SettingsFlags flags{};
  flags[kFlagOld] = old_eq;
  flags[kFlagNew1] = new1;
  flags[kFlagNew2] = new2;
  return flags;
}

// The kinds of generated library.
enum class LibraryShape {
  kRealistic,  // stats from 50 to 1000
  kExtreme,    // the whole range, with the edges the arithmetic turns at
  kAllEqual,   // one template many times
  kFewValues,  // stats of 0, 100 and 200, qualities 0 and 6: many ties
  kLowPower,   // stats up to 400: Power below the floor
};

// One seeded stream of random cases. Every draw is one step of the engine,
// so a seed gives the same cases on every machine.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  // A whole number from low to high.
  int Int(int low, int high) {
    return low +
           static_cast<int>(random_() % static_cast<unsigned>(high - low + 1));
  }
  std::int16_t Stat(int low, int high) {
    return static_cast<std::int16_t>(Int(low, high));
  }
  // True one time in n.
  bool OneIn(int n) { return Int(0, n - 1) == 0; }
  // One of the items.
  template <typename T, std::size_t N>
  T Pick(const std::array<T, N>& items) {
    return items[AsIndex(Int(0, static_cast<int>(N) - 1))];
  }

  // n templates named T1, T2, ... of the given shape.
  std::vector<DnaTemplate> Library(LibraryShape shape, int n) {
    static constexpr std::array<std::int16_t, 11> kExtremes = {
        -9999, -5800, -76, -75, 0, 112, 113, 850, 1000, 5650, 32767};
    std::vector<DnaTemplate> templates(AsIndex(n));
    DnaTemplate shared;
    for (auto& stat : shared.stats) stat = Stat(100, 900);
    shared.quality = static_cast<float>(Int(0, 5));
    for (DnaTemplate& t : templates) {
      t.name = "T" + std::to_string(&t - templates.data() + 1);
      t.quality = static_cast<float>(Int(0, 6));
      for (auto& stat : t.stats) stat = StatOfShape(shape, kExtremes, stat);
      if (shape == LibraryShape::kAllEqual) t = shared;
      if (shape == LibraryShape::kFewValues) {
        t.quality = static_cast<float>(Int(0, 1) * 6);
      }
    }
    return templates;
  }

  // Twelve creature kinds with their own profile; samples scatter around
  // them, stats from 0 to 1000.
  std::vector<DnaTemplate> KindsLibrary(int n) {
    std::vector<Stats> profiles(12);
    for (Stats& p : profiles) {
      for (auto& s : p) s = Stat(100, 900);
    }
    std::vector<DnaTemplate> templates(AsIndex(n));
    std::normal_distribution<double> noise(0.0, 40.0);
    for (DnaTemplate& t : templates) {
      const Stats& p = profiles[AsIndex(Int(0, 11))];
      for (std::size_t s = 0; s < kStatCount; ++s) {
        t.stats[s] = static_cast<std::int16_t>(
            std::clamp(p[s] + noise(random_), 0.0, 1000.0));
      }
      t.quality = static_cast<float>(Int(0, 6));
    }
    return templates;
  }

  // A library that looks like real samples: 36 creature kinds, each with its
  // own stat profile around its level; samples scatter a few percent around
  // their kind, with mixed qualities and levels.
  std::vector<DnaTemplate> SampleLibrary(int n) {
    constexpr int kKinds = 36;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Kind {
      std::array<double, kStatCount> mean;
      int level;
    };
    std::vector<Kind> kinds(kKinds);
    for (Kind& kind : kinds) {
      kind.level = 5 + static_cast<int>(unit(random_) * 70);
      const double base = 250 + 9 * kind.level;
      for (double& m : kind.mean) {
        m = std::clamp(base * (0.45 + 0.9 * unit(random_)), 20.0, 1000.0);
      }
    }
    std::normal_distribution<double> noise(1.0, 0.06);
    std::vector<DnaTemplate> templates(AsIndex(n));
    for (DnaTemplate& t : templates) {
      const Kind& kind = kinds[AsIndex(Int(0, kKinds - 1))];
      t.name = "sample " + std::to_string(&t - templates.data() + 1);
      for (std::size_t s = 0; s < kStatCount; ++s) {
        t.stats[s] = static_cast<std::int16_t>(
            std::clamp(std::lround(kind.mean[s] * noise(random_)), 1L, 1000L));
      }
      t.level = static_cast<std::int16_t>(kind.level);
      const int q = Int(0, 9);
      t.quality = static_cast<float>(q < 7 ? q : (q == 9 ? 6 : 5));
    }
    return templates;
  }

  // The pet as it comes of five templates whose stats lie in low to high.
  PetValues FreshPet(int low, int high) {
    SlotStats slots{};
    for (Stats& slot : slots) {
      for (auto& s : slot) s = Stat(low, high);
    }
    return MakePetValues(slots, {}, false);
  }

  // One figure half the time, else a few weighted ones (weights from -2 to
  // 2 in thousandths), never all 0.
  Objective AnyObjective() {
    if (OneIn(2)) {
      return Objective::Single(
          static_cast<PetFigure>(Int(0, kPetFigureCount - 1)));
    }
    Objective objective;
    const int terms = Int(1, 4);
    for (int i = 0; i < terms; ++i) {
      const std::int64_t weight =
          std::int64_t{Int(-2000, 2000)} * kWeightScale / 1000;
      objective.SetWeight(static_cast<PetFigure>(Int(0, kPetFigureCount - 1)),
                          weight);
    }
    if (objective.IsEmpty()) {
      objective.SetWeight(PetFigure::kHealth, -kWeightScale);
    }
    return objective;
  }

  // A level cap that binds on a library: the level of a random combination
  // (of the pet `pet`, as it comes for the planned pet), shifted a little.
  int BindingCap(const std::vector<DnaTemplate>& templates,
                 LevelEquation equation, PetChoice pet) {
    const int n = static_cast<int>(templates.size());
    std::array<int, kSlotCount> idx{};
    for (int& i : idx) i = Int(1, n);
    const PetValues values = CombinationPet(templates, idx, pet);
    const float level =
        LevelAtIndex(equation,
                     LevelIndexOf(values.pet, equation, LevelVariant::kPet))
            .rounded;
    const int shift = Int(-3, 3);
    return std::clamp(static_cast<int>(std::clamp(level, -1e7f, 1e7f)) + shift,
                      -10000000, 10000000);
  }

  // A level range around the level of one pet record, so that it binds: no
  // cap, a cap near it, or a cap and a lowest level near it.
  LevelCap CapAround(const Stats& pet) {
    LevelCap cap;
    cap.equation = static_cast<LevelEquation>(Int(0, kLevelEquationCount - 1));
    const int level = static_cast<int>(
        LevelAtIndex(cap.equation,
                     LevelIndexOf(pet, cap.equation, LevelVariant::kPet))
            .rounded);
    switch (Int(0, 3)) {
      case 0:
        break;
      case 1:
        cap.max_level = level + Int(-1, 4);
        break;
      default:
        cap.max_level = level + Int(0, 6);
        if (OneIn(2)) cap.min_level = level + Int(0, 2);
        break;
    }
    return cap;
  }

  std::mt19937& Engine() { return random_; }

 private:
  std::int16_t StatOfShape(LibraryShape shape,
                           const std::array<std::int16_t, 11>& extremes,
                           std::int16_t stat) {
    switch (shape) {
      case LibraryShape::kRealistic:
        return Stat(50, 1000);
      case LibraryShape::kExtreme:
        return OneIn(3) ? extremes[AsIndex(Int(0, 10))] : Stat(-9999, 32767);
      case LibraryShape::kAllEqual:
        return stat;
      case LibraryShape::kFewValues:
        return static_cast<std::int16_t>(100 * Int(0, 2));
      case LibraryShape::kLowPower:
        return Stat(0, 400);
    }
    return stat;
  }

  std::mt19937 random_;
};

}  // namespace crelix::testing
