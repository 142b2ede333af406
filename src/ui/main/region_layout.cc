/*
 * Places the main window's regions and folds its panels. Sizes come from the layout table in twips
 * and are turned into pixels where they are used. A fold sets its flag in the shared panel_folded
 * array and then takes the geometry from that flag, so the flag has to change first. LayRegions
 * goes by the window's size at the time of the call, and so has to be called again when that size
 * changes.
 */
#include "ui/main/region_layout.h"

#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "ui/common/clickable_label.h"
#include "ui/common/twips.h"
#include "ui/main/experiment_display.h"
#include "ui/main/layout_table.h"
#include "ui/main/template_editor.h"

namespace crelix::ui {
namespace {

using layout::kFoldedPanelHeight;
using layout::kUnfoldedPanelHeight;

void SetHeightTwips(QWidget* widget, int twips) {
  widget->resize(widget->width(), TwipsToPixels(twips));
}

const QString kFoldHandleTip = QStringLiteral("Fold or unfold this panel");

ClickableLabel* MakeFoldHandle(const QString& name, QWidget* panel) {
  auto* handle = new ClickableLabel(QStringLiteral("^"), panel);
  handle->setObjectName(name);
  // The handle is smaller than a line: the caret sits at the top of one.
  handle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  handle->setToolTip(kFoldHandleTip);
  Place(handle, layout::kFoldHandle);
  handle->TakeTurnFirstInPanel();
  return handle;
}

}  // namespace

// The widgets in `regions` must exist already, as they are used here without a check. The editor
// brings its own handle, so it gets only the tip and the connection, while the two pet panels have
// theirs made here.
RegionLayout::RegionLayout(AppState& state, const FoldingRegions& regions,
                           QWidget* window)
    : QObject(window), state_(state), regions_(regions), window_(window) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    connect(regions_.slot_captions[static_cast<std::size_t>(slot)],
            &ClickableLabel::Clicked, this,
            [this, slot] { ToggleSlotFold(slot); });
  }
  connect(regions_.unfold_all_button, &QPushButton::clicked, this,
          &RegionLayout::ToggleUnfoldAll);
  connect(MakeFoldHandle(QStringLiteral("Fold5"), regions_.pet_stats_panel),
          &ClickableLabel::Clicked, this, &RegionLayout::TogglePetStatsFold);
  connect(
      MakeFoldHandle(QStringLiteral("Fold6"), regions_.pet_attributes_panel),
      &ClickableLabel::Clicked, this, &RegionLayout::TogglePetAttributesFold);
  ClickableLabel* editor_handle = regions_.editor->FoldHandle();
  editor_handle->setToolTip(kFoldHandleTip);
  connect(editor_handle, &ClickableLabel::Clicked, this,
          &RegionLayout::ToggleEditorFold);
}

void RegionLayout::LayRegions() {
  const int width = window_->width();
  const int height = window_->height();
  regions_.toolbar->setGeometry(0, 0, width,
                                TwipsToPixels(layout::kToolbarHeight));
  const int status = TwipsToPixels(layout::kStatusBarHeight);
  // Anchored to the bottom edge: in a window 600 pixels high, a bar of 20 starts at 580.
  regions_.status_bar->setGeometry(0, height - status, width, status);
  PlaceListAndEditor();
}

void RegionLayout::FoldSlotLists() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    state_.panel_folded[static_cast<std::size_t>(slot)] = true;
    SetSlotListHeight(slot);
  }
}

void RegionLayout::PlaceListAndEditor() {
  using namespace layout;
  // The list takes whatever the window has beyond its margins; the window's
  // minimum keeps that positive, so only a minimised window, whose size
  // means nothing, is left alone.
  const bool folded = state_.panel_folded[kFoldEditor];
  const int list_width = window_->width() - TwipsToPixels(kListWidthMargin);
  const int list_height =
      window_->height() - TwipsToPixels(folded ? kListHeightMarginEditorFolded
                                               : kListHeightMarginEditorOpen);
  if (list_width < 0 || list_height < 0) return;
  regions_.list->setGeometry(TwipsToPixels(kListLeft), TwipsToPixels(kListTop),
                             list_width, list_height);
  // Only moves the editor; its height is set in ToggleEditorFold. The offset counts up from the
  // window's bottom: at a height of 600 pixels, an offset of 200 puts the top at 400.
  regions_.editor->move(
      TwipsToPixels(kEditorLeft),
      window_->height() - TwipsToPixels(folded ? kEditorBottomOffsetFolded
                                               : kEditorBottomOffsetOpen));
}

void RegionLayout::SetSlotListHeight(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  SetHeightTwips(regions_.slot_lists[s], state_.panel_folded[s]
                                             ? layout::kSlotListFolded
                                             : layout::kSlotListUnfolded);
}

void RegionLayout::ToggleSlotFold(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  state_.panel_folded[s] = !state_.panel_folded[s];
  SetSlotListHeight(slot);
}

// The button's caption is the only record of which way the next click goes; folding a single slot
// does not change it. With "Unfold all" shown, `unfold` is true, the slots' flags become false and
// the caption turns to "Fold all", so the next click folds. The comparison ignores case because
// the text set below is spelled "Unfold all", not "Unfold All".
void RegionLayout::ToggleUnfoldAll() {
  QPushButton* button = regions_.unfold_all_button;
  const bool unfold = button->text().compare(QLatin1String("Unfold All"),
                                             Qt::CaseInsensitive) == 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    state_.panel_folded[static_cast<std::size_t>(slot)] = !unfold;
    SetSlotListHeight(slot);
  }
  button->setText(unfold ? QStringLiteral("Fold all")
                         : QStringLiteral("Unfold all"));
  regions_.pet_stats_panel->setFocus(Qt::OtherFocusReason);
}

// The attributes panel stands below this one, so it takes another top while the stats are folded
// and its home position when they unfold. Its own flag and height stay as they are, which keeps
// the two folds independent.
void RegionLayout::TogglePetStatsFold() {
  bool& folded = state_.panel_folded[kFoldPetStats];
  folded = !folded;
  SetHeightTwips(
      regions_.pet_stats_panel,
      folded ? kFoldedPanelHeight : kUnfoldedPanelHeight[kFoldPetStats]);
  const TwipsRect& home = layout::kPetAttributesPanel;
  regions_.pet_attributes_panel->move(
      TwipsToPixels(home.left),
      TwipsToPixels(folded ? layout::kPetAttributesTopUnderFoldedStats
                           : home.top));
}

void RegionLayout::TogglePetAttributesFold() {
  bool& folded = state_.panel_folded[kFoldPetAttributes];
  folded = !folded;
  SetHeightTwips(
      regions_.pet_attributes_panel,
      folded ? kFoldedPanelHeight : kUnfoldedPanelHeight[kFoldPetAttributes]);
}

void RegionLayout::ToggleEditorFold() {
  bool& folded = state_.panel_folded[kFoldEditor];
  folded = !folded;
  SetHeightTwips(regions_.editor, folded ? kFoldedPanelHeight
                                         : kUnfoldedPanelHeight[kFoldEditor]);
  // The list's height and the editor's top both depend on the flag flipped above; without this
  // call they would stay placed for the old state.
  PlaceListAndEditor();
}

}  // namespace crelix::ui
