#include "core/files/settings_file.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/files/line_splitter.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

// Keys of the options, by flag index.
constexpr std::array<std::string_view, kSettingsFlagCount> kFlagKeys = {
    "Min", "OnTop", "LFocus", "Load", "Col", "Size", "Old", "New1", "New2"};
constexpr std::string_view kExpKey = "Exp";

// The options whose key stands alone, without value lines.
constexpr std::array<SettingsFlag, 6> kKeyOnlyFlags = {
    kFlagMin, kFlagOnTop, kFlagLFocus, kFlagOld, kFlagNew1, kFlagNew2};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Walks the lines of the file; every value line is taken from here. Lines
// are cut one at a time, so a file of a million empty lines is never held as
// a million strings.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) {
    splitter_.Feed(bytes);
    splitter_.Finish();
    has_next_ = splitter_.NextLine(next_);
  }

  bool AtEnd() const { return !has_next_; }
  bool LfLineEnds() const { return splitter_.LfLineEnds(); }
  const std::string& Take() {
    taken_.swap(next_);
    has_next_ = splitter_.NextLine(next_);
    return taken_;
  }

 private:
  LineSplitter splitter_;
  std::string next_;
  std::string taken_;
  bool has_next_ = false;
};

// Reads `count` width or coordinate lines into `targets`, each applied as it
// is read. False at the first one missing or not finite.
template <std::size_t N>
bool ReadMeasures(LineCursor& cursor,
                  std::array<std::optional<double>, N>& targets) {
  for (auto& target : targets) {
    if (cursor.AtEnd()) return false;
    const double value = ReadNumber(cursor.Take());
    if (!std::isfinite(value)) return false;
    target = value;
  }
  return true;
}

// " 5 " or "-3 ": how the file writes a whole number.
std::string NumberLine(double whole) {
  std::string text = whole < 0 ? "" : " ";
  text += FormatDouble(whole);
  text += ' ';
  return text;
}

// A width or coordinate in whole twips, rounded down.
std::string MeasureLine(double twips) {
  return NumberLine(std::isfinite(twips) ? WholePart(twips) : 0.0);
}

}  // namespace

SettingsRead ParseSettings(std::string_view bytes) {
  SettingsRead read;
  LineCursor cursor(bytes);
  read.lf_line_ends = cursor.LfLineEnds();
  while (!cursor.AtEnd()) {
    const std::string key(Trimmed(cursor.Take()));
    bool ok = true;
    if (key == kFlagKeys[kFlagLoad]) {
      read.flags[kFlagLoad] = true;
      ok = !cursor.AtEnd();
      if (ok) read.current_file = cursor.Take();
    } else if (key == kFlagKeys[kFlagCol]) {
      read.flags[kFlagCol] = true;
      ok = ReadMeasures(cursor, read.column_widths);
    } else if (key == kFlagKeys[kFlagSize]) {
      read.flags[kFlagSize] = true;
      ok = ReadMeasures(cursor, read.window_geometry);
    } else if (key == kExpKey) {
      ok = !cursor.AtEnd();
      if (ok) {
        const std::optional<std::int16_t> points = ReadInt16(cursor.Take());
        ok = points.has_value();
        if (ok) read.exp_points = points;
      }
    } else {
      for (SettingsFlag flag : kKeyOnlyFlags) {
        if (key == kFlagKeys[flag]) read.flags[flag] = true;
      }
      if (key == kFlagKeys[kFlagLFocus]) read.lfocus = true;
    }
    if (!ok) {
      read.complete = false;
      break;
    }
  }
  return read;
}

std::string FormatSettings(const SettingsToWrite& settings) {
  std::string file;
  auto line = [&file](std::string_view text) {
    file += text;
    file += "\r\n";
  };
  for (int flag = 0; flag < kSettingsFlagCount; ++flag) {
    if (!settings.flags[static_cast<std::size_t>(flag)]) continue;
    line(kFlagKeys[static_cast<std::size_t>(flag)]);
    switch (flag) {
      case kFlagLoad:
        line(settings.current_file);
        break;
      case kFlagCol:
        for (double width : settings.column_widths) line(MeasureLine(width));
        break;
      case kFlagSize:
        for (double value : settings.window_geometry) line(MeasureLine(value));
        break;
      default:
        break;
    }
  }
  line(kExpKey);
  line(NumberLine(settings.exp_points));
  return file;
}

}  // namespace crelix
