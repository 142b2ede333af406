/*
 * Follows an objective from typed weights to the score text. Weights are whole millionths and
 * figures whole hundredths, so a score is a sum of integer products in units of 0.00000001 and
 * carries no binary rounding error.
 */
#include "core/engine/objective.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_fixtures.h"

namespace crelix {
namespace {

// Unlike ReadNumber, this parser refuses whatever it cannot take whole: blanks, exponents, a
// seventh decimal that is not zero, or a size above 1000. No value means an error, while "0" is a
// valid weight.
TEST(ParseWeight, DecimalsAsTyped) {
  const struct {
    const char* text;
    std::optional<std::int64_t> millionths;
  } cases[] = {
      {"0.35", 350000},
      {"-2", -2000000},
      {"+1.5", 1500000},
      {".5", 500000},
      {"3.", 3000000},
      {"0", 0},
      {"1000", 1000000000},
      {"-1000", -1000000000},
      {"0.000001", 1},
      {"0.1000000", 100000},  // zeros beyond six places change nothing
      {"0.1234567", std::nullopt},
      {"1000.000001", std::nullopt},
      {"1001", std::nullopt},
      {"1e-2", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWeight(c.text), c.millionths) << c.text;
  }
}

TEST(ParseWeights, NamesAndErrors) {
  std::string error;
  const auto objective =
      ParseWeights("health=1,armor=-0.5,critical-hit=0.25", error);
  ASSERT_TRUE(objective.has_value()) << error;
  EXPECT_EQ(objective->Weight(PetFigure::kHealth), kWeightScale);
  EXPECT_EQ(objective->Weight(PetFigure::kArmor), -kWeightScale / 2);
  EXPECT_EQ(objective->Weight(PetFigure::kCriticalHit), kWeightScale / 4);
  // A figure that the text does not name keeps weight 0.
  EXPECT_EQ(objective->Weight(PetFigure::kPower), 0);

  // In order: a repeated name, an unknown name, a missing value, a value that is no number, a
  // trailing comma and an empty name.
  for (const char* bad : {"health=1,health=2", "speed=1", "health",
                          "health=abc", "health=1,", "=1"}) {
    // Cleared so that a message left by the previous text cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParseWeights(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  for (int f = 0; f < kPetFigureCount; ++f) {
    const auto figure = static_cast<PetFigure>(f);
    EXPECT_EQ(PetFigureByName(PetFigureName(figure)), figure);
  }
}

TEST(ObjectiveScore, SumsTheShownFiguresExactly) {
  // The sample record shows Health 4574, Armor 2622 and State Resist 30.62%:
  // 0.35 * 4574 - 2 * 2622 + 1.5 * 30.62 = 1600.9 - 5244 + 45.93.
  Objective objective;
  objective.SetWeight(PetFigure::kHealth, 350000);
  objective.SetWeight(PetFigure::kArmor, -2 * kWeightScale);
  objective.SetWeight(PetFigure::kStateResist, 1500000);
  EXPECT_EQ(ScoreText(ObjectiveScore(objective, testing::SampleStats())),
            "-3597.17");

  // Ten times 0.1 of a figure is exactly the figure, as the decimals say.
  Objective tenths;
  tenths.SetWeight(PetFigure::kCriticalSave, 100000);
  const Stats pet = testing::SampleStats();  // Critical save 5.46%
  // Critical save is 546 hundredths, so one turn adds 100000 * 546 = 54600000 and ten give
  // 546000000, the same as weight 1 (1000000 * 546). Sums of a floating-point 0.1 could miss this
  // equality.
  std::int64_t sum = 0;
  for (int i = 0; i < 10; ++i) sum += ObjectiveScore(tenths, pet);
  EXPECT_EQ(sum,
            ObjectiveScore(Objective::Single(PetFigure::kCriticalSave), pet));
  EXPECT_EQ(ScoreText(sum), "5.46");
}

// One unit of score is a hundredth of a figure times a millionth of weight. So 3062 hundredths at
// weight 1 read 30.62, and zeros at the end are dropped.
TEST(ScoreText, ShortestDecimal) {
  EXPECT_EQ(ScoreText(0), "0");
  EXPECT_EQ(ScoreText(4574 * kScoreScale), "4574");
  EXPECT_EQ(ScoreText(3062 * kWeightScale), "30.62");
  EXPECT_EQ(ScoreText(-kScoreScale / 2), "-0.5");
  EXPECT_EQ(ScoreText(1), "0.00000001");
}

}  // namespace
}  // namespace crelix
