/*
 * Turns the five slot templates into the pet's numbers and the texts its panel shows.
 * RecalculatePet writes the blends, start values, floored Power and quality into the application
 * state, then predicts from that state. The order of the steps matters, because the floor
 * overwrites the Power that the percentages are taken from.
 */
#include "core/engine/slot_scores.h"

#include <algorithm>
#include <cmath>

#include "core/domain/reference_tables.h"
#include "core/files/numbers.h"

namespace crelix {

std::string PowerFloorLine() {
  return FormatInt(kPowerFloor) + kLineBreak + " [Min val]";
}

// The lines are built from the stats as given; a low Power is then replaced both in `pet` and in
// its line, which loses its ceiling.
std::array<std::string, kStatCount> StatLinesWithPowerFloor(
    Stats& pet, const Stats& ceilings) {
  std::array<std::string, kStatCount> lines;
  for (std::size_t s = 0; s < lines.size(); ++s) {
    lines[s] = FormatInt(pet[s]) + " [" + FormatInt(ceilings[s]) + "]";
  }
  if (pet[kPower] < kPowerFloor) {
    pet[kPower] = PowerAfterFloor(pet[kPower]);
    lines[kPower] = PowerFloorLine();
  }
  return lines;
}

namespace {

std::int16_t Blend(const AppState& state, int stat) {
  SlotStats slots{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    slots[static_cast<std::size_t>(slot)] =
        state.slot_templates[static_cast<std::size_t>(slot)].stats;
  }
  return BlendStat(slots, stat);
}

// "32/50%": the filled share of a category, pet against blend.
std::string PercentageText(const Stats& pet, const Stats& blended,
                           int category) {
  // Half the sum of the two stats is their mean, and a tenth of that the percentage: 300 and 350
  // give 325, then 32.5, shown as 32.
  const auto share = [category](const Stats& stats) {
    const std::int32_t sum =
        std::int32_t{stats[static_cast<std::size_t>(FirstStatOf(category))]} +
        stats[static_cast<std::size_t>(SecondStatOf(category))];
    return FormatDouble(WholePart(static_cast<double>(sum) / 2 / 10));
  };
  return share(pet) + "/" + share(blended) + "%";
}

}  // namespace

PetPanelTexts RecalculatePet(
    AppState& state, const std::array<bool, kSlotCount>& slot_box_selected) {
  DnaTemplate& pet = state.Pet();

  for (int category = 0; category < kCategoryCount; ++category) {
    // Recalculating a held category would put start values back over the blends ToggleCategory
    // copied into the pet.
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

  // The percentages above saw the Power before this floor.
  const std::array<std::string, kStatCount> lines =
      StatLinesWithPowerFloor(pet.stats, state.blended_stats);
  std::copy(lines.begin(), lines.end(), texts.stat_lines.begin());

  std::array<float, kSlotCount> qualities{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    qualities[static_cast<std::size_t>(slot)] =
        state.slot_templates[static_cast<std::size_t>(slot)].quality;
  }
  pet.quality = PetQuality(qualities);
  if (!QualityUnsure(pet.quality)) {
    // A quality without an index takes the name at index 0.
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

  // Comes last, since the prediction is given the state with the floored Power and the new quality
  // already in it.
  texts.attributes = PredictPet(state, true);
  return texts;
}

}  // namespace crelix
