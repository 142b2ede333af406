/*
 * Pins the fixed tables and their lookups: skins, qualities, planets, origins, list columns and
 * the pet tree. The tests fix exact texts and positions, so inserting, reordering or respelling an
 * entry shows up here. Lookups by index are also tried outside their range, where they must give
 * an empty text.
 */
#include "core/domain/reference_tables.h"

#include <gtest/gtest.h>

namespace crelix {
namespace {

TEST(ReferenceTables, SkinTableGroupsAndItems) {
  EXPECT_EQ(SkinItemText(kSkinTable.front()), "Angler [2]");
  EXPECT_EQ(SkinItemText(kSkinTable.back()), "Kimogila [40]");
  const std::pair<std::string_view, int> spot_checks[] = {
      {"Vir Vur", 2}, {"Bageraset", 5}, {"Zucca Boar", 5}, {"Huf Dun", 10},
      {"Vesp", 15},   {"Malkloc", 20},  {"Torton", 20},    {"Sharnaff", 25},
      {"Fambaa", 30}, {"Rancor", 35}};
  for (const auto& [name, level] : spot_checks) {
    // Without this flag a name missing from the table would pass unnoticed, as the level check
    // would never run.
    bool found = false;
    for (const auto& skin : kSkinTable) {
      if (skin.name == name) {
        found = true;
        EXPECT_EQ(skin.min_level, level) << name;
      }
    }
    EXPECT_TRUE(found) << name;
  }
  // Levels never fall along the table, and names are sorted within a level.
  for (std::size_t i = 1; i < kSkinTable.size(); ++i) {
    const auto& prev = kSkinTable[i - 1];
    const auto& cur = kSkinTable[i];
    ASSERT_LE(prev.min_level, cur.min_level) << cur.name;
    if (prev.min_level == cur.min_level) {
      // Strictly less, so the same name twice within one level fails too.
      EXPECT_LT(prev.name, cur.name);
    }
  }
  // Fixed positions catch an added or removed row that leaves the order intact.
  EXPECT_EQ(kSkinTable[20].name, "Vir Vur");
  EXPECT_EQ(kSkinTable[48].name, "Zucca Boar");
  EXPECT_EQ(kSkinTable[52].name, "Woolamander");
  EXPECT_EQ(kSkinTable[59].name, "Vesp");
}

TEST(ReferenceTables, QualityIndexAndLookups) {
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 6.5 gives 6 where rounding
  // up would give 7.
  const std::pair<float, int> rounding[] = {{2.5f, 2}, {3.5f, 4}, {6.5f, 6},
                                            {7.0f, 7}, {7.5f, 8}, {0.4f, 0}};
  for (const auto& [quality, index] : rounding) {
    EXPECT_EQ(QualityIndex(quality), index) << quality;
  }
  EXPECT_EQ(QualityName(2), "Average");
  EXPECT_EQ(QualityName(4), "High");
  EXPECT_EQ(QualityName(7), "");
  EXPECT_EQ(kQualityValues[6], 10);
  // Index 7 has a value entry but no name.
  EXPECT_EQ(kQualityValues[7], 0);
  EXPECT_EQ(QualityName(8), "");
  EXPECT_EQ(PlanetName(0), "?");
  // Entry 0 reads "Any" in the editor's list but "?" from PlanetName, so the two texts cannot
  // share one table unchanged.
  EXPECT_EQ(kEditorPlanetItems[0], "Any");
  EXPECT_EQ(PlanetName(11), "Yavin 4");
  EXPECT_EQ(PlanetName(12), "");
  EXPECT_EQ(OriginName(1), "Mission");
  EXPECT_EQ(OriginName(-1), "");
}

TEST(ReferenceTables, ListColumnsAndPetTree) {
  EXPECT_EQ(kListColumns[0].caption, "#");
  EXPECT_EQ(kListColumns[0].width, 0);
  EXPECT_EQ(kListColumns[1].caption, "ID");
  EXPECT_EQ(kListColumns[1].width, 1400);
  EXPECT_EQ(kListColumns[8].caption, "Depend");
  EXPECT_EQ(kListColumns[8].width, 800);
  EXPECT_EQ(kListColumns[15].caption, "Quality");

  const auto nodes = PetTreeNodes();
  EXPECT_EQ(nodes[0].key, "rec");
  // The spelling is part of what is checked; correcting it in the table alone fails here.
  EXPECT_EQ(nodes[0].text, "Receipe:");
  EXPECT_EQ(nodes[1].key, "namn1");
  EXPECT_EQ(nodes[9].text, "Recept 9");
  // The parent key must equal the key of node 0, which ties the recipe nodes to their heading.
  EXPECT_EQ(nodes[9].parent_key, "rec");
}

}  // namespace
}  // namespace crelix
