#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/files/dna_file.h"
#include "ui/common/disk_files.h"
#include "ui/main/library_commands.h"
#include "ui/main/template_list.h"

class QAction;
class QWidget;

namespace crelix::ui {

class UserDialogs;

enum class SaveMode { kSave, kSaveAs, kSaveWithData, kWysiwyg };
// A load replaces the library or appends to it.
enum class LoadMode { kReplace, kAppend };
// Where a load's file comes from: the open-file dialog, CurrentFile as it
// stands (the start-up's load of the remembered file or of the file named on
// the command line), or a file the user named another way (a drop on the
// list, a recent file), which counts as chosen in the dialog.
enum class FileChoice { kDialog, kRemembered, kNamed };
// How a load ended: no file chosen, a file that could not be opened, a read
// that stopped at a line, or the whole file read.
enum class LoadOutcome { kNoFile, kNotOpened, kStopped, kReadWhole };

// The library as a document: the shared library with the rows the template
// list shows for it, the current file and how much of it was read, the
// caption's file, the history of changes with its saved mark, and load and
// save with their questions and messages. Every change of the library is a
// command on the history (library_commands.h); the document tells each one
// by its signals, which the main window, the finder and the other windows
// follow.
class LibraryDocument : public QObject, private LibraryOperations {
  Q_OBJECT

 public:
  // `window` is the parent of the dialogs, which go through `dialogs`; every
  // save goes through `sinks`. The file dialogs start in `program_folder`
  // until a file is chosen.
  LibraryDocument(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
                  QString program_folder, QWidget* window,
                  QObject* parent = nullptr);
  ~LibraryDocument() override;

  const TemplateLibrary& Library() const override { return state_.library; }
  // The rows of the template list, in the order it shows them.
  TemplateListModel& ListModel() { return rows_; }
  const TemplateListModel& ListModel() const { return rows_; }
  QUndoStack& History() { return history_; }

  // ---- Files

  // Reads a DNA file into the library: with kReplace in place of what it
  // held, which cannot be taken back, else after it. An append the user
  // chose is a step of the history. With kNamed, `named` is the file, by
  // the file system's bytes.
  LoadOutcome Load(LoadMode mode, FileChoice choice,
                   const std::string& named = {});
  // True when the library was written.
  bool Save(SaveMode mode);
  // Whether the library holds changes that no save has written.
  // Steps that change no template (kOutsideLibraryStepId) do not count.
  bool IsModified() const;
  // Whether "Save" writes CurrentFile without asking for a name.
  bool NamesFile() const;
  QString CurrentFileName() const;
  // The caption: the file last shown in it, and a "*" while the library
  // holds unsaved changes.
  QString Caption() const;

  // ---- The list

  void FillTemplateList();
  // "No Sort": the list in library order.
  void ShowLibraryOrder();
  // A click on the header of `column`: sorted by it, the order turned.
  void SortByColumn(int column);
  // After the library changed under the editor: the current template, or
  // the last when the current one left the library, made current at its
  // row. Returns that row, or -1 for an empty library.
  int SelectCurrentTemplate();

  // ---- Changes, each pushed as a command

  // "New": refused while the library is full.
  void NewTemplate();
  // Add DNA appended a template at `index`, its row's cells as given.
  void AddTemplate(int index, const QStringList& cells);
  // "Delete Template": the current template.
  void DeleteCurrentTemplate();
  // Around each commit of the editor, which writes the current template
  // itself: what changed between the two is one step.
  void BeginEdit();
  void FinishEdit();
  // The editor stored a field of the current template: its row shows the
  // new cell.
  void WriteCell(int column, const QString& text);

  // Undo and Redo: the stack's own actions, enabled while there is a step
  // to take and named after it. Once a step is taken StepUndone or
  // StepRedone follows.
  QAction* CreateUndoAction(QObject* parent);
  QAction* CreateRedoAction(QObject* parent);
  // Whether a step is being taken back or made again, with what the windows
  // do to follow it: commits of the editor then are no steps of their own.
  bool TakingStep() const { return taking_step_ > 0; }

  // While the list hides templates (the library filter): whether it shows
  // the one at a library index. WYSIWYG then writes the shown rows in their
  // order and the hidden templates after them in library order.
  void SetShownTest(std::function<bool(int)> shows) {
    shows_ = std::move(shows);
  }

 signals:
  // The library's templates may have changed.
  void LibraryChanged();
  // A change made a template current to be shown afresh: its row at `row`
  // (-1: none) selected, the editor filled from it.
  void TemplatePicked(int row);
  // A step named `text` was taken back or made again; the library may have
  // changed under the editor.
  void StepUndone(const QString& text);
  void StepRedone(const QString& text);
  void CaptionChanged();
  // CurrentFile was read whole into the library, or the library was written
  // to it (an export by Save With Data is not the library's file). Follows
  // the status message of the load or save.
  void LibraryFileUsed();
  // For the status bar.
  void StatusMessage(const QString& text);
  void StatusCleared();
  // The templates from `index` on moved down by one, that at `index` gone,
  // or up by one for one put back there; told before the list is rebuilt.
  void TemplateRemoved(int index);
  void TemplateInserted(int index);

 private:
  // The files this run read only in part, by their full names: where a
  // load stopped and how many lines the file had.
  struct PartialRead {
    int stop_line = 0;
    long long total_lines = 0;
  };
  // The template an editor commit works on, as it was before.
  struct PendingEdit {
    int index = 0;
    DnaTemplate before;
    std::optional<Cells> cells_before;
  };

  // LibraryOperations, for the commands.
  void PutTemplate(int index, const DnaTemplate& tmpl,
                   const std::optional<Cells>& cells) override;
  void RemoveTemplate(int index, int row) override;
  void InsertTemplate(int index, const DnaTemplate& tmpl) override;
  void SetTemplatesFrom(int first, const std::vector<DnaTemplate>& templates,
                        const std::vector<Row>& rows) override;
  void RemoveTemplatesFrom(int first) override;
  void ShowTemplate(int index) override;
  FileState CurrentFileState() const override;
  void RestoreFileState(const FileState& file) override;
  void StepStarting() override { ++taking_step_; }
  void StepFinished() override { --taking_step_; }

  // Keeps the current template's row number right after rows moved; one
  // that left the library gives way to the last template.
  void KeepCurrentTemplate();
  void ShowFileInCaption();
  // The list row of cells made in core for the template at `library_index`.
  static Row ListRow(int library_index, const ListCells& cells);
  // With the number of hidden templates written after the shown rows.
  std::vector<int> DisplayedOrder(int* hidden = nullptr) const;
  QString DialogFolder() const;

  bool WriteDnaFile(SaveFormat format, const std::vector<int>& order);
  // Before a save replaces CurrentFile: a file this run read only in part,
  // or a library that Save With Data would turn into an export, is replaced
  // only once the user says so. False when the user says No.
  bool ConfirmReplacing(SaveMode mode);
  // Notes how much of CurrentFile a load read: up to the line it stopped at
  // (0 when the file could not be read at all), or all of it.
  void NoteFileRead(std::optional<int> stop_line);
  // After a replacing load or an append that is no step: the rows read.
  void ListLoadedRows(bool replace, std::vector<Row> rows);
  void TellUndone();
  void TellRedone();

  AppState& state_;
  UserDialogs& dialogs_;
  FileSinks& sinks_;
  const QString program_folder_;
  QWidget* const window_;

  TemplateListModel rows_;
  // Every library change since the last replacing load; its clean state is
  // the last save.
  QUndoStack history_;
  int taking_step_ = 0;
  std::optional<PendingEdit> pending_edit_;

  // CurrentFile names a file whose load stopped early: "Save" must not
  // overwrite it without asking.
  bool current_file_partly_read_ = false;
  // A file leaves once it is read whole or saved over knowingly.
  std::map<std::string, PartialRead> partly_read_files_;
  // The file the caption last showed, and whether it shows one.
  std::string caption_file_;
  bool caption_shows_file_ = false;
  std::function<bool(int)> shows_;
};

}  // namespace crelix::ui
