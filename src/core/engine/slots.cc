/*
 * Edits the slots, the held categories and the pet in the application state. Nothing here blends
 * the slots, so the blends follow a changed slot only after RecalculatePet runs.
 */
#include "core/engine/slots.h"

#include <cstddef>

#include "core/domain/index.h"
#include "core/engine/window_texts.h"

namespace crelix {
namespace {

bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

}  // namespace

SlotContents PlaceInSlot(AppState& state, int slot, const DnaTemplate& tmpl) {
  if (!IsSlot(slot)) return {};
  // A category left held would be skipped by RecalculatePet and keep the values of the old slots.
  ReleaseCategories(state);
  DnaTemplate& target = state.slot_templates[AsIndex(slot)];
  target.name = tmpl.name;
  target.stats = tmpl.stats;
  target.quality = tmpl.quality;
  return {SlotBoxLines(target), ContributionNumbers(target, slot)};
}

void ClearSlot(AppState& state, int slot) {
  if (!IsSlot(slot)) return;
  ReleaseCategories(state);
  // The pet is blanked along with the slot; the other slots keep their templates.
  for (DnaTemplate* record :
       {&state.slot_templates[AsIndex(slot)], &state.Pet()}) {
    record->stats.fill(0);
    record->name = kEmptySlotName;
    record->quality = 0.0f;
  }
}

void ClearAllSlots(AppState& state) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    state.slot_templates[AsIndex(slot)].name = kEmptySlotName;
  }
}

int FirstEmptySlot(const AppState& state) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (state.slot_templates[AsIndex(slot)].name == kEmptySlotName) return slot;
  }
  return -1;
}

void ReleaseCategories(AppState& state) { state.category_maxed.fill(false); }

bool ToggleCategory(AppState& state, int category) {
  // An invalid category returns false, the same as a release.
  if (category < 0 || category >= kCategoryCount) return false;
  bool& held = state.category_maxed[AsIndex(category)];
  // Holding copies the blends into the pet, while releasing leaves them there until RecalculatePet
  // writes the start values.
  if (!held) {
    for (int stat : {FirstStatOf(category), SecondStatOf(category)}) {
      state.Pet().stats[AsIndex(stat)] = state.blended_stats[AsIndex(stat)];
    }
  }
  held = !held;
  return held;
}

void PrepareSingleTemplateSimulation(AppState& state) {
  // RecalculatePet overwrites these blends for each category not held.
  state.blended_stats.fill(1000);
  state.Pet().stats = state.library.Current().stats;
}

}  // namespace crelix
