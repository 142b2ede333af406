/*
 * Undoable changes to the template library, built on Qt's undo framework. The base class's redo()
 * and undo() open a step on the shared LibraryOperations and run the subclass's Make() or
 * TakeBack() inside it. QUndoStack::push() calls redo() at once, so Make() carries out the change
 * the first time as well as after an undo. Commands keep copies of templates and their positions
 * in the library, so each must run against the library as its neighbours on the stack left it.
 */
#include "ui/main/library_commands.h"

#include <utility>

#include "ui/common/text_convert.h"

namespace crelix::ui {
namespace {

QString TemplateName(const DnaTemplate& tmpl) {
  return FromWindows1252(tmpl.name);
}

// Holds the library's step open while a command runs.
class StepScope {
 public:
  explicit StepScope(LibraryOperations& library) : library_(library) {
    library_.StepStarting();
  }
  // Runs on every way out of the scope, an exception included, so a started step is also finished.
  ~StepScope() { library_.StepFinished(); }
  // A copy's destructor would finish the same step a second time.
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  LibraryOperations& library_;
};

}  // namespace

LibraryCommand::LibraryCommand(LibraryOperations& library, const QString& text)
    : QUndoCommand(text), library_(library) {}

void LibraryCommand::undo() {
  // The scope needs a name: an unnamed temporary would end the step before TakeBack() runs.
  const StepScope step(library_);
  TakeBack();
}

void LibraryCommand::redo() {
  const StepScope step(library_);
  Make();
}

// The undo text takes the name from before the edit, so renaming "A" to "B" reads "Edit A".
EditCommand::EditCommand(LibraryOperations& library, int index,
                         const DnaTemplate& before,
                         const std::optional<Cells>& cells_before,
                         const DnaTemplate& after,
                         const std::optional<Cells>& cells_after)
    : LibraryCommand(library,
                     QStringLiteral("Edit %1").arg(TemplateName(before))),
      index_(index),
      before_(before),
      cells_before_(cells_before),
      after_(after),
      cells_after_(cells_after) {}

void EditCommand::Make() { Put(after_, cells_after_); }
void EditCommand::TakeBack() { Put(before_, cells_before_); }

void EditCommand::Put(const DnaTemplate& tmpl,
                      const std::optional<Cells>& cells) {
  library_.PutTemplate(index_, tmpl, cells);
  // Taken back or made again, the edit shows its template; one already
  // current, as at the edit itself, keeps its row and the editor's boxes.
  if (library_.Library().CurrentTemplate() != index_) {
    library_.ShowTemplate(index_);
  }
}

NewTemplateCommand::NewTemplateCommand(LibraryOperations& library,
                                       const LibraryOperations::Row& row)
    : LibraryCommand(library, QStringLiteral("New template")), row_(row) {}

DnaTemplate NewTemplateCommand::FreshTemplate() {
  DnaTemplate fresh;
  fresh.name = "New DNA";
  return fresh;
}

void NewTemplateCommand::Make() {
  // The template is built anew on each run, so the command stores only its row.
  library_.SetTemplatesFrom(row_.library_index, {FreshTemplate()}, {row_});
  // The new row is the selected one, as the editor shows it.
  library_.ShowTemplate(row_.library_index);
}

void NewTemplateCommand::TakeBack() {
  library_.RemoveTemplatesFrom(row_.library_index);
}

AddTemplateCommand::AddTemplateCommand(LibraryOperations& library, int index,
                                       const DnaTemplate& tmpl,
                                       const LibraryOperations::Row& row)
    : LibraryCommand(library, QStringLiteral("Add %1").arg(TemplateName(tmpl))),
      index_(index),
      template_(tmpl),
      row_(row) {}

// Unlike NewTemplateCommand, this does not ask for the added template to be shown.
void AddTemplateCommand::Make() {
  library_.SetTemplatesFrom(index_, {template_}, {row_});
}

void AddTemplateCommand::TakeBack() { library_.RemoveTemplatesFrom(index_); }

// Copies the template out of the library for TakeBack(), so the command must be constructed while
// `index` still holds it.
DeleteCommand::DeleteCommand(LibraryOperations& library, int index, int row)
    : LibraryCommand(library,
                     QStringLiteral("Delete %1")
                         .arg(TemplateName(library.Library().At(index)))),
      index_(index),
      row_(row),
      removed_(library.Library().At(index)) {}

void DeleteCommand::Make() { library_.RemoveTemplate(index_, row_); }

void DeleteCommand::TakeBack() { library_.InsertTemplate(index_, removed_); }

AppendCommand::AppendCommand(LibraryOperations& library,
                             const QString& file_name, int first,
                             std::vector<DnaTemplate> templates,
                             std::vector<LibraryOperations::Row> rows,
                             const FileState& file_before,
                             const FileState& file_after)
    : LibraryCommand(library, QStringLiteral("Append %1").arg(file_name)),
      first_(first),
      templates_(std::move(templates)),
      rows_(std::move(rows)),
      file_before_(file_before),
      file_after_(file_after) {}

// Passes the stored lists without moving from them, since a later redo needs them again. The file
// state changes along with the templates in both directions.
void AppendCommand::Make() {
  library_.SetTemplatesFrom(first_, templates_, rows_);
  library_.RestoreFileState(file_after_);
}

void AppendCommand::TakeBack() {
  library_.RemoveTemplatesFrom(first_);
  library_.RestoreFileState(file_before_);
}

}  // namespace crelix::ui
