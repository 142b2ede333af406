/*
 * Finds stats too low for a DNA file and words the refusal. FindUnsavableStats collects them
 * through Check, template by template, and UnsavableStatsText turns that list into a sentence; it
 * needs the same library, since it looks the names up again by index.
 */
#include "core/files/save_check.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "core/files/numbers.h"

namespace crelix {
namespace {

// More than this many are summed up as a count.
constexpr std::size_t kNamedAtMost = 5;

void Check(const TemplateLibrary& library, int index,
           std::vector<UnsavableStat>& found) {
  // Library indices start at 1; one outside the library, which `order` may hold, is skipped.
  if (index < 1 || index > library.TemplateCount()) return;
  const Stats& stats = library.At(index).stats;
  for (int stat = 0; stat < kStatCount; ++stat) {
    const int value = stats[static_cast<std::size_t>(stat)];
    if (value < kLowestStoredStat) found.push_back({index, stat, value});
  }
}

}  // namespace

std::vector<UnsavableStat> FindUnsavableStats(const TemplateLibrary& library,
                                              const std::vector<int>& order) {
  std::vector<UnsavableStat> found;
  if (order.empty()) {
    for (int index = 1; index <= library.TemplateCount(); ++index) {
      Check(library, index, found);
    }
  } else {
    for (int index : order) Check(library, index, found);
  }
  return found;
}

std::string UnsavableStatsText(const TemplateLibrary& library,
                               const std::vector<UnsavableStat>& stats) {
  std::string text = "a DNA file holds stats from " +
                     FormatInt(kLowestStoredStat) + " to 32767 only, and ";
  for (std::size_t i = 0; i < stats.size() && i < kNamedAtMost; ++i) {
    const UnsavableStat& s = stats[i];
    // " and " comes only before the very last stat: three read "A, B and C". With seven, the five
    // named are joined by commas and the text ends in ", and 2 more".
    if (i > 0) text += i + 1 == stats.size() ? " and " : ", ";
    // The caption without its colon.
    std::string_view stat = kStatCaptions[static_cast<std::size_t>(s.stat)];
    stat.remove_suffix(1);
    text += "template " + FormatInt(s.index) + " (" + library.At(s.index).name +
            ") has ";
    text += stat;
    text += " " + FormatInt(s.value);
  }
  if (stats.size() > kNamedAtMost) {
    text += ", and " +
            FormatInt(static_cast<std::int64_t>(stats.size() - kNamedAtMost)) +
            " more";
  }
  return text;
}

}  // namespace crelix
