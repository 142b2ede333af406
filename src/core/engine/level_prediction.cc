/*
 * Turns stats into creature levels: each enabled equation maps the stats to a whole index, and its
 * polynomial maps that index to the level shown.
 */
#include "core/engine/level_prediction.h"

#include "core/files/numbers.h"

namespace crelix {

double OldLevel(double x) { return LevelPolynomial(LevelEquation::kOld, x); }

double New1Level(double x) { return LevelPolynomial(LevelEquation::kNew1, x); }

double New2Level(double x) { return LevelPolynomial(LevelEquation::kNew2, x); }

LevelResult PredictLevel(const Stats& stats, LevelVariant variant,
                         const SettingsFlags& flags, float& predicted_level) {
  LevelResult result;
  for (LevelEquation equation :
       {LevelEquation::kOld, LevelEquation::kNew1, LevelEquation::kNew2}) {
    if (!flags[EquationFlag(equation)]) continue;
    const EquationLevel level =
        LevelAtIndex(equation, LevelIndexOf(stats, equation, variant));
    // Overwritten on each pass, so the order of the list decides: with Old and New2 enabled the
    // text holds both levels, but these two keep New2's.
    result.rounded = level.rounded;
    predicted_level = level.two_decimals;
    if (!result.text.empty()) result.text += " / ";
    result.text += FormatSingle(level.two_decimals);
  }
  return result;
}

}  // namespace crelix
