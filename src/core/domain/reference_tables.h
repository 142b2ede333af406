#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crelix {

// The game's fixed vocabulary. Everything here is constant data.

// The five categories, which are also the five slots, in slot order.
inline constexpr std::array<std::string_view, 5> kCategoryNames = {
    "Physique", "Prowess", "Mental", "Psychology", "Aggressiveness"};

inline constexpr std::array<std::string_view, 12> kPlanetNames = {
    "?",   "Corellia", "Dantooine", "Dathomir", "Endor",    "Kashyyyk",
    "Lok", "Naboo",    "Rori",      "Talus",    "Tatooine", "Yavin 4"};

inline constexpr std::array<std::string_view, 2> kOriginNames = {"Wild",
                                                                 "Mission"};

inline constexpr std::array<std::string_view, 8> kQualityNames = {
    "Poor", "Below Average", "Average", "Above Average",
    "High", "Very High",     "Unknown", ""};

// Weight of each quality grade in the pet's quality; "Unknown" weighs 10.
inline constexpr std::array<std::int16_t, 8> kQualityValues = {0, 1, 2,  3,
                                                               4, 5, 10, 0};

struct SkinEntry {
  std::string_view name;
  std::int16_t min_level;
};

inline constexpr int kSkinCount = 69;
extern const std::array<SkinEntry, kSkinCount> kSkinTable;

// The template list's columns, in display order; widths in twips.
struct ListColumn {
  std::string_view caption;
  int width;
  bool right_aligned;
};
inline constexpr int kListColumnCount = 16;
extern const std::array<ListColumn, kListColumnCount> kListColumns;

// List column positions (0-based) of the cells the program writes.
enum ListColumnIndex : int {
  kColIndex = 0,  // "#": the library index behind the row
  kColName = 1,
  kColFirstStat = 2,  // stats occupy 2 to 11
  kColLevel = 12,
  kColPlanet = 13,
  kColOrigin = 14,
  kColQuality = 15,
};

// The pet tree of the second view: one root and nine children, never changed.
struct TreeNode {
  std::string key;
  std::string text;
  std::string parent_key;  // empty for the root
};
std::array<TreeNode, 10> PetTreeNodes();

// Entries of the editor's pick lists; the position is the stored index.
inline constexpr std::array<std::string_view, 12> kEditorPlanetItems = {
    "Any", "Corellia", "Dantooine", "Dathomir", "Endor",    "Kashyyyk",
    "Lok", "Naboo",    "Rori",      "Talus",    "Tatooine", "Yavin 4"};
inline constexpr std::array<std::string_view, 7> kEditorQualityItems = {
    "Poor", "BAQ", "AQ", "AAQ", "HQ", "VHQ", "?"};

// The quality index of a template: its quality rounded half to even.
// Qualities too large for any index give nullopt.
std::optional<int> QualityIndex(float quality);

// Name lookups that are empty outside the tables.
std::string_view PlanetName(int planet);
std::string_view OriginName(int origin);
std::string_view QualityName(int quality_index);

// "Angler [2]": a skin pick-list item.
std::string SkinItemText(const SkinEntry& skin);

}  // namespace crelix
