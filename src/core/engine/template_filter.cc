/*
 * Tests templates against a filter field by field, with the name search last so that it runs only
 * for those that pass the rest. A FilterMatcher folds the wanted name part once, and names are
 * decoded and folded as they are searched, so both sides are compared in the same form.
 */
#include "core/engine/template_filter.h"

#include <algorithm>
#include <utility>

#include "core/domain/reference_tables.h"
#include "core/files/windows1252.h"

namespace crelix {
namespace {

// Whether `name` (Windows-1252 bytes) holds the folded `part`.
bool NameHolds(const std::string& name, const std::u32string& part) {
  // Each byte of the name decodes to one character, so the two lengths can be compared directly.
  // An empty part matches at once, even in an empty name.
  if (part.size() > name.size()) return false;
  const auto folded = [&name](std::size_t i) {
    return FoldLetterCase(
        DecodeWindows1252(static_cast<unsigned char>(name[i])));
  };
  // Written as a sum, since the sizes are unsigned. A name of 5 and a part of 3 give the starts 0
  // to 2.
  for (std::size_t start = 0; start + part.size() <= name.size(); ++start) {
    std::size_t same = 0;
    while (same < part.size() && folded(start + same) == part[same]) ++same;
    if (same == part.size()) return true;
  }
  return false;
}

std::u32string Folded(const std::u32string& text) {
  std::u32string folded = text;
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldLetterCase);
  return folded;
}

bool PassesAllButName(const TemplateFilter& filter, const DnaTemplate& tmpl) {
  // The range is checked before the bit, because test() throws on a position outside the set. With
  // no planet ticked, even a planet out of range passes.
  if (filter.planets.any() &&
      (tmpl.planet < 0 || tmpl.planet >= kFilterPlanetCount ||
       !filter.planets.test(static_cast<std::size_t>(tmpl.planet)))) {
    return false;
  }
  if (filter.origin && tmpl.origin != *filter.origin) return false;
  if (filter.qualities.any()) {
    const std::optional<int> quality = QualityIndex(tmpl.quality);
    if (!quality || *quality < 0 || *quality >= kFilterQualityCount ||
        !filter.qualities.test(static_cast<std::size_t>(*quality))) {
      return false;
    }
  }
  if (!filter.level.Contains(tmpl.level)) return false;
  for (std::size_t stat = 0; stat < filter.stats.size(); ++stat) {
    if (!filter.stats[stat].Contains(tmpl.stats[stat])) return false;
  }
  return true;
}

}  // namespace

bool TemplateFilter::IsEmpty() const {
  return name.empty() && planets.none() && !origin && qualities.none() &&
         level.IsOpen() &&
         std::all_of(stats.begin(), stats.end(),
                     [](const Bounds& bounds) { return bounds.IsOpen(); });
}

char32_t FoldLetterCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  // À to Þ, but for the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // These capitals have their small letter at the next code point, 0x0160 to 0x0161; 0x0178 has
  // its own far below.
  switch (c) {
    case 0x0160:  // Š
    case 0x0152:  // Œ
    case 0x017D:  // Ž
      return c + 1;
    case 0x0178:  // Ÿ
      return 0x00FF;
    default:
      return c;
  }
}

// The name part is folded from the member, as the parameter has been moved from. This needs
// filter_ declared before part_.
FilterMatcher::FilterMatcher(TemplateFilter filter)
    : filter_(std::move(filter)), part_(Folded(filter_.name)) {}

bool FilterMatcher::Matches(const DnaTemplate& tmpl) const {
  return PassesAllButName(filter_, tmpl) && NameHolds(tmpl.name, part_);
}

bool FilterMatches(const TemplateFilter& filter, const DnaTemplate& tmpl) {
  return FilterMatcher(filter).Matches(tmpl);
}

std::vector<int> MatchingIndices(const TemplateFilter& filter,
                                 const TemplateLibrary& library) {
  const FilterMatcher matcher(filter);
  std::vector<int> indices;
  for (int index = 1; index <= library.TemplateCount(); ++index) {
    if (matcher.Matches(library.At(index))) indices.push_back(index);
  }
  return indices;
}

}  // namespace crelix
