// The main window's side of DNA files: the disk, the dialogs and the
// messages. Lines are read and written by the core.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <cstdlib>

#include "engine/window_texts.h"
#include "files/dna_file.h"
#include "files/dna_reader.h"
#include "files/line_splitter.h"
#include "files/numbers.h"
#include "files/save_check.h"
#include "ui/common/disk_files.h"
#include "ui/common/text_convert.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/main_window.h"
#include "ui/main/template_list.h"

namespace crelix::ui {
namespace {

// The suffix of the dialogs' one filter, given to a name chosen without one.
const QString kDnaSuffix = QStringLiteral("txt");

QString WithDnaSuffix(const QString& name) {
  const QFileInfo chosen(name);
  // A folder's name is no file name to complete.
  if (name.isEmpty() || !chosen.suffix().isEmpty() || chosen.isDir())
    return name;
  QString with = name;
  if (!with.endsWith(QLatin1Char('.'))) with += QLatin1Char('.');
  return with + kDnaSuffix;
}

// The name a file goes by whichever way it was named, links and relative
// parts resolved; empty when there is no such file.
std::string FullName(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  char* full = ::realpath(path.c_str(), nullptr);
  if (full == nullptr) return {};
  std::string name(full);
  std::free(full);
  return name;
}

// Enough to hold the first lines of a file without holding much of it.
constexpr qint64 kReadChunk = 64 * 1024;

// The lines of the file at `path` as a load counts them; 0 when it cannot
// be read to its end.
long long CountFileLines(const std::string& path) {
  QFile file;
  QString error;
  if (OpenRegularFile(path, file, &error) != OpenOutcome::kOpened) return 0;
  LineCounter counter;
  for (;;) {
    const QByteArray chunk = file.read(kReadChunk);
    if (chunk.isEmpty()) break;
    counter.Feed(std::string_view(chunk.constData(),
                                  static_cast<std::size_t>(chunk.size())));
  }
  return file.error() == QFileDevice::NoError ? counter.Lines() : 0;
}

// Whether the file at `path` is a library a load reads back as it was saved.
bool HoldsLibrary(const std::string& path) {
  QFile file;
  QString error;
  if (OpenRegularFile(path, file, &error) != OpenOutcome::kOpened) {
    return false;
  }
  LineSplitter splitter;
  std::string line;
  qint64 read = 0;
  for (;;) {
    if (splitter.NextLine(line)) return IsLibraryLine(line);
    const QByteArray chunk = file.read(kReadChunk);
    read += chunk.size();
    if (chunk.isEmpty() || read > static_cast<qint64>(kLongestDnaLine)) break;
    splitter.Feed(std::string_view(chunk.constData(),
                                   static_cast<std::size_t>(chunk.size())));
  }
  splitter.Finish();
  return splitter.NextLine(line) && IsLibraryLine(line);
}

// Where Save With Data proposes to write: beside the library, so that the
// export never takes the library's own name by an Enter.
QString ExportName(const QString& library) {
  const QFileInfo info(library);
  QString base = info.completeBaseName();
  if (!base.endsWith(QStringLiteral("-with-data"))) {
    base += QStringLiteral("-with-data");
  }
  return info.dir().filePath(base + QLatin1Char('.') + kDnaSuffix);
}

QString TemplatesText(int count) {
  return count == 1 ? QStringLiteral("1 template")
                    : QStringLiteral("%1 templates").arg(count);
}

}  // namespace

QString MainWindow::CurrentFileName() const {
  return PathFromBytes(state_.current_file);
}

QString MainWindow::DialogFolder() const {
  // The folder of the file last loaded, saved or chosen, while it is there.
  if (!state_.current_file.empty()) {
    const QFileInfo current(CurrentFileName());
    if (current.absoluteDir().exists()) return current.absolutePath();
  }
  return QFileInfo(program_folder_).isWritable() ? program_folder_
                                                 : QDir::homePath();
}

// ---- Loading
// -----------------------------------------------------------------

void MainWindow::LoadDnaFile(LoadMode mode, FileChoice choice) {
  const bool replace = mode == LoadMode::kReplace;
  // A replacing load throws the library away: unsaved changes are offered
  // for saving before anything else happens.
  if (replace && !OfferToSaveChanges()) return;
  const FileState file_before = CurrentFileState();
  const int count_before = state_.library.TemplateCount();
  ClearAllSlots();
  list_model_->SetSortingOff();
  if (choice == FileChoice::kDialog) {
    state_.current_file =
        PathToBytes(dialogs_.OpenFileName(this, DialogFolder()));
  }
  if (state_.current_file.empty()) return;
  status_bar_->clearMessage();

  // Read by the file system's own bytes, so that a name that is not valid
  // UTF-8 still opens.
  QFile file;
  QString error;
  if (OpenRegularFile(state_.current_file, file, &error) !=
      OpenOutcome::kOpened) {
    ClearAllSlots();
    current_file_partly_read_ = true;
    NoteFileRead(0);
    status_bar_->showMessage(
        QStringLiteral("Could not open %1: %2").arg(CurrentFileName(), error));
    return;
  }

  // What the replacing load drops cannot be taken back, and what it reads is
  // what the file holds.
  if (replace) history_.clear();
  DnaReader reader(state_.library, replace);
  FeedReader(file, reader);
  // The rows read are the last templates of the library, in order.
  std::vector<ListCells> cells = reader.TakeRows();
  std::vector<TemplateListModel::Row> rows;
  rows.reserve(cells.size());
  int index = state_.library.TemplateCount() - static_cast<int>(cells.size());
  for (const ListCells& row : cells) rows.push_back(ListRow(++index, row));
  file.close();
  // Everything read before a stop stays listed.
  if (replace) {
    list_model_->ReplaceRows(std::move(rows));
  } else {
    list_model_->AddRows(std::move(rows));
  }
  ShowCurrentTemplate();
  emit LibraryChanged();

  if (reader.Stopped()) {
    ClearAllSlots();
    current_file_partly_read_ = true;
    NoteFileRead(reader.StopLine());
    status_bar_->showMessage(
        QStringLiteral("Stopped at line %1: %2")
            .arg(reader.StopLine())
            .arg(QString::fromStdString(reader.StopText())));
  } else {
    current_file_partly_read_ = false;
    NoteFileRead(std::nullopt);
    ShowFileInCaption();
    status_bar_->showMessage(
        QStringLiteral("Loaded %1 from %2")
            .arg(TemplatesText(static_cast<int>(cells.size())),
                 CurrentFileName()));
  }
  // An append the user chose is a change of the library; the start-up's
  // load of the remembered file is where the run starts from.
  if (!replace && choice == FileChoice::kDialog &&
      state_.library.TemplateCount() > count_before) {
    RecordAppended(count_before + 1,
                   QStringLiteral("Append %1")
                       .arg(QFileInfo(CurrentFileName()).fileName()),
                   file_before, false);
  }
}

void MainWindow::NoteFileRead(std::optional<int> stop_line) {
  const std::string name = FullName(state_.current_file);
  if (name.empty()) return;  // nothing there to lose
  if (!stop_line) {
    partly_read_files_.erase(name);
    return;
  }
  partly_read_files_[name] = {
      *stop_line, *stop_line > 0 ? CountFileLines(state_.current_file) : 0};
}

// ---- Saving
// ------------------------------------------------------------------

bool MainWindow::ConfirmReplacing(SaveMode mode) {
  const std::string name = FullName(state_.current_file);
  if (name.empty()) return true;  // a new file
  const auto partly_read = partly_read_files_.find(name);
  if (partly_read != partly_read_files_.end()) {
    const QString file = QFileInfo(CurrentFileName()).fileName();
    const QString question = QString::fromStdString(PartlyReadSaveQuestion(
        file.toStdString(), partly_read->second.stop_line,
        partly_read->second.total_lines));
    if (!dialogs_.AskSafely(this, QStringLiteral("Save DNA"), question)) {
      return false;
    }
  }
  if (mode == SaveMode::kSaveWithData && HoldsLibrary(state_.current_file)) {
    const QString file = QFileInfo(CurrentFileName()).fileName();
    const QString question =
        QString::fromStdString(ExportOverLibraryQuestion(file.toStdString()));
    if (!dialogs_.AskSafely(this, QStringLiteral("Save With Data"), question)) {
      return false;
    }
  }
  return true;
}

std::vector<int> MainWindow::DisplayedOrder() const {
  std::vector<int> order;
  const int rows =
      std::min(list_model_->rowCount(), state_.library.TemplateCount());
  order.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    order.push_back(list_model_->TemplateOfRow(row));
  return order;
}

bool MainWindow::WriteDnaFile(SaveFormat format,
                              const std::vector<int>& order) {
  const QString path = CurrentFileName();
  const bool existed = PathExists(state_.current_file);
  QString reason;
  const std::vector<UnsavableStat> unsavable =
      FindUnsavableStats(state_.library, order);
  if (!PathIsWritableByName(state_.current_file)) {
    reason = QStringLiteral(
        "its name is not valid UTF-8, which this program cannot save under; "
        "choose another name with \"Save As\"");
  } else if (!unsavable.empty()) {
    reason = FromWindows1252(UnsavableStatsText(state_.library, unsavable)) +
             QStringLiteral("; change them and save again");
  } else {
    const std::string bytes = FormatDnaFile(state_.library, format, order);
    if (WriteWholeFile(sinks_, path, bytes, &reason)) return true;
  }
  dialogs_.Warn(this, QStringLiteral("Not saved"),
                QStringLiteral("Your file could not be saved as %1: %2. %3")
                    .arg(path, reason,
                         existed ? QStringLiteral("The previous version of the "
                                                  "file is kept unchanged.")
                                 : QStringLiteral("No file was written.")));
  return false;
}

bool MainWindow::SaveDnaFile(SaveMode mode) {
  status_bar_->clearMessage();
  if (mode == SaveMode::kSave && !state_.current_file.empty() &&
      !current_file_partly_read_) {
    if (!ConfirmReplacing(mode)) return false;
    const std::string full_name = FullName(state_.current_file);
    if (!WriteDnaFile(SaveFormat::kNormal, {})) return false;
    partly_read_files_.erase(full_name);
    history_.setClean();
    dialogs_.Inform(
        this, QStringLiteral("Saved"),
        QStringLiteral("Your file has been saved as ") + CurrentFileName());
    ShowFileInCaption();
    status_bar_->showMessage(QStringLiteral("Saved %1").arg(CurrentFileName()));
    return true;
  }

  // The dialog starts at the current file, its name filled in; an export
  // starts beside it under a name of its own.
  QString start = DialogFolder();
  if (!state_.current_file.empty()) {
    start = QDir(start).filePath(QFileInfo(CurrentFileName()).fileName());
    if (mode == SaveMode::kSaveWithData) start = ExportName(start);
  }
  state_.current_file =
      PathToBytes(WithDnaSuffix(dialogs_.SaveFileName(this, start)));
  if (state_.current_file.empty()) return false;
  if (!dialogs_.Ask(
          this, QStringLiteral("Save DNA"),
          QStringLiteral("Save to ") + CurrentFileName() + QLatin1Char('?'))) {
    return false;
  }
  if (!ConfirmReplacing(mode)) return false;
  const std::string full_name = FullName(state_.current_file);
  const bool written =
      mode == SaveMode::kSaveWithData
          ? WriteDnaFile(SaveFormat::kWithData, {})
          : WriteDnaFile(SaveFormat::kNormal, mode == SaveMode::kWysiwyg
                                                  ? DisplayedOrder()
                                                  : std::vector<int>{});
  if (!written) return false;
  partly_read_files_.erase(full_name);
  current_file_partly_read_ = false;
  // A file with data does not load back its planets, origins and qualities:
  // the library is not saved by it.
  if (mode != SaveMode::kSaveWithData) history_.setClean();
  ShowFileInCaption();
  status_bar_->showMessage(QStringLiteral("Saved %1").arg(CurrentFileName()));
  return true;
}

}  // namespace crelix::ui
