#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/dna_template.h"
#include "core/domain/reference_tables.h"

namespace crelix {

// Texts of the main window that need no widget: the template list's rows, the
// editor's fields and cells, the slot boxes with their contribution numbers,
// the skin-raised level, the caption and the About window's version.

// ---- Template list -------------------------------------------------------

// The 16 cells of the row that a list rebuild writes for the template at
// library index `index`. Number cells are padded to five characters so that
// text order agrees with numeric order; names outside the reference tables
// (which neither the loader nor the editor produce) are empty.
std::array<std::string, kListColumnCount> TemplateRowCells(
    const DnaTemplate& tmpl, int index);

// ---- Template editor -----------------------------------------------------

// A stat or level typed into the editor: read leniently and rounded half to
// even. nullopt when it does not fit 16 bits, and then nothing is stored.
std::optional<std::int16_t> ReadEditorNumber(std::string_view text);

// The list cell the editor writes for a stored stat or level: three spaces
// and the number, whatever its length.
std::string EditorCell(std::int16_t value);

// Steps of showing a template in the editor, in the order they are taken.
enum class EditorStep { kStats, kName, kLevel, kPlanet, kQuality, kOrigin };

// What the editor shows for a template.
struct EditorView {
  std::array<std::string, kStatCount> stats;
  std::string name;
  std::string level;
  int planet_position = 0;   // entry of the planet selector
  int quality_position = 0;  // entry of the quality selector
  bool mission = false;      // "Mission" selected rather than "Wild"

  // The step at which showing stopped because the record holds a planet or a
  // quality that no selector entry stands for. The controls of that step and
  // of every later one keep what they showed before. nullopt: all shown.
  std::optional<EditorStep> stopped_at;

  bool Shows(EditorStep step) const {
    return !stopped_at || step < *stopped_at;
  }
};

EditorView FillEditorView(const DnaTemplate& tmpl);

// ---- Slots ---------------------------------------------------------------

// The six lines of a filled slot box: the name, then one line per category.
std::array<std::string, 6> SlotBoxLines(const DnaTemplate& tmpl);

// The part of each category's blend that a template in `slot` supplies, as
// shown under the slot: the whole part of w * a + w * b.
std::array<std::string, kCategoryCount> ContributionNumbers(
    const DnaTemplate& tmpl, int slot);

// Index in the 25 contribution labels of the number of `category` in the
// experiment panel `panel` (0 to 4). The first panel runs in category order,
// the others backwards within their group of five.
int ContributionLabelIndex(int panel, int category);

// ---- Pet panel -----------------------------------------------------------

// The level shown once a skin is chosen: the skin's minimum level when the
// prediction does not exceed it, else the prediction to two decimals.
std::string SkinLevelText(float predicted_level, std::int16_t min_level);

// ---- Saves that would lose lines -------------------------------------------

// What is asked before a save replaces `file`, whose load stopped at line
// `stop_line` of its `total_lines`: "lib.txt was read only up to line 9;
// saving under its name drops lines 10 to 22 (13 lines). Save anyway?". A
// total of 0 stands for a file whose lines could not be counted, and a stop
// line of 0 for one that could not be read at all.
std::string PartlyReadSaveQuestion(std::string_view file, int stop_line,
                                   long long total_lines);

// What is asked before Save With Data replaces `file`, which loads as a
// library.
std::string ExportOverLibraryQuestion(std::string_view file);

// ---- Caption and version -------------------------------------------------

// "Crelix v0.55", with " [file]" once a file has been loaded or saved.
std::string CaptionText(std::string_view current_file, bool with_file);

// The About window's version, "v0.55.1".
std::string AboutVersionText();

}  // namespace crelix
