#pragma once

#include <array>
#include <string>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"

namespace crelix {

// The pet that a template typed into the Add DNA window would give, read
// straight from its ten stat texts. Values beyond the 16-bit stat range are
// taken at the nearest end of that range.
PetTexts PreviewTemplate(const std::array<std::string, kStatCount>& stat_texts,
                         const SettingsFlags& flags, float& predicted_level);

}  // namespace crelix
