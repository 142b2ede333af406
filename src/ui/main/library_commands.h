#pragma once

#include <QString>
#include <QUndoCommand>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/domain/template_library.h"
#include "ui/main/template_list.h"

namespace crelix::ui {

// The id of steps on the library's history that change no template (the
// stored pets' changes): they never make the library unsaved.
inline constexpr int kOutsideLibraryStepId = 0x7065;

// What the caption shows and which file "Save" writes: given back when an
// appending load is taken back.
struct FileState {
  std::string current_file;
  std::string caption_file;
  bool caption_shows_file = false;
  bool current_file_partly_read = false;
};

// What the library's changes are made of: each operation changes the library
// and its list rows together and tells whoever follows them. The library
// document provides them to its commands and to no one else, so that every
// change of the library is a step of its history.
class LibraryOperations {
 public:
  using Cells = TemplateListModel::Cells;
  using Row = TemplateListModel::Row;

  virtual const TemplateLibrary& Library() const = 0;
  // The template at `index` becomes `tmpl`, its row shows `cells` (when
  // given).
  virtual void PutTemplate(int index, const DnaTemplate& tmpl,
                           const std::optional<Cells>& cells) = 0;
  // Removes the template at `index`, shown at list position `row`; the row
  // that takes its place, else the one above, is shown.
  virtual void RemoveTemplate(int index, int row) = 0;
  // Puts `tmpl` back at `index` and shows it.
  virtual void InsertTemplate(int index, const DnaTemplate& tmpl) = 0;
  // The library ends with `templates` from `first` on, and the list with
  // their `rows`: what stood from `first` on goes first.
  virtual void SetTemplatesFrom(int first,
                                const std::vector<DnaTemplate>& templates,
                                const std::vector<Row>& rows) = 0;
  // Removes the templates from `first` on with their rows; a current
  // template that left gives way to the last.
  virtual void RemoveTemplatesFrom(int first) = 0;
  // Makes `index` current with its row, to be shown afresh.
  virtual void ShowTemplate(int index) = 0;
  virtual FileState CurrentFileState() const = 0;
  virtual void RestoreFileState(const FileState& file) = 0;
  // Around each undo() and redo(): while a step is taken, what the windows
  // do to follow it is not a change of its own.
  virtual void StepStarting() = 0;
  virtual void StepFinished() = 0;

 protected:
  ~LibraryOperations() = default;
};

// The library's changes, one step of its history each, on the shape of Qt's
// undo framework: redo() makes the change, the first time too, when the
// command is pushed; undo() takes it back. The editor, Add DNA and the file
// reader write the shared library themselves before their step is pushed;
// their commands' redo() sets the whole state after the change, so the first
// one writes their part again to the same values and adds the rest: the list
// rows, the selection and the signals.
class LibraryCommand : public QUndoCommand {
 public:
  void undo() final;
  void redo() final;

 protected:
  LibraryCommand(LibraryOperations& library, const QString& text);
  virtual void Make() = 0;
  virtual void TakeBack() = 0;

  LibraryOperations& library_;
};

// The editor stored fields of the template at `index`.
class EditCommand : public LibraryCommand {
 public:
  using Cells = LibraryOperations::Cells;

  EditCommand(LibraryOperations& library, int index, const DnaTemplate& before,
              const std::optional<Cells>& cells_before,
              const DnaTemplate& after,
              const std::optional<Cells>& cells_after);

 private:
  void Make() override;
  void TakeBack() override;
  // Puts one side of the edit, the edited template the one shown.
  void Put(const DnaTemplate& tmpl, const std::optional<Cells>& cells);

  int index_;
  DnaTemplate before_;
  std::optional<Cells> cells_before_;
  DnaTemplate after_;
  std::optional<Cells> cells_after_;
};

// "New": a fresh template named "New DNA" at the end of the library, shown
// in `row`.
class NewTemplateCommand : public LibraryCommand {
 public:
  NewTemplateCommand(LibraryOperations& library,
                     const LibraryOperations::Row& row);

  static DnaTemplate FreshTemplate();

 private:
  void Make() override;
  void TakeBack() override;

  LibraryOperations::Row row_;
};

// Add DNA's "Save": `tmpl` appended at `index`, shown in `row`.
class AddTemplateCommand : public LibraryCommand {
 public:
  AddTemplateCommand(LibraryOperations& library, int index,
                     const DnaTemplate& tmpl,
                     const LibraryOperations::Row& row);

 private:
  void Make() override;
  void TakeBack() override;

  int index_;
  DnaTemplate template_;
  LibraryOperations::Row row_;
};

// "Delete Template": the template at `index`, shown at list position `row`.
class DeleteCommand : public LibraryCommand {
 public:
  DeleteCommand(LibraryOperations& library, int index, int row);

 private:
  void Make() override;
  void TakeBack() override;

  int index_;
  int row_;
  DnaTemplate removed_;
};

// "Append DNA": the templates of `file_name` from `first` on, with their
// rows; the file becomes CurrentFile as `file_after` says, and taking the
// append back gives back `file_before`.
class AppendCommand : public LibraryCommand {
 public:
  AppendCommand(LibraryOperations& library, const QString& file_name, int first,
                std::vector<DnaTemplate> templates,
                std::vector<LibraryOperations::Row> rows,
                const FileState& file_before, const FileState& file_after);

 private:
  void Make() override;
  void TakeBack() override;

  int first_;
  std::vector<DnaTemplate> templates_;
  std::vector<LibraryOperations::Row> rows_;
  FileState file_before_;
  FileState file_after_;
};

}  // namespace crelix::ui
