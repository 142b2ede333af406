/*
 * Builds at compile time one table of the pet figures, the computed attributes first and then the
 * ten stats, and hands it out by reference. An entry pairs two views of one figure: a linear model
 * in hundredths, made by Model from the named coefficients, and a function that computes the
 * shown, rounded number in hundredths. Entry derives the rest, the categories and the percent
 * mark, from the model. The two views must stay in step: a coefficient used in one and not the
 * other would break the bounds that ReachOf gives for the distance between them.
 */
#include "core/engine/figure_table.h"

#include <cstddef>

#include "core/domain/index.h"
#include "core/engine/pet_values.h"

namespace crelix {

namespace {

// Hundredths of a shown number.
constexpr double kHundred = 100;

constexpr double StatOf(const Stats& pet, Stat stat) {
  return static_cast<double>(pet[stat]);
}

// A stat's caption without its colon ("Hardiness"), or in lower case
// ("hardiness"): the caption and the name of its figure.
struct StatWord {
  // Zero-filled, so a word of up to 15 characters ends in a null and text.data() can serve as a C
  // string.
  std::array<char, 16> text{};
  std::size_t size = 0;
};

// Copies up to the colon or the end of the caption, so "Hardiness:" gives nine characters. Only A
// to Z change case. A word longer than the buffer would stop the build, as the tables below are
// constant expressions.
constexpr StatWord WordOf(const char* caption, bool lower) {
  StatWord word;
  for (const char* c = caption; *c != '\0' && *c != ':'; ++c) {
    const bool upper = *c >= 'A' && *c <= 'Z';
    word.text[word.size++] =
        lower && upper ? static_cast<char>(*c - 'A' + 'a') : *c;
  }
  return word;
}

constexpr std::array<StatWord, kStatCount> StatWords(bool lower) {
  std::array<StatWord, kStatCount> words{};
  for (std::size_t s = 0; s < words.size(); ++s) {
    words[s] = WordOf(kStatCaptions[s], lower);
  }
  return words;
}

// Kept at namespace scope because the entries point into these arrays instead of owning copies of
// the words.
constexpr std::array<StatWord, kStatCount> kStatFigureCaptions =
    StatWords(false);
constexpr std::array<StatWord, kStatCount> kStatFigureNames = StatWords(true);

// A model reading one or two stats.
constexpr FigureModel Model(FigureRounding rounding, double offset, Stat a,
                            double slope_a, Stat b = kHardiness,
                            double slope_b = 0) {
  FigureModel model;
  model.rounding = rounding;
  model.offset = offset;
  // Added, not assigned: with one stat given, b falls back to kHardiness with slope 0. For a model
  // of Hardiness alone the sum is 100 + 0, where an assignment would wipe the 100 out.
  model.slope[a] += slope_a;
  model.slope[b] += slope_b;
  return model;
}

constexpr FigureEntry Entry(const char* caption, std::string_view name,
                            const FigureModel& model,
                            std::int64_t (*hundredths)(const Stats&)) {
  FigureEntry entry;
  entry.caption = caption;
  entry.name = name;
  entry.model = model;
  entry.hundredths = hundredths;
  // The categories of the stats the model reads, the lower first.
  std::size_t found = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    const auto first = AsIndex(FirstStatOf(c));
    const auto second = AsIndex(SecondStatOf(c));
    // A category counts as soon as one of its two stats has a slope. With two stats at most in a
    // model, found cannot pass the two places, and a place not filled keeps its -1.
    if (model.slope[first] == 0 && model.slope[second] == 0) continue;
    entry.categories[found++] = c;
  }
  // Follows from the rounding, so a new percentage needs no mark of its own.
  entry.percent = model.rounding == FigureRounding::kHundredth;
  return entry;
}

// A template, so that a stat gets a plain function of its own whose address fits the hundredths
// pointer, which has no room for a stat number.
template <int kStat>
std::int64_t StatHundredths(const Stats& pet) {
  return 100 * std::int64_t{pet[kStat]};
}

template <int kStat>
constexpr FigureEntry StatEntry() {
  const auto s = AsIndex(kStat);
  // The caption is read up to its null, the name by its stored size.
  return Entry(
      kStatFigureCaptions[s].text.data(),
      std::string_view(kStatFigureNames[s].text.data(),
                       kStatFigureNames[s].size),
      Model(FigureRounding::kExact, 0, static_cast<Stat>(kStat), kHundred),
      &StatHundredths<kStat>);
}

using R = FigureRounding;

// The order must be that of PetFigure, since FigureOf uses the enum value as the index. The
// lambdas capture nothing, which lets them turn into function pointers.
constexpr std::array<FigureEntry, kPetFigureCount> kTable = {
    Entry("Health", "health",
          Model(R::kWhole, kHundred* kHealthBase, kHardiness,
                kHundred* kHealthPerHardiness, kDexterity,
                kHundred* kHealthPerDexterity),
          [](const Stats& p) {
            return 100 *
                   HealthFigure(StatOf(p, kHardiness), StatOf(p, kDexterity));
          }),
    // The tenths, the figure in parentheses.
    Entry("Regen", "regen",
          Model(R::kTenthsCut, 0, kDependability,
                kHundred* kTenths / kRegenDependabilityDivisor, kEndurance,
                kHundred* kTenths / kRegenEnduranceDivisor),
          [](const Stats& p) {
            // The shown number here is the count of tenths, so the model carries the factor
            // kTenths and the hundredths are taken of that count.
            return 100 * RegenTenthsFigure(StatOf(p, kDependability),
                                           StatOf(p, kEndurance));
          }),
    // The figure before the bracket.
    Entry("Armor", "armor",
          Model(R::kExact, 0, kFortitude, kHundred* kArmorPerFortitude),
          [](const Stats& p) {
            return 100 * kArmorPerFortitude * std::int64_t{p[kFortitude]};
          }),
    Entry("To hit", "to-hit",
          Model(R::kWhole, kHundred* kToHitShift / kToHitDivisor, kCleverness,
                kHundred / kToHitDivisor),
          [](const Stats& p) {
            return 100 * ToHitFigure(StatOf(p, kCleverness));
          }),
    Entry("Defense", "defense",
          Model(R::kWhole, kHundred* kDefenseBase, kDexterity,
                kHundred* kDefensePerDexterity, kIntellect,
                kHundred* kDefensePerIntellect),
          [](const Stats& p) {
            return 100 *
                   DefenseFigure(StatOf(p, kDexterity), StatOf(p, kIntellect));
          }),
    Entry("State Resist", "state-resist",
          Model(R::kHundredth, 0, kIntellect,
                kHundred / kStateResistIntellectDivisor, kHardiness,
                kHundred / kStateResistHardinessDivisor),
          [](const Stats& p) {
            // No factor of 100 on this one or the other percentages: the figure function already
            // counts in hundredths, so 12.34 % is 1234.
            return StateResistFigure(StatOf(p, kIntellect),
                                     StatOf(p, kHardiness));
          }),
    Entry(
        "Critical hit", "critical-hit",
        Model(R::kHundredth, -kHundred* kCriticalHitDrop / kCriticalHitDivisor,
              kFierceness, kHundred / kCriticalHitDivisor),
        [](const Stats& p) {
          return CriticalHitFigure(StatOf(p, kFierceness));
        }),
    Entry("Critical save", "critical-save",
          Model(R::kHundredth,
                kHundred* kCriticalSaveShift / kCriticalSaveDivisor,
                kDependability, kHundred / kCriticalSaveDivisor),
          [](const Stats& p) {
            return CriticalSaveFigure(StatOf(p, kDependability));
          }),
    Entry("Aggro bonus", "aggro-bonus",
          Model(R::kHundredth, kHundred* kAggroBonusShift / kAggroBonusDivisor,
                kCourage, kHundred / kAggroBonusDivisor),
          [](const Stats& p) { return AggroBonusFigure(StatOf(p, kCourage)); }),
    Entry("Damage (low)", "damage-low",
          Model(R::kWhole, -kHundred* kDamageLowDrop, kPower,
                kHundred* kDamageLowPerPower),
          [](const Stats& p) {
            return 100 * DamageLowFigure(StatOf(p, kPower));
          }),
    Entry("Damage (high)", "damage-high",
          Model(R::kWhole, kHundred* kDamageHighBase, kPower,
                kHundred* kDamageHighPerPower),
          [](const Stats& p) {
            return 100 * DamageHighFigure(StatOf(p, kPower));
          }),
    StatEntry<kHardiness>(),
    StatEntry<kFortitude>(),
    StatEntry<kDexterity>(),
    StatEntry<kEndurance>(),
    StatEntry<kIntellect>(),
    StatEntry<kCleverness>(),
    StatEntry<kDependability>(),
    StatEntry<kCourage>(),
    StatEntry<kFierceness>(),
    StatEntry<kPower>(),
};

}  // namespace

// The reach is the shown figure minus the line's value. A whole-number figure with the line at
// 1160 shows 12, or 1200, which is 40 above; Regen's tenths with the line at 1190 show 11, or
// 1100, which is 90 below.
RoundingReach ReachOf(FigureRounding rounding) {
  switch (rounding) {
    case FigureRounding::kExact:
      return {0, 0};
    case FigureRounding::kWhole:  // half a unit, in hundredths
      return {-50, 50};
    case FigureRounding::kTenthsCut:  // up to a whole unit down
      return {-100, 0};
    case FigureRounding::kHundredth:  // half a hundredth
      return {-0.5, 0.5};
  }
  // Reached only by a value outside the enum, as the cases above cover its four names.
  return {0, 0};
}

const std::array<FigureEntry, kPetFigureCount>& FigureTable() { return kTable; }

}  // namespace crelix
