#pragma once

#include <array>

#include "core/domain/app_state.h"
#include "ui/common/twips.h"

// Where the About window's controls sit, in twips of its client area.
namespace crelix::ui::about_layout {

inline constexpr int kClientWidth = 5400;
inline constexpr int kClientHeight = 4200;
inline constexpr TwipsRect kPicture = {120, 120, 720, 720};
inline constexpr TwipsRect kVersion = {1020, 150, 4260, 330};
inline constexpr TwipsRect kEquationCredit = {1020, 510, 4260, 480};
inline constexpr TwipsRect kAuthorCredit = {1020, 1020, 4260, 285};
inline constexpr TwipsRect kThanks = {120, 1440, 5160, 2040};
inline constexpr TwipsRect kWhoCares = {3840, 3600, 1440, 435};

inline constexpr int kPictureSide = 48;  // pixels

}  // namespace crelix::ui::about_layout
