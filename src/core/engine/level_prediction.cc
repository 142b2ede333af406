#include "engine/level_prediction.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "files/numbers.h"

namespace crelix {

namespace {

enum Equation : int { kOld = 0, kNew1, kNew2 };

constexpr std::array<SettingsFlag, 3> kEquationFlags = {kFlagOld, kFlagNew1,
                                                        kFlagNew2};

// Weights of the nine stats before Power in each equation's stat sum.
constexpr std::array<std::array<int, 9>, 3> kStatWeights = {{
    {9, 1, 2, 2, 1, 1, 1, 1, 2},
    {9, 1, 2, 2, 2, 1, 1, 1, 2},
    {9, 1, 2, 2, 1, 1, 1, 1, 2},
}};

// The level index: the weighted stat sum divided by 100, rounded half to
// even. The sums are carried in wide integers so that strong templates do not
// wrap (every stat at 700 sums to 35000).
std::int32_t LevelIndex(const Stats& stats, Equation equation,
                        LevelVariant variant) {
  std::int64_t sum = 0;
  for (int i = 0; i < 9; ++i) {
    sum += std::int64_t{stats[static_cast<std::size_t>(i)]} *
           kStatWeights[static_cast<std::size_t>(equation)]
                       [static_cast<std::size_t>(i)];
  }
  const double power = stats[kPower];
  double quotient = 0.0;
  if (equation != kNew2 && variant == LevelVariant::kTemplate) {
    quotient = static_cast<double>(sum + std::int64_t{stats[kPower]} * 30) /
               100.0;
  } else {
    // The pet's Power weighs 29.999, so that a tie of the template sum
    // (251.5) lands just below it for the pet (251.495).
    const double weight = equation == kNew2                    ? 29.459
                          : variant == LevelVariant::kPet ? 29.999
                                                          : 30.0;
    quotient = (power * weight + static_cast<double>(sum)) / 100.0;
  }
  return static_cast<std::int32_t>(RoundHalfEven(quotient));
}

double LevelOf(Equation equation, double x) {
  switch (equation) {
    case kOld:
      return OldLevel(x);
    case kNew1:
      return New1Level(x);
    case kNew2:
      return New2Level(x);
  }
  return 0.0;
}

}  // namespace

double OldLevel(double x) {
  return 0.0011 * std::pow(x, 2) + -0.000001 * std::pow(x, 3) + -0.0265 * x +
         3.282;
}

double New1Level(double x) {
  return 0.0005 * std::pow(x, 2) + 0.0709 * x - 0.3924;
}

double New2Level(double x) {
  return 0.0011 * std::pow(x, 2) + -0.000001 * std::pow(x, 3) + -0.0337 * x +
         3.4125;
}

LevelResult PredictLevel(const Stats& stats, LevelVariant variant,
                         const SettingsFlags& flags, float& predicted_level) {
  LevelResult result;
  for (Equation equation : {kOld, kNew1, kNew2}) {
    if (!flags[kEquationFlags[static_cast<std::size_t>(equation)]]) continue;
    const double y =
        LevelOf(equation, LevelIndex(stats, equation, variant));
    result.rounded = static_cast<float>(RoundToDecimals(y, 0));
    const float two_decimals = static_cast<float>(RoundToDecimals(y, 2));
    predicted_level = two_decimals;
    if (!result.text.empty()) result.text += " / ";
    result.text += FormatSingle(two_decimals);
  }
  return result;
}

}  // namespace crelix
