#pragma once

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/slot_scores.h"

class QPushButton;

namespace crelix::ui {

class PickList;
struct FitSample;

// A slot box: takes a dropped template and empties its slot on a
// double-click, also when it shows no line at all.
class SlotBox : public QListWidget {
  Q_OBJECT

 public:
  explicit SlotBox(QWidget* parent = nullptr);

 signals:
  void Dropped();
  void DoubleClicked();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// A panel or label that takes a drop of the template list's rows; the
// current template is what counts.
template <typename Base>
class DropTarget : public Base {
 public:
  using Base::Base;
  std::function<void()> on_drop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};
using DropFrame = DropTarget<QFrame>;
using DropLabel = DropTarget<QLabel>;

// The containers of the slot and pet regions, placed and folded by the main
// window.
struct ExperimentRegions {
  std::array<SlotBox*, kSlotCount> slot_boxes{};
  std::array<DropFrame*, kSlotCount> experiment_panels{};
  QPushButton* simulate_button = nullptr;          // Command7
  QPushButton* clear_experiment_button = nullptr;  // Command6
  QFrame* pet_stats_panel = nullptr;               // Picture2
  QFrame* pet_attributes_panel = nullptr;          // Picture3
};

// The slots, their experiment panels and the two pet panels of the main
// window: fills the regions with their controls and shows what the core
// computes when templates go into the slots and categories are toggled.
class ExperimentDisplay : public QObject {
  Q_OBJECT

 public:
  ExperimentDisplay(AppState& state, const ExperimentRegions& regions,
                    QObject* parent = nullptr);

  // Copies the current template into a slot and predicts the pet again.
  void SendToSlot(int slot);
  // Copies `tmpl` into a slot and predicts the pet again; the library's
  // selection stays as it is. `library_index` is where the template stands
  // in the library (0: not known), kept for storing the pet.
  void SendTemplateToSlot(int slot, const DnaTemplate& tmpl,
                          int library_index = 0);
  // Empties slot 0 to 4 and recalculates.
  void ClearSlot(int slot);
  // Empties all five slots and the pet displays, and nothing else.
  void ClearAllSlots();
  // The first slot whose template is named "-", if any.
  int FirstEmptySlot() const;

  void RecalculatePet();
  void ToggleCategory(int category);
  void ClearExperiment();
  // The pet of the current template alone, on the attribute panel.
  void PredictCurrentTemplate();
  void ApplySkin();

  // For the stored pets: "Store this pet", the library index each slot was
  // filled from (0: not known), and the skin chosen (-1: none).
  QPushButton* StoreButton() const { return store_button_; }
  const std::array<int, kSlotCount>& SlotLibraryIndices() const {
    return slot_indices_;
  }
  int ChosenSkin() const;
  // Chooses skin `index` (-1: none, the selector reads "Choose Skin" again)
  // and applies it to the level shown.
  void ChooseSkin(int index);

 signals:
  // "Simulate Exp. Session" and "E" have set the shared records; the
  // simulator opens with "Reset" enabled or not.
  void SimulatorRequested(bool reset_enabled);
  // The slots, the blend or the pet record have changed.
  void RecordsChanged();

 private:
  void BuildSlotBoxes();
  void BuildExperimentPanel(int slot);
  // Each returns the widest texts its places must hold.
  std::vector<FitSample> BuildPetStatsPanel(const PetPanelTexts& strongest);
  std::vector<FitSample> BuildPetAttributesPanel(
      const PetPanelTexts& strongest);
  void ConnectControls();

  void ResetExperimentButtons();
  void SetContributions(int slot, const std::array<std::string, 5>& numbers);
  void ShowAttributes(const PetTexts& texts);
  void OnSimulate();
  void OnSendAloneToSimulator();
  std::array<bool, kSlotCount> SlotBoxesSelected() const;

  AppState& state_;
  ExperimentRegions regions_;
  std::array<QLabel*, kSlotCount> percentages_{};        // Label42
  std::array<QPushButton*, kSlotCount> toggles_{};       // Command2
  std::array<QLabel*, kSlotCount * 5> contributions_{};  // Label43
  std::array<QLabel*, kStatCount + 1> stat_lines_{};     // Label14
  std::array<QLabel*, kPetRowCount> attributes_{};       // Label23
  DropLabel* drop_label_ = nullptr;                      // Label3
  QPushButton* alone_button_ = nullptr;                  // Command8 "E"
  PickList* skins_ = nullptr;                            // Combo3
  QPushButton* store_button_ = nullptr;                  // Command1
  std::array<int, kSlotCount> slot_indices_{};
};

}  // namespace crelix::ui
