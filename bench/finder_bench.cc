// How long the best-pet search takes on libraries that look like real
// samples, with two worker threads. The counters report how many
// combinations the search evaluated against the n^5 a plain enumeration
// would.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/engine/finder.h"
#include "engine_fixtures.h"

namespace {

using namespace crelix;

// Each registration must pass two arguments: range(0) is the number of templates, range(1) the
// level cap. The fixed seed gives the same library for the same n, and generating it stays outside
// the timed loop.
void Run(benchmark::State& state, PetChoice pet, bool per_level) {
  const int n = static_cast<int>(state.range(0));
  // Libraries that look like real samples (engine_fixtures.h).
  const std::vector<DnaTemplate> templates =
      crelix::testing::Generator(20261219).SampleLibrary(n);
  FinderOptions options;
  options.objective = Objective::Single(PetFigure::kHealth);
  options.equation = LevelEquation::kOld;
  options.max_level = static_cast<int>(state.range(1));
  options.pet = pet;
  options.per_level = per_level;
  options.exp_points = 12;
  options.threads = 2;
  // Declared outside the loop because the counters read it afterwards. Each pass overwrites it, so
  // they describe the last search, not a sum.
  FinderResult result;
  for (auto _ : state) {
    result = FindBestPets(templates, options);
    benchmark::DoNotOptimize(result.top.data());
  }
  // Computed as double because n^5 is 1e10 at 100 templates and 3.125e13 at 500, beyond a 32-bit
  // int.
  const double all = std::pow(static_cast<double>(n), 5);
  state.counters["evaluated"] = static_cast<double>(result.evaluated);
  state.counters["n^5"] = all;
  state.counters["share"] = static_cast<double>(result.evaluated) / all;
  // An empty result reports 0 instead of reading top[0].
  state.counters["best"] =
      result.top.empty()
          ? 0.0
          : static_cast<double>(result.top[0].score) / kScoreScale;
  state.counters["levels"] = static_cast<double>(result.per_level.size());
}

// BENCHMARK takes a function of the state alone, so each pet choice and mode needs its own
// wrapper.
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
// UseRealTime, here and in the other registrations, measures wall time: the search has worker
// threads, whose CPU time the default clock of the main thread would miss.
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
// Registered at 100 templates only, so unlike the other cases it shows no growth with n.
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
// Same sizes and cap as BM_FindFullyExperimented, so the difference between the two is the cost of
// per_level.
BENCHMARK(BM_FindPerLevelFullyExperimented)
    ->Args({100, 55})
    ->Args({250, 55})
    ->Args({500, 55})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
