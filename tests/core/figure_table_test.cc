/*
 * Holds the table of pet figures against a hand-written copy and against the arithmetic it
 * describes. The first test compares labels, categories and the percent mark row by row. The
 * second draws pet records from a fixed seed and sets the result of FigureHundredths beside the
 * linear model in the same table row, an offset plus one slope per stat. The gap allowed is the
 * reach of that row's rounding plus the slack the search uses, so the table, the calculation and
 * the search bounds are tied together.
 */
#include "core/engine/figure_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/engine/objective.h"
#include "core/engine/pet_values.h"
#include "core/engine/search/margins.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

// What the panels, the weights and the planner know each figure by.
TEST(FigureTable, CaptionsNamesCategoriesAndPercentages) {
  const struct {
    PetFigure figure;
    const char* caption;
    const char* name;
    int first_category;
    int second_category;
    bool percent;
  } cases[] = {
      {PetFigure::kHealth, "Health", "health", kPhysique, kProwess, false},
      {PetFigure::kRegen, "Regen", "regen", kProwess, kPsychology, false},
      {PetFigure::kArmor, "Armor", "armor", kPhysique, -1, false},
      {PetFigure::kToHit, "To hit", "to-hit", kMental, -1, false},
      {PetFigure::kDefense, "Defense", "defense", kProwess, kMental, false},
      {PetFigure::kStateResist, "State Resist", "state-resist", kPhysique,
       kMental, true},
      {PetFigure::kCriticalHit, "Critical hit", "critical-hit", kAggressiveness,
       -1, true},
      {PetFigure::kCriticalSave, "Critical save", "critical-save", kPsychology,
       -1, true},
      {PetFigure::kAggroBonus, "Aggro bonus", "aggro-bonus", kPsychology, -1,
       true},
      {PetFigure::kDamageLow, "Damage (low)", "damage-low", kAggressiveness, -1,
       false},
      {PetFigure::kDamageHigh, "Damage (high)", "damage-high", kAggressiveness,
       -1, false},
      {PetFigure::kHardiness, "Hardiness", "hardiness", kPhysique, -1, false},
      {PetFigure::kFortitude, "Fortitude", "fortitude", kPhysique, -1, false},
      {PetFigure::kDexterity, "Dexterity", "dexterity", kProwess, -1, false},
      {PetFigure::kEndurance, "Endurance", "endurance", kProwess, -1, false},
      {PetFigure::kIntellect, "Intellect", "intellect", kMental, -1, false},
      {PetFigure::kCleverness, "Cleverness", "cleverness", kMental, -1, false},
      {PetFigure::kDependability, "Dependability", "dependability", kPsychology,
       -1, false},
      {PetFigure::kCourage, "Courage", "courage", kPsychology, -1, false},
      {PetFigure::kFierceness, "Fierceness", "fierceness", kAggressiveness, -1,
       false},
      {PetFigure::kPower, "Power", "power", kAggressiveness, -1, false},
  };
  // Stops before the loop if a figure has been added to the enum without a row here.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kPetFigureCount));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    // Row i must hold the figure of value i. Together with the size check this proves that no
    // figure is left out or listed twice.
    ASSERT_EQ(static_cast<std::size_t>(c.figure), i);
    const FigureEntry& entry = FigureOf(c.figure);
    EXPECT_STREQ(entry.caption, c.caption);
    EXPECT_STREQ(PetFigureCaption(c.figure), c.caption);
    EXPECT_EQ(entry.name, c.name);
    // The way back from name to figure also proves that names are unique: with a shared name, one
    // of the two figures would get the other back.
    EXPECT_EQ(PetFigureByName(c.name), c.figure);
    EXPECT_EQ(entry.categories[0], c.first_category);
    // -1 means that the figure has no second category.
    EXPECT_EQ(entry.categories[1], c.second_category);
    EXPECT_EQ(IsPercentFigure(c.figure), c.percent);
  }
  // The count is one past the last figure, and a value there must give an empty caption.
  EXPECT_STREQ(PetFigureCaption(static_cast<PetFigure>(kPetFigureCount)), "");
}

// The search bounds every figure by its model: on any pet record the shown
// figure lies on the model's line, moved by no more than its rounding
// reaches. A coefficient typed wrong, a rounding given the wrong reach or a
// stat left out fails here, long before a search ranks a pet wrongly.
TEST(FigureTable, EveryFigureLiesOnItsModelWithinItsRounding) {
  std::mt19937 rng(31);
  constexpr std::int16_t kEdges[] = {-32768, -9999, -76, -75,  0,    1,
                                     112,    113,   850, 1000, 32767};
  // The search widens every line by this much for the double arithmetic.
  constexpr double kSlack = search::kFigureFormSlack;
  for (int round = 0; round < 20000; ++round) {
    Stats pet{};
    for (auto& stat : pet) {
      // About one stat in four is an edge value, which an even draw over 65536 values would seldom
      // hit. The subtraction is unsigned and may wrap: a remainder of 0 becomes a huge number,
      // which the cast to 16 bits turns into -32768.
      stat = rng() % 4 == 0 ? kEdges[rng() % std::size(kEdges)]
                            : static_cast<std::int16_t>(rng() % 65536 - 32768);
    }
    // The random draws are made for this round too, so the later records don't depend on the
    // sample.
    if (round == 0) pet = testing::SampleStats();
    for (int f = 0; f < kPetFigureCount; ++f) {
      const auto figure = static_cast<PetFigure>(f);
      const FigureModel& model = FigureOf(figure).model;
      double line = model.offset;
      for (std::size_t s = 0; s < kStatCount; ++s) {
        line += model.slope[s] * pet[s];
      }
      const auto shown = static_cast<double>(FigureHundredths(figure, pet));
      const RoundingReach reach = ReachOf(model.rounding);
      ASSERT_GE(shown, line + reach.low - kSlack)
          << PetFigureName(figure) << " round " << round;
      ASSERT_LE(shown, line + reach.high + kSlack)
          << PetFigureName(figure) << " round " << round;
    }
  }
}

}  // namespace
}  // namespace crelix
