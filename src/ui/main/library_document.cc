/*
 * Loads, saves and edits the template library held in the shared AppState, and keeps the list rows
 * and the undo history in step with it. A change such as New or Delete builds a command and pushes
 * it; the push runs its redo(), which comes back through the operations here that alter library
 * and rows together and then emit signals. How far the history stands from its clean index decides
 * the star in the caption. Loads also record, by resolved file name, which files were read in
 * part, and saves ask before replacing one of those. An edit is taken between BeginEdit() and
 * FinishEdit().
 */
#include "ui/main/library_document.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/engine/filter_texts.h"
#include "core/engine/window_texts.h"
#include "core/files/dna_reader.h"
#include "core/files/line_splitter.h"
#include "core/files/save_check.h"
#include "ui/common/text_convert.h"
#include "ui/common/user_dialogs.h"

namespace crelix::ui {
namespace {

// The suffix of the dialogs' one filter, given to a name chosen without one.
const QString kDnaSuffix = QStringLiteral("txt");

// "cat" and "cat." both become "cat.txt", while "cat.dna" stays as it is because it has a suffix
// already. An empty name comes back empty, so Save() can still tell that the dialog gave none.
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
  // A NUL inside the name would end c_str() early, and realpath() would then resolve a shorter
  // name than the one given.
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  // With a null buffer realpath() allocates the result itself, so it has to be given back with
  // free() once copied.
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
    // An empty chunk comes at the end of the file and also after a read error; the check of
    // file.error() below tells the two apart.
    if (chunk.isEmpty()) break;
    counter.Feed(std::string_view(chunk.constData(),
                                  static_cast<std::size_t>(chunk.size())));
  }
  return file.error() == QFileDevice::NoError ? counter.Lines() : 0;
}

// Whether the file at `path` is a library a load reads back as it was saved.
bool HoldsLibrary(const std::string& path) {
  // Reads no further than needed to judge the first line. A file that cannot be opened counts as
  // no library, so no question is asked about it.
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
    // Gives up once more than kLongestDnaLine bytes have come in without a finished line, so a
    // large file without line ends is not read through.
    if (chunk.isEmpty() || read > static_cast<qint64>(kLongestDnaLine)) break;
    splitter.Feed(std::string_view(chunk.constData(),
                                   static_cast<std::size_t>(chunk.size())));
  }
  // Reached when no line end turned up, as in a file whose one line just stops: the splitter is
  // told that the input is over and asked once more.
  splitter.Finish();
  return splitter.NextLine(line) && IsLibraryLine(line);
}

// Where Save With Data proposes to write: beside the library, so that the
// export never takes the library's own name by an Enter.
QString ExportName(const QString& library) {
  // "/d/my.cats.txt" becomes "/d/my.cats-with-data.txt". A base name that already ends in
  // "-with-data" gets no second one, so repeated exports propose the same name.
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

// Template names are kept as Windows-1252 bytes and need converting before Qt shows them.
QString TemplateName(const DnaTemplate& tmpl) {
  return FromWindows1252(tmpl.name);
}

}  // namespace

LibraryDocument::LibraryDocument(AppState& state, UserDialogs& dialogs,
                                 FileSinks& sinks, QString program_folder,
                                 QWidget* window, QObject* parent)
    : QObject(parent),
      state_(state),
      dialogs_(dialogs),
      sinks_(sinks),
      program_folder_(std::move(program_folder)),
      window_(window) {
  // setClean() leaves the index where it is, so a save makes itself known through this signal and
  // not through indexChanged.
  connect(&history_, &QUndoStack::cleanChanged, this,
          &LibraryDocument::CaptionChanged);
  // A step outside the library moves the history without changing whether
  // the library is saved; the caption follows the library alone.
  connect(&history_, &QUndoStack::indexChanged, this,
          &LibraryDocument::CaptionChanged);
}

// Looks at the steps between the saved state and the present one, in either direction. With the
// clean index at 2 and the history at 4, commands 2 and 3 are checked, and the same two when clean
// is 4 and the history has gone back to 2. One library step among them is enough to count as
// modified; steps with kOutsideLibraryStepId are passed over.
bool LibraryDocument::IsModified() const {
  const int clean = history_.cleanIndex();
  // The clean index is negative when the saved state can no longer be reached, for instance after
  // undoing past it and then making another change.
  if (clean < 0) return true;
  const int now = history_.index();
  for (int step = std::min(clean, now); step < std::max(clean, now); ++step) {
    if (history_.command(step)->id() != kOutsideLibraryStepId) return true;
  }
  return false;
}

LibraryDocument::~LibraryDocument() {
  // The history's last signals must not reach a document half destroyed.
  history_.blockSignals(true);
}

QString LibraryDocument::CurrentFileName() const {
  return PathFromBytes(state_.current_file);
}

// Tells whether a plain Save may write to the current file without the dialog. A file that was
// read in part, or could not be opened, does not qualify, as the library lacks some of what it
// holds.
bool LibraryDocument::NamesFile() const {
  return !state_.current_file.empty() && !current_file_partly_read_;
}

QString LibraryDocument::DialogFolder() const {
  // The folder of the file last loaded, saved or chosen, while it is there.
  if (!state_.current_file.empty()) {
    // The folder is tested and not the file, so a file deleted since still leads the dialog to
    // where it was.
    const QFileInfo current(CurrentFileName());
    if (current.absoluteDir().exists()) return current.absolutePath();
  }
  return QFileInfo(program_folder_).isWritable() ? program_folder_
                                                 : QDir::homePath();
}

QString LibraryDocument::Caption() const {
  QString caption = caption_shows_file_
                        ? PathFromBytes(CaptionText(caption_file_, true))
                        : FromAscii(CaptionText(std::string_view(), false));
  if (IsModified()) caption += QLatin1Char('*');
  return caption;
}

// The caption keeps its own copy of the name because a load that fails or stops changes
// current_file but leaves the caption on the earlier file.
void LibraryDocument::ShowFileInCaption() {
  caption_file_ = state_.current_file;
  caption_shows_file_ = true;
  emit CaptionChanged();
}

FileState LibraryDocument::CurrentFileState() const {
  return {state_.current_file, caption_file_, caption_shows_file_,
          current_file_partly_read_};
}

// The records in partly_read_files_ are not part of FileState: taking back an append leaves what
// is known about files read in part.
void LibraryDocument::RestoreFileState(const FileState& file) {
  state_.current_file = file.current_file;
  caption_file_ = file.caption_file;
  caption_shows_file_ = file.caption_shows_file;
  current_file_partly_read_ = file.current_file_partly_read;
  emit CaptionChanged();
}

// ---- Loading
// -----------------------------------------------------------------

LoadOutcome LibraryDocument::Load(LoadMode mode, FileChoice choice,
                                  const std::string& named) {
  // The file state and the count are taken before the choice below overwrites current_file. An
  // append's undo gives back that state, and the count shows whether anything was read.
  const bool replace = mode == LoadMode::kReplace;
  const FileState file_before = CurrentFileState();
  const int count_before = state_.library.TemplateCount();
  rows_.SetSortingOff();
  // For kRemembered neither branch runs: the path is already in current_file.
  if (choice == FileChoice::kDialog) {
    state_.current_file =
        PathToBytes(dialogs_.OpenFileName(window_, DialogFolder()));
  } else if (choice == FileChoice::kNamed) {
    state_.current_file = named;
  }
  // Nothing has been read or cleared at this point. current_file is now empty, so NamesFile() is
  // false and the next Save goes through the dialog.
  if (state_.current_file.empty()) return LoadOutcome::kNoFile;
  emit StatusCleared();

  // Read by the file system's own bytes, so that a name that is not valid
  // UTF-8 still opens.
  QFile file;
  QString error;
  if (OpenRegularFile(state_.current_file, file, &error) !=
      OpenOutcome::kOpened) {
    current_file_partly_read_ = true;
    NoteFileRead(0);
    emit StatusMessage(
        QStringLiteral("Could not open %1: %2").arg(CurrentFileName(), error));
    return LoadOutcome::kNotOpened;
  }

  // What the replacing load drops cannot be taken back, and what it reads is
  // what the file holds.
  if (replace) history_.clear();
  DnaReader reader(state_.library, replace);
  FeedReader(file, reader);
  file.close();
  // The rows read are the last templates of the library, in order; all read
  // before a stop stay.
  std::vector<ListCells> cells = reader.TakeRows();
  // Indices start at 1. If the library now holds 5 templates and 2 rows were read, the first new
  // one is 5 - 2 + 1 = 4. With no rows read, `first` lies one past the end.
  const int first =
      state_.library.TemplateCount() - static_cast<int>(cells.size()) + 1;
  std::vector<Row> rows;
  rows.reserve(cells.size());
  // The number of rows built so far serves as the offset from `first`. `cells` is left intact
  // because the closing message takes its count from it after `rows` has been moved away.
  for (const ListCells& row : cells) {
    rows.push_back(ListRow(first + static_cast<int>(rows.size()), row));
  }
  const bool whole = !reader.Stopped();
  // The flag, and the caption below, are settled before the push, since CurrentFileState() is
  // captured there as the state after the append.
  current_file_partly_read_ = !whole;
  NoteFileRead(whole ? std::nullopt : std::optional<int>(reader.StopLine()));
  if (whole) ShowFileInCaption();

  // An append the user chose is a change of the library; the start-up's
  // load of the remembered file is where the run starts from.
  if (!replace && choice != FileChoice::kRemembered &&
      state_.library.TemplateCount() > count_before) {
    std::vector<DnaTemplate> templates;
    // The command gets copies of the templates, so a redo does not need the file again. An append
    // that stopped halfway is a step too, made of what was read; one that added nothing takes the
    // other branch.
    for (int index = first; index <= state_.library.TemplateCount(); ++index) {
      templates.push_back(state_.library.At(index));
    }
    history_.push(
        new AppendCommand(*this, QFileInfo(CurrentFileName()).fileName(), first,
                          std::move(templates), std::move(rows), file_before,
                          CurrentFileState()));
  } else {
    ListLoadedRows(replace, std::move(rows));
  }

  if (!whole) {
    emit StatusMessage(QStringLiteral("Stopped at line %1: %2")
                           .arg(reader.StopLine())
                           .arg(QString::fromStdString(reader.StopText())));
    return LoadOutcome::kStopped;
  }
  emit StatusMessage(
      QStringLiteral("Loaded %1 from %2%3")
          .arg(TemplatesText(static_cast<int>(cells.size())), CurrentFileName(),
               reader.LfLineEnds() ? FromAscii(kLfLineEndsNote) : QString()));
  // Reached when the file was read whole; the stopped and unopened cases have returned before.
  emit LibraryFileUsed();
  return LoadOutcome::kReadWhole;
}

// Serves the loads that are no step of the history. With no command to send LibraryChanged, it is
// sent here.
void LibraryDocument::ListLoadedRows(bool replace, std::vector<Row> rows) {
  if (replace) {
    rows_.ReplaceRows(std::move(rows));
  } else {
    rows_.AddRows(std::move(rows));
  }
  emit LibraryChanged();
}

void LibraryDocument::NoteFileRead(std::optional<int> stop_line) {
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

bool LibraryDocument::ConfirmReplacing(SaveMode mode) {
  // Up to two questions follow, and the first refusal ends the save before anything is written.
  const std::string name = FullName(state_.current_file);
  if (name.empty()) return true;  // a new file
  const auto partly_read = partly_read_files_.find(name);
  if (partly_read != partly_read_files_.end()) {
    const QString file = QFileInfo(CurrentFileName()).fileName();
    const QString question = QString::fromStdString(PartlyReadSaveQuestion(
        file.toStdString(), partly_read->second.stop_line,
        partly_read->second.total_lines));
    if (!dialogs_.AskSafely(window_, QStringLiteral("Save DNA"), question)) {
      return false;
    }
  }
  // Asked for exports alone: a file with data does not load everything back, so writing one over a
  // library would lose part of it.
  if (mode == SaveMode::kSaveWithData && HoldsLibrary(state_.current_file)) {
    const QString file = QFileInfo(CurrentFileName()).fileName();
    const QString question =
        QString::fromStdString(ExportOverLibraryQuestion(file.toStdString()));
    if (!dialogs_.AskSafely(window_, QStringLiteral("Save With Data"),
                            question)) {
      return false;
    }
  }
  return true;
}

std::vector<int> LibraryDocument::DisplayedOrder(int* hidden) const {
  std::vector<int> order;
  // The smaller of the two counts bounds the loop, so the order has no more entries than the
  // library has templates.
  const int rows = std::min(rows_.rowCount(), state_.library.TemplateCount());
  order.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    order.push_back(rows_.TemplateOfRow(row));
  if (hidden != nullptr) *hidden = 0;
  if (!shows_) return order;
  // The shown rows keep their order; the hidden ones follow by index.
  const auto first_hidden =
      std::stable_partition(order.begin(), order.end(), shows_);
  std::sort(first_hidden, order.end());
  if (hidden != nullptr) *hidden = static_cast<int>(order.end() - first_hidden);
  return order;
}

bool LibraryDocument::WriteDnaFile(SaveFormat format,
                                   const std::vector<int>& order) {
  const QString path = CurrentFileName();
  // Looked up before writing, so that the warning can tell a file that was already there from a
  // new one.
  const bool existed = PathExists(state_.current_file);
  QString reason;
  const std::vector<UnsavableStat> unsavable =
      FindUnsavableStats(state_.library, order);
  // Both refusals come before any byte is formatted or written. When both apply, the name is the
  // reason shown.
  if (!PathIsWritableByName(state_.current_file)) {
    reason = QStringLiteral(
        "its name is not valid UTF-8, which this program cannot save under; "
        "choose another name with \"Save As\"");
  } else if (!unsavable.empty()) {
    reason = FromWindows1252(UnsavableStatsText(state_.library, unsavable)) +
             QStringLiteral("; change them and save again");
  } else {
    const std::string bytes = FormatDnaFile(state_.library, format, order);
    // A failed write leaves its reason behind and ends in the same warning as the two refusals
    // above.
    if (WriteWholeFile(sinks_, path, bytes, &reason)) return true;
  }
  dialogs_.Warn(window_, QStringLiteral("Not saved"),
                QStringLiteral("Your file could not be saved as %1: %2. %3")
                    .arg(path, reason,
                         existed ? QStringLiteral("The previous version of the "
                                                  "file is kept unchanged.")
                                 : QStringLiteral("No file was written.")));
  return false;
}

bool LibraryDocument::Save(SaveMode mode) {
  emit StatusCleared();
  // A plain Save on a file that was wholly read or saved writes straight to it. The other modes, a
  // missing name and a partly read file go on to the dialog below.
  if (mode == SaveMode::kSave && NamesFile()) {
    // A record can outlast the flag. If a file is loaded whole, then appended to the library with
    // a stop and that append is undone, the flag is false again while the record remains, and the
    // question is still asked.
    if (!ConfirmReplacing(mode)) return false;
    const std::string full_name = FullName(state_.current_file);
    if (!WriteDnaFile(SaveFormat::kNormal, {})) return false;
    partly_read_files_.erase(full_name);
    // Makes this point of the history the one IsModified() measures from.
    history_.setClean();
    dialogs_.Inform(
        window_, QStringLiteral("Saved"),
        QStringLiteral("Your file has been saved as ") + CurrentFileName());
    ShowFileInCaption();
    emit StatusMessage(QStringLiteral("Saved %1").arg(CurrentFileName()));
    emit LibraryFileUsed();
    return true;
  }

  // The dialog starts at the current file, its name filled in; an export
  // starts beside it under a name of its own.
  QString start = DialogFolder();
  // With "/d/cats.txt" current the dialog starts on that name, and for an export on
  // "/d/cats-with-data.txt". Without a current file it starts at the folder alone.
  if (!state_.current_file.empty()) {
    start = QDir(start).filePath(QFileInfo(CurrentFileName()).fileName());
    if (mode == SaveMode::kSaveWithData) start = ExportName(start);
  }
  // The suffix is completed before the questions, so they name and check the very file that will
  // be written.
  state_.current_file =
      PathToBytes(WithDnaSuffix(dialogs_.SaveFileName(window_, start)));
  if (state_.current_file.empty()) return false;
  if (!dialogs_.Ask(
          window_, QStringLiteral("Save DNA"),
          QStringLiteral("Save to ") + CurrentFileName() + QLatin1Char('?'))) {
    return false;
  }
  if (!ConfirmReplacing(mode)) return false;
  // For a new file this is empty and the erase below finds nothing, because NoteFileRead() stores
  // no record under an empty name.
  const std::string full_name = FullName(state_.current_file);
  int hidden = 0;
  // `hidden` stays 0 except for a WYSIWYG save, the one mode that passes an explicit order.
  const bool written =
      mode == SaveMode::kSaveWithData
          ? WriteDnaFile(SaveFormat::kWithData, {})
          : WriteDnaFile(SaveFormat::kNormal, mode == SaveMode::kWysiwyg
                                                  ? DisplayedOrder(&hidden)
                                                  : std::vector<int>{});
  if (!written) return false;
  partly_read_files_.erase(full_name);
  // The current file now holds what was just written, so the next plain Save may write to it
  // without the dialog.
  current_file_partly_read_ = false;
  // A file with data does not load back its planets, origins and qualities:
  // the library is not saved by it.
  if (mode != SaveMode::kSaveWithData) history_.setClean();
  ShowFileInCaption();
  QString saved = QStringLiteral("Saved %1").arg(CurrentFileName());
  // With 10 templates of which 3 are hidden, the note is given 7 and 3.
  if (hidden > 0) {
    saved += QStringLiteral(": ") +
             FromAscii(HiddenFollowedText(
                 state_.library.TemplateCount() - hidden, hidden));
  }
  emit StatusMessage(saved);
  if (mode != SaveMode::kSaveWithData) emit LibraryFileUsed();
  return true;
}

// ---- The list
// ----------------------------------------------------------------

LibraryOperations::Row LibraryDocument::ListRow(int library_index,
                                                const ListCells& cells) {
  Row row{library_index, {}};
  for (std::size_t column = 0; column < cells.size(); ++column) {
    row.cells[column] = FromWindows1252(cells[column]);
  }
  return row;
}

// Builds the rows afresh from the library. After an insertion or removal the templates behind it
// have new indices, and the index is part of what a row shows. A sorted list is then sorted again,
// by the column kept in the shared state and the direction kept by the model.
void LibraryDocument::FillTemplateList() {
  rows_.SetSortingOff();
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(state_.library.TemplateCount()));
  for (int index = 1; index <= state_.library.TemplateCount(); ++index) {
    rows.push_back(
        ListRow(index, TemplateRowCells(state_.library.At(index), index)));
  }
  rows_.ReplaceRows(std::move(rows));
  if (state_.list_sorted) rows_.SortBy(state_.sort_column, rows_.SortOrder());
}

void LibraryDocument::ShowLibraryOrder() {
  // Has to be cleared first, or FillTemplateList() would sort the list again.
  state_.list_sorted = false;
  FillTemplateList();
}

void LibraryDocument::SortByColumn(int column) {
  state_.sort_column = static_cast<std::int16_t>(column);
  // The direction flips on each call, even when the column is a different one from last time.
  const Qt::SortOrder order = rows_.SortOrder() == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  rows_.SortBy(column, order);
  state_.list_sorted = true;
}

int LibraryDocument::SelectCurrentTemplate() {
  TemplateLibrary& library = state_.library;
  const int count = library.TemplateCount();
  // A current index of 8 in a library of 5 becomes 5. An empty library gives 1, and the inner max
  // keeps clamp() from getting an upper bound below its lower one, which is undefined.
  const int index =
      std::clamp(library.CurrentTemplate(), 1, std::max(count, 1));
  const int row = index <= count ? rows_.RowOfTemplate(index) : -1;
  // Rows count from 0 in the list model and from 1 in the library, hence the + 1. The row returned
  // is the model's, or -1 when the template has none.
  library.Select(index, row >= 0 ? row + 1 : 1);
  return row;
}

void LibraryDocument::ShowTemplate(int index) {
  TemplateLibrary& library = state_.library;
  int row = -1;
  // RemoveTemplate() passes 0 when the list has become empty. Template 1 is then selected and
  // TemplatePicked carries -1, for no row.
  if (index < 1 || index > library.TemplateCount()) {
    library.Select(1, 1);
  } else {
    row = rows_.RowOfTemplate(index);
    library.Select(index, row + 1);
  }
  emit TemplatePicked(row);
}

void LibraryDocument::KeepCurrentTemplate() {
  TemplateLibrary& library = state_.library;
  const int current = library.CurrentTemplate();
  // If template 7 was current and 5 are left, the fifth is shown and TemplatePicked is sent.
  // Otherwise the selection stays and just its list position is brought up to date, without that
  // signal.
  if (current > library.TemplateCount()) {
    ShowTemplate(library.TemplateCount());
    return;
  }
  const int row = rows_.RowOfTemplate(current);
  if (row >= 0) library.Select(current, row + 1);
}

// ---- Changes
// -----------------------------------------------------------------

void LibraryDocument::NewTemplate() {
  const TemplateLibrary& library = state_.library;
  // Checked before a command exists, so a refused New leaves no step in the history.
  if (library.IsFull()) {
    emit StatusMessage(
        QStringLiteral("The library is full: it holds %1 templates.")
            .arg(TemplateLibrary::kCapacity));
    return;
  }
  // The template is not in the library yet: its row is built from a fresh template and the index
  // it will get when the command runs.
  const int index = library.TemplateCount() + 1;
  Row row{index, {}};
  if (!state_.list_sorted) {
    row.cells[kColIndex] = QString::number(index);
    row.cells[kColName] = TemplateName(NewTemplateCommand::FreshTemplate());
  } else {
    // A sorted list goes back to library order, the new row at its end.
    state_.list_sorted = false;
    FillTemplateList();
    row = ListRow(index,
                  TemplateRowCells(NewTemplateCommand::FreshTemplate(), index));
  }
  // The stack takes ownership of the command and runs its redo() within push(), so the template is
  // in the library when this returns.
  history_.push(new NewTemplateCommand(*this, row));
}

// The template already stands in the library at `index` when this is called; it is copied from
// there for the command. Cells missing from a short list become empty strings.
void LibraryDocument::AddTemplate(int index, const QStringList& cells) {
  if (index < 1 || index > state_.library.TemplateCount()) return;
  Row row{index, {}};
  for (int column = 0; column < kListColumnCount; ++column) {
    row.cells[static_cast<std::size_t>(column)] = cells.value(column);
  }
  const DnaTemplate added = state_.library.At(index);
  history_.push(new AddTemplateCommand(*this, index, added, row));
  emit StatusMessage(QStringLiteral("Added %1").arg(TemplateName(added)));
}

void LibraryDocument::DeleteCurrentTemplate() {
  const int index = state_.library.CurrentTemplate();
  if (index < 1 || index > state_.library.TemplateCount()) return;
  // The list position is noted while the row still exists, as RemoveTemplate() uses it to choose
  // the next selection. A template without a row counts as position 0.
  const int row = std::max(0, rows_.RowOfTemplate(index));
  history_.push(new DeleteCommand(*this, index, row));
}

// Keeps the template and its row as they are before the editor writes to them. A second call
// before FinishEdit() replaces the first one's copy.
void LibraryDocument::BeginEdit() {
  const TemplateLibrary& library = state_.library;
  PendingEdit edit{library.CurrentTemplate(), library.Current(), {}};
  const int row = rows_.RowOfTemplate(edit.index);
  if (row >= 0) edit.cells_before = rows_.RowCells(row);
  pending_edit_ = std::move(edit);
}

void LibraryDocument::FinishEdit() {
  if (!pending_edit_) return;
  // The pending edit is taken out before anything else happens, so a further call, including one
  // set off by the push below, finds nothing to store.
  const PendingEdit edit = std::move(*pending_edit_);
  pending_edit_.reset();
  const TemplateLibrary& library = state_.library;
  // A record outside the library (the blank one an empty library shows) is
  // not part of what a save writes.
  if (TakingStep() || edit.index < 1 || edit.index > library.TemplateCount()) {
    return;
  }
  const DnaTemplate& after = library.At(edit.index);
  // An edit that ends with the same values makes no step, so it does not mark the library as
  // unsaved.
  if (after == edit.before) return;
  std::optional<Cells> cells_after;
  // The cells are read from the list as it stands now, so calls to WriteCell() that belong to the
  // edit have to come before this.
  const int row = rows_.RowOfTemplate(edit.index);
  if (row >= 0) cells_after = rows_.RowCells(row);
  history_.push(new EditCommand(*this, edit.index, edit.before,
                                edit.cells_before, after, cells_after));
}

void LibraryDocument::WriteCell(int column, const QString& text) {
  // The row that shows the current template; a commit never moves it.
  const int row = rows_.RowOfTemplate(state_.library.CurrentTemplate());
  if (row >= 0) rows_.SetCell(row, column, text);
  emit LibraryChanged();
}

// ---- What the commands are made of
// -----------------------------------------------------------------

void LibraryDocument::PutTemplate(int index, const DnaTemplate& tmpl,
                                  const std::optional<Cells>& cells) {
  // There is no range check here: `index` must name a template of the library. Without a row, or
  // without cells, the template alone changes.
  state_.library.At(index) = tmpl;
  const int row = rows_.RowOfTemplate(index);
  if (row >= 0 && cells) rows_.SetRowCells(row, *cells);
  emit LibraryChanged();
}

void LibraryDocument::RemoveTemplate(int index, int row) {
  // Read before the removal, because afterwards this index belongs to the next template or to
  // none.
  const QString name = TemplateName(state_.library.At(index));
  if (!state_.library.Remove(index)) return;
  // Sent before ShowTemplate() sends TemplatePicked, so listeners learn of the shifted indices
  // before the new selection.
  emit TemplateRemoved(index);
  FillTemplateList();
  // The row that took the deleted row's place, else the one above.
  const int rows = rows_.rowCount();
  // Deleting row 2 of 5 shows the new row 2. Deleting the last, row 4, leaves 4 rows, and min(4,
  // 3) shows row 3.
  ShowTemplate(rows == 0 ? 0 : rows_.TemplateOfRow(std::min(row, rows - 1)));
  emit StatusMessage(QStringLiteral("Deleted %1").arg(name));
  emit LibraryChanged();
}

void LibraryDocument::InsertTemplate(int index, const DnaTemplate& tmpl) {
  // A refused insertion changes nothing and sends no signal.
  if (!state_.library.Insert(index, tmpl)) return;
  emit TemplateInserted(index);
  FillTemplateList();
  ShowTemplate(index);
  emit LibraryChanged();
}

void LibraryDocument::SetTemplatesFrom(
    int first, const std::vector<DnaTemplate>& templates,
    const std::vector<Row>& rows) {
  TemplateLibrary& library = state_.library;
  // Removes from the end: with `first` at 4 and 5 templates, 5 and 4 go and 3 are left. The test
  // against 0 ends the loop even if `first` is below 1. On an append's first run the templates
  // just read are removed here and put back by the loop below, so they do not appear twice.
  while (library.TemplateCount() >= first && library.TemplateCount() > 0) {
    library.Remove(library.TemplateCount());
  }
  for (const DnaTemplate& tmpl : templates) library.Append(tmpl);
  // Rows of templates from `first` on are dropped before the new ones are added, so that no
  // template is listed twice.
  rows_.RemoveTemplatesAbove(first - 1);
  rows_.AddRows(rows);
  emit LibraryChanged();
}

void LibraryDocument::RemoveTemplatesFrom(int first) {
  TemplateLibrary& library = state_.library;
  while (library.TemplateCount() >= first && library.TemplateCount() > 0) {
    library.Remove(library.TemplateCount());
  }
  rows_.RemoveTemplatesAbove(library.TemplateCount());
  // Has to follow the removal of the rows, since it looks up the current template's position in
  // the shortened list.
  KeepCurrentTemplate();
  emit LibraryChanged();
}

// ---- Undo and Redo
// -----------------------------------------------------------------

QAction* LibraryDocument::CreateUndoAction(QObject* parent) {
  QAction* action = history_.createUndoAction(parent);
  // Connected after the stack's own connection: told once the step is
  // taken.
  connect(action, &QAction::triggered, this, &LibraryDocument::TellUndone);
  return action;
}

QAction* LibraryDocument::CreateRedoAction(QObject* parent) {
  QAction* action = history_.createRedoAction(parent);
  connect(action, &QAction::triggered, this, &LibraryDocument::TellRedone);
  return action;
}

void LibraryDocument::TellUndone() {
  // The step taken back is the one the stack now stands before.
  StepStarting();
  // After undoing the third of three steps the index is 2, and text(2) names that step. The
  // bracket around the signal keeps what the windows do in response from being taken by
  // FinishEdit() as an edit of its own.
  emit StepUndone(history_.text(history_.index()));
  StepFinished();
}

void LibraryDocument::TellRedone() {
  StepStarting();
  // The index has already moved past the step: after redoing the third step it is 3, so the text
  // is at 2.
  emit StepRedone(history_.text(history_.index() - 1));
  StepFinished();
}

}  // namespace crelix::ui
