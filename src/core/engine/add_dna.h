#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/dna_template.h"
#include "core/domain/reference_tables.h"
#include "core/domain/template_library.h"

namespace crelix {

// The Add DNA window's logic without the window: turning its twelve fields,
// two pick lists and origin choice into a template appended to the library,
// and the cells of the new list row.

// Fields of the window, in the order the user meets them.
inline constexpr int kAddDnaFieldCount = 12;
inline constexpr int kAddDnaNameField = 10;
inline constexpr int kAddDnaLevelField = 11;

inline constexpr std::array<std::string_view, kAddDnaFieldCount>
    kAddDnaFieldCaptions = {
        kStatCaptions[0], kStatCaptions[1], kStatCaptions[2], kStatCaptions[3],
        kStatCaptions[4], kStatCaptions[5], kStatCaptions[6], kStatCaptions[7],
        kStatCaptions[8], kStatCaptions[9], "Name:",          "Level:"};

// The window's quality entries and the quality index each stands for: the
// grade a crafter reads in the abbreviation, so "LQ" and "VLQ" both count as
// "Poor" and "?" as "Unknown".
inline constexpr int kAddDnaQualityCount = 8;
inline constexpr std::array<std::string_view, kAddDnaQualityCount>
    kAddDnaQualityItems = {"VHQ", "HQ", "AAQ", "AQ", "BAQ", "LQ", "VLQ", "?"};
inline constexpr std::array<int, kAddDnaQualityCount> kAddDnaQualityIndices = {
    5, 4, 3, 2, 1, 0, 0, 6};

// The entry the quality list selects after each save: "?".
inline constexpr int kAddDnaUnknownQualityEntry = 7;

// Planet entries are the editor's: "Any" first, then the planets in the
// order of PlanetNames.

// What the window hands over at "Save".
struct AddDnaInput {
  // Fields 0 to 9 the stats, 10 the name in Windows-1252 bytes, 11 the level.
  std::array<std::string, kAddDnaFieldCount> fields;
  // Positions of the chosen pick-list entries; none chosen reads as 0 for
  // both, as does a position no entry has.
  std::optional<int> planet_entry;
  std::optional<int> quality_entry;
  bool mission = false;
};

// The template the fields describe, or the reason it cannot be stored.
struct AddDnaRead {
  std::optional<DnaTemplate> tmpl;
  std::string refusal;  // set when tmpl is empty
};
AddDnaRead ReadAddDnaInput(const AddDnaInput& input);

// The 16 list cells of a template saved by the Add DNA window at library
// index `index`: stats and level as three spaces and the number.
std::array<std::string, kListColumnCount> AddDnaRowCells(
    const DnaTemplate& tmpl, int index);

// The outcome of a save: either the new template's library index and the
// cells of its row, or the refusal to show. A refused save adds nothing.
struct AddDnaResult {
  int index = 0;
  std::array<std::string, kListColumnCount> cells;
  std::string refusal;

  bool Added() const { return refusal.empty(); }
};
AddDnaResult AddDnaTemplate(TemplateLibrary& library, const AddDnaInput& input);

}  // namespace crelix
