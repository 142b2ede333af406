#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/pet_figure.h"
#include "core/domain/stored_pet.h"
#include "core/domain/template_library.h"
#include "core/engine/pet_choice.h"
#include "core/engine/pet_prediction.h"

namespace crelix {

// What a stored pet shows, made again each time from what it keeps, by the
// arithmetic of the window that made it: the main window's recalculation
// with its held categories and skin, or the simulator's session playing its
// runs. Putting the pet back therefore shows exactly these texts.
struct StoredPetFigures {
  // The eleven texts of the pet panel (the simulator's for a simulated pet).
  PetTexts attributes;
  // "value [ceiling]" for the ten stats, then the quality line.
  std::array<std::string, kStatCount + 1> stat_lines;
  // The pet's stats, Power after the floor, and its predicted level.
  Stats pet{};
  float level = 0.0f;
  // The level as the tree shows it: "27.95", or the skin's level.
  std::string level_text;
  // Every figure in hundredths of its shown number, for comparisons.
  std::array<std::int64_t, kPetFigureCount> hundredths{};
  // Runs of a simulated pet the session refused (a category already at its
  // ceiling); 0 for every pet the simulator itself stored.
  int refused_runs = 0;
};

StoredPetFigures FiguresOf(const StoredPet& pet, const SettingsFlags& flags);

// Makes the figures of many pets on one scratch copy of the main window's
// state, whose slots each pet fills afresh: the same figures as FiguresOf,
// without building a whole state for each pet.
class PetFigureMaker {
 public:
  PetFigureMaker();
  ~PetFigureMaker();
  PetFigureMaker(const PetFigureMaker&) = delete;
  PetFigureMaker& operator=(const PetFigureMaker&) = delete;

  StoredPetFigures Of(const StoredPet& pet, const SettingsFlags& flags);

 private:
  std::unique_ptr<AppState> scratch_;
};

// Whether each of the five slots holds a template: a pet to store.
bool SlotsHoldAPet(const AppState& state);

// The pet the main window shows: its five slots, the categories held, the
// chosen skin (-1: none). `library_indices` are the library indices the
// slots were filled from (0: not known); a template whose library record
// still has the slot's name, stats and quality is copied whole from there.
StoredPet PetFromSlots(const AppState& state,
                       const std::array<int, kSlotCount>& library_indices,
                       int skin);

// The finder's result `indices` of `templates` (the library it searched,
// index 1 first) as `pet` makes it: held on all five categories for a fully
// experimented pet, the plan's runs for a planned one.
StoredPet PetFromFinder(const std::vector<DnaTemplate>& templates,
                        const std::array<int, kSlotCount>& indices,
                        PetChoice pet, const std::vector<int>& plan_order);

// The whole pet as the Pet View's panel shows it, a line each, UTF-8: the
// name, the date, how it was experimented, the eleven texts and the stat
// lines with their captions, the five templates with their marks, the note.
std::vector<std::string> PetPanelLines(const StoredPet& pet,
                                       const StoredPetFigures& figures,
                                       const TemplateLibrary& library);

// A crafter can tell it apart: "Thornback Grazer, level 27.95", the
// Physique template's name as UTF-8.
std::string DefaultPetName(const StoredPet& pet,
                           const StoredPetFigures& figures);

// The tree's texts, UTF-8: "Bruiser — Health 5036, level 27.95" and
// "Physique: Thornback Grazer (#12)".
std::string PetNodeText(const StoredPet& pet, const StoredPetFigures& figures);
std::string SlotNodeText(const StoredPet& pet, int slot);

// How a stored template stands against the library now.
enum class TemplateMark {
  kSame,     // the library holds it unchanged at the same index
  kChanged,  // the library's template of that index differs
  kMissing,  // no template of that index, or the pet's was not in it
};
TemplateMark MarkOf(const StoredPet& pet, int slot,
                    const TemplateLibrary& library);
// " (changed in the library)", " (no longer in the library)", or empty.
std::string MarkText(TemplateMark mark);

// One line of a side-by-side comparison: the caption, both pets' shown
// numbers, and the second minus the first with its sign ("+120", "-3.5",
// "0"); `sign` is -1, 0 or 1.
struct ComparedFigure {
  std::string caption;
  std::string first;
  std::string second;
  std::string difference;
  int sign = 0;
};

// Every figure (the attributes, the ten stats), then the level.
std::vector<ComparedFigure> CompareFigures(const StoredPetFigures& first,
                                           const StoredPetFigures& second);

}  // namespace crelix
