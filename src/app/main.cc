#include <QApplication>

#include "domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/main/main_window.h"
#include "ui/main/user_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("crelix"));
  QApplication::setDesktopFileName(QStringLiteral("crelix"));
  QApplication::setWindowIcon(crelix::ui::AppIcon());

  crelix::AppState state;
  crelix::ui::StandardDialogs dialogs;
  crelix::ui::MainWindow main_window(state, dialogs,
                                     QCoreApplication::applicationDirPath());
  main_window.show();
  return QApplication::exec();
}
