/*
 * Checks that searching part of a library gives the same answer as searching a smaller library
 * made of just that part. Each round generates a library and a filter, passes the matching indices
 * to FindBestPetsAmong and compares the outcome with SearchOfTheShown, which copies the passing
 * templates, calls FindBestPets and translates its indices back. Library indices count from 1
 * while vector positions count from 0, so the two are converted at each crossing. A further test
 * covers refusals and reused templates.
 */
#include "core/engine/filtered_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/engine/template_filter.h"
#include "engine_fixtures.h"

namespace crelix {
namespace {

// Planets, origins, qualities and levels for a generated library, which
// leaves them at 0.
void Scatter(testing::Generator& gen, std::vector<DnaTemplate>& templates) {
  for (DnaTemplate& t : templates) {
    // If the planets all stayed at 0, a planet filter would pass the whole library or none of it.
    t.planet = static_cast<std::int16_t>(gen.Int(0, 11));
    t.origin = static_cast<std::int16_t>(gen.Int(0, 1));
    t.level = static_cast<std::int16_t>(gen.Int(1, 40));
  }
}

// Each condition is switched on by its own draw, so a filter may combine several or have none. A
// condition that is not drawn keeps its default.
TemplateFilter AnyFilter(testing::Generator& gen) {
  TemplateFilter filter;
  if (gen.OneIn(2)) {
    for (int p = 0; p < kFilterPlanetCount; ++p) {
      if (!gen.OneIn(3)) filter.planets.set(static_cast<std::size_t>(p));
    }
  }
  if (gen.OneIn(3)) filter.origin = gen.Int(0, 1);
  if (gen.OneIn(3)) {
    for (int q = 0; q < kFilterQualityCount; ++q) {
      if (!gen.OneIn(3)) filter.qualities.set(static_cast<std::size_t>(q));
    }
  }
  // The two ranges cannot cross: the lower bound is at most 15 and the upper at least 25.
  if (gen.OneIn(3)) filter.level = {gen.Int(1, 15), gen.Int(25, 40)};
  if (gen.OneIn(2)) {
    filter.stats[AsIndex(gen.Int(0, kStatCount - 1))].lowest = gen.Int(0, 300);
  }
  // Names T1, T10, T11 ...
  if (gen.OneIn(4)) filter.name.push_back(U'1');
  return filter;
}

// The search on the library made of just the templates that pass, with
// every index turned back by hand.
FinderResult SearchOfTheShown(const std::vector<DnaTemplate>& templates,
                              const TemplateFilter& filter,
                              const FinderOptions& options) {
  std::vector<DnaTemplate> shown;
  std::vector<int> library_index;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    if (!FilterMatches(filter, templates[i])) continue;
    shown.push_back(templates[i]);
    // Remembers where each copy came from. If templates 2 and 5 pass, library_index is {2, 5}, and
    // index 2 in the small search turns back into library_index[1], which is 5.
    library_index.push_back(static_cast<int>(i) + 1);
  }
  FinderResult result = FindBestPets(shown, options);
  const auto back = [&](FinderEntry& entry) {
    for (int& index : entry.indices) index = library_index[AsIndex(index - 1)];
  };
  for (FinderEntry& entry : result.top) back(entry);
  for (LevelBest& level : result.per_level) {
    back(level.exact);
    back(level.at_or_below);
  }
  return result;
}

TEST(FindBestPetsAmong, EqualsTheSearchOfTheShownTemplatesAlone) {
  const int libraries = testing::kSanitized ? 15 : 60;
  testing::Generator gen(25);
  using Shape = testing::LibraryShape;
  const Shape kinds[] = {Shape::kRealistic, Shape::kAllEqual, Shape::kFewValues,
                         Shape::kLowPower};
  int searched = 0;
  for (int library = 0; library < libraries; ++library) {
    // The shapes take turns, so even 15 libraries cover each of the four at least three times.
    const Shape kind = kinds[library % std::size(kinds)];
    std::vector<DnaTemplate> templates = gen.Library(kind, gen.Int(7, 13));
    Scatter(gen, templates);
    const TemplateFilter filter = AnyFilter(gen);
    TemplateLibrary as_library;
    for (const DnaTemplate& t : templates) as_library.Append(t);
    std::vector<int> shown = MatchingIndices(filter, as_library);

    FinderOptions options;
    options.objective = gen.AnyObjective();
    options.equation = static_cast<LevelEquation>(gen.Int(0, 2));
    options.pet =
        gen.OneIn(2) ? PetChoice::kFullyExperimented : PetChoice::kAsItComes;
    options.templates_used_once = !gen.OneIn(3);
    options.top = 10;
    options.per_level = true;
    // The binding cap is taken from the whole library, not from the shown part. Both searches get
    // the same options, so the cap cannot cause a difference between them.
    options.max_level =
        gen.OneIn(3) ? 10000000
                     : gen.BindingCap(templates, options.equation, options.pet);
    SCOPED_TRACE("library " + std::to_string(library) + " of " +
                 std::to_string(templates.size()) + ", " +
                 std::to_string(shown.size()) + " shown");

    const FinderResult expected = SearchOfTheShown(templates, filter, options);
    // The shown indices in any order and with repeats: the same search.
    std::shuffle(shown.begin(), shown.end(), gen.Engine());
    // A repeated index must not act as a second copy: with templates_used_once set, a pet could
    // otherwise hold that template twice.
    if (!shown.empty()) shown.push_back(shown.front());
    const FinderResult found = FindBestPetsAmong(templates, shown, options);
    EXPECT_EQ(found.status, expected.status);
    EXPECT_EQ(found.top, expected.top);
    EXPECT_EQ(found.per_level, expected.per_level);
    EXPECT_EQ(found.lowest_reachable_level, expected.lowest_reachable_level);
    const std::set<int> passing(shown.begin(), shown.end());
    for (const FinderEntry& entry : found.top) {
      for (int index : entry.indices) EXPECT_EQ(passing.count(index), 1u);
    }
    // Two refusals compare equal as well but say little about the ranking, so rounds that found a
    // pet are counted. More than 15 of 60 are needed, or more than 3 of 15.
    if (!found.top.empty()) ++searched;
  }
  // The cases are not all refusals.
  EXPECT_GT(searched, libraries / 4);
}

TEST(FindBestPetsAmong, RefusalsCountWhatWasSearched) {
  testing::Generator gen(7);
  const std::vector<DnaTemplate> templates =
      gen.Library(testing::LibraryShape::kRealistic, 9);
  FinderOptions options;
  options.max_level = 10000000;
  // Indices outside the library are left out.
  FinderResult result =
      FindBestPetsAmong(templates, {0, 2, 4, 9, 10, -1}, options);
  EXPECT_EQ(result.status, FinderStatus::kTooFewTemplates);
  // Of the six indices, 0, 10 and -1 fall outside 1 to 9. That leaves 2, 4 and 9, the three in the
  // message.
  EXPECT_EQ(result.message,
            "With each template used once, five templates are needed; 3 of "
            "the 9 are searched.");
  result = FindBestPetsAmong(templates, {}, options);
  // An empty selection has the status of an empty library even though nine templates exist; the
  // message tells how many were passed over.
  EXPECT_EQ(result.status, FinderStatus::kEmptyLibrary);
  EXPECT_EQ(result.message,
            "None of the 9 templates is searched: the filter leaves none.");
  // Reused templates need only one.
  options.templates_used_once = false;
  result = FindBestPetsAmong(templates, {7}, options);
  ASSERT_FALSE(result.top.empty());
  // The slots carry the library index 7, not 1, the place of that template in the list searched.
  EXPECT_EQ(result.top.front().indices,
            (std::array<int, kSlotCount>{7, 7, 7, 7, 7}));
}

}  // namespace
}  // namespace crelix
