/*
 * Pins the arithmetic that turns the five slot templates into a pet's stats and the panel's texts.
 * The fixture holds one state that a recalculation both reads and writes: a test fills the slots,
 * recalculates, then checks the returned texts and often what was left in the state. The stat
 * lines put the pet's value first and the blend it came from in brackets, except where Power hits
 * its floor.
 */
#include "core/engine/slot_scores.h"

#include <gtest/gtest.h>

#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::AllStats;

// The rows fit blended * blended / 1000 + 0.15 * blended with the fraction dropped: 500 gives 250
// + 75 = 325, and 150 gives 22.5 + 22.5 = 45. At 850 the start value equals the blend, and above
// that it is the larger of the two. The square makes -1000 come out positive: 1000 - 150 = 850.
TEST(StartValue, Table) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {
      {0, 0},
      {100, 25},
      {500, 325},
      {600, 450},
      {800, 760},
      {850, 850},
      {900, 945},
      {1000, 1150},
      {150, 45},
      {-1000, 850},
      // From 5650 up the start value no longer fits 16 bits: it saturates.
      {5649, 32758},
      {5650, 32767},
      {32767, 32767}};
  for (const auto& [blended, start] : cases) {
    EXPECT_EQ(StartValue(blended), start) << blended;
  }
}

class RecalculatePetTest : public ::testing::Test {
 protected:
  void FillSlots(const Stats& stats, float quality) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      auto& t = state_.slot_templates[static_cast<std::size_t>(slot)];
      t.name = "slot";
      t.stats = stats;
      t.quality = quality;
    }
  }
  PetPanelTexts Recalculate() { return RecalculatePet(state_, all_selected_); }

  AppState state_;
  std::array<bool, kSlotCount> all_selected_ = {true, true, true, true, true};
};

TEST_F(RecalculatePetTest, FiveEqualTemplates) {
  FillSlots(AllStats(500), 2.0f);
  const PetPanelTexts texts = Recalculate();
  for (const auto& percentage : texts.percentages) {
    // Tenths of the start value and of the blend, fractions dropped: 325 gives 32 and 500 gives
    // 50.
    EXPECT_EQ(percentage, "32/50%");
  }
  for (int stat = 0; stat < kStatCount; ++stat) {
    EXPECT_EQ(texts.stat_lines[static_cast<std::size_t>(stat)], "325 [500]");
  }
  EXPECT_EQ(texts.stat_lines[kStatCount], "Average");
  EXPECT_EQ(state_.blended_stats, AllStats(500));
  EXPECT_EQ(state_.Pet().stats, AllStats(325));
  EXPECT_TRUE(texts.experiment_controls_enabled);
  EXPECT_EQ(texts.attributes[kRowHealth], "2630");  // 2630.5, a tie to even
}

TEST_F(RecalculatePetTest, MaxedCategoryKeepsItsBlend) {
  FillSlots(AllStats(500), 2.0f);
  // Needed before the hold: it leaves 500 in blended_stats, which the held category goes on
  // showing in brackets after slot 0 changes to 900.
  Recalculate();
  state_.category_maxed[kPhysique] = true;
  state_.Pet().stats[kHardiness] = 500;
  state_.Pet().stats[kFortitude] = 500;
  // A later change of a slot does not reach a held category.
  state_.slot_templates[0].stats[kHardiness] = 900;
  const PetPanelTexts texts = Recalculate();
  EXPECT_EQ(texts.percentages[kPhysique], "50/50%");
  EXPECT_EQ(texts.stat_lines[kHardiness], "500 [500]");
  EXPECT_EQ(texts.stat_lines[kFortitude], "500 [500]");
  EXPECT_EQ(texts.percentages[kProwess], "32/50%");
}

TEST_F(RecalculatePetTest, PowerFloor) {
  FillSlots(AllStats(150), 0.0f);
  const PetPanelTexts texts = Recalculate();
  // A blend of 150 starts at 45, which is raised to 113; the note then takes the place of the
  // bracketed blend.
  EXPECT_EQ(texts.stat_lines[kPower], "113\n [Min val]");
  EXPECT_EQ(state_.Pet().stats[kPower], 113);
  EXPECT_EQ(texts.stat_lines[kFierceness], "45 [150]");
  // The percentage still saw the Power of 45.
  EXPECT_EQ(texts.percentages[kAggressiveness], "4/15%");
  EXPECT_EQ(texts.attributes[kRowDamage], "9 - 128");
}

TEST_F(RecalculatePetTest, PetQuality) {
  struct Case {
    std::array<float, kSlotCount> qualities;
    std::string line;
  };
  // One 6 does not settle the line by itself: beside four fives it reads Unknown, beside four
  // zeros Average.
  const Case cases[] = {
      {{5, 5, 5, 5, 6}, "Unknown"},
      {{5, 5, 5, 6, 6}, "CL prediction won't be correct"},
      {{0, 0, 0, 0, 6}, "Average"},
      {{2, 2, 2, 2, 2}, "Average"},
      {{0, 0, 0, 0, 0}, "Poor"},
  };
  for (const auto& c : cases) {
    FillSlots(AllStats(500), 0.0f);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      state_.slot_templates[static_cast<std::size_t>(slot)].quality =
          c.qualities[static_cast<std::size_t>(slot)];
    }
    EXPECT_EQ(Recalculate().stat_lines[kStatCount], c.line) << c.line;
  }
}

TEST_F(RecalculatePetTest, ControlsNeedFiveSelectedSlotBoxes) {
  FillSlots(AllStats(500), 2.0f);
  const std::array<bool, kSlotCount> four = {true, true, false, true, true};
  // All five slots stay filled, so the cleared flag comes from the third box alone.
  const PetPanelTexts texts = RecalculatePet(state_, four);
  EXPECT_FALSE(texts.experiment_controls_enabled);
  EXPECT_EQ(texts.percentages[kMental], "32/50%");  // still computed
}

TEST_F(RecalculatePetTest, StrongStatsSaturateInsteadOfWrapping) {
  FillSlots(AllStats(32767), 0.0f);
  const PetPanelTexts texts = Recalculate();
  EXPECT_EQ(state_.blended_stats, AllStats(32767));
  EXPECT_EQ(state_.Pet().stats, AllStats(32767));
  EXPECT_EQ(texts.percentages[kPhysique], "3276/3276%");
  EXPECT_EQ(texts.stat_lines[kPower], "32767 [32767]");
}

TEST_F(RecalculatePetTest, SlotWeightsRowsAddUpToOne) {
  // A blend of equal templates is the template itself in every category.
  FillSlots(AllStats(777), 0.0f);
  // A row of weights adding up to 0.99 would give 769 here instead of 777.
  Recalculate();
  EXPECT_EQ(state_.blended_stats, AllStats(777));
}

}  // namespace
}  // namespace crelix
