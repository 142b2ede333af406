// How long the best-pet search takes on libraries that look like real
// samples, with two worker threads. The counters report how many
// combinations the search evaluated against the n^5 a plain enumeration
// would.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/finder.h"

namespace {

using namespace crelix;

// A few dozen creature kinds, each with its own stat profile around its
// level; samples scatter a few percent around their kind, with mixed
// qualities.
std::vector<DnaTemplate> SampleLibrary(int n) {
  std::mt19937 rng(20261219);
  constexpr int kKinds = 36;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Kind {
    std::array<double, kStatCount> mean;
    int level;
  };
  std::vector<Kind> kinds(kKinds);
  for (Kind& kind : kinds) {
    kind.level = 5 + static_cast<int>(unit(rng) * 70);
    const double base = 250 + 9 * kind.level;
    for (double& m : kind.mean)
      m = std::clamp(base * (0.45 + 0.9 * unit(rng)), 20.0, 1000.0);
  }
  std::normal_distribution<double> noise(1.0, 0.06);
  std::vector<DnaTemplate> templates(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Kind& kind = kinds[static_cast<std::size_t>(rng() % kKinds)];
    DnaTemplate& t = templates[static_cast<std::size_t>(i)];
    t.name = "sample " + std::to_string(i + 1);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      t.stats[s] = static_cast<std::int16_t>(
          std::clamp(std::lround(kind.mean[s] * noise(rng)), 1L, 1000L));
    }
    t.level = static_cast<std::int16_t>(kind.level);
    const auto q = static_cast<unsigned>(rng() % 10);
    t.quality = static_cast<float>(q < 7 ? q : (q == 9 ? 6 : 5));
  }
  return templates;
}

void Run(benchmark::State& state, PetChoice pet, bool per_level) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<DnaTemplate> templates = SampleLibrary(n);
  FinderOptions options;
  options.objective = Objective::Single(PetFigure::kHealth);
  options.equation = LevelEquation::kOld;
  options.max_level = static_cast<int>(state.range(1));
  options.pet = pet;
  options.per_level = per_level;
  options.exp_points = 12;
  options.threads = 2;
  FinderResult result;
  for (auto _ : state) {
    result = FindBestPets(templates, options);
    benchmark::DoNotOptimize(result.top.data());
  }
  const double all = std::pow(static_cast<double>(n), 5);
  state.counters["evaluated"] = static_cast<double>(result.evaluated);
  state.counters["n^5"] = all;
  state.counters["share"] = static_cast<double>(result.evaluated) / all;
  state.counters["best"] =
      result.top.empty()
          ? 0.0
          : static_cast<double>(result.top[0].score) / kScoreScale;
  state.counters["levels"] = static_cast<double>(result.per_level.size());
}

void BM_FindAsItComes(benchmark::State& state) {
  Run(state, PetChoice::kAsItComes, false);
}
void BM_FindFullyExperimented(benchmark::State& state) {
  Run(state, PetChoice::kFullyExperimented, false);
}
void BM_FindPlanned(benchmark::State& state) {
  Run(state, PetChoice::kPlanned, false);
}
void BM_FindPerLevelPlanned(benchmark::State& state) {
  Run(state, PetChoice::kPlanned, true);
}
void BM_FindPerLevelAsItComes(benchmark::State& state) {
  Run(state, PetChoice::kAsItComes, true);
}
void BM_FindPerLevelFullyExperimented(benchmark::State& state) {
  Run(state, PetChoice::kFullyExperimented, true);
}

// Arguments: templates, level cap (Old).
BENCHMARK(BM_FindAsItComes)
    ->Args({100, 40})
    ->Args({250, 40})
    ->Args({500, 40})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindFullyExperimented)
    ->Args({100, 55})
    ->Args({250, 55})
    ->Args({500, 55})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The pet after the best plan for 12 points.
BENCHMARK(BM_FindPlanned)
    ->Args({100, 40})
    ->Args({250, 40})
    ->Args({500, 40})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindPerLevelPlanned)
    ->Args({100, 40})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindPerLevelAsItComes)
    ->Args({100, 40})
    ->Args({250, 40})
    ->Args({500, 40})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindPerLevelFullyExperimented)
    ->Args({100, 55})
    ->Args({250, 55})
    ->Args({500, 55})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
