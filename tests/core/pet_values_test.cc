#include "core/engine/pet_values.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/engine/combination.h"
#include "core/engine/finder.h"
#include "core/engine/objective.h"
#include "core/engine/pet_prediction.h"
#include "core/files/numbers.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

using testing::Equations;

// A stat drawn from the whole storable range, with the edges and the values
// where the formulas turn (the start value's lowest point, the Power floor)
// drawn often.
std::int16_t DrawStat(std::mt19937& rng) {
  static const std::int16_t kEdges[] = {-32768, -9999, -5800, -76,  -75, -74,
                                        0,      1,     112,   113,  150, 850,
                                        1000,   5649,  5650,  32767};
  switch (rng() % 4) {
    case 0:
      return kEdges[rng() % std::size(kEdges)];
    case 1:
      return static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768);
    default:
      return static_cast<std::int16_t>(static_cast<int>(rng() % 1400) - 200);
  }
}

TEST(HundredthsOf, EqualsTheDisplayRoundingOfEveryPercentFigure) {
  // Every 16-bit stat through the three one-stat percentages, and pairs for
  // State Resist, against the text rounding the panels used to do.
  const auto check = [](double value) {
    const double shown = RoundToDecimals(value, 2);
    ASSERT_EQ(HundredthsOf(value),
              static_cast<std::int64_t>(std::llround(shown * 100)))
        << value;
    ASSERT_EQ(HundredthsText(HundredthsOf(value)), FormatDouble(shown))
        << value;
  };
  for (int v = -32768; v <= 32767; ++v) {
    const double s = v;
    check((s - 0.0048) / 125);
    check((s + 0.0132) / 125.02);
    check((s + 0.0000009) / 40);
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    const double intellect = DrawStat(rng);
    const double hardiness = DrawStat(rng);
    check(intellect / 12 + hardiness / 60);
  }
  // Exact binary ties go to the even hundredth; near ties follow the exact
  // value (1.115 is stored below 1.115).
  for (double value : {0.125, 0.375, -0.125, -0.375, 2.5, 1.115, 2.675, -2.675,
                       1.005, 0.0, -0.0, -0.004, 0.005, 0.015}) {
    check(value);
  }
}

TEST(StartValue, FallsUpToMinus75AndRisesAfter) {
  // The search bounds a start value by the ends of a blend's range and this
  // lowest point.
  ASSERT_EQ(kLowestStartBlend, -75);
  for (int b = -32768; b < kLowestStartBlend; ++b) {
    ASSERT_GE(StartValue(static_cast<std::int16_t>(b)),
              StartValue(static_cast<std::int16_t>(b + 1)))
        << b;
  }
  for (int b = kLowestStartBlend; b < 32767; ++b) {
    ASSERT_LE(StartValue(static_cast<std::int16_t>(b)),
              StartValue(static_cast<std::int16_t>(b + 1)))
        << b;
  }
}

TEST(PetQuality, AboveSixExactlyWhenTheWeightsAddUpToMoreThanThirty) {
  // Every order of five quality grades, the index that no grade uses (7) and
  // fractional qualities that round to a grade included.
  const float kGrades[] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int code = 0; code < 8 * 8 * 8 * 8 * 8; ++code) {
    std::array<float, kSlotCount> qualities{};
    int sum = 0;
    int rest = code;
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      const int grade = rest % 8;
      rest /= 8;
      qualities[slot] = kGrades[grade] + (slot == 2 ? 0.3f : 0.0f);
      sum += kQualityValues[static_cast<std::size_t>(grade)];
    }
    ASSERT_EQ(QualityUnsure(PetQuality(qualities)),
              sum > kHighestSureQualitySum)
        << code;
  }
}

// The number a panel text starts with, read as hundredths ("30.62%" 3062,
// "-14" -1400).
std::int64_t ShownHundredths(const std::string& text) {
  return std::llround(ReadNumber(text) * 100);
}

// The number after `marker` in `text`.
std::int64_t NumberAfter(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << text;
  return static_cast<std::int64_t>(ReadNumber(text.substr(at + marker.size())));
}

TEST(PetValues, AgreeWithThePanelTextsOfGeneratedSlotFills) {
  std::mt19937 rng(2024);
  const SettingsFlags flags = Equations(true, true, true);
  for (int fill = 0; fill < 3000; ++fill) {
    std::vector<DnaTemplate> templates(kSlotCount);
    SlotStats slots{};
    std::array<float, kSlotCount> qualities{};
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      for (auto& stat : templates[slot].stats) stat = DrawStat(rng);
      templates[slot].quality = static_cast<float>(rng() % 7);
      slots[slot] = templates[slot].stats;
      qualities[slot] = templates[slot].quality;
    }
    const bool held = fill % 2 == 1;
    const PetChoice choice =
        held ? PetChoice::kFullyExperimented : PetChoice::kAsItComes;
    const PetPanelTexts texts =
        CombinationPanelTexts(templates, {1, 2, 3, 4, 5}, choice, flags);
    const PetValues values = MakePetValues(slots, qualities, held);
    SCOPED_TRACE(fill);

    for (int s = 0; s < kStatCount; ++s) {
      const auto su = static_cast<std::size_t>(s);
      const std::int16_t unfloored =
          held ? values.blended[su] : StartValue(values.blended[su]);
      if (s == kPower && unfloored < kPowerFloor) {
        EXPECT_EQ(values.pet[su], kPowerFloor);
        EXPECT_EQ(texts.stat_lines[su], "113\n [Min val]");
      } else {
        EXPECT_EQ(texts.stat_lines[su], std::to_string(values.pet[su]) + " [" +
                                            std::to_string(values.blended[su]) +
                                            "]");
      }
    }
    EXPECT_EQ(texts.stat_lines[kStatCount] == "CL prediction won't be correct",
              QualityUnsure(values.quality));

    const AttributeFigures f = AttributeFiguresOf(values.pet);
    const PetTexts& a = texts.attributes;
    EXPECT_EQ(ShownHundredths(a[kRowHealth]), 100 * f.health);
    EXPECT_EQ(NumberAfter(" " + a[kRowRegen], " "), f.regen);
    EXPECT_EQ(NumberAfter(a[kRowRegen], "("), f.regen_tenths);
    EXPECT_EQ(NumberAfter(" " + a[kRowArmor], " "), f.armor);
    EXPECT_EQ(ShownHundredths(a[kRowToHit]), 100 * f.to_hit);
    EXPECT_EQ(ShownHundredths(a[kRowDefense]), 100 * f.defense);
    EXPECT_EQ(ShownHundredths(a[kRowStateResist]), f.state_resist);
    EXPECT_EQ(ShownHundredths(a[kRowCriticalHit]), f.critical_hit);
    EXPECT_EQ(ShownHundredths(a[kRowCriticalSave]), f.critical_save);
    EXPECT_EQ(ShownHundredths(a[kRowAggroBonus]), f.aggro_bonus);
    EXPECT_EQ(NumberAfter(" " + a[kRowDamage], " "), f.damage_low);
    EXPECT_EQ(NumberAfter(a[kRowDamage], " - "), f.damage_high);

    std::string levels;
    EquationLevel last;
    for (LevelEquation eq :
         {LevelEquation::kOld, LevelEquation::kNew1, LevelEquation::kNew2}) {
      last = LevelAtIndex(eq, LevelIndexOf(values.pet, eq, LevelVariant::kPet));
      if (!levels.empty()) levels += " / ";
      levels += FormatSingle(last.two_decimals);
    }
    EXPECT_EQ(a[kRowLevel], levels);
    EXPECT_EQ(a[kRowArmor].substr(a[kRowArmor].find('[')),
              "[" + FormatSingle(LevelArmorFigure(last.rounded)) + "]");

    // The objective counts exactly what the panel shows.
    for (int fig = 0; fig < kPetAttributeFigureCount; ++fig) {
      const auto figure = static_cast<PetFigure>(fig);
      std::int64_t shown = 0;
      switch (figure) {
        case PetFigure::kRegen:
          shown = 100 * NumberAfter(a[kRowRegen], "(");
          break;
        case PetFigure::kArmor:
          shown = 100 * NumberAfter(" " + a[kRowArmor], " ");
          break;
        case PetFigure::kDamageLow:
          shown = 100 * NumberAfter(" " + a[kRowDamage], " ");
          break;
        case PetFigure::kDamageHigh:
          shown = 100 * NumberAfter(a[kRowDamage], " - ");
          break;
        default:
          shown = ShownHundredths(a[static_cast<std::size_t>(fig)]);
      }
      EXPECT_EQ(FigureHundredths(figure, values.pet), shown) << fig;
    }
    for (int s = 0; s < kStatCount; ++s) {
      const std::string& line = texts.stat_lines[static_cast<std::size_t>(s)];
      EXPECT_EQ(
          FigureHundredths(static_cast<PetFigure>(
                               static_cast<int>(PetFigure::kHardiness) + s),
                           values.pet),
          ShownHundredths(line))
          << line;
    }
  }
}

TEST(PetValues, BlendEdges) {
  // The blend adds its terms in slot order and rounds half to even; the rows
  // of weights add up to 1, so the extremes stay storable.
  SlotStats slots{};
  for (auto& s : slots) s = testing::AllStats(-32768);
  EXPECT_EQ(BlendStat(slots, kHardiness), -32768);
  for (auto& s : slots) s = testing::AllStats(32767);
  EXPECT_EQ(BlendStat(slots, kPower), 32767);
  // 0.4 * 1 + 0.25 * 1 = 0.65, then the three zeros and 0.25 * 1 = 0.9.
  slots = {testing::AllStats(1), testing::AllStats(1), testing::AllStats(0),
           testing::AllStats(0), testing::AllStats(1)};
  EXPECT_EQ(BlendStat(slots, kHardiness), 1);
  // 0.25 * 2 = 0.5 exactly in Prowess's own weight: a tie, to the even 0.
  slots = {testing::AllStats(0), testing::AllStats(0), testing::AllStats(0),
           testing::AllStats(0), testing::AllStats(0)};
  slots[0][kDexterity] = 2;
  EXPECT_EQ(BlendStat(slots, kDexterity), 0);
  slots[0][kDexterity] = 6;  // 1.5 goes to 2
  EXPECT_EQ(BlendStat(slots, kDexterity), 2);
}

}  // namespace
}  // namespace crelix
