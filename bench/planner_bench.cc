// How long the experimentation planner takes for one pet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/domain/app_state.h"
#include "core/engine/experiment_session.h"
#include "core/engine/objective.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

// Pets as five ordinary templates make them.
std::vector<PetValues> FreshPets(int count) {
  testing::Generator generator(14);
  std::vector<PetValues> pets(static_cast<std::size_t>(count));
  for (PetValues& pet : pets) pet = generator.FreshPet(150, 950);
  return pets;
}

LevelCap CapOf(int max_level) {
  LevelCap cap;
  cap.equation = LevelEquation::kNew2;
  cap.max_level = max_level;
  return cap;
}

Objective Weighted() {
  Objective objective = Objective::Single(PetFigure::kHealth);
  objective.SetWeight(PetFigure::kArmor, 500'000);
  objective.SetWeight(PetFigure::kDamageHigh, 2'000'000);
  objective.SetWeight(PetFigure::kStateResist, -1'000'000);
  return objective;
}

// The finder's "With my experimentation points": one pet from the slots,
// twelve points, the best plan under a cap; argument 1 adds the best at each
// level.
void BM_PlanFreshPet(benchmark::State& state) {
  const std::vector<PetValues> pets = FreshPets(64);
  FreshPetPlanner planner(Weighted(), CapOf(60), 12);
  const bool per_level = state.range(0) != 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const PetValues& pet = pets[i++ % pets.size()];
    benchmark::DoNotOptimize(planner.Plan(pet.blended, pet.pet, per_level));
  }
}
BENCHMARK(BM_PlanFreshPet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The simulator's "Best plan" for a pet opened from one template ("E"):
// every ceiling 1000, so every category takes all twelve points and all
// 6,188 allocations are searched.
void BM_PlanSimulatorOneTemplate(benchmark::State& state) {
  AppState app;
  app.blended_stats.fill(1000);
  app.Pet().stats = {612, 437, 358, 701, 245, 519, 683, 390, 274, 566};
  for (auto& s : app.Pet().stats) s = static_cast<std::int16_t>(s / 4);
  app.exp_points = 12;
  app.settings_flags[kFlagNew2] = true;
  ExperimentSession session;
  session.Load(app);
  PlanOptions options;
  options.objective = Weighted();
  options.cap = CapOf(40);
  options.per_level = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlanExperiment(app, session, options));
  }
}
BENCHMARK(BM_PlanSimulatorOneTemplate)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crelix

BENCHMARK_MAIN();
