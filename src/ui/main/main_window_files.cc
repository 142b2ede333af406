// The main window's ways of opening a library besides the open-file dialog:
// the recent files and a file dropped on the template list.

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

#include "ui/common/disk_files.h"
#include "ui/common/text_convert.h"
#include "ui/main/main_window.h"
#include "ui/main/recent_files.h"
#include "ui/main/template_list.h"

namespace crelix::ui {

void MainWindow::ConnectFileOpening() {
  // Beside the settings file, wherever that is kept.
  recent_files_ = std::make_unique<RecentFiles>(
      QFileInfo(settings_.Path()).dir().filePath(RecentFiles::FileName()),
      sinks_);
  connect(document_.get(), &LibraryDocument::LibraryFileUsed, this,
          &MainWindow::RecordRecentFile);
  connect(list_view_, &TemplateListView::FileDropped, this,
          &MainWindow::OpenDroppedFile);
}

void MainWindow::AttachRecentFiles(QMenu* menu) {
  menu->setEnabled(true);
  new ::crelix::ui::RecentFilesMenu(
      *recent_files_, menu, this,
      [this](const std::string& path) { OpenRecentFile(path); });
}

void MainWindow::RecordRecentFile() {
  std::string path = state_.current_file;
  // A name the settings gave relative to the folder the program started in.
  if (!path.empty() && path.front() != '/') {
    path = PathToBytes(QDir::currentPath()) + '/' + path;
  }
  const QString failure = recent_files_->Add(path);
  if (failure.isEmpty()) return;
  const QString said = status_bar_->currentMessage();
  status_bar_->showMessage(
      said.isEmpty() ? failure : said + QStringLiteral("; ") + failure);
}

void MainWindow::OpenRecentFile(const std::string& path) {
  if (!PathExists(path)) {
    QString failure = recent_files_->Remove(path);
    QString text =
        QStringLiteral(
            "%1 is no longer there: it is taken off the recent files")
            .arg(PathFromBytes(path));
    if (!failure.isEmpty()) text += QStringLiteral("; ") + failure;
    status_bar_->showMessage(text);
    return;
  }
  LoadDnaFile(LoadMode::kReplace, FileChoice::kNamed, path);
}

void MainWindow::OpenDroppedFile(const QString& path, bool append) {
  LoadDnaFile(append ? LoadMode::kAppend : LoadMode::kReplace,
              FileChoice::kNamed, PathToBytes(path));
}

}  // namespace crelix::ui
