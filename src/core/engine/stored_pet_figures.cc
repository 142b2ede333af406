/*
 * Replays a stored pet on a main-window state to get its texts and numbers, and turns window slots
 * or a finder result into a record that can be replayed that way. The replay fills the slots and
 * recalculates, then either plays the runs in a simulator session or holds the pet's categories
 * and recalculates once more; stats and level are read from the state after that. The text and
 * comparison functions work on the finished figures, and the marks come from looking up each
 * template's kept index in the library.
 */
#include "core/engine/stored_pet_figures.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/domain/exp_points.h"
#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/experiment_session.h"
#include "core/engine/figure_table.h"
#include "core/engine/find_command.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "core/engine/slot_scores.h"
#include "core/engine/slots.h"
#include "core/engine/window_texts.h"
#include "core/files/numbers.h"

namespace crelix {
namespace {

constexpr std::array<bool, kSlotCount> kAllSelected = {true, true, true, true,
                                                       true};

// The main window's state with the pet's templates sent to the five slots,
// as the slot menu sends them. Each send recalculates from the slots alone,
// so the last recalculation is the only one that shows.
// `state` starts as a fresh state would for everything the slots, the
// experiment and the pet read.
void FillSlots(AppState& state, const StoredPet& pet,
               const SettingsFlags& flags, PetPanelTexts& texts) {
  // The state may still carry the previous pet's slots, held categories and points. They are reset
  // before the first slot is filled, so that a pet's figures don't depend on which pet was made
  // before it.
  state.slot_templates = {};
  state.blended_stats = {};
  state.category_maxed = {};
  state.predicted_level = 0.0f;
  state.exp_points = 0;
  state.settings_flags = flags;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Each placement also lets held categories go, so a category can be held for the replay only
    // once this loop is through.
    PlaceInSlot(state, slot, pet.templates[AsIndex(slot)]);
  }
  texts = RecalculatePet(state, kAllSelected);
}

// "Simulate Exp. Session": the experiment cleared, the session opened with
// as many points as runs, and each run played by a click on the category's
// first empty box and "Run Experiment!".
void PlayRuns(AppState& state, const StoredPet& pet,
              StoredPetFigures& figures) {
  ReleaseCategories(state);
  const PetPanelTexts cleared = RecalculatePet(state, kAllSelected);
  // The loop at the end of this function copies just the ten stat lines of the session's view. The
  // quality line, at index kStatCount behind them, is taken from this recalculation.
  figures.stat_lines[kStatCount] = cleared.stat_lines[kStatCount];
  // Counts every stored run, also those the loop below refuses, and must be set before the session
  // loads the state.
  state.exp_points = ExpPointsForSession(static_cast<int>(pet.runs.size()));
  ExperimentSession session;
  // Keeping the view from loading matters when there are no runs or all are refused: the
  // attributes and stat lines then show the session as it opened.
  SimulatorView view = session.Load(state);
  for (int category : pet.runs) {
    // The range test comes first, so a category outside the table never reaches FirstEmptyBox. It
    // counts as refused, like one without an empty box: runs of 0, -1 and 1 with boxes free give
    // two experiments and one refusal.
    const std::optional<int> box = category >= 0 && category < kCategoryCount
                                       ? FirstEmptyBox(session, category)
                                       : std::nullopt;
    if (!box) {
      ++figures.refused_runs;
      continue;
    }
    session.ClickBox(category, *box);
    view = session.RunExperiment(state);
  }
  figures.attributes = view.attributes;
  for (int stat = 0; stat < kStatCount; ++stat) {
    figures.stat_lines[AsIndex(stat)] = view.value_lines[AsIndex(stat)];
  }
}

// Rounds and formats as SkinLevelText does above a skin's minimum, so such a level reads the same
// with or without a skin.
std::string LevelText(float level) {
  return FormatDouble(RoundToDecimals(static_cast<double>(level), 2));
}

std::string Utf8(const std::string& windows1252) {
  return NameAsUtf8(windows1252);
}

// Compares just the fields that a placement copies into a slot. Planet, origin and level are left
// out, whereas MarkOf compares whole records.
bool SameInSlot(const DnaTemplate& a, const DnaTemplate& b) {
  return a.name == b.name && a.stats == b.stats && a.quality == b.quality;
}

// The sign is written here and HundredthsText gets the magnitude: -350 becomes "-" and the text of
// 350. Zero carries no sign.
std::string SignedHundredths(std::int64_t difference) {
  if (difference > 0) return "+" + HundredthsText(difference);
  if (difference < 0) return "-" + HundredthsText(-difference);
  return "0";
}

}  // namespace

StoredPetFigures FiguresOf(const StoredPet& pet, const SettingsFlags& flags) {
  PetFigureMaker maker;
  return maker.Of(pet, flags);
}

// The maker owns one state that each call of Of overwrites, so a single maker must not serve two
// threads at once.
PetFigureMaker::PetFigureMaker() : scratch_(std::make_unique<AppState>()) {}
PetFigureMaker::~PetFigureMaker() = default;

StoredPetFigures PetFigureMaker::Of(const StoredPet& pet,
                                    const SettingsFlags& flags) {
  StoredPetFigures figures;
  PetPanelTexts texts;
  AppState* const state = scratch_.get();
  // Must come before both branches, as it clears what the last pet left. Its texts are shown
  // unchanged for a pet that holds nothing.
  FillSlots(*state, pet, flags, texts);
  if (pet.simulated) {
    PlayRuns(*state, pet, figures);
  } else {
    // "+" on each held category, as the toggles do: a toggle holds its
    // category at the blend, which no other toggle changes, so one
    // recalculation after them all shows what the last toggle's does.
    bool any_held = false;
    for (int category = 0; category < kCategoryCount; ++category) {
      // ToggleCategory flips, so this relies on FillSlots having let every category go; toggling
      // one that is still held would release it instead.
      if (!pet.held[AsIndex(category)]) continue;
      ToggleCategory(*state, category);
      any_held = true;
    }
    if (any_held) texts = RecalculatePet(*state, kAllSelected);
    figures.attributes = texts.attributes;
    figures.stat_lines = texts.stat_lines;
  }
  // Read only now, because holding a category or running an experiment changes the pet's stats
  // after the slots are filled.
  figures.pet = state->Pet().stats;
  figures.level = state->predicted_level;
  figures.level_text = LevelText(figures.level);
  // A skin changes the shown texts only, and not for a simulated pet. With a prediction of 27.95
  // and a skin minimum of 30, the texts say 30 while figures.level stays 27.95, which is also what
  // CompareFigures uses.
  if (!pet.simulated && pet.skin >= 0 && pet.skin < kSkinCount) {
    const std::string skin_level = SkinLevelText(
        state->predicted_level, kSkinTable[AsIndex(pet.skin)].min_level);
    figures.attributes[kRowLevel] = skin_level;
    figures.level_text = skin_level;
  }
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    figures.hundredths[AsIndex(figure)] =
        FigureTable()[AsIndex(figure)].hundredths(figures.pet);
  }
  return figures;
}

bool SlotsHoldAPet(const AppState& state) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string& name = state.slot_templates[AsIndex(slot)].name;
    // A record never filled has no name, an emptied one "-".
    if (name.empty() || name == kEmptySlotName) return false;
  }
  return true;
}

StoredPet PetFromSlots(const AppState& state,
                       const std::array<int, kSlotCount>& library_indices,
                       int skin) {
  StoredPet pet;
  const TemplateLibrary& library = state.library;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const DnaTemplate& in_slot = state.slot_templates[AsIndex(slot)];
    const int index = library_indices[AsIndex(slot)];
    DnaTemplate& kept = pet.templates[AsIndex(slot)];
    // Copied first, so a slot with an unknown index or a since edited library record still keeps
    // what it shows; its library index then stays unset.
    kept = in_slot;
    // Library indices start at 1 and the count itself is valid. The test guards the lookup below.
    if (index >= 1 && index <= library.TemplateCount()) {
      // The slot holds the name, stats and quality; the rest of the record
      // comes from the library while it still is the template sent.
      const DnaTemplate& record = library.At(index);
      if (SameInSlot(record, in_slot)) {
        kept = record;
        pet.library_indices[AsIndex(slot)] = index;
      }
    }
  }
  pet.held = state.category_maxed;
  // A skin equal to kSkinCount is already past the table, so it becomes -1 like every other value
  // out of range.
  pet.skin = skin >= 0 && skin < kSkinCount ? skin : -1;
  return pet;
}

StoredPet PetFromFinder(const std::vector<DnaTemplate>& templates,
                        const std::array<int, kSlotCount>& indices,
                        PetChoice pet, const std::vector<int>& plan_order) {
  StoredPet stored;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int index = indices[AsIndex(slot)];
    // A slot with an index out of range is skipped and keeps its initial template; the pet is
    // returned all the same.
    if (index < 1 || index > static_cast<int>(templates.size())) continue;
    // Indices count from 1 and the vector from 0, so index 1 reads element 0.
    stored.templates[AsIndex(slot)] = templates[AsIndex(index - 1)];
    stored.library_indices[AsIndex(slot)] = index;
  }
  // Holds and runs exclude each other: a simulated pet is replayed from its runs alone, and any
  // other choice leaves both unset.
  if (pet == PetChoice::kFullyExperimented) stored.held.fill(true);
  if (pet == PetChoice::kPlanned) {
    stored.simulated = true;
    stored.runs = plan_order;
  }
  return stored;
}

std::vector<std::string> PetPanelLines(const StoredPet& pet,
                                       const StoredPetFigures& figures,
                                       const TemplateLibrary& library) {
  std::vector<std::string> lines = {pet.name, "Stored " + pet.date};
  if (pet.simulated) {
    lines.push_back("Simulated: " + PlanOrderText(pet.runs));
  } else {
    std::string held;
    for (int c = 0; c < kCategoryCount; ++c) {
      if (!pet.held[AsIndex(c)]) continue;
      if (!held.empty()) held += ", ";
      held += kCategoryNames[AsIndex(c)];
    }
    lines.push_back(held.empty() ? "As it comes"
                                 : "Held at the blend: " + held);
    if (pet.skin >= 0 && pet.skin < kSkinCount) {
      lines.push_back("Skin: " + SkinItemText(kSkinTable[AsIndex(pet.skin)]));
    }
  }
  for (int row = 0; row < kPetRowCount; ++row) {
    std::string text = figures.attributes[AsIndex(row)];
    // A line break inside a text would split an entry that has to stay one line. The loop works on
    // a copy, so the figures keep their breaks.
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    lines.push_back(std::string(kPetRowCaptions[AsIndex(row)]) + " " + text);
  }
  // Runs one past the stats to take in the quality line, which has no entry in kStatCaptions and
  // gets its caption here.
  for (int line = 0; line <= kStatCount; ++line) {
    std::string text = figures.stat_lines[AsIndex(line)];
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    lines.push_back(std::string(line < kStatCount ? kStatCaptions[AsIndex(line)]
                                                  : "Quality:") +
                    " " + text);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    lines.push_back(SlotNodeText(pet, slot) +
                    MarkText(MarkOf(pet, slot, library)));
  }
  if (!pet.note.empty()) lines.push_back("Note: " + pet.note);
  return lines;
}

// Slots are numbered by category, so kPhysique picks that slot's template. The level is the shown
// one, which a skin may have raised.
std::string DefaultPetName(const StoredPet& pet,
                           const StoredPetFigures& figures) {
  return Utf8(pet.templates[kPhysique].name) + ", level " + figures.level_text;
}

std::string PetNodeText(const StoredPet& pet, const StoredPetFigures& figures) {
  return pet.name + " \u2014 Health " + figures.attributes[kRowHealth] +
         ", level " + figures.level_text;
}

std::string SlotNodeText(const StoredPet& pet, int slot) {
  std::string text(kCategoryNames[AsIndex(slot)]);
  text += ": " + Utf8(pet.templates[AsIndex(slot)].name);
  const int index = pet.library_indices[AsIndex(slot)];
  if (index > 0) text += " (#" + FormatInt(index) + ")";
  return text;
}

// Looks at the kept index only, so a template that has moved within the library isn't searched
// for. Whole records are compared: a different planet alone makes it changed.
TemplateMark MarkOf(const StoredPet& pet, int slot,
                    const TemplateLibrary& library) {
  const int index = pet.library_indices[AsIndex(slot)];
  if (index < 1 || index > library.TemplateCount()) {
    return TemplateMark::kMissing;
  }
  return library.At(index) == pet.templates[AsIndex(slot)]
             ? TemplateMark::kSame
             : TemplateMark::kChanged;
}

std::string MarkText(TemplateMark mark) {
  switch (mark) {
    case TemplateMark::kSame:
      return {};
    case TemplateMark::kChanged:
      return " (changed in the library)";
    case TemplateMark::kMissing:
      return " (no longer in the library)";
  }
  return {};
}

std::vector<ComparedFigure> CompareFigures(const StoredPetFigures& first,
                                           const StoredPetFigures& second) {
  std::vector<ComparedFigure> rows;
  auto add = [&rows](const char* caption, std::int64_t a, std::int64_t b) {
    // Subtracting whole hundredths keeps the difference exact: 2795 and 2810 give 15, with sign 1.
    const std::int64_t difference = b - a;
    rows.push_back({caption, HundredthsText(a), HundredthsText(b),
                    SignedHundredths(difference),
                    difference > 0 ? 1 : (difference < 0 ? -1 : 0)});
  };
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    add(FigureTable()[AsIndex(figure)].caption,
        first.hundredths[AsIndex(figure)], second.hundredths[AsIndex(figure)]);
  }
  add("Level", HundredthsOf(static_cast<double>(first.level)),
      HundredthsOf(static_cast<double>(second.level)));
  return rows;
}

}  // namespace crelix
