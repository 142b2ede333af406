/*
 * Checks the texts that PredictPet makes from one record of stats, one text per panel row. Most
 * tests pass the stats directly through a small helper; the last one goes through the application
 * state, where the call also picks the record and stores the predicted level. The level equations
 * switched on in the flags decide both the level row and the bracket in the armor row.
 */
#include "core/engine/pet_prediction.h"

#include <gtest/gtest.h>

#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::AllStats;
using testing::Equations;
using testing::SampleStats;

// Drops the level that PredictPet hands back beside the texts; the test on AppState checks that
// value.
PetTexts Predict(const Stats& stats, bool from_pet,
                 const SettingsFlags& flags) {
  float predicted = 0.0f;
  return PredictPet(stats, from_pet, flags, predicted);
}

// Zero stats do not give zero texts, because the formulas have constant parts: health starts at 50
// and the low damage is negative.
TEST(PredictPet, AllZeroRecord) {
  const PetTexts texts =
      Predict(AllStats(0), false, Equations(true, true, true));
  const PetTexts expected = {"50",
                             "0",
                             "0 [0]",
                             "5",
                             "4",
                             "0%",
                             "0%",
                             "0%",
                             "0%",
                             "-14 - 60",
                             "3.28 / -0.39 / 3.41"};
  EXPECT_EQ(texts, expected);
}

TEST(PredictPet, SampleRecordAsTemplateAndAsPet) {
  const PetTexts as_template =
      Predict(SampleStats(), false, Equations(true, true, true));
  const PetTexts expected = {"4574",
                             "60",
                             "2622 [3393]",
                             "110",
                             "73",
                             "30.62%",
                             "2.19%",
                             "5.46%",
                             "9.75%",
                             "101 - 401",
                             "58.03 / 57.61 / 55.16"};
  EXPECT_EQ(as_template, expected);

  PetTexts expected_pet = expected;
  // Regen is the one row that differs when the same stats are read as a pet.
  expected_pet[kRowRegen] = "60 (598)";
  EXPECT_EQ(Predict(SampleStats(), true, Equations(true, true, true)),
            expected_pet);
}

// With all three equations on, the last level 55.16 rounds to 55 and the bracket is 3393. Without
// the third, 58.03 and 57.61 both round to 58, hence 3654 in three cases. With no equation on, the
// bracket is 0 and the level row is empty.
TEST(PredictPet, ArmorBracketFollowsTheLastEnabledLevel) {
  struct Case {
    SettingsFlags flags;
    std::string armor;
    std::string level;
  };
  const Case cases[] = {
      {Equations(true, false, false), "2622 [3654]", "58.03"},
      {Equations(false, true, false), "2622 [3654]", "57.61"},
      {Equations(true, true, false), "2622 [3654]", "58.03 / 57.61"},
      {Equations(false, false, false), "2622 [0]", ""},
  };
  for (const auto& c : cases) {
    const PetTexts texts = Predict(SampleStats(), false, c.flags);
    EXPECT_EQ(texts[kRowArmor], c.armor) << c.level;
    EXPECT_EQ(texts[kRowLevel], c.level);
  }
}

// The figures fit 87 for each level above 16: 39 * 87 = 3393 for level 55 and 1 * 87 for level 17.
// At 16 and below the result stays 0 instead of turning negative.
TEST(PredictPet, LevelArmorFigure) {
  const std::pair<float, std::string> cases[] = {
      {55.0f, "3393"}, {16.0f, "0"}, {3.0f, "0"}, {-1.0f, "0"}, {17.0f, "87"}};
  for (const auto& [level, text] : cases) {
    EXPECT_EQ(LevelArmorText(level), text) << level;
  }
}

TEST(PredictPet, OffsetsDecideTies) {
  Stats stats = AllStats(0);
  stats[kCourage] = 1;  // 0.025 exactly without the offset
  EXPECT_EQ(Predict(stats, false, {})[kRowAggroBonus], "0.03%");
}

// The product needs a wider type than the stat: cut to 16 bits, 180000 would wrap to -16608. The
// bracket is 0 because the empty flags switch on no equation.
TEST(PredictPet, WideArmorForHugeFortitude) {
  Stats stats = AllStats(0);
  stats[kFortitude] = 30000;  // six times it does not fit 16 bits
  EXPECT_EQ(Predict(stats, false, {})[kRowArmor], "180000 [0]");
}

TEST(PredictPet, ReadsOnlyTheChosenRecord) {
  AppState state;
  DnaTemplate sample;
  sample.stats = SampleStats();
  state.library.Append(sample);
  state.library.Select(1, 1);
  state.Pet().stats = AllStats(0);
  state.settings_flags = Equations(true, true, true);

  // Each call overwrites predicted_level with the level of the last equation switched on, so it
  // must be checked before the next call. The two records differ widely, so reading the wrong one
  // would show.
  EXPECT_EQ(PredictPet(state, true)[kRowHealth], "50");
  EXPECT_EQ(state.predicted_level, 3.41f);
  EXPECT_EQ(PredictPet(state, false)[kRowHealth], "4574");
  EXPECT_EQ(state.predicted_level, 55.16f);
}

}  // namespace
}  // namespace crelix
