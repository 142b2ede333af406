/*
 * Tries the candidate folders in order and returns the first that holds the sample file, as a
 * clean absolute path.
 */
#include "ui/common/sample_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace crelix::ui {
namespace {

bool HoldsSample(const QString& folder) {
  return QFileInfo(QDir(folder).filePath(QLatin1String(kSampleLibraryFileName)))
      .isFile();
}

}  // namespace

QString SampleLibraryFolder() {
  const QString program = QCoreApplication::applicationDirPath();
  const QString candidates[] = {
      QDir(program).filePath(QStringLiteral("samples")),
      QDir(program).filePath(QStringLiteral("../share/crelix/samples")),
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("crelix/samples"),
                             QStandardPaths::LocateDirectory),
  };
  // locate() gives an empty string when it finds nothing, and QDir would take that for the current
  // folder.
  for (const QString& folder : candidates) {
    if (!folder.isEmpty() && HoldsSample(folder)) {
      // Cleaning turns "/opt/bin/../share/crelix/samples" into "/opt/share/crelix/samples".
      return QDir::cleanPath(QDir(folder).absolutePath());
    }
  }
  return {};
}

}  // namespace crelix::ui
