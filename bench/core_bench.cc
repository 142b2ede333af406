// How long the core takes for what a user does, with a full library.
#include <benchmark/benchmark.h>

#include <string>

#include "core/domain/app_state.h"
#include "core/engine/experiment_session.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/preview.h"
#include "core/engine/slot_scores.h"
#include "core/engine/window_texts.h"
#include "core/files/dna_file.h"
#include "core/files/line_splitter.h"

namespace crelix {
namespace {

// Depends on i alone, so every run measures the same data. The modulo keeps each stat between 100
// and 999, within int16_t: i = 1 gives 100 + 37 = 137 for stat 0 and 100 + 37 + 819 = 956 for stat
// 9.
DnaTemplate Sample(int i) {
  DnaTemplate t;
  for (std::size_t s = 0; s < t.stats.size(); ++s) {
    t.stats[s] = static_cast<std::int16_t>(100 + (i * 37 + s * 91) % 900);
  }
  t.name = "Template " + std::to_string(i);
  t.level = static_cast<std::int16_t>(i % 60);
  t.planet = static_cast<std::int16_t>(i % 12);
  t.origin = static_cast<std::int16_t>(i % 2);
  t.quality = static_cast<float>(i % 7);
  return t;
}

// A file of `lines` template lines.
std::string DnaFileOf(int lines) {
  std::string file;
  for (int i = 1; i <= lines; ++i) file += FormatDnaLine(Sample(i));
  return file;
}

// The file text is built once before the loop, so only loading is timed. Each pass starts from a
// new library, whose construction and destruction count towards the time.
void BM_LoadFullLibrary(benchmark::State& state) {
  const std::string file = DnaFileOf(TemplateLibrary::kCapacity);
  for (auto _ : state) {
    TemplateLibrary library;
    benchmark::DoNotOptimize(LoadDnaBytes(library, file, true));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_LoadFullLibrary);

// The line parser alone, beyond what one load reads, to show it grows
// linearly.
void BM_ParseLines(benchmark::State& state) {
  const std::string file = DnaFileOf(static_cast<int>(state.range(0)));
  const std::vector<std::string> lines = SplitLines(file);
  for (auto _ : state) {
    int index = 1;
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(ParseDnaLine(line, index++));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
// The size grows tenfold, so linear growth shows as about ten times the time and the same bytes
// per second.
BENCHMARK(BM_ParseLines)->Arg(5000)->Arg(50000);

void BM_FillTemplateListCells(benchmark::State& state) {
  TemplateLibrary library;
  for (int i = 1; i <= TemplateLibrary::kCapacity; ++i)
    library.Append(Sample(i));
  for (auto _ : state) {
    for (int i = 1; i <= library.TemplateCount(); ++i) {
      benchmark::DoNotOptimize(TemplateRowCells(library.At(i), i));
    }
  }
}
BENCHMARK(BM_FillTemplateListCells);

// Slot 0 gets Sample(1) and slot 4 gets Sample(5), so the slots hold different stats. All three
// flags are turned on together.
AppState FilledSlots() {
  AppState app;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    app.slot_templates[static_cast<std::size_t>(slot)] = Sample(slot + 1);
  }
  app.settings_flags[kFlagOld] = app.settings_flags[kFlagNew1] =
      app.settings_flags[kFlagNew2] = true;
  return app;
}

void BM_RecalculatePet(benchmark::State& state) {
  // One state serves all passes, so whatever a call writes into it is still there for the next.
  AppState app = FilledSlots();
  const std::array<bool, kSlotCount> selected = {true, true, true, true, true};
  for (auto _ : state) benchmark::DoNotOptimize(RecalculatePet(app, selected));
}
BENCHMARK(BM_RecalculatePet);

void BM_PredictPet(benchmark::State& state) {
  AppState app = FilledSlots();
  for (auto _ : state) benchmark::DoNotOptimize(PredictPet(app, true));
}
BENCHMARK(BM_PredictPet);

void BM_PreviewTemplate(benchmark::State& state) {
  const std::array<std::string, kStatCount> boxes = {
      "612", "437", "358", "701", "245", "519", "683", "390", "274", "566"};
  SettingsFlags flags{};
  flags[kFlagOld] = flags[kFlagNew1] = flags[kFlagNew2] = true;
  float level = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PreviewTemplate(boxes, flags, level));
  }
}
BENCHMARK(BM_PreviewTemplate);

void BM_RunExperimentAndRefresh(benchmark::State& state) {
  AppState app = FilledSlots();
  app.blended_stats.fill(1000);
  app.Pet().stats.fill(300);
  app.exp_points = 12;
  ExperimentSession session;
  // Load comes after the stats and points are set, so that the session starts from them.
  session.Load(app);
  for (auto _ : state) {
    session.ClickBox(kPhysique, 0);
    benchmark::DoNotOptimize(session.RunExperiment(app));
    // With no points left, the pet's stats go back to 300 and the session is loaded again, so the
    // loop can go on for any number of passes. This refill is timed too, its cost spread over the
    // runs.
    if (session.PointsLeft() == 0) {
      app.Pet().stats.fill(300);
      session.Load(app);
    }
  }
}
BENCHMARK(BM_RunExperimentAndRefresh);

}  // namespace
}  // namespace crelix

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
