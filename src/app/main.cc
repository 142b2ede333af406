#include <QApplication>
#include <cstring>

#include "app/find_command_line.h"
#include "app/pets_command_line.h"
#include "app/program_folder.h"
#include "core/domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/main_window.h"

int main(int argc, char* argv[]) {
  // Decided before any QApplication exists, which needs a display.
  if (argc >= 2 && std::strcmp(argv[1], "find") == 0) {
    return crelix::app::RunFindCommand(argc, argv);
  }
  if (argc >= 2 && std::strcmp(argv[1], "pets") == 0) {
    return crelix::app::RunPetsCommand(argc, argv);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("crelix"));
  QApplication::setDesktopFileName(QStringLiteral("crelix"));
  QApplication::setWindowIcon(crelix::ui::AppIcon());

  crelix::AppState state;
  crelix::ui::StandardDialogs dialogs;
  crelix::ui::AtomicFileSinks sinks;
  crelix::ui::MainWindow main_window(state, dialogs, sinks,
                                     crelix::app::ProgramFolder(argv[0]));
  main_window.show();
  return QApplication::exec();
}
