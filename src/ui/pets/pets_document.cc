/*
 * Keeps the stored pets in memory and makes each edit an undo step. Store, Delete, Rename and
 * SetNote push a PetStep; the push runs its redo at once, which calls Apply to change the list,
 * write the file and emit PetsChanged. Undo takes the same path with the two states swapped.
 * figures_ runs parallel to pets_, one entry for each pet, and is filled on demand. Read loads the
 * list directly, without a step.
 */
#include "ui/pets/pets_document.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <utility>

#include "core/domain/index.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/library_commands.h"

namespace crelix::ui {
namespace {

QString NameOf(const StoredPet& pet) {
  return QString::fromUtf8(pet.name.data(),
                           static_cast<qsizetype>(pet.name.size()));
}

// One change of the stored pets on the library's history. Its id tells the
// library that the step changes no template.
class PetStep : public QUndoCommand {
 public:
  // The two states tell the kind of step: no `before` stores a pet, no `after` deletes it, and
  // both together replace it. The step keeps a reference to the document, which must live as long
  // as the step can run.
  PetStep(PetsDocument& pets, const QString& text, int index,
          std::optional<StoredPet> before, std::optional<StoredPet> after)
      : QUndoCommand(text),
        pets_(pets),
        index_(index),
        before_(std::move(before)),
        after_(std::move(after)) {}

  int id() const override { return kOutsideLibraryStepId; }
  void redo() override { pets_.Apply(index_, before_, after_); }
  void undo() override { pets_.Apply(index_, after_, before_); }

 private:
  PetsDocument& pets_;
  int index_;
  std::optional<StoredPet> before_;
  std::optional<StoredPet> after_;
};

}  // namespace

PetsDocument::PetsDocument(AppState& state, UserDialogs& dialogs,
                           QWidget* window, PetsStore& store,
                           QUndoStack& history, QObject* parent)
    : QObject(parent),
      state_(state),
      dialogs_(dialogs),
      window_(window),
      store_(store),
      history_(history) {}

QString PetsDocument::Read() {
  QString note = store_.Read();
  // The list has to be in place before RecomputeFigures, which sizes the cache by it.
  pets_ = store_.Pets();
  RecomputeFigures();
  return note;
}

const StoredPet& PetsDocument::Pet(int index) const {
  return pets_[AsIndex(index)];
}

const StoredPetFigures& PetsDocument::Figures(int index) const {
  // An empty entry is worked out at the first request and kept until the pet or the options
  // change. The returned reference holds only until the list changes.
  std::optional<StoredPetFigures>& figures = figures_[AsIndex(index)];
  if (!figures) {
    figures = figure_maker_.Of(Pet(index), state_.settings_flags);
  }
  return *figures;
}

QString PetsDocument::StepText(const QString& verb, const StoredPet& pet) {
  return QStringLiteral("%1 \"%2\"").arg(verb, NameOf(pet));
}

void PetsDocument::Store(StoredPet pet) {
  const QString text = StepText(QStringLiteral("Store"), pet);
  const StoredPet stored = pet;
  // Count() is read before the step runs, so the pet goes to the end: with two pets stored it gets
  // index 2, and the message after the push says "3 pets".
  history_.push(
      new PetStep(*this, text, Count(), std::nullopt, std::move(pet)));
  emit StatusMessage(
      QStringLiteral("Stored \"%1\" (%2)")
          .arg(NameOf(stored), Count() == 1
                                   ? QStringLiteral("1 pet")
                                   : QStringLiteral("%1 pets").arg(Count())));
}

void PetsDocument::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  const StoredPet& pet = Pet(index);
  // The step takes its own copy of the pet before its redo erases the entry that `pet` refers to.
  history_.push(new PetStep(*this, StepText(QStringLiteral("Delete"), pet),
                            index, pet, std::nullopt));
}

void PetsDocument::Rename(int index, const QString& name) {
  if (index < 0 || index >= Count()) return;
  StoredPet renamed = Pet(index);
  renamed.name = name.toStdString();
  // An unchanged name adds no step to the history and writes no file.
  if (renamed.name == Pet(index).name) return;
  history_.push(new PetStep(*this,
                            StepText(QStringLiteral("Rename"), Pet(index)),
                            index, Pet(index), std::move(renamed)));
}

void PetsDocument::SetNote(int index, const QString& note) {
  if (index < 0 || index >= Count()) return;
  StoredPet noted = Pet(index);
  noted.note = note.toStdString();
  if (noted.note == Pet(index).note) return;
  history_.push(new PetStep(*this,
                            StepText(QStringLiteral("Note of"), Pet(index)),
                            index, Pet(index), std::move(noted)));
}

void PetsDocument::RecomputeFigures() {
  figures_.assign(pets_.size(), std::nullopt);
  emit PetsChanged(-1);
}

void PetsDocument::Apply(int index, const std::optional<StoredPet>& before,
                         const std::optional<StoredPet>& after) {
  // For a new pet the index may equal the count, which makes both iterators end(), a valid place
  // to insert.
  const auto at = pets_.begin() + index;
  const auto figures_at = figures_.begin() + index;
  int shown = index;
  if (!before && after) {
    pets_.insert(at, *after);
    figures_.insert(figures_at, std::nullopt);
  } else if (before && !after) {
    pets_.erase(at);
    figures_.erase(figures_at);
    // Selects the pet that moved up, or the new last one: deleting index 2 of three gives 1, and
    // deleting the only pet gives -1, for none.
    shown = std::min(index, Count() - 1);
  } else if (after) {
    *at = *after;
    // The replaced pet may have other figures, so its cached ones are dropped.
    figures_at->reset();
  }
  WriteFile();
  emit PetsChanged(shown);
}

void PetsDocument::WriteFile() {
  const QString failure = store_.Write(pets_);
  // A failed write only warns; the change stays in memory and in the history, and the next step
  // writes the whole list again.
  if (!failure.isEmpty()) {
    dialogs_.Warn(window_, QStringLiteral("Pets not saved"), failure);
  }
}

}  // namespace crelix::ui
