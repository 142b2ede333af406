/*
 * Checks how templates go into and out of the slots and how categories are held and let go, all
 * through one AppState. Placing or clearing a slot releases the held categories, since their
 * values came from the former slots; toggling a category copies its part of the blend into the
 * pet. No recalculation runs here, so the checks see just what the calls themselves wrote.
 */
#include "core/engine/slots.h"

#include <gtest/gtest.h>

#include "core/engine/window_texts.h"

namespace crelix {
namespace {

// Gives neighbouring stats different values, from 400 up in steps of 10 for first = 400, so that a
// copy which mixes up stats is noticed. Level and planet are not zero, so a slot that shows 0
// there proves they were left out.
DnaTemplate Template(const std::string& name, std::int16_t first,
                     float quality) {
  DnaTemplate t;
  t.name = name;
  for (int s = 0; s < kStatCount; ++s) {
    t.stats[static_cast<std::size_t>(s)] =
        static_cast<std::int16_t>(first + 10 * s);
  }
  t.level = 33;
  t.planet = 4;
  t.quality = quality;
  return t;
}

TEST(Slots, PlacingCopiesNameStatsAndQualityAndLetsHeldCategoriesGo) {
  AppState state;
  // Some categories held and some free, so that a toggle in place of a release would show.
  state.category_maxed = {true, false, true, true, false};
  const DnaTemplate kaadu = Template("Kaadu", 400, 3.0f);
  const SlotContents shown = PlaceInSlot(state, 2, kaadu);
  const DnaTemplate& slot = state.slot_templates[2];
  EXPECT_EQ(slot.name, "Kaadu");
  EXPECT_EQ(slot.stats, kaadu.stats);
  EXPECT_EQ(slot.quality, 3.0f);
  // Level and planet belong to the library, not to a slot.
  EXPECT_EQ(slot.level, 0);
  EXPECT_EQ(slot.planet, 0);
  EXPECT_EQ(state.category_maxed, (std::array<bool, kCategoryCount>{}));
  EXPECT_EQ(shown.box_lines, SlotBoxLines(slot));
  EXPECT_EQ(shown.contributions, ContributionNumbers(slot, 2));

  // A slot outside 0 to 4 changes nothing.
  const AppState before = state;
  // The state has a record at index 5, past the last slot, so without the range check this call
  // would overwrite it.
  EXPECT_EQ(PlaceInSlot(state, 5, kaadu).box_lines[0], "");
  EXPECT_EQ(state.slot_templates[5].name, before.slot_templates[5].name);
}

TEST(Slots, ClearingEmptiesTheSlotAndThePetAndTheEmptySlotRuleFollows) {
  AppState state;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    PlaceInSlot(state, slot, Template("T" + std::to_string(slot), 100, 2.0f));
  }
  // Values other than the empty ones, so that the clearing of slot 3 is seen to reach the pet too.
  state.Pet() = Template("pet", 700, 4.0f);
  EXPECT_EQ(FirstEmptySlot(state), -1);
  state.category_maxed[1] = true;

  ClearSlot(state, 3);
  for (const DnaTemplate* record : {&state.slot_templates[3], &state.Pet()}) {
    EXPECT_EQ(record->name, kEmptySlotName);
    EXPECT_EQ(record->stats, Stats{});
    EXPECT_EQ(record->quality, 0.0f);
  }
  EXPECT_FALSE(state.category_maxed[1]);
  EXPECT_EQ(state.slot_templates[2].name, "T2");
  EXPECT_EQ(FirstEmptySlot(state), 3);

  // Clearing all marks every slot empty and keeps the values otherwise.
  ClearAllSlots(state);
  EXPECT_EQ(FirstEmptySlot(state), 0);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(state.slot_templates[static_cast<std::size_t>(slot)].name,
              kEmptySlotName);
  }
  // A slot that counts as empty may still hold stats, so emptiness must be judged by the name and
  // not by zeros.
  EXPECT_EQ(state.slot_templates[2].stats[0], 100);
}

TEST(Slots, ATogglePutsTheBlendIntoThePetAndBack) {
  AppState state;
  // The pet's 5s and the blend's 500 + s tell which stats a toggle copied: Psychology takes 506
  // and 507, while Fierceness keeps its 5.
  state.Pet().stats.fill(5);
  for (int s = 0; s < kStatCount; ++s) {
    state.blended_stats[static_cast<std::size_t>(s)] =
        static_cast<std::int16_t>(500 + s);
  }
  // The result is the new held state; a category out of range gives false and changes nothing.
  EXPECT_TRUE(ToggleCategory(state, kPsychology));
  EXPECT_TRUE(state.category_maxed[kPsychology]);
  EXPECT_EQ(state.Pet().stats[kDependability], 506);
  EXPECT_EQ(state.Pet().stats[kCourage], 507);
  EXPECT_EQ(state.Pet().stats[kFierceness], 5);
  // Let go, the pet keeps its values until the next recalculation.
  EXPECT_FALSE(ToggleCategory(state, kPsychology));
  EXPECT_FALSE(state.category_maxed[kPsychology]);
  EXPECT_EQ(state.Pet().stats[kDependability], 506);
  EXPECT_FALSE(ToggleCategory(state, kCategoryCount));
  EXPECT_EQ(state.category_maxed, (std::array<bool, kCategoryCount>{}));

  ToggleCategory(state, kPhysique);
  ToggleCategory(state, kAggressiveness);
  ReleaseCategories(state);
  EXPECT_EQ(state.category_maxed, (std::array<bool, kCategoryCount>{}));
}

TEST(Slots, ASingleTemplateSimulationHasCeilingsOfAThousand) {
  AppState state;
  state.library.Append(Template("Alone", 250, 1.0f));
  // Library indices count from 1, and the simulation is told of its template through this
  // selection.
  state.library.Select(1, 1);
  PrepareSingleTemplateSimulation(state);
  Stats thousands;
  thousands.fill(1000);
  EXPECT_EQ(state.blended_stats, thousands);
  EXPECT_EQ(state.Pet().stats, state.library.At(1).stats);
}

}  // namespace
}  // namespace crelix
