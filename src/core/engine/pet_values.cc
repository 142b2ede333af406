/*
 * Computes a pet's numbers from its templates. Slot stats are blended by weight into one value per
 * stat, and the pet gets either that blend or its start value, with Power adjusted last. Attribute
 * figures follow from the stats through shared rounding helpers, the percentages as integer
 * hundredths. Levels take two steps: a weighted stat sum over 100 gives an index, and a polynomial
 * per equation turns the index into a level.
 */
#include "core/engine/pet_values.h"

#include <cmath>
#include <cstdlib>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/files/numbers.h"

namespace crelix {

// Rounds once, after the sum: terms of 1.4 and 1.4 with the rest 0 give 3, where rounding each
// term first would give 2.
std::int16_t BlendFromTerms(const std::array<double, kSlotCount>& terms) {
  double blended = 0.0;
  for (double term : terms) blended += term;
  return SaturateInt16(static_cast<std::int64_t>(RoundHalfEven(blended)));
}

std::int16_t BlendStat(const SlotStats& slots, int stat) {
  std::array<double, kSlotCount> terms{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    terms[AsIndex(slot)] =
        SlotWeight(slot, stat) * slots[AsIndex(slot)][AsIndex(stat)];
  }
  return BlendFromTerms(terms);
}

std::int16_t StartValue(std::int16_t blended) {
  const double start = RoundHalfEven(StartCurve(blended));
  // The largest blend gives about 1.08 million: saturate, never wrap.
  return SaturateInt16(static_cast<std::int64_t>(start));
}

int QualityWeight(float quality) {
  const auto index = QualityIndex(quality);
  if (!index || *index < 0 ||
      *index >= static_cast<int>(kQualityValues.size())) {
    return 0;  // the library never holds such a quality
  }
  return kQualityValues[AsIndex(*index)];
}

// Each slot counts a fifth. A quality that QualityWeight does not find adds 0 but keeps its share,
// so weights 5, 5, 5, 5 and 0 give 4.
float PetQuality(const std::array<float, kSlotCount>& slot_qualities) {
  double quality = 0.0;
  for (float q : slot_qualities) quality += 0.2 * QualityWeight(q);
  return static_cast<float>(quality);
}

PetValues MakePetValues(const SlotStats& slots,
                        const std::array<float, kSlotCount>& slot_qualities,
                        bool fully_experimented) {
  PetValues values;
  for (int stat = 0; stat < kStatCount; ++stat) {
    const auto s = AsIndex(stat);
    values.blended[s] = BlendStat(slots, stat);
    values.pet[s] =
        fully_experimented ? values.blended[s] : StartValue(values.blended[s]);
  }
  // Has to follow the loop, which writes pet[kPower]. It applies to experimented and start values
  // alike, while blended[kPower] keeps the value before the floor.
  values.pet[kPower] = PowerAfterFloor(values.pet[kPower]);
  values.quality = PetQuality(slot_qualities);
  return values;
}

// ---- Attributes ------------------------------------------------------------

namespace {

std::int64_t Whole(double value) {
  return static_cast<std::int64_t>(RoundHalfEven(value));
}

}  // namespace

std::int64_t HundredthsOf(double value) {
  // value * 100 is exactly p + e; p alone decides the rounding except when it
  // lies exactly halfway, where the sign of the remainder e does.
  const double p = value * 100.0;
  // fma rounds only once, so this is the exact error of the product above; a plain value * 100.0 -
  // p would lose it.
  const double e = std::fma(value, 100.0, -p);
  // In the default rounding mode ties go to the even neighbour, which the remainder may overrule.
  // The double nearest 2.675 lies slightly below it, yet p is 267.5 and n becomes 268; off is -0.5
  // and e is negative, so n returns to 267. A true tie such as 0.125 stays at 12.
  double n = std::nearbyint(p);
  const double off = p - n;  // exact: p and n are within half a unit
  if (off == 0.5 && e > 0) n += 1;
  if (off == -0.5 && e < 0) n -= 1;
  return static_cast<std::int64_t>(n);
}

// Trailing zeros are dropped: 1250 gives "12.5", 1205 "12.05" and 1200 "12". The sign is written
// separately because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
std::string HundredthsText(std::int64_t hundredths) {
  const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  const std::int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

std::int64_t HealthFigure(double hardiness, double dexterity) {
  return Whole(hardiness * kHealthPerHardiness +
               dexterity * kHealthPerDexterity + kHealthBase);
}

std::int64_t RegenFigure(double dependability, double endurance) {
  return Whole(dependability / kRegenDependabilityDivisor +
               endurance / kRegenEnduranceDivisor);
}

// Takes the whole part instead of rounding, so it can disagree with RegenFigure: a quotient of
// 25.68 shows as 26 there but as 256 tenths here.
std::int64_t RegenTenthsFigure(double dependability, double endurance) {
  return static_cast<std::int64_t>(
      WholePart((dependability / kRegenDependabilityDivisor +
                 endurance / kRegenEnduranceDivisor) *
                kTenths));
}

std::int64_t ToHitFigure(double cleverness) {
  return Whole((cleverness + kToHitShift) / kToHitDivisor);
}

std::int64_t DefenseFigure(double dexterity, double intellect) {
  return Whole(dexterity * kDefensePerDexterity +
               intellect * kDefensePerIntellect + kDefenseBase);
}

std::int64_t StateResistFigure(double intellect, double hardiness) {
  return HundredthsOf(intellect / kStateResistIntellectDivisor +
                      hardiness / kStateResistHardinessDivisor);
}

// Nothing here stops the figure at 0: a fierceness below the drop makes the numerator negative.
std::int64_t CriticalHitFigure(double fierceness) {
  return HundredthsOf((fierceness - kCriticalHitDrop) / kCriticalHitDivisor);
}

std::int64_t CriticalSaveFigure(double dependability) {
  return HundredthsOf((dependability + kCriticalSaveShift) /
                      kCriticalSaveDivisor);
}

std::int64_t AggroBonusFigure(double courage) {
  return HundredthsOf((courage + kAggroBonusShift) / kAggroBonusDivisor);
}

std::int64_t DamageLowFigure(double power) {
  return Whole(power * kDamageLowPerPower - kDamageLowDrop);
}

std::int64_t DamageHighFigure(double power) {
  return Whole(power * kDamageHighPerPower + kDamageHighBase);
}

AttributeFigures StatAttributeFigures(const std::array<double, kStatCount>& v) {
  AttributeFigures f;
  f.health = HealthFigure(v[kHardiness], v[kDexterity]);
  f.regen = RegenFigure(v[kDependability], v[kEndurance]);
  f.regen_tenths = RegenTenthsFigure(v[kDependability], v[kEndurance]);
  f.armor =
      static_cast<std::int64_t>(WholePart(v[kFortitude] * kArmorPerFortitude));
  f.to_hit = ToHitFigure(v[kCleverness]);
  f.defense = DefenseFigure(v[kDexterity], v[kIntellect]);
  f.state_resist = StateResistFigure(v[kIntellect], v[kHardiness]);
  f.critical_hit = CriticalHitFigure(v[kFierceness]);
  f.critical_save = CriticalSaveFigure(v[kDependability]);
  f.aggro_bonus = AggroBonusFigure(v[kCourage]);
  f.damage_low = DamageLowFigure(v[kPower]);
  f.damage_high = DamageHighFigure(v[kPower]);
  return f;
}

AttributeFigures AttributeFiguresOf(const Stats& stats) {
  std::array<double, kStatCount> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = stats[i];
  AttributeFigures f = StatAttributeFigures(values);
  // Replaces the armor computed from doubles with a product taken straight from the integer stat,
  // which needs no WholePart.
  f.armor = std::int64_t{stats[kFortitude]} * kArmorPerFortitude;
  return f;
}

// ---- Levels ----------------------------------------------------------------

namespace {

// Weights of the nine stats before Power in each equation's stat sum.
constexpr std::array<std::array<int, 9>, kLevelEquationCount> kLevelWeights = {{
    {9, 1, 2, 2, 1, 1, 1, 1, 2},
    {9, 1, 2, 2, 2, 1, 1, 1, 2},
    {9, 1, 2, 2, 1, 1, 1, 1, 2},
}};

// The weight of Power in the stat sum: 30 for a template's Old and New1
// level, a little less for a pet's, so that a tie of the template sum
// (251.5) lands just below it for the pet (251.495), and 29.459 in New2.
constexpr int kTemplatePowerWeight = 30;
constexpr double kPetPowerWeight = 29.999;
constexpr double kNew2PowerWeight = 29.459;

double PowerWeight(LevelEquation equation, LevelVariant variant) {
  return equation == LevelEquation::kNew2 ? kNew2PowerWeight
         : variant == LevelVariant::kPet  ? kPetPowerWeight
                                          : kTemplatePowerWeight;
}

}  // namespace

// The dot product of these weights with the stats, divided by 100, is the pet's level index before
// LevelIndexOf rounds it.
std::array<double, kStatCount> PetLevelWeights(LevelEquation equation) {
  const auto& weights = kLevelWeights[static_cast<std::size_t>(equation)];
  std::array<double, kStatCount> w{};
  for (std::size_t i = 0; i < weights.size(); ++i) w[i] = weights[i];
  w[kPower] = PowerWeight(equation, LevelVariant::kPet);
  return w;
}

const char* LevelEquationCaption(LevelEquation equation) {
  switch (equation) {
    case LevelEquation::kOld:
      return "Old";
    case LevelEquation::kNew1:
      return "New1";
    case LevelEquation::kNew2:
      return "New2";
  }
  return "";
}

SettingsFlag EquationFlag(LevelEquation equation) {
  switch (equation) {
    case LevelEquation::kOld:
      return kFlagOld;
    case LevelEquation::kNew1:
      return kFlagNew1;
    case LevelEquation::kNew2:
      return kFlagNew2;
  }
  return kFlagOld;
}

std::int32_t LevelIndexOf(const Stats& stats, LevelEquation equation,
                          LevelVariant variant) {
  const auto& weights = kLevelWeights[static_cast<std::size_t>(equation)];
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += std::int64_t{stats[i]} * weights[i];
  }
  const double power = stats[kPower];
  double quotient = 0.0;
  if (equation != LevelEquation::kNew2 && variant == LevelVariant::kTemplate) {
    // Whole weights: the sum is exact.
    quotient = static_cast<double>(sum + std::int64_t{stats[kPower]} *
                                             kTemplatePowerWeight) /
               100.0;
  } else {
    // With Power 500 and a template sum of 25150, the pet's weight takes off 0.5, so the quotient
    // is 251.495 and the index 251, against 252 for the template. New2 comes here for both
    // variants.
    quotient =
        (power * PowerWeight(equation, variant) + static_cast<double>(sum)) /
        100.0;
  }
  return static_cast<std::int32_t>(RoundHalfEven(quotient));
}

double PreviewLevelIndex(const std::array<double, kStatCount>& stats,
                         LevelEquation equation) {
  // New2 borrows New1's weights, and Power counts 30 below, so both equations get the same preview
  // index. Unlike LevelIndexOf, the result is left unrounded.
  const LevelEquation sum_of =
      equation == LevelEquation::kNew2 ? LevelEquation::kNew1 : equation;
  const auto& weights = kLevelWeights[static_cast<std::size_t>(sum_of)];
  double sum = 0.0;
  for (std::size_t i = 0; i < weights.size(); ++i) sum += stats[i] * weights[i];
  return (sum + stats[kPower] * kTemplatePowerWeight) / 100;
}

double LevelPolynomial(LevelEquation equation, double x) {
  switch (equation) {
    case LevelEquation::kOld:
      return 0.0011 * std::pow(x, 2) + -0.000001 * std::pow(x, 3) +
             -0.0265 * x + 3.282;
    case LevelEquation::kNew1:
      return 0.0005 * std::pow(x, 2) + 0.0709 * x - 0.3924;
    case LevelEquation::kNew2:
      return 0.0011 * std::pow(x, 2) + -0.000001 * std::pow(x, 3) +
             -0.0337 * x + 3.4125;
  }
  return 0.0;
}

EquationLevel LevelAtIndex(LevelEquation equation, std::int32_t x) {
  const double y = LevelPolynomial(equation, x);
  return {static_cast<float>(RoundToDecimals(y, 0)),
          static_cast<float>(RoundToDecimals(y, 2))};
}

// Level 20 gives 4 * 87 = 348.
float LevelArmorFigure(float rounded_level) {
  float above = rounded_level - 16.0f;
  if (above < 0.0f) above = 0.0f;
  return above * 87.0f;
}

// Walks the equations in the same order as PredictLevel, so it names the one whose level
// PredictLevel leaves in predicted_level. Changing one order means changing the other; nullopt
// means none is enabled.
std::optional<LevelEquation> LastEnabledEquation(const SettingsFlags& flags) {
  std::optional<LevelEquation> last;
  for (LevelEquation equation :
       {LevelEquation::kOld, LevelEquation::kNew1, LevelEquation::kNew2}) {
    if (flags[EquationFlag(equation)]) last = equation;
  }
  return last;
}

}  // namespace crelix
