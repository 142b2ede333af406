#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/app_state.h"
#include "core/domain/reference_tables.h"

namespace crelix {

// The settings file "crelix.cfg": one key or value per line. A key switches
// an option on; some keys are followed by value lines.

// The main window's left, top, width and height, in twips.
inline constexpr int kWindowGeometrySize = 4;

// What a settings file held. Values the file did not give stay empty, so the
// caller keeps its defaults for them.
struct SettingsRead {
  SettingsFlags flags{};
  std::optional<std::string> current_file;
  std::array<std::optional<double>, kListColumnCount> column_widths;
  std::array<std::optional<double>, kWindowGeometrySize> window_geometry;
  std::optional<std::int16_t> exp_points;
  bool lfocus = false;  // "LFocus" was present
  // The file held no CR at all and was read with LF as its line end.
  bool lf_line_ends = false;
  // False when reading stopped early: a value line was missing at the end,
  // or a value did not fit its target. What came before it still counts.
  bool complete = true;
};
SettingsRead ParseSettings(std::string_view bytes);

// What the program writes at its end.
struct SettingsToWrite {
  SettingsFlags flags{};
  std::string current_file;
  std::array<double, kListColumnCount> column_widths{};
  std::array<double, kWindowGeometrySize> window_geometry{};
  std::int16_t exp_points = 0;
};

// The whole file, each line ending in CR LF. Widths and geometry are written
// in whole twips, rounded down.
std::string FormatSettings(const SettingsToWrite& settings);

}  // namespace crelix
