#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/stored_pet.h"
#include "core/engine/stored_pet_figures.h"
#include "ui/common/disk_files.h"
#include "ui/pets/pets_store.h"

class QUndoStack;
class QWidget;

namespace crelix::ui {

class UserDialogs;

// The stored pets as a document: the pets and their figures, the file they
// live in, and their changes as steps of the library's history, so that
// Ctrl+Z takes back a store, a delete, a rename or a note among the library's
// changes in the order they were made. Every change is written to the pets
// file at once; none makes the library unsaved.
class PetsDocument : public QObject {
  Q_OBJECT

 public:
  // `history` is the library's; `window` the parent of the warnings.
  PetsDocument(AppState& state, UserDialogs& dialogs, QWidget* window,
               PetsStore& store, QUndoStack& history,
               QObject* parent = nullptr);

  // Reads the pets file; what the status line should say, if anything.
  QString Read();

  int Count() const { return static_cast<int>(pets_.size()); }
  const StoredPet& Pet(int index) const;
  const StoredPetFigures& Figures(int index) const;

  // Each is one step of the history, written at once.
  void Store(StoredPet pet);
  void Delete(int index);
  void Rename(int index, const QString& name);
  void SetNote(int index, const QString& note);

  // The level equations changed: the figures are made again when asked.
  void RecomputeFigures();

  // For the steps: the pet at `index` becomes `after`, or is put in at
  // `index` when `before` is empty, or taken out when `after` is.
  void Apply(int index, const std::optional<StoredPet>& before,
             const std::optional<StoredPet>& after);

  // The step's name for Undo and Redo: "Store \"Bruiser\"".
  static QString StepText(const QString& verb, const StoredPet& pet);

 signals:
  // Pets came, went or changed; `index` is the one to show (-1: none).
  void PetsChanged(int index);
  void StatusMessage(const QString& text);

 private:
  void WriteFile();

  AppState& state_;
  UserDialogs& dialogs_;
  QWidget* const window_;
  PetsStore& store_;
  QUndoStack& history_;
  std::vector<StoredPet> pets_;
  // Made when first asked for: a start-up reads the file and no more.
  mutable std::vector<std::optional<StoredPetFigures>> figures_;
  mutable PetFigureMaker figure_maker_;
};

}  // namespace crelix::ui
