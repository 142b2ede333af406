// What 1,000 stored pets cost, offscreen: reading the pets file, the main
// window's start-up with and without them (their difference is what the
// pets add to a start), the first opening of the Pet View, which makes the
// figures and the tree, and a store, which writes the whole file.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "core/domain/app_state.h"
#include "core/engine/stored_pet_figures.h"
#include "core/files/pets_file.h"
#include "ui/main/main_window.h"
#include "ui/pets/pet_view.h"
#include "ui/pets/pets_store.h"

namespace {

constexpr int kPets = 1000;

std::vector<crelix::StoredPet> Pets() {
  std::vector<crelix::StoredPet> pets;
  for (int n = 0; n < kPets; ++n) {
    crelix::StoredPet pet;
    pet.name = "Pet " + std::to_string(n);
    pet.date = "2026-12-19 14:30";
    pet.note = n % 4 == 0 ? "for a customer\nwho wants armor" : "";
    for (std::size_t slot = 0; slot < crelix::kSlotCount; ++slot) {
      crelix::DnaTemplate& t = pet.templates[slot];
      t.name = "Template " + std::to_string(n * 5 + static_cast<int>(slot));
      for (std::size_t s = 0; s < t.stats.size(); ++s) {
        t.stats[s] = static_cast<std::int16_t>(
            100 + (n * 37 + static_cast<int>(slot * 53 + s * 91)) % 900);
      }
      t.quality = static_cast<float>(n % 6);
      pet.library_indices[slot] = 1 + (n * 5 + static_cast<int>(slot)) % 500;
    }
    pet.held[static_cast<std::size_t>(n % crelix::kCategoryCount)] = n % 3 == 0;
    if (n % 5 == 0) {
      pet.simulated = true;
      pet.runs = {4, 4, 0, 2, 1, 3};
    }
    pets.push_back(pet);
  }
  return pets;
}

// A program folder, with the pets file of 1,000 pets or none.
struct Folder {
  QTemporaryDir dir;
  explicit Folder(bool with_pets) {
    if (!with_pets) return;
    QFile file(dir.filePath(QString::fromLatin1(crelix::ui::kPetsFileName)));
    if (file.open(QIODevice::WriteOnly)) {
      const std::string bytes = crelix::FormatPetsFile(Pets());
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
  }
};

void BM_ReadPetsFile(benchmark::State& state) {
  const Folder folder(true);
  crelix::ui::AtomicFileSinks sinks;
  for (auto _ : state) {
    crelix::ui::PetsStore store(
        folder.dir.filePath(QString::fromLatin1(crelix::ui::kPetsFileName)),
        sinks);
    benchmark::DoNotOptimize(store.Read());
  }
}
BENCHMARK(BM_ReadPetsFile)->Unit(benchmark::kMillisecond);

// The figures of 1,000 pets, made as the Pet View makes them.
void BM_FiguresOfPets(benchmark::State& state) {
  const std::vector<crelix::StoredPet> pets = Pets();
  crelix::PetFigureMaker maker;
  for (auto _ : state) {
    for (const crelix::StoredPet& pet : pets) {
      benchmark::DoNotOptimize(maker.Of(pet, crelix::SettingsFlags{}));
    }
  }
}
BENCHMARK(BM_FiguresOfPets)->Unit(benchmark::kMillisecond);

// Up to the first idle main window; 1 with the pets, 0 without.
void BM_StartMainWindow(benchmark::State& state) {
  const Folder folder(state.range(0) != 0);
  for (auto _ : state) {
    crelix::AppState app_state;
    crelix::bench::FixedDialogs dialogs;
    crelix::ui::AtomicFileSinks sinks;
    crelix::ui::MainWindow window(app_state, dialogs, sinks, folder.dir.path());
    window.show();
    QApplication::processEvents();
    state.PauseTiming();
    window.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first "Pet View" of a run, with its repaint (1) or without (0).
void BM_OpenPetView(benchmark::State& state) {
  const Folder folder(true);
  for (auto _ : state) {
    state.PauseTiming();
    crelix::AppState app_state;
    crelix::bench::FixedDialogs dialogs;
    crelix::ui::AtomicFileSinks sinks;
    auto window = std::make_unique<crelix::ui::MainWindow>(
        app_state, dialogs, sinks, folder.dir.path());
    window->show();
    QApplication::processEvents();
    state.ResumeTiming();
    window->ShowPetView();
    if (state.range(0) != 0) QApplication::processEvents();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPetView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One more pet stored: the whole file of 1,001 pets written and synced.
void BM_StoreOneMore(benchmark::State& state) {
  const Folder folder(true);
  crelix::ui::AtomicFileSinks sinks;
  crelix::ui::PetsStore store(
      folder.dir.filePath(QString::fromLatin1(crelix::ui::kPetsFileName)),
      sinks);
  store.Read();
  std::vector<crelix::StoredPet> pets = store.Pets();
  pets.push_back(pets.front());
  for (auto _ : state) benchmark::DoNotOptimize(store.Write(pets));
}
BENCHMARK(BM_StoreOneMore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
