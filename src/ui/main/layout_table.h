#pragma once

#include <QSize>
#include <array>

#include "core/domain/app_state.h"
#include "ui/common/twips.h"

namespace crelix::ui::layout {

// Where the main window's regions sit, in twips of its client area.

inline constexpr int kClientWidth = 14595;  // when no size is remembered
inline constexpr int kClientHeight = 9750;

inline constexpr int kToolbarHeight = 570;
inline constexpr int kStatusBarHeight = 255;

// The five slots, in slot order.
inline constexpr std::array<TwipsRect, kSlotCount> kSlotCaptions = {{
    {120, 750, 975, 255},
    {2160, 750, 735, 255},
    {120, 2200, 735, 255},
    {2160, 2205, 1215, 255},
    {120, 3645, 1575, 255},
}};
inline constexpr std::array<TwipsRect, kSlotCount> kSlotLists = {{
    {120, 960, 1935, 225},
    {2160, 960, 1935, 225},
    {120, 2400, 1935, 225},
    {2160, 2400, 1935, 225},
    {120, 3840, 1935, 225},
}};
inline constexpr std::array<TwipsRect, kSlotCount> kExperimentPanels = {{
    {120, 1200, 1935, 855},
    {2160, 1200, 1935, 855},
    {120, 2640, 1935, 855},
    {2160, 2640, 1935, 855},
    {120, 4080, 1935, 855},
}};
inline constexpr int kSlotListFolded = 225;
inline constexpr int kSlotListUnfolded = 1200;

inline constexpr TwipsRect kSimulateButton = {2160, 3840, 1935, 375};
inline constexpr TwipsRect kUnfoldAllButton = {2160, 4320, 1935, 255};
inline constexpr TwipsRect kClearExperimentButton = {2160, 4680, 1935, 255};

inline constexpr TwipsRect kPetStatsPanel = {120, 5160, 3975, 1695};
inline constexpr TwipsRect kPetAttributesPanel = {120, 6960, 3975, 2415};
inline constexpr int kPetAttributesTopUnderFoldedStats = 5400;

inline constexpr TwipsRect kViewCaption = {4200, 750, 975, 255};
inline constexpr TwipsRect kPetTree = {4200, 960, 8895, 6855};

// The template list follows the window: it keeps its left and top, and its
// width and height are the client's less these margins.
inline constexpr int kListLeft = 4200;
inline constexpr int kListTop = 960;
inline constexpr int kListWidthMargin = 4300;
inline constexpr int kListHeightMarginEditorOpen = 2900;
inline constexpr int kListHeightMarginEditorFolded = 1590;

// The editor panel sits at a fixed distance above the client's bottom edge.
inline constexpr int kEditorLeft = 4200;
inline constexpr int kEditorWidth = 8055;
inline constexpr int kEditorBottomOffsetOpen = 1830;
inline constexpr int kEditorBottomOffsetFolded = 520;

// A folded panel keeps only its fold handle, in its top-left corner.
inline constexpr TwipsRect kFoldHandle = {0, 0, 135, 135};
inline constexpr int kFoldedPanelHeight = 135;
inline constexpr std::array<int, 8> kUnfoldedPanelHeight = {kSlotListUnfolded,
                                                            kSlotListUnfolded,
                                                            kSlotListUnfolded,
                                                            kSlotListUnfolded,
                                                            kSlotListUnfolded,
                                                            1695,
                                                            2415,
                                                            1455};

// The smallest client area, for the window and for a remembered size: the
// editor panel whole beside the left column, with the margin the list keeps
// on its right, and the left column's lowest panel unfolded above the status
// bar, with the margin the column keeps on its left. Any room beyond it goes
// to the list.
inline constexpr int kPanelMargin = kPetAttributesPanel.left;
inline constexpr int kSmallestClientWidth =
    kEditorLeft + kEditorWidth + (kListWidthMargin - kListLeft);
inline constexpr int kSmallestClientHeight =
    kPetAttributesPanel.top + kUnfoldedPanelHeight[kFoldPetAttributes] +
    kPanelMargin + kStatusBarHeight;
static_assert(kSmallestClientWidth <= kClientWidth &&
                  kSmallestClientHeight <= kClientHeight,
              "the designed size holds every panel");

// The smallest client area in pixels of the screen's text size.
inline QSize SmallestClientSize() {
  return {TwipsToPixels(kSmallestClientWidth),
          TwipsToPixels(kSmallestClientHeight)};
}

// Inside the editor panel.
inline constexpr int kEditorRowTop = 150;
inline constexpr int kEditorRowPitch = 255;
inline constexpr int kEditorRowHeight = 255;
inline constexpr int kEditorCaptionLeft[2] = {150, 2070};
inline constexpr int kEditorCaptionWidth[2] = {1000, 1300};
inline constexpr int kEditorStatBoxLeft[2] = {1170, 3390};
inline constexpr int kEditorStatBoxWidth = 800;
inline constexpr int kEditorThirdCaptionLeft = 4320;
inline constexpr int kEditorThirdCaptionWidth = 600;
inline constexpr TwipsRect kEditorNameBox = {4920, 150, 1980, 255};
inline constexpr TwipsRect kEditorLevelBox = {4920, 405, 900, 255};
inline constexpr TwipsRect kEditorPlanetList = {4320, 660, 1290, 255};
inline constexpr TwipsRect kEditorQualityList = {5670, 660, 1230, 255};
inline constexpr TwipsRect kEditorWildOption = {4320, 960, 1000, 255};
inline constexpr TwipsRect kEditorMissionOption = {5400, 960, 1200, 255};
inline constexpr TwipsRect kEditorLFocusBox = {7080, 360, 900, 255};
inline constexpr TwipsRect kEditorEditButton = {7080, 660, 870, 315};
inline constexpr TwipsRect kEditorNewButton = {7080, 1020, 870, 315};

}  // namespace crelix::ui::layout
