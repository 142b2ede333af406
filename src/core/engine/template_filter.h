#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/domain/template_library.h"

namespace crelix {

// The library filter: which templates the list shows and the finder may
// search. A field left empty lets every template through, so a filter
// starts out showing everything and each choice the user makes narrows it:
// no planet ticked means any planet, no quality ticked any quality, an
// unset origin either origin, an unset bound no bound. Every bound counts
// its own value in.

inline constexpr int kFilterPlanetCount = 12;  // "?" and the eleven planets
// Poor to "?" (Unknown): the grades the editor can give.
inline constexpr int kFilterQualityCount = 7;

// From `lowest` to `highest`, both in; an unset end does not bound.
struct Bounds {
  std::optional<int> lowest;
  std::optional<int> highest;

  bool IsOpen() const { return !lowest && !highest; }
  bool Contains(int value) const {
    return (!lowest || value >= *lowest) && (!highest || value <= *highest);
  }
  bool operator==(const Bounds&) const = default;
};

struct TemplateFilter {
  // A part of the name, letter case aside (also of letters such as "é",
  // "Š" or "Ÿ"); empty, any name.
  std::u32string name;
  // Planet indices (0 is "?"): the template's planet must be ticked.
  std::bitset<kFilterPlanetCount> planets;
  // 0 Wild, 1 Mission.
  std::optional<int> origin;
  // Quality indices 0 to 6, the quality rounded half to even.
  std::bitset<kFilterQualityCount> qualities;
  Bounds level;
  std::array<Bounds, kStatCount> stats{};

  // Whether it lets every template through.
  bool IsEmpty() const;
  bool operator==(const TemplateFilter&) const = default;
};

// Whether `tmpl` passes every field of `filter`.
bool FilterMatches(const TemplateFilter& filter, const DnaTemplate& tmpl);

// A filter made ready to test many templates, its name part folded once.
class FilterMatcher {
 public:
  explicit FilterMatcher(TemplateFilter filter = {});
  const TemplateFilter& Filter() const { return filter_; }
  bool Matches(const DnaTemplate& tmpl) const;

 private:
  TemplateFilter filter_;
  std::u32string part_;  // the name part, folded
};

// The library indices of the templates that pass, in library order.
std::vector<int> MatchingIndices(const TemplateFilter& filter,
                                 const TemplateLibrary& library);

// A character as the name search compares it: capitals of the letters a
// template name can hold (Windows-1252's) become small letters.
char32_t FoldLetterCase(char32_t c);

}  // namespace crelix
