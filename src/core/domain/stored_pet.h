#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"

namespace crelix {

// A pet the crafter keeps: the five templates it was made of, copied whole
// so that later edits, deletes and loads of the library change nothing of
// it, and how it was experimented. Its figures are not kept; they are made
// again from these inputs by the same arithmetic the windows run.
struct StoredPet {
  // As the crafter named it, UTF-8.
  std::string name;
  // When it was stored, as the window wrote it ("2026-12-19 13:55").
  std::string date;
  // Any text, UTF-8, line breaks included.
  std::string note;

  // The templates in slot order, Windows-1252 names as in the library.
  std::array<DnaTemplate, kSlotCount> templates{};
  // The library index each template had when the pet was stored; 0 for one
  // that was no longer in the library then.
  std::array<int, kSlotCount> library_indices{};

  // Categories held at their blend by "+" in the main window.
  std::array<bool, kCategoryCount> held{};
  // The skin chosen in the pet panel, a SkinTable index; -1 for none.
  int skin = -1;

  // A pet the simulator made: opened on the five slots, it ran these
  // categories in this order (a finder's planned pet is its plan). The held
  // categories and the skin then play no part.
  bool simulated = false;
  std::vector<int> runs;

  bool operator==(const StoredPet&) const = default;
};

}  // namespace crelix
