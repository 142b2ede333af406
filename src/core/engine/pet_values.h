#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/domain/app_state.h"
#include "core/domain/dna_template.h"
#include "core/domain/index.h"

namespace crelix {

// The arithmetic of a pet as numbers: the blend of five slots, the start and
// held values, the Power floor, the quality, the attribute figures and the
// levels. The panels make their texts from these, and the best-pet search
// ranks by them, so the two can never disagree.

// Weight of each slot (columns) in each category's two stats (rows). Every
// row adds up to 1, so a blend always fits a stat.
inline constexpr std::array<std::array<double, kSlotCount>, kCategoryCount>
    kSlotWeights = {{
        {0.4, 0.25, 0.05, 0.05, 0.25},
        {0.25, 0.42, 0.17, 0.085, 0.075},
        {0.05, 0.1, 0.5, 0.3, 0.05},
        {0.09, 0.05, 0.26, 0.43, 0.17},
        {0.17, 0.16, 0.085, 0.165, 0.42},
    }};

inline constexpr std::int16_t kPowerFloor = 113;

// Above this the level prediction is not trusted ("CL prediction won't be
// correct").
inline constexpr float kHighestSureQuality = 6.0f;

// Stats of the five slot templates, in slot order.
using SlotStats = std::array<Stats, kSlotCount>;

// Weight of slot `slot` in stat `stat`.
constexpr double SlotWeight(int slot, int stat) {
  return kSlotWeights[AsIndex(stat / 2)][AsIndex(slot)];
}

// One blended stat: the slot-weighted sum in slot order, rounded half to even.
std::int16_t BlendStat(const SlotStats& slots, int stat);

// The blended stat from the five weighted terms, each already formed as
// SlotWeight(slot, stat) * stat: what BlendStat adds.
std::int16_t BlendFromTerms(const std::array<double, kSlotCount>& terms);

// The start curve g(w) = (w / 1000 + 0.15) * w - 0.1 of a blend w, which
// StartValue rounds, and its slope g'(w) = 2 * w / 1000 + 0.15. The best-pet
// search bounds start values by lines along this curve, so both are written
// here once.
inline constexpr double kStartCurveScale = 1000;
inline constexpr double kStartCurveRise = 0.15;
inline constexpr double kStartCurveDrop = 0.1;
constexpr double StartCurve(double w) {
  return (w / kStartCurveScale + kStartCurveRise) * w - kStartCurveDrop;
}
constexpr double StartCurveSlope(double w) {
  return 2 * w / kStartCurveScale + kStartCurveRise;
}

// The blend whose start value is lowest, where the curve's slope is 0: start
// values fall up to it and rise after it (checked over every 16-bit blend by
// the tests).
inline constexpr int kLowestStartBlend = -75;
static_assert(StartCurveSlope(kLowestStartBlend) == 0.0);

// The unexperimented value of a stat whose blend is `blended`: the start
// curve rounded half to even, kept within 16 bits.
std::int16_t StartValue(std::int16_t blended);

// Power as the pet has it: never below the floor of 113.
constexpr std::int16_t PowerAfterFloor(std::int16_t power) {
  return power < kPowerFloor ? kPowerFloor : power;
}

// The weight of a template's quality in the pet's quality (QualityValues at
// the quality rounded half to even; 0 for a quality outside the table).
int QualityWeight(float quality);

// The pet's quality: 0.2 times each slot's quality weight, added in slot
// order and held in single precision.
float PetQuality(const std::array<float, kSlotCount>& slot_qualities);

// The highest sum of the slots' quality weights that keeps the pet's quality
// at 6 or below: PetQuality is above 6 exactly when the sum is above 30
// (checked for every order of quality grades by the tests).
inline constexpr int kHighestSureQualitySum = 30;

// Whether the level prediction of a pet of this quality is not trusted.
constexpr bool QualityUnsure(float pet_quality) {
  return pet_quality > kHighestSureQuality;
}

// The pet five templates make when every category is at its start values
// ("as it comes") or held at its blend ("fully experimented").
struct PetValues {
  Stats blended{};
  Stats pet{};  // Power after the floor
  float quality = 0.0f;
};
PetValues MakePetValues(const SlotStats& slots,
                        const std::array<float, kSlotCount>& slot_qualities,
                        bool fully_experimented);

// ---- Attributes ------------------------------------------------------------

// The attribute figures a pet panel shows, as numbers. The percentages are
// hundredths of a percent (30.62% is 3062).
struct AttributeFigures {
  std::int64_t health = 0;
  std::int64_t regen = 0;
  std::int64_t regen_tenths = 0;  // the figure in parentheses of the pet
  std::int64_t armor = 0;         // six times Fortitude, before the bracket
  std::int64_t to_hit = 0;
  std::int64_t defense = 0;
  std::int64_t state_resist = 0;
  std::int64_t critical_hit = 0;
  std::int64_t critical_save = 0;
  std::int64_t aggro_bonus = 0;
  std::int64_t damage_low = 0;
  std::int64_t damage_high = 0;

  bool operator==(const AttributeFigures&) const = default;
};

// The coefficients of the figures' formulas, named once: the functions below
// compute with them, and the best-pet search bounds the figures by lines
// made of them (engine/figure_table.h).
// Health: Hardiness * 6.62 + Dexterity * 1.32 + 50, to a whole number.
inline constexpr double kHealthPerHardiness = 6.62;
inline constexpr double kHealthPerDexterity = 1.32;
inline constexpr double kHealthBase = 50;
// Regen: Dependability / 70 + Endurance / 14, to a whole number; its tenths
// cut to a whole number.
inline constexpr double kRegenDependabilityDivisor = 70;
inline constexpr double kRegenEnduranceDivisor = 14;
inline constexpr double kTenths = 10;
// Armor before the bracket: six times Fortitude.
inline constexpr int kArmorPerFortitude = 6;
// To hit: (Cleverness + 22.673) / 4.9047, to a whole number.
inline constexpr double kToHitShift = 22.673;
inline constexpr double kToHitDivisor = 4.9047;
// Defense: Dexterity * 0.17 + Intellect * 0.035 + 4, to a whole number.
inline constexpr double kDefensePerDexterity = 0.17;
inline constexpr double kDefensePerIntellect = 0.035;
inline constexpr double kDefenseBase = 4;
// The percentages, to two decimals: State Resist Intellect / 12 + Hardiness
// / 60; Critical hit (Fierceness - 0.0048) / 125; Critical save
// (Dependability + 0.0132) / 125.02; Aggro bonus (Courage + 0.0000009) / 40.
inline constexpr double kStateResistIntellectDivisor = 12;
inline constexpr double kStateResistHardinessDivisor = 60;
inline constexpr double kCriticalHitDrop = 0.0048;
inline constexpr double kCriticalHitDivisor = 125;
inline constexpr double kCriticalSaveShift = 0.0132;
inline constexpr double kCriticalSaveDivisor = 125.02;
inline constexpr double kAggroBonusShift = 0.0000009;
inline constexpr double kAggroBonusDivisor = 40;
// Damage: Power * 0.204 - 14.5 to Power * 0.603 + 60, to whole numbers.
inline constexpr double kDamageLowPerPower = 0.204;
inline constexpr double kDamageLowDrop = 14.5;
inline constexpr double kDamageHighPerPower = 0.603;
inline constexpr double kDamageHighBase = 60;

// The figures from stat values that may be fractional (the Add DNA preview
// reads typed values); Armor is the whole part of six times Fortitude.
AttributeFigures StatAttributeFigures(const std::array<double, kStatCount>& v);

// The figures of a record of stats.
AttributeFigures AttributeFiguresOf(const Stats& stats);

// Each figure on its own, from the stats it depends on.
std::int64_t HealthFigure(double hardiness, double dexterity);
std::int64_t RegenFigure(double dependability, double endurance);
std::int64_t RegenTenthsFigure(double dependability, double endurance);
std::int64_t ToHitFigure(double cleverness);
std::int64_t DefenseFigure(double dexterity, double intellect);
std::int64_t StateResistFigure(double intellect, double hardiness);
std::int64_t CriticalHitFigure(double fierceness);
std::int64_t CriticalSaveFigure(double dependability);
std::int64_t AggroBonusFigure(double courage);
std::int64_t DamageLowFigure(double power);
std::int64_t DamageHighFigure(double power);

// `value` rounded to two decimals, half to even on its exact binary value,
// as a count of hundredths. Equals RoundToDecimals(value, 2) * 100 without
// going through text.
std::int64_t HundredthsOf(double value);

// "30.62": a count of hundredths in the shortest plain decimal form.
std::string HundredthsText(std::int64_t hundredths);

// ---- Levels ----------------------------------------------------------------

enum class LevelEquation : int { kOld = 0, kNew1, kNew2 };
inline constexpr int kLevelEquationCount = 3;

// Where the stats of a level prediction come from: the two differ in the
// Power weight of the Old and New1 equations.
enum class LevelVariant { kTemplate, kPet };

// "Old", "New1", "New2": the equation as the Options window names it.
const char* LevelEquationCaption(LevelEquation equation);

// The settings flag that shows an equation.
SettingsFlag EquationFlag(LevelEquation equation);

// The weights of the ten stats in an equation's stat sum for a pet (the
// pet variant of LevelIndexOf): the level index is this sum over 100,
// rounded.
std::array<double, kStatCount> PetLevelWeights(LevelEquation equation);

// The level index: the weighted stat sum divided by 100, rounded half to
// even, carried wide so that strong templates do not wrap.
std::int32_t LevelIndexOf(const Stats& stats, LevelEquation equation,
                          LevelVariant variant);

// The level index of the Add DNA preview, from typed values that may be
// fractional: the sum is not rounded, Power weighs 30, and New2 takes New1's
// sum.
double PreviewLevelIndex(const std::array<double, kStatCount>& stats,
                         LevelEquation equation);

// The equation's polynomial at level index x.
double LevelPolynomial(LevelEquation equation, double x);

// A level as the panels hold it: to 0 decimals (the figure behind the Armor
// bracket and the one a level cap compares) and to 2 decimals (the text).
struct EquationLevel {
  float rounded = 0.0f;
  float two_decimals = 0.0f;
};
EquationLevel LevelAtIndex(LevelEquation equation, std::int32_t x);

// The bracketed Armor figure: (level - 16) * 87 in single precision, 0 below
// level 16.
float LevelArmorFigure(float rounded_level);

// The last equation enabled in `flags`, if any.
std::optional<LevelEquation> LastEnabledEquation(const SettingsFlags& flags);

}  // namespace crelix
