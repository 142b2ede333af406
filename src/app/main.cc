#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/find_command_line.h"
#include "app/pets_command_line.h"
#include "app/program_folder.h"
#include "core/domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/main_window.h"

namespace {

// The library named on the command line, made absolute by its bytes (a name
// that is not valid UTF-8 still opens), or nothing. What Qt took as its own
// options (-platform, -style) is gone from `argv` by now; "--" may come
// before a name that starts with "-".
std::string StartFile(int argc, char* argv[]) {
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc || argv[first][0] == '\0') return {};
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(argv[first], error);
  return error ? std::string(argv[first])
               : absolute.lexically_normal().string();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Decided before any QApplication exists, which needs a display. These
  // words are commands, never file names: "./find" opens a file named find.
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
                                     crelix::app::ProgramFolder(argv[0]),
                                     StartFile(argc, argv));
  main_window.show();
  return QApplication::exec();
}
