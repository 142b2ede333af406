#pragma once

#include <array>
#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"

namespace crelix {

// What the five slots and the experiment panel do to the shared records: a
// template placed in a slot or taken out, a category held at its blend or
// let go, the simulator prepared for a template of its own. The windows then
// recalculate and show the texts.

// The name of a slot without a template.
inline constexpr char kEmptySlotName[] = "-";

// What a slot shows once a template is in it.
struct SlotContents {
  std::array<std::string, 6> box_lines;                   // name, then stats
  std::array<std::string, kCategoryCount> contributions;  // per category
};

// Copies the name, stats and quality of `tmpl` into slot `slot` (0 to 4) and
// lets every held category go, since the blend changes.
SlotContents PlaceInSlot(AppState& state, int slot, const DnaTemplate& tmpl);

// Empties slot `slot` (0 to 4): the slot and the pet record lose their stats,
// name and quality, and every held category is let go.
void ClearSlot(AppState& state, int slot);

// Marks all five slots empty; the records keep their values otherwise.
void ClearAllSlots(AppState& state);

// The first slot without a template, or -1 when all five are filled.
int FirstEmptySlot(const AppState& state);

// Lets every held category go.
void ReleaseCategories(AppState& state);

// "+": holds the category at its blended values (the pet takes them); "-":
// lets it go, and the next recalculation gives it its start values again.
// Returns whether the category is held now.
bool ToggleCategory(AppState& state, int category);

// "E": the simulator opens on the current template alone, whose stats become
// the pet's, with a ceiling of 1000 for every stat.
void PrepareSingleTemplateSimulation(AppState& state);

}  // namespace crelix
