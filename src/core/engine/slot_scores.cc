#include "engine/slot_scores.h"

#include <cmath>

#include "domain/reference_tables.h"
#include "files/numbers.h"

namespace crelix {

std::int16_t StartValue(std::int16_t blended) {
  const double w = blended;
  const double start = RoundHalfEven((w / 1000 + 0.15) * w - 0.1);
  // The largest blend gives about 1.08 million: saturate, never wrap.
  return SaturateInt16(static_cast<std::int64_t>(start));
}

std::string PowerFloorLine() {
  return FormatInt(kPowerFloor) + kLineBreak + " [Min val]";
}

namespace {

std::int16_t Blend(const AppState& state, int stat) {
  const int category = stat / 2;
  double blended = 0.0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    blended += kSlotWeights[static_cast<std::size_t>(category)]
                           [static_cast<std::size_t>(slot)] *
               state.slot_templates[static_cast<std::size_t>(slot)]
                   .stats[static_cast<std::size_t>(stat)];
  }
  return SaturateInt16(static_cast<std::int64_t>(RoundHalfEven(blended)));
}

// "32/50%": the filled share of a category, pet against blend.
std::string PercentageText(const Stats& pet, const Stats& blended,
                           int category) {
  const auto share = [category](const Stats& stats) {
    const std::int32_t sum =
        std::int32_t{stats[static_cast<std::size_t>(FirstStatOf(category))]} +
        stats[static_cast<std::size_t>(SecondStatOf(category))];
    return FormatDouble(WholePart(static_cast<double>(sum) / 2 / 10));
  };
  return share(pet) + "/" + share(blended) + "%";
}

float QualityWeight(float quality) {
  const auto index = QualityIndex(quality);
  if (!index || *index < 0 || *index >= static_cast<int>(kQualityValues.size())) {
    return 0.0f;  // the library never holds such a quality
  }
  return kQualityValues[static_cast<std::size_t>(*index)];
}

}  // namespace

PetPanelTexts RecalculatePet(
    AppState& state, const std::array<bool, kSlotCount>& slot_box_selected) {
  DnaTemplate& pet = state.Pet();

  for (int category = 0; category < kCategoryCount; ++category) {
    if (state.category_maxed[static_cast<std::size_t>(category)]) continue;
    for (int stat : {FirstStatOf(category), SecondStatOf(category)}) {
      const auto s = static_cast<std::size_t>(stat);
      state.blended_stats[s] = Blend(state, stat);
      pet.stats[s] = StartValue(state.blended_stats[s]);
    }
  }

  PetPanelTexts texts;
  for (int category = 0; category < kCategoryCount; ++category) {
    texts.percentages[static_cast<std::size_t>(category)] =
        PercentageText(pet.stats, state.blended_stats, category);
  }

  for (int stat = 0; stat < kPower; ++stat) {
    const auto s = static_cast<std::size_t>(stat);
    texts.stat_lines[s] = FormatInt(pet.stats[s]) + " [" +
                          FormatInt(state.blended_stats[s]) + "]";
  }
  // The percentages above saw the Power before this floor.
  if (pet.stats[kPower] < kPowerFloor) {
    pet.stats[kPower] = kPowerFloor;
    texts.stat_lines[kPower] = PowerFloorLine();
  } else {
    texts.stat_lines[kPower] = FormatInt(pet.stats[kPower]) + " [" +
                               FormatInt(state.blended_stats[kPower]) + "]";
  }

  double quality = 0.0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    quality += 0.2 * QualityWeight(
                         state.slot_templates[static_cast<std::size_t>(slot)]
                             .quality);
  }
  pet.quality = static_cast<float>(quality);
  if (pet.quality <= 6.0f) {
    texts.stat_lines[kStatCount] =
        std::string(QualityName(QualityIndex(pet.quality).value_or(0)));
  } else {
    texts.stat_lines[kStatCount] = "CL prediction won't be correct";
  }

  texts.experiment_controls_enabled = true;
  for (bool selected : slot_box_selected) {
    texts.experiment_controls_enabled =
        texts.experiment_controls_enabled && selected;
  }

  texts.attributes = PredictPet(state, true);
  return texts;
}

}  // namespace crelix
