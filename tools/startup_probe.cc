// Starts either Crelix's main window, as the program does, or a bare Qt main
// window (empty, or showing one line of text), and quits as soon as the event
// loop is first idle: the figures the start-up benchmark compares.
// Usage: startup_probe crelix <program folder> | startup_probe bare | text
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool crelix = argc >= 3 && std::strcmp(argv[1], "crelix") == 0;
  const bool text = argc >= 2 && std::strcmp(argv[1], "text") == 0;
  if (!crelix && !text && !(argc >= 2 && std::strcmp(argv[1], "bare") == 0)) {
    std::fprintf(stderr,
                 "usage: startup_probe crelix <folder> | bare | text\n");
    return 2;
  }
  crelix::AppState state;
  crelix::ui::StandardDialogs dialogs;
  crelix::ui::AtomicFileSinks sinks;
  std::unique_ptr<QWidget> window;
  if (crelix) {
    QApplication::setWindowIcon(crelix::ui::AppIcon());
    window = std::make_unique<crelix::ui::MainWindow>(
        state, dialogs, sinks, QString::fromLocal8Bit(argv[2]));
  } else {
    auto bare = std::make_unique<QMainWindow>();
    bare->resize(973, 650);
    // Any window with text loads the font machinery, which the empty one
    // never does.
    if (text) bare->setCentralWidget(new QLabel(QStringLiteral("Crelix")));
    window = std::move(bare);
  }
  window->show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return QApplication::exec();
}
