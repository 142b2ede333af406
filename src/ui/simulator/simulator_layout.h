#pragma once

#include <array>

#include "core/domain/dna_template.h"
#include "core/engine/experiment_session.h"
#include "core/engine/pet_prediction.h"
#include "ui/common/twips.h"

namespace crelix::ui::simulator_layout {

// Where the simulator's controls sit, in twips of its client area.

// The stage (values, pet panel, rows and buttons) on the left, the "Best
// plan" section beside it over the window's whole height.
inline constexpr int kStageWidth = 7500;
inline constexpr int kClientHeight = 7650;
inline constexpr TwipsRect kPlanSection = {kStageWidth, 60, 8700,
                                           kClientHeight - 120};
inline constexpr int kClientWidth =
    kPlanSection.left + kPlanSection.width + 120;

inline constexpr int kLineHeight = 255;
inline constexpr int kLinePitch = 270;

// The ten value lines: Hardiness to Intellect on the left, Cleverness to
// Power on the right. Power's line is two lines tall for its floor text.
inline constexpr int kValueTop = 120;
inline constexpr int kValueRowsPerColumn = 5;
inline constexpr std::array<int, 2> kValueCaptionLeft = {120, 3720};
inline constexpr std::array<int, 2> kValueCaptionWidth = {1140, 1350};
inline constexpr std::array<int, 2> kValueLeft = {1290, 5100};
inline constexpr int kValueWidth = 1500;
inline constexpr int kPowerValueHeight = 2 * kLineHeight;

// The pet panel, and its rows inside it: Health to Defense on the left,
// State Resist to Damage on the right, Level along the bottom.
inline constexpr TwipsRect kPetPanel = {120, 1830, 7260, 1770};
inline constexpr int kPetRowTop = 75;
inline constexpr int kPetRowsPerColumn = 5;
inline constexpr std::array<int, 2> kPetCaptionLeft = {120, 3600};
inline constexpr std::array<int, 2> kPetCaptionWidth = {1200, 1260};
inline constexpr std::array<int, 2> kPetValueLeft = {1350, 4890};
inline constexpr int kPetValueWidth = 1800;
inline constexpr TwipsRect kLevelCaption = {120, 1425, 1200, kLineHeight};
inline constexpr TwipsRect kLevelValue = {1350, 1425, 5520, kLineHeight};

// The points gauge: a caption, a column of boxes (box 0 at the bottom) and
// the number of points left beneath it.
inline constexpr TwipsRect kGaugeCaption = {120, 3720, 600, kLineHeight};
inline constexpr int kGaugeLeft = 225;
inline constexpr int kGaugeBoxSize = 195;
inline constexpr int kGaugeTopBoxTop = 3990;
inline constexpr int kGaugeBoxPitch = 225;
inline constexpr TwipsRect kGaugeNumber = {120, 6690, 600, kLineHeight};

// The category rows, one under the other: the caption, then the current
// percentage, the row of boxes and the ceiling percentage.
inline constexpr int kRowTop = 3720;
inline constexpr int kRowPitch = 660;
inline constexpr TwipsRect kRowCaption = {840, 0, 3000, kLineHeight};
inline constexpr TwipsRect kCurrentPercent = {840, 285, 570, 300};
inline constexpr TwipsRect kBoxRow = {1470, 285, 4260, 300};
inline constexpr TwipsRect kCeilingPercent = {5790, 285, 600, 300};

// Boxes inside their row; the last one is drawn wider.
inline constexpr int kBoxLeft = 45;
inline constexpr int kBoxTop = 45;
inline constexpr int kBoxWidth = 360;
inline constexpr int kLastBoxWidth = 660;
inline constexpr int kBoxHeight = 210;
inline constexpr int kBoxPitch = 390;

inline constexpr TwipsRect kRunButton = {840, 7080, 1710, 375};
inline constexpr TwipsRect kResetButton = {2670, 7080, 1000, 375};
inline constexpr TwipsRect kDoneButton = {3790, 7080, 1900, 375};
inline constexpr TwipsRect kOnTopCheck = {5850, 7140, 1560, kLineHeight};
// "Store this pet", on two lines right of the last category row.
inline constexpr TwipsRect kStorePetButton = {6420, 6330, 1020, 615};

constexpr TwipsRect ValueCaption(int stat) {
  const int column = stat / kValueRowsPerColumn;
  const int row = stat % kValueRowsPerColumn;
  return {kValueCaptionLeft[static_cast<std::size_t>(column)],
          kValueTop + row * kLinePitch,
          kValueCaptionWidth[static_cast<std::size_t>(column)], kLineHeight};
}

constexpr TwipsRect ValueLine(int stat) {
  const int column = stat / kValueRowsPerColumn;
  const int row = stat % kValueRowsPerColumn;
  return {kValueLeft[static_cast<std::size_t>(column)],
          kValueTop + row * kLinePitch, kValueWidth,
          stat == kPower ? kPowerValueHeight : kLineHeight};
}

constexpr TwipsRect PetCaption(int row) {
  if (row == kRowLevel) return kLevelCaption;
  const int column = row / kPetRowsPerColumn;
  return {kPetCaptionLeft[static_cast<std::size_t>(column)],
          kPetRowTop + (row % kPetRowsPerColumn) * kLinePitch,
          kPetCaptionWidth[static_cast<std::size_t>(column)], kLineHeight};
}

constexpr TwipsRect PetValue(int row) {
  if (row == kRowLevel) return kLevelValue;
  const int column = row / kPetRowsPerColumn;
  return {kPetValueLeft[static_cast<std::size_t>(column)],
          kPetRowTop + (row % kPetRowsPerColumn) * kLinePitch, kPetValueWidth,
          kLineHeight};
}

constexpr TwipsRect GaugeBox(int box) {
  return {kGaugeLeft,
          kGaugeTopBoxTop + (kGaugeBoxes - 1 - box) * kGaugeBoxPitch,
          kGaugeBoxSize, kGaugeBoxSize};
}

// A part of category row `category`, from its place within the row.
constexpr TwipsRect InRow(const TwipsRect& part, int category) {
  return {part.left, kRowTop + category * kRowPitch + part.top, part.width,
          part.height};
}

// Box `box` within its row.
constexpr TwipsRect RowBox(int box) {
  return {kBoxLeft + box * kBoxPitch, kBoxTop,
          box == kBoxesPerCategory - 1 ? kLastBoxWidth : kBoxWidth, kBoxHeight};
}

}  // namespace crelix::ui::simulator_layout
