/*
 * Holds a short list of file paths in memory, stores it on disk and mirrors it in a menu. Adding
 * and removing both build a whole new list and pass it to Keep, the one place that replaces the
 * list once it has been read. Keep announces the change before it writes the file, and the menu
 * answers by dropping its entries and building them again from the list.
 */
#include "ui/main/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <array>
#include <utility>

#include "core/files/recent_files.h"
#include "ui/common/text_convert.h"

namespace crelix::ui {
namespace {

// Far more than a list of eight paths needs; a bigger file is not ours.
constexpr qint64 kReadLimit = 64 * 1024;

// A file that cannot be opened gives an empty list, and the reason is dropped. A file over the
// limit is not refused: its first 64 KiB are parsed and the rest is left unread.
std::vector<std::string> ReadPaths(const QString& path) {
  QFile file;
  QString error;
  if (OpenRegularFile(QFile::encodeName(path).toStdString(), file, &error) !=
      OpenOutcome::kOpened) {
    return {};
  }
  const QByteArray bytes = file.read(kReadLimit);
  return ParseRecentFiles(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

constexpr std::array<Qt::Key, kRecentFileCount> kEntryKeys = {
    Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
    Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8};

}  // namespace

QString RecentFiles::FileName() { return QStringLiteral("crelix-recent.cfg"); }

RecentFiles::RecentFiles(QString path, FileSinks& sinks, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      sinks_(sinks),
      paths_(ReadPaths(path_)) {}

QString RecentFiles::Add(const std::string& path) {
  return Keep(WithRecentFile(paths_, path));
}

QString RecentFiles::Remove(const std::string& path) {
  std::vector<std::string> paths = paths_;
  std::erase(paths, path);
  return Keep(std::move(paths));
}

QString RecentFiles::Keep(std::vector<std::string> paths) {
  if (paths == paths_) return {};
  paths_ = std::move(paths);
  // Comes before the write, so a failed save still leaves menu and list in step; only the returned
  // text tells of it.
  emit Changed();
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QString error;
  if (WriteWholeFile(sinks_, path_, FormatRecentFiles(paths_), &error)) {
    return {};
  }
  return QStringLiteral("the recent files could not be saved as %1: %2")
      .arg(path_, error);
}

RecentFilesMenu::RecentFilesMenu(RecentFiles& files, QMenu* menu,
                                 QWidget* key_window,
                                 std::function<void(const std::string&)> open)
    : QObject(menu),
      files_(files),
      menu_(menu),
      key_window_(key_window),
      open_(std::move(open)) {
  connect(&files_, &RecentFiles::Changed, this, &RecentFilesMenu::Fill);
  Fill();
}

void RecentFilesMenu::Fill() {
  // An entry may be what is being chosen just now: it goes once that is
  // done, and its key with it.
  for (QAction* entry : menu_->actions()) {
    menu_->removeAction(entry);
    if (key_window_) key_window_->removeAction(entry);
    // Entries made here are children of this object; an action from elsewhere leaves the menu but
    // is not deleted.
    if (entry->parent() == this) entry->deleteLater();
  }
  const std::vector<std::string>& paths = files_.Paths();
  if (paths.empty()) {
    auto* none = new QAction(QStringLiteral("No recent files"), this);
    menu_->addAction(none);
    none->setObjectName(QStringLiteral("NoRecentFiles"));
    none->setEnabled(false);
    return;
  }
  for (std::size_t i = 0; i < paths.size() && i < kEntryKeys.size(); ++i) {
    const QString path = PathFromBytes(paths[i]);
    const QFileInfo info(path);
    // "&&" shows a name's own "&" rather than taking it as the entry's key.
    QString name = info.fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString folder = QDir::toNativeSeparators(info.path());
    folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Name and folder go in by one arg call: chained calls would put the folder into a name such
    // as "a%3.txt" as well.
    auto* entry = new QAction(
        QStringLiteral("&%1 %2 (%3)").arg(i + 1).arg(name, folder), this);
    menu_->addAction(entry);
    entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    entry->setToolTip(path);
    entry->setStatusTip(path);
    entry->setShortcut(QKeySequence(Qt::ALT | kEntryKeys[i]));
    entry->setShortcutContext(Qt::WindowShortcut);
    if (key_window_) key_window_->addAction(entry);
    // Captures a copy of the path, as a change to the list replaces the vector it came from.
    connect(entry, &QAction::triggered, this,
            [this, file = paths[i]] { open_(file); });
  }
}

}  // namespace crelix::ui
