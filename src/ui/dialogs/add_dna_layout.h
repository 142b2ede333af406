#pragma once

#include <array>

#include "core/domain/app_state.h"
#include "ui/common/twips.h"

// Where the Add DNA window's controls sit, in twips of its client area.
namespace crelix::ui::add_dna_layout {

// Where the controls sit, in twips of the client area. The preview panel
// lies right of the narrow client width and shows only when widened.
inline constexpr int kNarrowClientWidth = 3360;
inline constexpr int kWideOuterWidth = 5730;
inline constexpr int kNarrowOuterWidth = 3450;
inline constexpr int kClientHeight = 6420;

inline constexpr int kFontPointSize = 8;

inline constexpr int kRowTop = 120;
inline constexpr int kRowPitch = 315;
inline constexpr int kRowHeight = 285;
inline constexpr int RowTop(int row) { return kRowTop + row * kRowPitch; }

inline constexpr int kCaptionLeft = 120;
inline constexpr int kCaptionWidth = 1380;
inline constexpr int kFieldLeft = 1530;
inline constexpr int kFieldWidth = 840;
inline constexpr int kWideFieldWidth = 1710;  // the name and the pick lists

inline constexpr TwipsRect kPreviewToggle = {2880, 120, 360, 255};
inline constexpr TwipsRect kPlanetCaption = {kCaptionLeft, RowTop(12) + 30,
                                             kCaptionWidth, kRowHeight};
inline constexpr TwipsRect kPlanetList = {kFieldLeft, RowTop(12) + 30,
                                          kWideFieldWidth, 315};
inline constexpr TwipsRect kQualityCaption = {kCaptionLeft, RowTop(13) + 60,
                                              kCaptionWidth, kRowHeight};
inline constexpr TwipsRect kQualityList = {kFieldLeft, RowTop(13) + 60,
                                           kWideFieldWidth, 315};
inline constexpr TwipsRect kWild = {kCaptionLeft, 4710, 1380, 285};
inline constexpr TwipsRect kMission = {kFieldLeft, 4710, 1380, 285};
inline constexpr TwipsRect kAlwaysOnTop = {kCaptionLeft, 5010, 3000, 285};
inline constexpr TwipsRect kSave = {kCaptionLeft, 5370, 1440, 375};
inline constexpr TwipsRect kExit = {1680, 5370, 1440, 375};
inline constexpr TwipsRect kRefusal = {kCaptionLeft, 5820, 3120, 480};

inline constexpr int kPreviewCaptionLeft = 3390;
inline constexpr int kPreviewCaptionWidth = 1110;
inline constexpr int kPreviewValueLeft = 4500;
inline constexpr int kPreviewValueWidth = 1170;
inline constexpr int kLevelValueHeight = 780;  // one line per level equation

}  // namespace crelix::ui::add_dna_layout
