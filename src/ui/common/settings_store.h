#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/files/settings_file.h"
#include "ui/common/disk_files.h"

namespace crelix::ui {

// Where the settings file of a program in `program_folder` lives: beside the
// program when that folder can be written, else in the user's configuration
// folder (an installed program's folder is not the user's to write).
struct SettingsLocation {
  QString path;
  // What the status bar should say about the choice, if anything.
  QStringList notes;
};
SettingsLocation LocateSettings(const QString& program_folder);

// What the settings file held, or nothing when there is no file to read.
// Only a regular file is read, and only its first 64 KiB: a FIFO cannot
// hold the start and a huge file cannot fill the memory. What was skipped
// is told in `notes`, for the status bar.
struct SettingsFileRead {
  std::optional<SettingsRead> read;
  QStringList notes;
};
SettingsFileRead ReadSettingsFile(const QString& path);

// Writes the settings file at `path` whole through `sinks`, making its folder
// first. Empty when it was written; otherwise what to tell the user: which
// file, why, and that the file that was there is kept.
QString WriteSettingsFile(const QString& path, const SettingsToWrite& settings,
                          FileSinks& sinks);

}  // namespace crelix::ui
