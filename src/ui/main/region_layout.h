#pragma once

#include <QObject>
#include <array>

#include "core/domain/app_state.h"

class QFrame;
class QPushButton;
class QStatusBar;
class QToolBar;
class QWidget;

namespace crelix::ui {

class ClickableLabel;
class SlotBox;
class TemplateEditor;

// The regions of the main window that move with its size and the folds.
struct FoldingRegions {
  QToolBar* toolbar = nullptr;
  QStatusBar* status_bar = nullptr;
  QWidget* list = nullptr;
  TemplateEditor* editor = nullptr;
  std::array<ClickableLabel*, kSlotCount> slot_captions{};
  std::array<SlotBox*, kSlotCount> slot_lists{};
  QPushButton* unfold_all_button = nullptr;  // Command5
  QFrame* pet_stats_panel = nullptr;         // Picture2
  QFrame* pet_attributes_panel = nullptr;    // Picture3
};

// Where the main window's regions stand: the toolbar and the status bar
// across the window, the template list taking what is left, and the panels
// that fold to a line and unfold again when their caption or fold handle is
// clicked. What is folded is kept in the shared state.
class RegionLayout : public QObject {
  Q_OBJECT

 public:
  // Adds the pet panels' fold handles (Fold5, Fold6) and connects every
  // caption and handle to its fold. `window` is the area the regions stand
  // in: the main window's designed content, below its menu bar.
  RegionLayout(AppState& state, const FoldingRegions& regions, QWidget* window);

  // Places the regions for the window's size as it is now.
  void LayRegions();
  // The slot lists as they are at start-up: each folded to a line.
  void FoldSlotLists();

 private:
  void PlaceListAndEditor();
  void SetSlotListHeight(int slot);
  void ToggleSlotFold(int slot);
  void ToggleUnfoldAll();
  void TogglePetStatsFold();
  void TogglePetAttributesFold();
  void ToggleEditorFold();

  AppState& state_;
  FoldingRegions regions_;
  QWidget* const window_;
};

}  // namespace crelix::ui
