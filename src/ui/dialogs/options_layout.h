/*
 * Constant captions and rectangles from which OptionsWindow builds its fixed-size window, each
 * rectangle given as left, top, width and height and turned into pixels on placing.
 */
#pragma once

#include <array>

#include "core/domain/app_state.h"
#include "ui/common/twips.h"

// Where the Options window's controls sit, in twips of its client area.
namespace crelix::ui::options_layout {

inline constexpr int kClientWidth = 5400;
inline constexpr int kClientHeight = 4260;

struct OptionBox {
  const char* caption;
  TwipsRect rect;
};
// An entry's position is its index into settings_flags, by which OptionsWindow loads and saves, so
// reordering would tie a caption to another option. Full-width boxes leave equal margins: 120 +
// 5160 = 5280, 120 short of kClientWidth. Their tops step by one box height: 120 + 285 = 405.
inline constexpr std::array<OptionBox, kSettingsFlagCount> kOptionBoxes = {{
    {"Minimize when I open the Exp./Add DNA window", {120, 120, 5160, 285}},
    {"Use Always on top as default", {120, 405, 5160, 285}},
    {"LostFocus edit function on by default", {120, 690, 5160, 285}},
    {"Load last used DNA file when I start the Crelix", {120, 975, 5160, 285}},
    {"Remember column width", {120, 1260, 5160, 285}},
    {"Remember window size and position", {120, 1545, 5160, 285}},
    // The three level equations share one line.
    {"Old", {120, 2580, 1440, 285}},
    {"New 1", {1680, 2580, 1440, 285}},
    {"New 2", {3240, 2580, 1440, 285}},
}};

inline constexpr std::array<TwipsRect, 3> kSeparators = {{
    {120, 1905, 5160, 30},
    {120, 2940, 5160, 30},
    {120, 3480, 5160, 30},
}};
inline constexpr TwipsRect kEquationNote = {120, 1980, 5160, 570};
inline constexpr TwipsRect kExpCaption = {120, 3060, 1140, 285};
inline constexpr TwipsRect kExpScrollBar = {1320, 3060, 3240, 285};
inline constexpr TwipsRect kExpNumber = {4680, 3060, 600, 285};
inline constexpr TwipsRect kSave = {1320, 3660, 1335, 435};
inline constexpr TwipsRect kCancel = {2880, 3660, 1335, 435};

}  // namespace crelix::ui::options_layout
