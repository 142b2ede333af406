#include <QApplication>
#include <QLabel>

#include "version.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel placeholder(QStringLiteral("Crelix v%1.%2: the main window is on its way.")
                         .arg(crelix::kVersionMajor)
                         .arg(crelix::kVersionMinor));
  placeholder.setMargin(24);
  placeholder.show();
  return QApplication::exec();
}
