// The main window's history of library changes: every change is one step
// that can be taken back (Undo) and made again (Redo), and the
// caption's "*" shows whether the library holds changes no save has written.
// Also the keys of the template list and the slot sends' status line.

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QUndoCommand>
#include <algorithm>
#include <utility>

#include "engine/window_texts.h"
#include "ui/common/text_convert.h"
#include "ui/common/user_dialogs.h"
#include "ui/common/window_keys.h"
#include "ui/main/experiment_display.h"
#include "ui/main/main_window.h"
#include "ui/main/template_editor.h"
#include "ui/main/template_list.h"

namespace crelix::ui {
namespace {

constexpr std::array<const char*, kSlotCount> kSlotNames = {
    "Physique", "Prowess", "Mental", "Psychology", "Aggressiveness"};

// A change already made when it is pushed: the stack's first redo does
// nothing.
class LibraryChange : public QUndoCommand {
 public:
  LibraryChange(const QString& text, std::function<void()> undo,
                std::function<void()> redo)
      : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo)) {}

  void undo() override { undo_(); }
  void redo() override {
    if (made_) {
      made_ = false;
      return;
    }
    redo_();
  }

 private:
  std::function<void()> undo_;
  std::function<void()> redo_;
  bool made_ = true;
};

QString TemplateName(const DnaTemplate& tmpl) {
  return FromWindows1252(tmpl.name);
}

}  // namespace

void MainWindow::BuildHistory() {
  undo_action_ = new QAction(QStringLiteral("Undo"), this);
  undo_action_->setObjectName(QStringLiteral("UndoLibraryChange"));
  redo_action_ = new QAction(QStringLiteral("Redo"), this);
  redo_action_->setObjectName(QStringLiteral("RedoLibraryChange"));
  // The desktop's keys and those of most programs: on X11 the desktop's
  // Redo is Ctrl+Shift+Z alone, on Windows Ctrl+Y first.
  CommandKeys& keys = CommandKeys::Of(this);
  keys.Add(undo_action_, QKeySequence::Undo,
           {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  keys.Add(redo_action_, QKeySequence::Redo,
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // A text box that has the focus takes Ctrl+Z for its own typing first.
  for (QAction* action : {undo_action_, redo_action_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    addAction(action);
  }
  connect(undo_action_, &QAction::triggered, this,
          &MainWindow::UndoLibraryChange);
  connect(redo_action_, &QAction::triggered, this,
          &MainWindow::RedoLibraryChange);
  connect(&history_, &QUndoStack::canUndoChanged, undo_action_,
          &QAction::setEnabled);
  connect(&history_, &QUndoStack::canRedoChanged, redo_action_,
          &QAction::setEnabled);
  connect(&history_, &QUndoStack::cleanChanged, this,
          &MainWindow::UpdateCaption);

  connect(editor_, &TemplateEditor::CommitStarting, this,
          &MainWindow::OnCommitStarting);
  connect(editor_, &TemplateEditor::CommitFinished, this,
          &MainWindow::OnCommitFinished);

  connect(list_view_, &TemplateListView::MenuKeyPressed, this,
          &MainWindow::OnListMenuKey);
  connect(list_view_, &TemplateListView::EnterPressed, this,
          &MainWindow::OnListDoubleClicked);
  connect(list_view_, &TemplateListView::DeleteKeyPressed, this,
          &MainWindow::DeleteCurrentTemplate);
  connect(list_view_, &TemplateListView::SelectedByKey, this,
          &MainWindow::OnListSelectedByKey);

  // Templates dropped on a slot are told in the status bar as sent ones.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    connect(slot_lists_[s], &SlotBox::Dropped, this,
            [this, slot] { ShowSentToSlot(slot); });
    auto* panel = dynamic_cast<DropFrame*>(
        findChild<QFrame*>(QStringLiteral("Picture1_%1").arg(slot)));
    if (panel == nullptr || !panel->on_drop) continue;
    panel->on_drop = [this, slot, send = panel->on_drop] {
      send();
      ShowSentToSlot(slot);
    };
  }
}

// ---- Unsaved changes
// ---------------------------------------------------------

bool MainWindow::EditorHoldsUnstoredValues() const {
  return editor_->CurrentInLibrary() && editor_->ShowsCurrent() &&
         editor_->HoldsUnstoredValues();
}

bool MainWindow::OfferToSaveChanges() {
  // Values typed over a template and not stored yet count as changes too.
  const bool typed = EditorHoldsUnstoredValues();
  if (!HasUnsavedChanges() && !typed) return true;
  // The file "Save" would write without a dialog.
  const bool names_file =
      !state_.current_file.empty() && !current_file_partly_read_;
  const QString name = TemplateName(state_.library.Current());
  QString question;
  if (!typed) {
    question =
        names_file
            ? QStringLiteral("Save changes to %1?").arg(CurrentFileName())
            : QStringLiteral("Save changes?");
  } else if (!HasUnsavedChanges()) {
    question =
        QStringLiteral(
            "The values typed in the editor for \"%1\" are not stored. Store "
            "them and save%2?")
            .arg(name, names_file ? QStringLiteral(" to ") + CurrentFileName()
                                  : QString());
  } else {
    question =
        (names_file
             ? QStringLiteral("Save changes to %1?").arg(CurrentFileName())
             : QStringLiteral("Save changes?")) +
        QStringLiteral(
            " The values typed in the editor for \"%1\" are not "
            "stored yet; saving stores them first.")
            .arg(name);
  }
  switch (
      dialogs_.AskToSave(this, QStringLiteral("Unsaved changes"), question)) {
    case SaveChoice::kSave:
      if (typed) {
        editor_->CommitAll();
        if (editor_->HoldsUnstoredValues()) {
          dialogs_.Warn(
              this, QStringLiteral("Not saved"),
              QStringLiteral("A value typed in the editor for \"%1\" does not "
                             "fit its field and cannot be stored. Correct it, "
                             "or choose Discard.")
                  .arg(name));
          return false;
        }
      }
      return SaveDnaFile(SaveMode::kSave);
    case SaveChoice::kDiscard:
      return true;
    case SaveChoice::kCancel:
      break;
  }
  return false;
}

MainWindow::FileState MainWindow::CurrentFileState() const {
  return {state_.current_file, caption_file_, caption_shows_file_,
          current_file_partly_read_};
}

void MainWindow::RestoreFileState(const FileState& file) {
  state_.current_file = file.current_file;
  caption_file_ = file.caption_file;
  caption_shows_file_ = file.caption_shows_file;
  current_file_partly_read_ = file.current_file_partly_read;
  UpdateCaption();
}

void MainWindow::ShowFileInCaption() {
  caption_file_ = state_.current_file;
  caption_shows_file_ = true;
  UpdateCaption();
}

void MainWindow::UpdateCaption() {
  QString caption = caption_shows_file_
                        ? PathFromBytes(CaptionText(caption_file_, true))
                        : FromAscii(CaptionText(std::string_view(), false));
  if (HasUnsavedChanges()) caption += QLatin1Char('*');
  setWindowTitle(caption);
}

// ---- Steps
// -------------------------------------------------------------------

void MainWindow::PushLibraryChange(const QString& text,
                                   std::function<void()> undo,
                                   std::function<void()> redo) {
  history_.push(new LibraryChange(text, std::move(undo), std::move(redo)));
}

void MainWindow::UndoLibraryChange() {
  if (!history_.canUndo()) return;
  const QString text = history_.undoText();
  applying_history_ = true;
  history_.undo();
  ShowCurrentTemplate();
  applying_history_ = false;
  status_bar_->showMessage(QStringLiteral("Undone: %1").arg(text));
}

void MainWindow::RedoLibraryChange() {
  if (!history_.canRedo()) return;
  const QString text = history_.redoText();
  applying_history_ = true;
  history_.redo();
  ShowCurrentTemplate();
  applying_history_ = false;
  status_bar_->showMessage(QStringLiteral("Redone: %1").arg(text));
}

void MainWindow::ShowTemplate(int index) {
  TemplateLibrary& library = state_.library;
  if (index < 1 || index > library.TemplateCount()) {
    list_view_->SelectRow(-1);
    library.Select(1, 1);
  } else {
    const int row = list_model_->RowOfTemplate(index);
    list_view_->SelectRow(row);
    library.Select(index, row + 1);
  }
  editor_->FillEditor();
}

void MainWindow::ShowCurrentTemplate() {
  TemplateLibrary& library = state_.library;
  const int count = library.TemplateCount();
  const int index =
      std::clamp(library.CurrentTemplate(), 1, std::max(count, 1));
  const int row = index <= count ? list_model_->RowOfTemplate(index) : -1;
  list_view_->SelectRow(row);
  library.Select(index, row >= 0 ? row + 1 : 1);
  if (!editor_->ShowsCurrent()) editor_->FillEditor();
}

void MainWindow::KeepCurrentTemplate() {
  TemplateLibrary& library = state_.library;
  const int current = library.CurrentTemplate();
  if (current > library.TemplateCount()) {
    ShowTemplate(library.TemplateCount());
    return;
  }
  const int row = list_model_->RowOfTemplate(current);
  if (row >= 0) library.Select(current, row + 1);
}

// ---- Edits
// -------------------------------------------------------------------

void MainWindow::OnCommitStarting() {
  const TemplateLibrary& library = state_.library;
  PendingEdit edit{library.CurrentTemplate(), library.Current(), {}};
  const int row = list_model_->RowOfTemplate(edit.index);
  if (row >= 0) edit.cells_before = list_model_->RowCells(row);
  pending_edit_ = std::move(edit);
}

void MainWindow::OnCommitFinished() {
  if (!pending_edit_) return;
  const PendingEdit edit = std::move(*pending_edit_);
  pending_edit_.reset();
  const TemplateLibrary& library = state_.library;
  // A record outside the library (the blank one an empty library shows) is
  // not part of what a save writes.
  if (applying_history_ || edit.index < 1 ||
      edit.index > library.TemplateCount()) {
    return;
  }
  const DnaTemplate after = library.At(edit.index);
  if (after == edit.before) return;
  std::optional<TemplateListModel::Cells> cells_after;
  const int row = list_model_->RowOfTemplate(edit.index);
  if (row >= 0) cells_after = list_model_->RowCells(row);

  const auto apply = [this](
                         int index, const DnaTemplate& tmpl,
                         const std::optional<TemplateListModel::Cells>& cells) {
    state_.library.At(index) = tmpl;
    const int shown = list_model_->RowOfTemplate(index);
    if (shown >= 0 && cells) list_model_->SetRowCells(shown, *cells);
    ShowTemplate(index);
    emit LibraryChanged();
  };
  const int index = edit.index;
  PushLibraryChange(
      QStringLiteral("Edit %1").arg(TemplateName(edit.before)),
      [apply, index, before = edit.before, cells = edit.cells_before] {
        apply(index, before, cells);
      },
      [apply, index, after, cells = cells_after] {
        apply(index, after, cells);
      });
}

// ---- Appends
// -----------------------------------------------------------------

void MainWindow::RecordAppended(int first, const QString& text,
                                const std::optional<FileState>& file_before,
                                bool show_last) {
  const TemplateLibrary& library = state_.library;
  const int last = library.TemplateCount();
  if (first < 1 || first > last) return;
  std::vector<DnaTemplate> templates;
  std::vector<TemplateListModel::Row> rows;
  for (int index = first; index <= last; ++index) {
    templates.push_back(library.At(index));
    const int row = list_model_->RowOfTemplate(index);
    if (row >= 0) rows.push_back({index, list_model_->RowCells(row)});
  }
  std::optional<FileState> file_after;
  if (file_before) file_after = CurrentFileState();

  PushLibraryChange(
      text,
      [this, first, file_before] {
        RemoveTemplatesFrom(first);
        if (file_before) RestoreFileState(*file_before);
        emit LibraryChanged();
      },
      [this, templates, rows, file_after, show_last] {
        for (const DnaTemplate& tmpl : templates) state_.library.Append(tmpl);
        list_model_->AddRows(rows);
        if (file_after) RestoreFileState(*file_after);
        if (show_last) {
          ShowTemplate(state_.library.TemplateCount());
        } else {
          KeepCurrentTemplate();
        }
        emit LibraryChanged();
      });
}

void MainWindow::RemoveTemplatesFrom(int first) {
  TemplateLibrary& library = state_.library;
  while (library.TemplateCount() >= first && library.TemplateCount() > 0) {
    library.Remove(library.TemplateCount());
  }
  list_model_->RemoveTemplatesAbove(library.TemplateCount());
  KeepCurrentTemplate();
}

void MainWindow::OnTemplateAdded(int index, const QStringList& cells) {
  TemplateListModel::Row row{index, {}};
  for (int column = 0; column < kListColumnCount; ++column) {
    row.cells[static_cast<std::size_t>(column)] = cells.value(column);
  }
  list_model_->AddRow(row);
  // The empty editor of an empty library stood for the record just filled.
  if (!editor_->ShowsCurrent()) ShowCurrentTemplate();
  const QString name = TemplateName(state_.library.At(index));
  RecordAppended(index, QStringLiteral("Add %1").arg(name), std::nullopt,
                 false);
  status_bar_->showMessage(QStringLiteral("Added %1").arg(name));
  emit LibraryChanged();
}

// ---- Deletes
// -----------------------------------------------------------------

void MainWindow::DeleteCurrentTemplate() {
  const TemplateLibrary& library = state_.library;
  const int index = library.CurrentTemplate();
  if (index < 1 || index > library.TemplateCount()) return;
  const int row = std::max(0, list_model_->RowOfTemplate(index));
  const DnaTemplate removed = library.At(index);
  RemoveTemplate(index, row);
  PushLibraryChange(
      QStringLiteral("Delete %1").arg(TemplateName(removed)),
      [this, index, removed] { InsertTemplate(index, removed); },
      [this, index, row] { RemoveTemplate(index, row); });
}

void MainWindow::RemoveTemplate(int index, int row) {
  const QString name = TemplateName(state_.library.At(index));
  if (!state_.library.Remove(index)) return;
  FillTemplateList();
  // The row that took the deleted row's place, else the one above.
  const int rows = list_model_->rowCount();
  ShowTemplate(rows == 0 ? 0
                         : list_model_->TemplateOfRow(std::min(row, rows - 1)));
  status_bar_->showMessage(QStringLiteral("Deleted %1").arg(name));
  emit LibraryChanged();
}

void MainWindow::InsertTemplate(int index, const DnaTemplate& tmpl) {
  if (!state_.library.Insert(index, tmpl)) return;
  FillTemplateList();
  ShowTemplate(index);
  emit LibraryChanged();
}

// ---- Keys on the list and slot sends
// -----------------------------------------------------------------

void MainWindow::OnListMenuKey() {
  if (!SelectFromList()) return;
  slot_menu_->popup(list_view_->SelectedRowMenuPosition());
}

void MainWindow::OnListSelectedByKey() {
  // As a click selects: typed values that were not stored are dropped.
  if (SelectFromList()) editor_->FillEditor();
}

void MainWindow::SendCurrentToSlot(int slot) {
  experiment_->SendToSlot(slot);
  ShowSentToSlot(slot);
}

void MainWindow::ShowSentToSlot(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  status_bar_->showMessage(QStringLiteral("Sent %1 to %2")
                               .arg(TemplateName(state_.slot_templates[s]),
                                    QString::fromLatin1(kSlotNames[s])));
}

}  // namespace crelix::ui
