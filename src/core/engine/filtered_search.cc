/*
 * Runs the best-pet search on a smaller library copied from the chosen templates, then rewrites
 * the results in terms of the whole one. The cleaned index list serves both ways: it picks the
 * templates to copy, and its element i - 1 is the library index of searched template i.
 */
#include "core/engine/filtered_search.h"

#include <algorithm>
#include <string>

#include "core/domain/index.h"

namespace crelix {
namespace {

// In library order, each once: the search then ranks ties among the shown
// templates as it ranks them in the whole library, because the turn back to
// library indices keeps their order.
std::vector<int> LibraryOrder(std::vector<int> shown, int count) {
  // Sorted first because unique drops adjacent repeats only. With five templates, 7, 3, 3, 0 ends
  // as just 3.
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  std::erase_if(shown, [count](int i) { return i < 1 || i > count; });
  return shown;
}

void ToLibraryIndices(const std::vector<int>& shown, FinderEntry& entry) {
  for (int& index : entry.indices) {
    // With 3, 7 and 9 shown, index 2 becomes 7. An index outside the list, such as 0, stays as it
    // is.
    if (index >= 1 && index <= static_cast<int>(shown.size()))
      index = shown[AsIndex(index - 1)];
  }
}

}  // namespace

FinderResult FindBestPetsAmong(const std::vector<DnaTemplate>& templates,
                               std::vector<int> shown,
                               const FinderOptions& options,
                               const std::atomic<bool>* cancel,
                               const FinderProgress& progress) {
  shown = LibraryOrder(std::move(shown), static_cast<int>(templates.size()));
  std::vector<DnaTemplate> searched;
  searched.reserve(shown.size());
  for (int index : shown) searched.push_back(templates[AsIndex(index - 1)]);
  FinderResult result = FindBestPets(searched, options, cancel, progress);
  for (FinderEntry& entry : result.top) ToLibraryIndices(shown, entry);
  for (LevelBest& level : result.per_level) {
    ToLibraryIndices(shown, level.exact);
    ToLibraryIndices(shown, level.at_or_below);
  }
  const int n = static_cast<int>(shown.size());
  // The search saw only the copied templates, so its refusals are reworded with the size of the
  // whole library.
  if (result.status == FinderStatus::kEmptyLibrary) {
    result.message = "None of the " + std::to_string(templates.size()) +
                     " templates is searched: the filter leaves none.";
  } else if (result.status == FinderStatus::kTooFewTemplates) {
    result.message =
        "With each template used once, five templates are needed; " +
        std::to_string(n) + " of the " + std::to_string(templates.size()) +
        " are searched.";
  }
  return result;
}

}  // namespace crelix
