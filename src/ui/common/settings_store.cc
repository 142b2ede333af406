/*
 * Decides where the settings file lives, reads it and writes it back. Reading goes through
 * OpenRegularFile and hands the bytes to ParseSettings, gathering notes along the way; writing
 * formats the settings and passes them to WriteWholeFile through the caller's sinks.
 */
#include "ui/common/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string_view>

#include "ui/common/disk_files.h"

namespace crelix::ui {
namespace {

const QString kSettingsFileName = QStringLiteral("crelix.cfg");

// Lines a settings file needs come to well under a kilobyte; a file past
// this is read as if it ended here.
constexpr qint64 kSettingsReadLimit = 64 * 1024;

}  // namespace

SettingsLocation LocateSettings(const QString& program_folder) {
  // A folder whose name is not valid UTF-8 comes through the decoding with
  // replaced characters, and that name no longer leads to it.
  const bool unreadable =
      program_folder.contains(QChar::ReplacementCharacter) &&
      !QFileInfo::exists(program_folder);
  // A folder really named with the replacement character exists under that name, so it counts as
  // readable. One that cannot be written to falls through to the configuration folder without a
  // note.
  if (!unreadable && QFileInfo(program_folder).isWritable()) {
    return {QDir(program_folder).filePath(kSettingsFileName), {}};
  }
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  SettingsLocation location{QDir(folder).filePath(kSettingsFileName), {}};
  if (unreadable) {
    location.notes << QStringLiteral(
                          "The program's folder name is not valid UTF-8: the "
                          "settings are kept in %1")
                          .arg(folder);
  }
  return location;
}

SettingsFileRead ReadSettingsFile(const QString& path) {
  SettingsFileRead result;
  QFile file;
  QString error;
  switch (
      OpenRegularFile(QFile::encodeName(path).toStdString(), file, &error)) {
    case OpenOutcome::kOpened:
      break;
    case OpenOutcome::kNotRegular:
      result.notes << QStringLiteral(
                          "Settings not read: %1 is not a regular file")
                          .arg(path);
      return result;
    // Here `read` stays unset and no note is added, so the result is an empty one.
    case OpenOutcome::kMissing:
    case OpenOutcome::kFailed:
      return result;
  }
  // One byte more than the limit tells a file that just fits from a longer one: 65536 bytes pass
  // without a note, while 65537 are cut back to 65536.
  QByteArray bytes = file.read(kSettingsReadLimit + 1);
  file.close();
  if (bytes.size() > kSettingsReadLimit) {
    bytes.truncate(kSettingsReadLimit);
    // The number is filled in before the path, so a "%2" within the path is not taken for a place
    // marker.
    result.notes << QStringLiteral(
                        "Settings read only up to their first %1 KiB: %2 is "
                        "longer than a settings file can be")
                        .arg(kSettingsReadLimit / 1024)
                        .arg(path);
  }
  result.read = ParseSettings(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (result.read->lf_line_ends) {
    result.notes
        << QStringLiteral("Settings %1 read with LF line ends").arg(path);
  }
  return result;
}

QString WriteSettingsFile(const QString& path, const SettingsToWrite& settings,
                          FileSinks& sinks) {
  // The temporary file is made beside the target, so the folder has to exist before the sink
  // opens.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Asked before the write, because the message below depends on what stood there beforehand.
  const bool existed = QFileInfo::exists(path);
  QString error;
  if (WriteWholeFile(sinks, path, FormatSettings(settings), &error)) return {};
  // All three texts go in with one arg() call, so a "%2" or "%3" inside the path or the error
  // stays as it is.
  return QStringLiteral("The settings could not be saved as %1: %2. %3")
      .arg(path, error,
           existed
               ? QStringLiteral("The previous settings file is kept unchanged.")
               : QStringLiteral("No settings file was written."));
}

}  // namespace crelix::ui
