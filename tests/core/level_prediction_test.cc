/*
 * Pins down PredictLevel through its three outputs: the formatted text, the rounded level and the
 * caller's predicted float. A table of worked cases varies stats, variant and enabled equations,
 * and two further tests cover no equation enabled and stats at the ends of the 16-bit range.
 */
#include "core/engine/level_prediction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::AllStats;
using testing::Equations;
using testing::SampleStats;

struct LevelCase {
  const char* what;
  Stats stats;
  LevelVariant variant;
  SettingsFlags flags;
  // One two-decimal number for each enabled equation, joined by " / " in the order Old, New1,
  // New2.
  std::string text;
  // Nearest whole number to the last value in text, not the first: "50.53 / 47.78" gives 48, not
  // 51.
  float rounded;
  float predicted;
};

// Raising one stat from 500 to 650 makes the variants differ under Old, 50.46 for a template
// against 50.12 for a pet, while New1 and New2 give both the same.
Stats TieStats() {
  Stats stats = AllStats(500);
  stats[kFortitude] = 650;
  return stats;
}

TEST(PredictLevel, WorkedExamples) {
  const LevelCase cases[] = {

      LevelCase{"all zero", AllStats(0), LevelVariant::kTemplate,
                Equations(true, true, true), "3.28 / -0.39 / 3.41", 3.0f,
                3.41f},
      LevelCase{"all zero New1 alone", AllStats(0), LevelVariant::kTemplate,
                Equations(false, true, false), "-0.39", 0.0f, -0.39f},
      LevelCase{"tie goes to even for a template", TieStats(),
                LevelVariant::kTemplate, Equations(true, false, false), "50.46",
                50.0f, 50.46f},
      LevelCase{"the pet lands below the tie", TieStats(), LevelVariant::kPet,
                Equations(true, false, false), "50.12", 50.0f, 50.12f},
      LevelCase{"New1 and New2 agree in both variants (template)", TieStats(),
                LevelVariant::kTemplate, Equations(false, true, true),
                "50.53 / 47.78", 48.0f, 47.78f},
      LevelCase{"New1 and New2 agree in both variants (pet)", TieStats(),
                LevelVariant::kPet, Equations(false, true, true),
                "50.53 / 47.78", 48.0f, 47.78f},
      LevelCase{"sample template", SampleStats(), LevelVariant::kTemplate,
                Equations(true, true, true), "58.03 / 57.61 / 55.16", 55.0f,
                55.16f},
      LevelCase{"sample pet", SampleStats(), LevelVariant::kPet,
                Equations(true, true, true), "58.03 / 57.61 / 55.16", 55.0f,
                55.16f},
      LevelCase{"sample Old alone", SampleStats(), LevelVariant::kTemplate,
                Equations(true, false, false), "58.03", 58.0f, 58.03f},
      // 700 everywhere sums to 35000, beyond 16 bits: carried wide, not
      // wrapped to a negative level.
      LevelCase{"strong template", AllStats(700), LevelVariant::kTemplate,
                Equations(true, false, false), "85.88", 86.0f, 85.88f},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -99, so a call that fails to write its output cannot pass.
    float predicted = -99.0f;
    const LevelResult result =
        PredictLevel(c.stats, c.variant, c.flags, predicted);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.rounded, c.rounded);
    // Exact float equality: the output must already be cut to two decimals, as 3.41f is, because a
    // value with further digits would not match.
    EXPECT_EQ(predicted, c.predicted);
  }
}

TEST(PredictLevel, NoEquationLeavesPredictedLevelAlone) {
  float predicted = 12.5f;
  const LevelResult result =
      PredictLevel(SampleStats(), LevelVariant::kPet,
                   Equations(false, false, false), predicted);
  // With nothing enabled the text is empty and the level zero, but the 12.5 must survive, so a
  // reset to zero would show.
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.rounded, 0.0f);
  EXPECT_EQ(predicted, 12.5f);
}

TEST(PredictLevel, ExtremeStatsStayFinite) {
  for (std::int16_t value : {std::int16_t{32767}, std::int16_t{-32768}}) {
    float predicted = 0.0f;
    const LevelResult result =
        PredictLevel(AllStats(value), LevelVariant::kTemplate,
                     Equations(true, true, true), predicted);
    // Printed NaN or infinity contains one of these letters, while ordinary output has only
    // digits, signs, dots and separators. The search covers all three equations, whereas predicted
    // carries just the last.
    EXPECT_EQ(result.text.find_first_of("aAfFnN"), std::string::npos)
        << result.text;
    EXPECT_TRUE(std::isfinite(predicted));
  }
}

}  // namespace
}  // namespace crelix
