#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/common/disk_files.h"

class QMenu;
class QWidget;

namespace crelix::ui {

// The libraries last loaded or saved, newest first, kept in a file of their
// own in the settings folder and written whole at each change, as every
// save is. A missing or damaged file holds no entries and harms nothing.
class RecentFiles : public QObject {
  Q_OBJECT

 public:
  // The file's name in the settings folder.
  static QString FileName();

  // Reads the list from the file at `path`; every write goes through
  // `sinks`.
  RecentFiles(QString path, FileSinks& sinks, QObject* parent = nullptr);

  QString Path() const { return path_; }
  // Paths as the file system's bytes, newest first.
  const std::vector<std::string>& Paths() const { return paths_; }

  // `path` was loaded or saved: it comes first. Each returns why the file
  // could not be written, or nothing.
  QString Add(const std::string& path);
  // `path` is gone: it leaves the list.
  QString Remove(const std::string& path);

 signals:
  void Changed();

 private:
  QString Keep(std::vector<std::string> paths);

  const QString path_;
  FileSinks& sinks_;
  std::vector<std::string> paths_;
};

// Keeps `menu` (File -> Recent Files) filled with the entries of `files`,
// "&1 lib.txt (/home/me/dna)" with the keys Alt+1 to Alt+8, an entry
// saying so when there are none. The keys work in `key_window` whether the
// menu is open or not. Choosing an entry calls `open` with its path. Lives
// as long as the menu.
class RecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  RecentFilesMenu(RecentFiles& files, QMenu* menu, QWidget* key_window,
                  std::function<void(const std::string&)> open);

 private:
  void Fill();

  RecentFiles& files_;
  QMenu* const menu_;
  QPointer<QWidget> key_window_;
  std::function<void(const std::string&)> open_;
};

}  // namespace crelix::ui
