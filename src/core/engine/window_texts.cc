/*
 * Builds the main window's strings from template records, levels and file facts, keeping no state
 * between calls. A planet or quality without an entry gives an empty cell in a list row, but in
 * the editor view it ends the filling early.
 */
#include "core/engine/window_texts.h"

#include <cstddef>

#include "core/engine/slot_scores.h"
#include "core/files/numbers.h"
#include "core/version.h"

namespace crelix {

namespace {

// Wide enough for 32767. Padding lets 95 sort before 120 as text, since a space comes before a
// digit.
constexpr std::size_t kNumberCellWidth = 5;

std::string NumberCell(std::int16_t value) {
  return PadLeft(FormatInt(value), kNumberCellWidth);
}

// A quality without an index gives an empty name.
std::string_view QualityNameOf(float quality) {
  const std::optional<int> index = QualityIndex(quality);
  return index ? QualityName(*index) : std::string_view();
}

}  // namespace

std::array<std::string, kListColumnCount> TemplateRowCells(
    const DnaTemplate& tmpl, int index) {
  std::array<std::string, kListColumnCount> cells;
  cells[kColIndex] = FormatInt(index);
  cells[kColName] = tmpl.name;
  for (int s = 0; s < kStatCount; ++s) {
    cells[static_cast<std::size_t>(kColFirstStat + s)] =
        NumberCell(tmpl.stats[static_cast<std::size_t>(s)]);
  }
  cells[kColLevel] = NumberCell(tmpl.level);
  cells[kColPlanet] = PlanetName(tmpl.planet);
  cells[kColOrigin] = OriginName(tmpl.origin);
  cells[kColQuality] = QualityNameOf(tmpl.quality);
  return cells;
}

std::optional<std::int16_t> ReadEditorNumber(std::string_view text) {
  return ReadInt16(text);
}

std::string EditorCell(std::int16_t value) { return "   " + FormatInt(value); }

EditorView FillEditorView(const DnaTemplate& tmpl) {
  EditorView view;
  for (std::size_t s = 0; s < view.stats.size(); ++s) {
    view.stats[s] = FormatInt(tmpl.stats[s]);
  }
  view.name = tmpl.name;
  view.level = FormatInt(tmpl.level);

  // The steps run in the order of EditorStep, which Shows relies on when it compares a step with
  // stopped_at. After this return the quality and origin fields hold only their defaults, so a
  // caller has to ask Shows before using them.
  if (tmpl.planet < 0 ||
      tmpl.planet >= static_cast<int>(kEditorPlanetItems.size())) {
    view.stopped_at = EditorStep::kPlanet;
    return view;
  }
  view.planet_position = tmpl.planet;

  const std::optional<int> quality = QualityIndex(tmpl.quality);
  if (!quality || *quality < 0 ||
      *quality >= static_cast<int>(kEditorQualityItems.size())) {
    view.stopped_at = EditorStep::kQuality;
    return view;
  }
  view.quality_position = *quality;

  // Any origin other than 0 selects "Mission".
  view.mission = tmpl.origin != 0;
  return view;
}

std::array<std::string, 6> SlotBoxLines(const DnaTemplate& tmpl) {
  const auto stat = [&tmpl](int s) {
    return FormatInt(tmpl.stats[static_cast<std::size_t>(s)]);
  };
  return {
      tmpl.name,
      "Hrd:" + stat(kHardiness) + "  |  Frt:" + stat(kFortitude),
      "Dex:" + stat(kDexterity) + "  |  End:" + stat(kEndurance),
      "Int:" + stat(kIntellect) + "  |  Clv:" + stat(kCleverness),
      "Dpn:" + stat(kDependability) + "  |  Crg:" + stat(kCourage),
      "Frc:" + stat(kFierceness) + "  |  Pwr:" + stat(kPower),
  };
}

std::array<std::string, kCategoryCount> ContributionNumbers(
    const DnaTemplate& tmpl, int slot) {
  std::array<std::string, kCategoryCount> numbers;
  for (int c = 0; c < kCategoryCount; ++c) {
    // The weights are indexed by category first, then by slot.
    const double w = kSlotWeights[static_cast<std::size_t>(c)]
                                 [static_cast<std::size_t>(slot)];
    const double a = tmpl.stats[static_cast<std::size_t>(FirstStatOf(c))];
    const double b = tmpl.stats[static_cast<std::size_t>(SecondStatOf(c))];
    // Two rounded products, then their sum: a single w * (a + b) would turn
    // 0.09 * 7 + 0.09 * 793, just below 72, into 72.
    const double part = w * a + w * b;
    // The fraction is dropped, not rounded, so the sum just below 72 is shown as 71.
    numbers[static_cast<std::size_t>(c)] =
        FormatInt(static_cast<std::int64_t>(WholePart(part)));
  }
  return numbers;
}

// Panel 0 maps categories 0 to 4 onto labels 0 to 4. Panel 1 maps them onto 9 down to 5, as 5 * 1
// + 4 - 0 is 9, and panel 4 onto 24 down to 20.
int ContributionLabelIndex(int panel, int category) {
  if (panel == 0) return category;
  return 5 * panel + 4 - category;
}

std::string SkinLevelText(float predicted_level, std::int16_t min_level) {
  // A prediction equal to the minimum also takes this branch. With a minimum of 30, a prediction
  // of 29.5 or 30 shows 30, and 30.126 is rounded to 30.13.
  if (predicted_level <= static_cast<float>(min_level)) {
    return FormatInt(min_level);
  }
  return FormatDouble(RoundToDecimals(static_cast<double>(predicted_level), 2));
}

std::string CaptionText(std::string_view current_file, bool with_file) {
  std::string caption =
      "Crelix v" + FormatInt(kVersionMajor) + "." + FormatInt(kVersionMinor);
  if (with_file) {
    caption += " [";
    caption += current_file;
    caption += "]";
  }
  return caption;
}

std::string AboutVersionText() {
  // The About text always names major version 0; only the build gives the
  // minor and revision numbers.
  return "v0." + FormatInt(kVersionMinor) + "." + FormatInt(kVersionPatch);
}

std::string PartlyReadSaveQuestion(std::string_view file, int stop_line,
                                   long long total_lines) {
  std::string text(file);
  if (stop_line <= 0) {
    text +=
        " could not be read; saving under its name replaces whatever it "
        "holds";
  } else {
    const auto lines = [](long long count) {
      return FormatInt(count) + (count == 1 ? " line" : " lines");
    };
    text += stop_line == 1
                ? std::string(" could not be read from line 1 on")
                : " was read only up to line " + FormatInt(stop_line - 1);
    text += "; saving under its name drops ";
    // Also covers a total of 0. No end or count can be named here, so the text stays open-ended.
    if (total_lines < stop_line) {
      text += "line " + FormatInt(stop_line) + " and every line after it";
    } else if (total_lines == stop_line) {
      text += "line " + FormatInt(stop_line) + " (1 line)";
    } else {
      text += "lines " + FormatInt(stop_line) + " to " +
              FormatInt(total_lines) + " (" +
              lines(total_lines - stop_line + 1) + ")";
    }
  }
  return text + ". Save anyway?";
}

std::string ExportOverLibraryQuestion(std::string_view file) {
  return std::string(file) +
         " holds a DNA library. Saved with data, it will no longer load as "
         "one: its planets, origins and qualities would load back as \"?\", "
         "\"Wild\" and \"Poor\". Replace it anyway?";
}

}  // namespace crelix
