/*
 * Checks the preview of a template that exists only as typed text: stat boxes and equation
 * switches go in, rows of display text come out. Two tests compare whole rows with fixed text, so
 * a change of format fails as surely as a change of value. Others compare two inputs that must
 * read alike, and the last skips the text and calls the level index with numbers.
 */
#include "core/engine/preview.h"

#include <gtest/gtest.h>

#include "core/engine/pet_values.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::Equations;

using Boxes = std::array<std::string, kStatCount>;

PetTexts Preview(const Boxes& boxes, const SettingsFlags& flags) {
  float predicted = 0.0f;
  return PreviewTemplate(boxes, flags, predicted);
}

TEST(PreviewTemplate, EmptyBoxes) {
  const PetTexts texts = Preview(Boxes{}, Equations(true, true, true));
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
                             "3.28\n-0.39\n3.41"};
  EXPECT_EQ(texts, expected);
}

TEST(PreviewTemplate, SampleRecordTypedIn) {
  const Boxes boxes = {"612", "437", "358", "701", "245",
                       "519", "683", "390", "274", "566"};
  float predicted = 0.0f;
  const PetTexts texts =
      PreviewTemplate(boxes, Equations(true, true, true), predicted);
  const PetTexts expected = {"4574",
                             "60",
                             "2622 [3567]",
                             "110",
                             "73",
                             "30.62%",
                             "2.19%",
                             "5.46%",
                             "9.75%",
                             "101 - 401",
                             "58.13\n57.52\n57.13"};
  EXPECT_EQ(texts, expected);
  // With all three equations on, the predicted value matches the last line of the level row, not
  // the first.
  EXPECT_EQ(predicted, 57.13f);
  // The second switch alone leaves just the middle of the three lines.
  EXPECT_EQ(Preview(boxes, Equations(false, true, false))[kRowLevel], "57.52");
}

TEST(PreviewTemplate, BoxReading) {
  Boxes boxes{};
  boxes[kFortitude] = "10.9";
  // Fortitude alone lifts this row from "0 [0]" for empty boxes, so a typed fraction does not void
  // the box.
  EXPECT_EQ(Preview(boxes, Equations(true, true, true))[kRowArmor], "65 [0]");

  // Text after leading digits is ignored, and a box without a number reads like an empty one.
  Boxes letters{};
  letters[kHardiness] = "12abc";
  letters[kDexterity] = "xyz";
  Boxes plain{};
  plain[kHardiness] = "12";
  EXPECT_EQ(Preview(letters, {}), Preview(plain, {}));
}

TEST(PreviewTemplate, ValuesBeyondTheStatRangeAreHeldAtItsEnds) {
  const SettingsFlags all = Equations(true, true, true);
  Boxes huge;
  // Too large even for a double, so this covers a reading that overflows, not just a number past
  // 32767.
  huge.fill("1E999");
  Boxes top;
  top.fill("32767");
  EXPECT_EQ(Preview(huge, all), Preview(top, all));

  Boxes tiny;
  tiny.fill("-99999999");
  Boxes bottom;
  bottom.fill("-32768");
  const PetTexts texts = Preview(tiny, all);
  EXPECT_EQ(texts, Preview(bottom, all));
  for (const auto& text : texts) {
    // These letters would show up if a nan or inf reached a row.
    EXPECT_EQ(text.find_first_of("aAfFnN"), std::string::npos) << text;
  }
}

// The preview's index is the unrounded sum with Power at 30, and New2 takes
// New1's sum (Intellect twice), unlike a template's or a pet's index.
TEST(PreviewLevelIndex, IsTheUnroundedSumWithNew2OnNew1s) {
  std::array<double, kStatCount> v{};
  v[kHardiness] = 100.5;
  v[kIntellect] = 10.25;
  v[kPower] = 3;
  // Hardiness gives 904.5, Intellect 10.25 or 20.5, Power 90: sums of 1004.75 and 1015, indices of
  // 10.0475 and 10.15.
  const double old_sum = 100.5 * 9 + 10.25 + 3 * 30.0;
  const double new_sum = 100.5 * 9 + 10.25 * 2 + 3 * 30.0;
  EXPECT_EQ(PreviewLevelIndex(v, LevelEquation::kOld), old_sum / 100);
  EXPECT_EQ(PreviewLevelIndex(v, LevelEquation::kNew1), new_sum / 100);
  EXPECT_EQ(PreviewLevelIndex(v, LevelEquation::kNew2), new_sum / 100);
  // A fraction that a rounded index would lose.
  EXPECT_EQ(old_sum / 100, 10.0475);
}

}  // namespace
}  // namespace crelix
