/*
 * Checks the figures worked out for a stored pet, the making of such a pet from the slots, the
 * texts and marks shown for it, and the comparison of two pets. The main check runs the same five
 * templates through the finder's combination code and expects equal results, so a change to the
 * arithmetic on one side alone fails here. A pet's held flags, its skin and its simulated runs
 * steer the figures, and the tests vary them on copies of one generated pet.
 */
#include "core/engine/stored_pet_figures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/combination.h"
#include "core/engine/pet_choice.h"
#include "core/engine/slot_scores.h"
#include "core/engine/slots.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::Equations;
using testing::Generator;
using testing::LibraryShape;

// Five templates of a generated library, stored as a pet from indices 1 to 5.
struct Fixture {
  // The finder's side of the comparison: it takes the templates as a list and picks them by
  // indices that count from 1, while the pet carries its own copies by slot.
  std::vector<DnaTemplate> templates;
  std::array<int, kSlotCount> indices = {1, 2, 3, 4, 5};
  StoredPet pet;

  // The seed selects the generated library, so a failure that prints its seed can be run again.
  // Slot 0 gets library index 1, in step with the indices above.
  explicit Fixture(unsigned seed) {
    Generator generator(seed);
    templates = generator.Library(LibraryShape::kRealistic, 5);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      pet.templates[AsIndex(slot)] = templates[AsIndex(slot)];
      pet.library_indices[AsIndex(slot)] = slot + 1;
    }
  }
};

// The stored pet's figures against the combination arithmetic the finder
// shows, which makes them by another road: as it comes, fully experimented,
// and planned (the simulator playing an order).
TEST(StoredPetFiguresTest, FiguresAgreeWithTheCombinationsOfTheFinder) {
  const SettingsFlags flags = Equations(true, true, true);
  // A run is the number of the category it goes to, so {4, 4, 0, 2} plays category 4 twice, then
  // 0, then 2. The empty order covers a planned pet without a single run.
  const std::vector<std::vector<int>> orders = {
      {}, {0}, {4, 4, 0, 2}, {1, 3, 3, 3, 4, 0, 0, 2, 2, 4, 1, 1}};
  int compared = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Fixture f(seed);
    StoredPet pet = f.pet;
    EXPECT_EQ(FiguresOf(pet, flags).attributes,
              CombinationPanelTexts(f.templates, f.indices,
                                    PetChoice::kAsItComes, flags)
                  .attributes)
        << seed;
    // Holding all five categories puts the whole blend into the pet, which is what the finder
    // calls fully experimented.
    pet.held.fill(true);
    const PetPanelTexts full = CombinationPanelTexts(
        f.templates, f.indices, PetChoice::kFullyExperimented, flags);
    EXPECT_EQ(FiguresOf(pet, flags).attributes, full.attributes) << seed;
    EXPECT_EQ(FiguresOf(pet, flags).stat_lines, full.stat_lines) << seed;
    pet.held.fill(false);
    pet.simulated = true;
    for (const std::vector<int>& order : orders) {
      pet.runs = order;
      const StoredPetFigures figures = FiguresOf(pet, flags);
      // The finder's play stops at a refused point, a stored pet goes on;
      // the simulator itself never stores one.
      if (figures.refused_runs > 0) continue;
      ++compared;
      EXPECT_EQ(figures.attributes,
                CombinationPanelTexts(f.templates, f.indices,
                                      PetChoice::kPlanned, flags, order)
                    .attributes)
          << seed << " runs " << order.size();
      // The pet's stats are compared too, as attributes can agree by rounding while the stats
      // under them differ.
      EXPECT_EQ(figures.pet, CombinationPet(f.templates, f.indices,
                                            PetChoice::kPlanned, order)
                                 .pet);
    }
  }
  // 20 seeds with 4 orders make 80 pairs at most. The limit lets some be skipped for refused runs,
  // but stops the test from passing with hardly anything compared.
  EXPECT_GT(compared, 65);
}

// A held category keeps its blend; the skin raises the level shown; a
// simulated pet ignores both.
TEST(StoredPetFiguresTest, HeldCategoriesAndSkinChangeTheFigures) {
  Fixture f(3);
  const SettingsFlags flags = Equations(true, false, false);
  const StoredPetFigures plain = FiguresOf(f.pet, flags);
  StoredPet held = f.pet;
  held.held[kPhysique] = true;
  const StoredPetFigures physique = FiguresOf(held, flags);
  // The finder's blend serves as the expected value, so the held stats are not checked against the
  // function under test.
  const PetValues blend =
      CombinationPet(f.templates, f.indices, PetChoice::kFullyExperimented);
  EXPECT_EQ(physique.pet[kHardiness], blend.blended[kHardiness]);
  EXPECT_EQ(physique.pet[kFortitude], blend.blended[kFortitude]);
  // Dexterity lies outside Physique and must stay as it was.
  EXPECT_EQ(physique.pet[kDexterity], plain.pet[kDexterity]);
  EXPECT_NE(physique.attributes, plain.attributes);

  StoredPet skinned = f.pet;
  skinned.skin = kSkinCount - 1;  // Kimogila, level 40
  // Without a level below 40 to start from, the skin would have nothing to raise and the checks
  // below would show nothing.
  ASSERT_LT(plain.level, 40.0f);
  const StoredPetFigures kimogila = FiguresOf(skinned, flags);
  EXPECT_EQ(kimogila.attributes[kRowLevel], "40");
  EXPECT_EQ(kimogila.level_text, "40");
  // The skin alters the level shown, while the number worked out from the stats stays available.
  EXPECT_EQ(kimogila.level, plain.level);

  // Skin and held flags stay set on purpose: the figures must equal the plain ones in spite of
  // them.
  skinned.simulated = true;
  skinned.held.fill(true);
  const StoredPetFigures simulated = FiguresOf(skinned, flags);
  EXPECT_EQ(simulated.pet, plain.pet);
  EXPECT_EQ(simulated.level_text, plain.level_text);
}

TEST(StoredPetFiguresTest, RunsAtTheCeilingAreCounted) {
  Fixture f(5);
  StoredPet pet = f.pet;
  pet.simulated = true;
  // 40 runs on one category are more than it can take: the first ones count, and those after the
  // ceiling are refused, so the count lies strictly between 0 and 40.
  pet.runs.assign(40, kPhysique);
  const StoredPetFigures figures = FiguresOf(pet, SettingsFlags{});
  EXPECT_GT(figures.refused_runs, 0);
  EXPECT_LT(figures.refused_runs, 40);
}

TEST(StoredPetFiguresTest, PetFromSlotsCopiesWholeRecordsOfTheLibrary) {
  Fixture f(9);
  AppState state;
  // Taken by value, so f.templates keeps the records as generated and can serve below as the state
  // before the edit.
  for (DnaTemplate tmpl : f.templates) {
    tmpl.level = 21;
    tmpl.planet = 7;
    tmpl.origin = 1;
    ASSERT_TRUE(state.library.Append(tmpl));
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    PlaceInSlot(state, slot, state.library.At(slot + 1));
  }
  ToggleCategory(state, kMental);
  // Prowess's template was edited after it went into its slot; Psychology's
  // index is not known.
  state.library.At(2).stats[0] = 1;
  // Slot by slot, a library record is taken whole if its index is known and it still agrees with
  // the slot. Otherwise the slot's own copy is stored with index 0, as for Prowess after the edit
  // and for Psychology, whose index is passed as 0.
  const StoredPet pet = PetFromSlots(state, {1, 2, 3, 0, 5}, 12);
  EXPECT_EQ(pet.templates[kPhysique], state.library.At(1));
  EXPECT_EQ(pet.library_indices, (std::array<int, kSlotCount>{1, 0, 3, 0, 5}));
  EXPECT_EQ(pet.templates[kProwess].stats, f.templates[1].stats);
  EXPECT_EQ(pet.templates[kProwess].level, 0);  // a slot keeps no level
  EXPECT_EQ(pet.held, (std::array<bool, kCategoryCount>{false, false, true,
                                                        false, false}));
  EXPECT_EQ(pet.skin, 12);
  // Valid skins run from 0 to kSkinCount - 1; one past the end is stored as -1, no skin.
  EXPECT_EQ(PetFromSlots(state, {1, 2, 3, 4, 5}, kSkinCount).skin, -1);
}

TEST(StoredPetFiguresTest, TreeTextsAndMarks) {
  Fixture f(11);
  f.pet.name = "Bruiser";
  // Names are kept in Windows-1252, where \xe9 is one byte; the texts below are UTF-8 and hold the
  // same letter as \xc3\xa9.
  f.pet.templates[kPhysique].name = "Thornback Grazer \xe9";
  f.pet.library_indices[kPhysique] = 12;
  const StoredPetFigures figures = FiguresOf(f.pet, SettingsFlags{});
  EXPECT_EQ(DefaultPetName(f.pet, figures),
            "Thornback Grazer \xc3\xa9, level " + figures.level_text);
  EXPECT_EQ(PetNodeText(f.pet, figures), "Bruiser \xe2\x80\x94 Health " +
                                             figures.attributes[kRowHealth] +
                                             ", level " + figures.level_text);
  EXPECT_EQ(SlotNodeText(f.pet, kPhysique),
            "Physique: Thornback Grazer \xc3\xa9 (#12)");
  f.pet.library_indices[kProwess] = 0;
  // Index 0 means no known place in the library, so the number in brackets is left out.
  EXPECT_EQ(SlotNodeText(f.pet, kProwess),
            "Prowess: " + f.pet.templates[kProwess].name);

  TemplateLibrary library;
  for (const DnaTemplate& tmpl : f.templates) library.Append(tmpl);
  f.pet.library_indices = {1, 2, 3, 4, 0};
  // Undoes the renaming above, so that the slot equals library record 1 again.
  f.pet.templates[kPhysique] = f.templates[0];
  EXPECT_EQ(MarkOf(f.pet, kPhysique, library), TemplateMark::kSame);
  // One differing field is enough, even the level, which has no part in the stats.
  library.At(1).level = 3;
  EXPECT_EQ(MarkOf(f.pet, kPhysique, library), TemplateMark::kChanged);
  EXPECT_EQ(MarkOf(f.pet, kAggressiveness, library), TemplateMark::kMissing);
  // The fifth record moves up to index 4, so Psychology's index now finds another template and
  // reads as changed.
  library.Remove(4);
  EXPECT_EQ(MarkOf(f.pet, kPsychology, library), TemplateMark::kChanged);
  // Removing index 3 twice leaves two records, so Mental's index 3 lies past the end and counts as
  // missing.
  library.Remove(3);
  library.Remove(3);
  EXPECT_EQ(MarkOf(f.pet, kMental, library), TemplateMark::kMissing);
  EXPECT_EQ(MarkText(TemplateMark::kSame), "");
  EXPECT_EQ(MarkText(TemplateMark::kChanged), " (changed in the library)");
}

TEST(StoredPetFiguresTest, ComparisonGivesSignedDifferences) {
  Fixture f(13);
  StoredPet stronger = f.pet;
  stronger.held.fill(true);
  const StoredPetFigures a = FiguresOf(f.pet, SettingsFlags{});
  const StoredPetFigures b = FiguresOf(stronger, SettingsFlags{});
  const std::vector<ComparedFigure> rows = CompareFigures(a, b);
  // The last row is the level, added after the pet's figures.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPetFigureCount) + 1);
  EXPECT_EQ(rows[0].caption, "Health");
  EXPECT_EQ(rows.back().caption, "Level");
  const std::vector<ComparedFigure> back = CompareFigures(b, a);
  // Swapping the two pets must swap the columns and turn the sign; a zero difference carries no
  // sign, hence the bare "0".
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ComparedFigure& row = rows[i];
    EXPECT_EQ(row.sign, -back[i].sign) << row.caption;
    EXPECT_EQ(row.first, back[i].second);
    const char expected_sign = row.sign > 0 ? '+' : (row.sign < 0 ? '-' : '0');
    EXPECT_EQ(row.difference[0], expected_sign) << row.caption;
    if (row.sign == 0) {
      EXPECT_EQ(row.difference, "0") << row.caption;
    }
  }
  // The fully experimented pet has more Health, by the figures' own numbers.
  EXPECT_EQ(rows[0].sign, 1);
  // The difference is taken between hundredths, not between the rounded texts, so the row agrees
  // with the figures themselves.
  EXPECT_EQ(rows[0].difference,
            "+" + HundredthsText(b.hundredths[0] - a.hundredths[0]));
  const std::vector<ComparedFigure> same = CompareFigures(a, a);
  for (const ComparedFigure& row : same) EXPECT_EQ(row.difference, "0");
}

}  // namespace
}  // namespace crelix
