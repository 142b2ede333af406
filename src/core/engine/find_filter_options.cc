/*
 * Turns the text of one narrowing option into a condition on the templates, then applies the
 * collected conditions to a library. ReadFindFilterOption picks a reader by option name; list
 * values are cut at commas and number ranges share one parser. A reader stores its result only
 * after the whole value has been accepted, so a refused value leaves the FindFilter as it was. The
 * index list is stored sorted, and both functions at the end depend on that order.
 */
#include "core/engine/find_filter_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/files/numbers.h"

namespace crelix {
namespace {

// Must agree with the branches of ReadFindFilterOption: a name listed here without a branch there
// ends in "no such option".
constexpr std::array<std::string_view, 7> kFilterOptions = {
    "--name",           "--planet", "--origin", "--quality",
    "--template-level", "--stat",   "--only"};

// Compares without regard to case, byte by byte. The casts matter because std::tolower is
// undefined for negative char values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The words of a list "A,B,C"; an empty word stays, to be refused.
std::vector<std::string_view> ListWords(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma, substr takes all that is left, so "A,B," gives "A", "B" and an empty last
    // word.
    words.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return words;
    text.remove_prefix(comma + 1);
  }
}

std::optional<int> Whole(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "12x" stops early and is refused, as is a number too large
  // for int. from_chars takes a minus sign but no plus sign and no leading space.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// "A-B", A and B whole numbers, a minus sign allowed before either, A not
// above B, both within `low` to `high`.
std::optional<Bounds> Range(std::string_view text, int low, int high) {
  // The search starts at the second character so that a leading minus sign is not taken for the
  // separator: "-5--3" splits at position 2 into -5 and -3, while "-5" alone has no separator and
  // is refused.
  const std::size_t dash = text.find('-', text.empty() ? 0 : 1);
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<int> a = Whole(text.substr(0, dash));
  const std::optional<int> b = Whole(text.substr(dash + 1));
  if (!a || !b || *a > *b || *a < low || *b > high) return std::nullopt;
  return Bounds{*a, *b};
}

// Characters of UTF-8 text; nullopt where it is not UTF-8.
std::optional<std::u32string> FromUtf8(std::string_view bytes) {
  std::u32string text;
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07u;
    } else if (lead >= 0x80) {
      // Continuation bytes, 0xC0, 0xC1 and everything above 0xF4 end up here, since none of them
      // can begin a character.
      return std::nullopt;
    }
    if (bytes.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(bytes[i]);
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      // Each following byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
      c = (c << 6) | (next & 0x3Fu);
    }
    // The smallest code point that needs each length, indexed by length. It refuses overlong
    // forms: 0xE0 0x80 0x80 decodes to 0, below the 0x800 required of three bytes. Surrogates and
    // values past 0x10FFFF are refused too.
    constexpr std::array<char32_t, 5> kLowest = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLowest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      return std::nullopt;
    text.push_back(c);
    bytes.remove_prefix(length);
  }
  return text;
}

std::string PlanetList() {
  std::string list;
  for (std::string_view planet : kPlanetNames) {
    if (!list.empty()) list += ", ";
    list += planet;
  }
  return list;
}

bool ReadPlanets(std::string_view value, TemplateFilter& filter,
                 std::string& error) {
  // Collected locally, so a bad word late in the list leaves the earlier filter in place.
  std::bitset<kFilterPlanetCount> planets;
  for (std::string_view word : ListWords(value)) {
    const auto* found = std::find_if(
        kPlanetNames.begin(), kPlanetNames.end(),
        [&](std::string_view name) { return SameLetters(name, word); });
    if (found == kPlanetNames.end()) {
      error =
          "--planet takes planets of " + PlanetList() + ", separated by commas";
      return false;
    }
    // The position in kPlanetNames is the planet's bit number; duplicates just set the same bit
    // again.
    planets.set(static_cast<std::size_t>(found - kPlanetNames.begin()));
  }
  filter.planets = planets;
  return true;
}

// A grade by the editor's short name ("HQ") or its whole one ("High").
std::optional<int> QualityByName(std::string_view word) {
  for (int q = 0; q < kFilterQualityCount; ++q) {
    if (SameLetters(kEditorQualityItems[AsIndex(q)], word) ||
        SameLetters(kQualityNames[AsIndex(q)], word)) {
      return q;
    }
  }
  return std::nullopt;
}

bool ReadQualities(std::string_view value, TemplateFilter& filter,
                   std::string& error) {
  std::bitset<kFilterQualityCount> qualities;
  for (std::string_view word : ListWords(value)) {
    const std::optional<int> quality = QualityByName(word);
    if (!quality) {
      error =
          "--quality takes qualities of Poor, BAQ, AQ, AAQ, HQ, VHQ, ?, "
          "separated by commas";
      return false;
    }
    qualities.set(AsIndex(*quality));
  }
  filter.qualities = qualities;
  return true;
}

// "hardiness" for "Hardiness:".
std::string StatName(int stat) {
  std::string name = kStatCaptions[AsIndex(stat)];
  // Drops the caption's closing colon, so the user need not type it.
  name.pop_back();
  for (char& c : name) c = static_cast<char>(std::tolower(c));
  return name;
}

bool ReadStat(std::string_view value, TemplateFilter& filter,
              std::string& error) {
  const std::size_t equals = value.find('=');
  const std::string_view name = value.substr(0, equals);
  // Stays at kStatCount when no name matches, which must be ruled out before it is used as an
  // index below.
  int stat = 0;
  while (stat < kStatCount && !SameLetters(StatName(stat), name)) ++stat;
  const std::optional<Bounds> range =
      equals == std::string_view::npos
          ? std::nullopt
          : Range(value.substr(equals + 1), -32768, 32767);
  if (stat == kStatCount || !range) {
    error =
        "--stat takes NAME=A-B, NAME a stat (hardiness ... power), A and B "
        "whole numbers, A no greater than B";
    return false;
  }
  // Only this stat's range is replaced, so several --stat options for different stats add up.
  filter.stats[AsIndex(stat)] = *range;
  return true;
}

bool ReadOnly(std::string_view value, FindFilter& out, std::string& error) {
  std::vector<int> indices;
  for (std::string_view word : ListWords(value)) {
    std::optional<Bounds> range;
    if (const std::optional<int> one = Whole(word)) {
      range = Bounds{*one, *one};
    } else {
      range = Range(word, 1, TemplateLibrary::kCapacity);
    }
    // A single number has not been checked against the limits yet, unlike a range. Checking before
    // the loop also keeps out-of-range values from being expanded.
    if (!range || *range->lowest < 1 ||
        *range->highest > TemplateLibrary::kCapacity) {
      error =
          "--only takes library indices from 1 to 500 and ranges such as "
          "1,4-9";
      return false;
    }
    for (int i = *range->lowest; i <= *range->highest; ++i)
      indices.push_back(i);
  }
  // Overlapping parts are merged: "3,1-4" expands to 3,1,2,3,4 and becomes 1,2,3,4. The sort has
  // to come first, as std::unique removes only adjacent duplicates.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  out.only = std::move(indices);
  return true;
}

}  // namespace

bool IsFindFilterOption(std::string_view option) {
  return std::find(kFilterOptions.begin(), kFilterOptions.end(), option) !=
         kFilterOptions.end();
}

bool ReadFindFilterOption(std::string_view option, std::string_view value,
                          FindFilter& out, std::string& error) {
  TemplateFilter& filter = out.filter;
  if (option == "--name") {
    std::optional<std::u32string> name = FromUtf8(value);
    if (!name) {
      error = "--name takes UTF-8 text";
      return false;
    }
    filter.name = std::move(*name);
    return true;
  }
  if (option == "--planet") return ReadPlanets(value, filter, error);
  if (option == "--quality") return ReadQualities(value, filter, error);
  if (option == "--stat") return ReadStat(value, filter, error);
  if (option == "--only") return ReadOnly(value, out, error);
  if (option == "--origin") {
    if (value == "wild" || value == "mission") {
      // Origin is stored as 0 for wild and 1 for mission; unlike planets and qualities, these
      // words must be in lower case.
      filter.origin = value == "wild" ? 0 : 1;
      return true;
    }
    error = "--origin takes wild or mission";
    return false;
  }
  if (option == "--template-level") {
    const std::optional<Bounds> range = Range(value, -32768, 32767);
    if (!range) {
      error =
          "--template-level takes A-B, whole numbers from -32768 to 32767, A "
          "no greater than B";
      return false;
    }
    filter.level = *range;
    return true;
  }
  error = "no such option";
  return false;
}

std::string OnlyOutsideLibrary(const FindFilter& find_filter, int count) {
  // The list is rising, so its last index alone decides: with 3 and 12 in a library of 10, the
  // message names 12.
  if (!find_filter.only || find_filter.only->empty() ||
      find_filter.only->back() <= count) {
    return {};
  }
  return "--only names library index " + FormatInt(find_filter.only->back()) +
         ", but the library holds " + FormatInt(count) +
         (count == 1 ? " template" : " templates");
}

std::vector<int> SearchedIndices(const FindFilter& find_filter,
                                 const TemplateLibrary& library) {
  std::vector<int> indices = MatchingIndices(find_filter.filter, library);
  if (find_filter.only) {
    // An absent list leaves the matches alone, whereas a present but empty one would remove them
    // all. Erasing keeps the remaining indices in order.
    std::erase_if(indices, [&](int i) {
      return !std::binary_search(find_filter.only->begin(),
                                 find_filter.only->end(), i);
    });
  }
  return indices;
}

}  // namespace crelix
