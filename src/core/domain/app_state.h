#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/domain/dna_template.h"
#include "core/domain/pet_figure.h"
#include "core/domain/template_library.h"

namespace crelix {

// The nine options, in the order of the settings file and the Options window.
enum SettingsFlag : int {
  kFlagMin = 0,  // minimise the main window under Exp./Add DNA
  kFlagOnTop,    // "Always on top" by default
  kFlagLFocus,   // editor stores fields as they lose focus
  kFlagLoad,     // load the last DNA file at start
  kFlagCol,      // remember column widths
  kFlagSize,     // remember window size and position
  kFlagOld,      // show the Old level equation
  kFlagNew1,     // show the New1 level equation
  kFlagNew2,     // show the New2 level equation
};
inline constexpr int kSettingsFlagCount = 9;
using SettingsFlags = std::array<bool, kSettingsFlagCount>;

inline constexpr int kSlotCount = 5;
inline constexpr int kPetRecord =
    5;  // element of slot_templates that is the pet

// Fold flags of the main window: slot lists 0 to 4, then three panels.
enum FoldPanel : int {
  kFoldPetStats = 5,
  kFoldPetAttributes = 6,
  kFoldEditor = 7,
};

// The engine's own enums the choices below are made of (engine/objective.h,
// engine/pet_values.h, engine/finder.h), declared here so that the shared
// state needs no engine header.
enum class PetFigure : int;
enum class LevelEquation : int;
enum class PetChoice;

// What the best-pet search is asked for. Kept for the run, never written to
// the settings file, and shared by every window that searches.
struct FinderChoices {
  // Figures a pet can be ranked by (PetFigure): the eleven attribute
  // figures, then the ten pet stats.
  static constexpr int kFigureCount = kPetFigureCount;
  // Each figure's weight in millionths (1000000 is a weight of 1); Health
  // alone at first.
  std::array<std::int64_t, kFigureCount> weights{1'000'000};
  // The one figure maximised, Health (the first) at first; unset, the
  // weighted score.
  std::optional<PetFigure> single_figure = PetFigure{};
  // The level equation the cap compares; unset, the last one enabled in
  // Options.
  std::optional<LevelEquation> equation;
  int max_level = 50;
  std::optional<int> min_level;
  // The pet of the five templates that is searched: as it comes at first.
  PetChoice pet{};
  bool templates_used_once = true;
  bool level_prediction_correct = true;
};

// Everything the windows share for the whole run. One instance is owned by the
// application and handed to each window by reference.
struct AppState {
  TemplateLibrary library;

  // 0 to 4 the slots; an empty slot is named "-". 5 is the predicted pet.
  std::array<DnaTemplate, kSlotCount + 1> slot_templates{};

  // Slot-weighted blend of the five slots: the ceilings of experimentation.
  Stats blended_stats{};

  // Whether a category's pet stats are held at their blended values.
  std::array<bool, kCategoryCount> category_maxed{};

  // Level of the last prediction, read by the skin chooser.
  float predicted_level = 0.0f;

  SettingsFlags settings_flags{};
  std::int16_t exp_points = 0;

  bool preview_shown = false;
  bool list_sorted = false;
  std::int16_t sort_column = 0;
  std::array<bool, 8> panel_folded = {true, true,  true,  true,
                                      true, false, false, false};

  // Path of the DNA file last loaded, saved or chosen in a file dialog.
  std::string current_file;

  FinderChoices finder_choices;

  DnaTemplate& Pet() { return slot_templates[kPetRecord]; }
  const DnaTemplate& Pet() const { return slot_templates[kPetRecord]; }
};

}  // namespace crelix
