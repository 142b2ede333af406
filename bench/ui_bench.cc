// How long the main window takes for what a user does with a full library,
// offscreen: the list rebuilt and sorted, a template sent to a slot, a
// category toggled, a full library loaded.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "bench/bench_dialogs.h"
#include "core/domain/app_state.h"
#include "core/files/dna_file.h"
#include "ui/main/main_window.h"

namespace {

// The window is declared last and so destroyed first, while the state, dialogs and sinks it was
// given still exist; the folder is removed after all of them.
struct Session {
  QTemporaryDir folder;
  crelix::AppState state;
  crelix::bench::FixedDialogs dialogs;
  crelix::ui::AtomicFileSinks sinks;
  std::unique_ptr<crelix::ui::MainWindow> window;

  Session() {
    crelix::TemplateLibrary library;
    for (int i = 1; i <= crelix::TemplateLibrary::kCapacity; ++i) {
      crelix::DnaTemplate t;
      for (std::size_t s = 0; s < t.stats.size(); ++s) {
        // Gives repeatable, varied stats from 100 to 999: template 1 starts with 137, then 228,
        // and the remainder by 900 wraps larger sums.
        t.stats[s] = static_cast<std::int16_t>(100 + (i * 37 + s * 91) % 900);
      }
      t.name = "Template " + std::to_string(i);
      library.Append(t);
    }
    dialogs.file = folder.filePath(QStringLiteral("full.txt"));
    QFile file(dialogs.file);
    if (file.open(QIODevice::WriteOnly)) {
      const std::string bytes =
          crelix::FormatDnaFile(library, crelix::SaveFormat::kNormal);
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Closing writes out what QFile still buffers, so it has to come before the window loads the
    // file.
    file.close();
    window = std::make_unique<crelix::ui::MainWindow>(state, dialogs, sinks,
                                                      folder.path());
    window->show();
    window->LoadReplacing();
    // Handles the events left by showing and loading, so that the first benchmark is not charged
    // for them.
    QApplication::processEvents();
  }

  // The name must be the object name of a child of type T: findChild returns null otherwise, and
  // the benchmarks use the result directly.
  template <typename T>
  T* Find(const char* name) {
    return window->findChild<T*>(QLatin1String(name));
  }
};

// Set by main before the benchmarks run. They all share this one window and library, so each
// starts from the state the one before it left.
Session* session = nullptr;

void BM_LoadFullLibrary(benchmark::State& state) {
  for (auto _ : state) {
    session->window->LoadReplacing();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_LoadFullLibrary)->Unit(benchmark::kMillisecond);

// The same without the repaint that follows: what the program itself does.
void BM_LoadFullLibraryModelOnly(benchmark::State& state) {
  for (auto _ : state) {
    session->window->LoadReplacing();
  }
  // Outside the timed loop: the pending repaint is handled here instead of being charged to the
  // next benchmark.
  QApplication::processEvents();
}
BENCHMARK(BM_LoadFullLibraryModelOnly)->Unit(benchmark::kMillisecond);

// A repaint of the list's visible rows alone.
void BM_RepaintList(benchmark::State& state) {
  QWidget* rows = session->Find<QTreeView>("ListView1")->viewport();
  for (auto _ : state) {
    // repaint() paints at once, where update() would only queue an event, so this loop needs no
    // processEvents.
    rows->repaint();
  }
}
BENCHMARK(BM_RepaintList)->Unit(benchmark::kMillisecond);

void BM_FillTemplateList(benchmark::State& state) {
  for (auto _ : state) {
    session->window->ShowLibraryOrder();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_FillTemplateList)->Unit(benchmark::kMillisecond);

// The same without the repaint that follows: what the program itself does.
void BM_FillTemplateListModelOnly(benchmark::State& state) {
  for (auto _ : state) {
    session->window->ShowLibraryOrder();
  }
  QApplication::processEvents();
}
BENCHMARK(BM_FillTemplateListModelOnly)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state) {
  QHeaderView* header = session->Find<QTreeView>("ListView1")->header();
  int column = 2;
  for (auto _ : state) {
    // Emitting the signal runs the slots connected to it without a mouse event or a hit test in
    // the timing.
    emit header->sectionClicked(column);
    QApplication::processEvents();
    // Goes through columns 2 to 11 and back to 2, so no column is clicked twice in a row within a
    // run.
    column = column == 11 ? 2 : column + 1;
  }
}
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond);

void BM_HeaderSortModelOnly(benchmark::State& state) {
  QHeaderView* header = session->Find<QTreeView>("ListView1")->header();
  int column = 2;
  for (auto _ : state) {
    emit header->sectionClicked(column);
    column = column == 11 ? 2 : column + 1;
  }
  QApplication::processEvents();
}
BENCHMARK(BM_HeaderSortModelOnly)->Unit(benchmark::kMillisecond);

void BM_SendToSlot(benchmark::State& state) {
  QAction* send = session->Find<QAction>("m_phys");
  int index = 1;
  for (auto _ : state) {
    session->state.library.Select(index, index);
    send->trigger();
    QApplication::processEvents();
    // Indices start at 1: 1 becomes 2, and kCapacity wraps to 1.
    index = index % crelix::TemplateLibrary::kCapacity + 1;
  }
}
BENCHMARK(BM_SendToSlot)->Unit(benchmark::kMillisecond);

void BM_ToggleCategory(benchmark::State& state) {
  const char* items[] = {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
  // Untimed setup: triggers the five actions with a different template selected for each, from 1
  // for m_phys to 5 for m_aggro.
  for (int slot = 0; slot < 5; ++slot) {
    session->state.library.Select(slot + 1, slot + 1);
    session->Find<QAction>(items[slot])->trigger();
  }
  auto* toggle = session->Find<QAbstractButton>("Command2_0");
  for (auto _ : state) {
    toggle->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ToggleCategory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  // Qt picks its platform plugin while QApplication is constructed, so this must come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Widgets need a live QApplication, so the session is created after it and, as a later local,
  // destroyed before it.
  Session shared;
  session = &shared;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
