#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/stored_pet.h"
#include "ui/common/disk_files.h"
#include "ui/pets/pets_document.h"
#include "ui/pets/pets_store.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace crelix::ui {

class ExperimentDisplay;
class NamePrompt;
class PetCompareWindow;
class UserDialogs;

// The Pet View (PetView): the main window's tree of stored pets (TreeView1),
// which takes the template list's place while the view is shown, and beside
// it the whole pet of the selected one with its commands. It also stores the
// pet the main window shows ("Store this pet", Command1, with its name asked
// in place), and the pets the simulator and the finder hand it. A pet is put
// back through the slot menu's own path, so the slots then show exactly its
// figures.
class PetView : public QWidget {
  Q_OBJECT

 public:
  PetView(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
          const QString& pets_path, QUndoStack& history,
          ExperimentDisplay& experiment, QTreeWidget* tree, QWidget* window);
  ~PetView() override;

  // Reads the pets file at start-up; what the status line should say.
  QString ReadPets();
  PetsDocument& Document() { return document_; }
  PetCompareWindow& CompareWindow();

  // "Store this pet": asks the name in place, the default filled in.
  void AskNameAndStore();
  void StoreFromSlots(const QString& name);
  // The simulator's "Store this pet": the five slots and the runs played.
  void StoreSimulated(const std::vector<int>& runs);
  // The finder's "Store", under its default name.
  void StoreFound(StoredPet pet);

  // The stored pets selected in the tree, in tree order.
  std::vector<int> SelectedPets() const;
  void SelectPet(int index);

  void PutBack(int index);
  void PutBackSelected();
  // Two selected pets, or one and the pet in the slots.
  void CompareSelected();
  // F2: the new name asked in place.
  void RenameSelected();
  void StoreNoteOfSelected();
  void DeleteSelected();

  // The library changed: the marks of changed or missing templates follow.
  void OnLibraryChanged();
  // The level equations may have changed.
  void OnOptionsSaved();

 protected:
  void showEvent(QShowEvent* event) override;

 signals:
  void StatusMessage(const QString& text);
  // A simulated pet is put back: the simulator opens on the slots and plays
  // `runs`.
  void SimulatorWanted(const std::vector<int>& runs);

 private:
  void BuildControls();
  void ConnectControls();
  // The tree made again now when the view is shown, else at its next
  // showing: a start-up reads the pets and makes no figure.
  void Rebuild(int shown);
  void RebuildNow(int shown);
  void ShowSelected();
  void UpdateStoreButton();
  StoredPet SlotsPet() const;
  // The pet's item at `index`; its five children, one per slot.
  QTreeWidgetItem* MakeItem(int index) const;
  void AddChildren(QTreeWidgetItem* item) const;
  void StoreNamed(StoredPet pet, const std::string& name);

  AppState& state_;
  UserDialogs& dialogs_;
  ExperimentDisplay& experiment_;
  PetsStore store_;
  PetsDocument document_;
  QTreeWidget* tree_;
  QLabel* details_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QPushButton* put_back_button_ = nullptr;
  QPushButton* compare_button_ = nullptr;
  QPushButton* rename_button_ = nullptr;
  QPushButton* note_button_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  NamePrompt* rename_prompt_ = nullptr;
  NamePrompt* store_prompt_ = nullptr;
  std::unique_ptr<PetCompareWindow> compare_;
  bool rebuilding_ = false;
  bool tree_out_of_date_ = true;
  int pending_selection_ = -1;
};

}  // namespace crelix::ui
