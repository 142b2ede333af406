#pragma once

#include "domain/app_state.h"
#include "domain/dna_template.h"

namespace crelix::testing {

// The well-known template of the worked examples.
inline Stats SampleStats() {
  return {612, 437, 358, 701, 245, 519, 683, 390, 274, 566};
}

inline Stats AllStats(std::int16_t value) {
  Stats stats;
  stats.fill(value);
  return stats;
}

inline SettingsFlags Equations(bool old_eq, bool new1, bool new2) {
  SettingsFlags flags{};
  flags[kFlagOld] = old_eq;
  flags[kFlagNew1] = new1;
  flags[kFlagNew2] = new2;
  return flags;
}

}  // namespace crelix::testing
