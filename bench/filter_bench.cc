// How long the library filter takes, offscreen, on a full library: one key
// typed into the Filter window's name box, the list filtered and its visible
// rows painted again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "bench/bench_dialogs.h"
#include "core/domain/app_state.h"
#include "core/files/dna_file.h"
#include "ui/filter/filter_controller.h"
#include "ui/filter/filter_window.h"
#include "ui/main/main_window.h"

namespace {

// 500 templates named "Kaadu 1" ... with names, planets and qualities
// spread, the list sorted by Hardiness, the filter on and its window open.
struct Session {
  QTemporaryDir folder;
  crelix::AppState state;
  crelix::bench::FixedDialogs dialogs;
  crelix::ui::AtomicFileSinks sinks;
  std::unique_ptr<crelix::ui::MainWindow> window;
  QLineEdit* name_box = nullptr;
  QWidget* rows = nullptr;

  Session() {
    crelix::TemplateLibrary library;
    const char* kinds[] = {"Kaadu", "Bolma", "Kwi", "Ronto", "Gurreck"};
    for (int i = 1; i <= crelix::TemplateLibrary::kCapacity; ++i) {
      crelix::DnaTemplate t;
      for (std::size_t s = 0; s < t.stats.size(); ++s) {
        t.stats[s] = static_cast<std::int16_t>(100 + (i * 37 + s * 91) % 900);
      }
      t.name = std::string(kinds[i % 5]) + " " + std::to_string(i);
      t.planet = static_cast<std::int16_t>(i % 12);
      t.quality = static_cast<float>(i % 7);
      library.Append(t);
    }
    dialogs.file = folder.filePath(QStringLiteral("full.txt"));
    QFile file(dialogs.file);
    if (file.open(QIODevice::WriteOnly)) {
      const std::string bytes =
          crelix::FormatDnaFile(library, crelix::SaveFormat::kNormal);
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    file.close();
    window = std::make_unique<crelix::ui::MainWindow>(state, dialogs, sinks,
                                                      folder.path());
    window->show();
    window->LoadReplacing();
    window->Document().SortByColumn(2);
    window->OpenFilter();
    window->LibraryFilter().SwitchOn(true);
    name_box = window->LibraryFilter().Window().findChild<QLineEdit*>(
        QStringLiteral("NameContains"));
    rows =
        window->findChild<QTreeView*>(QStringLiteral("ListView1"))->viewport();
    QApplication::processEvents();
  }
};

Session* session = nullptr;

void Type(QWidget* box, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
}

// One key of "kaadu 4" typed, the list filtered and painted; the box is
// emptied again, untimed, after the last.
void BM_NameKeystroke(benchmark::State& state) {
  const QString typed = QStringLiteral("kaadu 4");
  int at = 0;
  for (auto _ : state) {
    Type(session->name_box, typed.mid(at, 1));
    session->rows->repaint();
    if (++at == typed.size()) {
      state.PauseTiming();
      session->name_box->clear();
      session->rows->repaint();
      at = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NameKeystroke)->Unit(benchmark::kMillisecond);

// The same keys with the filter's list alone, no paint.
void BM_NameKeystrokeModelOnly(benchmark::State& state) {
  const QString typed = QStringLiteral("kaadu 4");
  int at = 0;
  for (auto _ : state) {
    Type(session->name_box, typed.mid(at, 1));
    if (++at == typed.size()) {
      state.PauseTiming();
      session->name_box->clear();
      at = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NameKeystrokeModelOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Session shared;
  session = &shared;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
