#pragma once

#include <string>
#include <vector>

#include "core/domain/template_library.h"

namespace crelix {

// A stat that a DNA file cannot hold: a stat field is read back from at most
// five characters, so a value below -9999 (which a load of "-1E4" brings in)
// would be written but would stop the next load at its line, losing every
// template after it.
struct UnsavableStat {
  int index = 0;  // library index of the template
  int stat = 0;   // kHardiness ... kPower
  int value = 0;
};

// The unsavable stats of the templates a save would write: library indices 1
// to TemplateCount(), or those of `order` when it is given, in that order.
std::vector<UnsavableStat> FindUnsavableStats(
    const TemplateLibrary& library, const std::vector<int>& order = {});

// Why such a save is refused, naming the first few templates and stats:
// "a DNA file holds stats from -9999 to 32767 only, and template 3 (Kaadu)
// has Hardiness -10000". Names stay Windows-1252 bytes.
std::string UnsavableStatsText(const TemplateLibrary& library,
                               const std::vector<UnsavableStat>& stats);

}  // namespace crelix
