/*
 * Checks the search for stats that a DNA file cannot hold, which runs on a library before it is
 * saved. The first test measures FindUnsavableStats against the real writer and loader, so the two
 * cannot drift apart. The second covers the order of the findings and the message that
 * UnsavableStatsText builds from them, using the library for the template names.
 */
#include "core/files/save_check.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/dna_file.h"

namespace crelix {
namespace {

// The stat must be a valid index and the value must fit in 16 bits; neither is checked here.
DnaTemplate WithStat(const std::string& name, int stat, int value) {
  DnaTemplate t;
  t.name = name;
  t.stats[static_cast<std::size_t>(stat)] = static_cast<std::int16_t>(value);
  return t;
}

// Whatever a save writes must load back whole: every template it checks as
// savable loads again, and each one it refuses would have stopped the load.
TEST(SaveCheck, RefusesExactlyTheStatsThatWouldNotLoadBack) {
  // The values crowd around the lower limit: -10000 must be refused and -9999 accepted.
  for (int value : {-32768, -10001, -10000, -9999, -1, 0, 32767}) {
    for (int stat = 0; stat < kStatCount; ++stat) {
      TemplateLibrary library;
      library.Append(WithStat("before", kPower, 5));
      // The odd template stands in the middle, so a load that stops at it also loses the one
      // after, and the count falls below 3.
      library.Append(WithStat("odd", stat, value));
      library.Append(WithStat("after", kHardiness, 7));
      const std::vector<UnsavableStat> found = FindUnsavableStats(library);

      TemplateLibrary reloaded;
      const LoadResult load = LoadDnaBytes(
          reloaded, FormatDnaFile(library, SaveFormat::kNormal), true);
      const bool loads_whole =
          load.stop == LineStop::kNone && reloaded.TemplateCount() == 3;
      EXPECT_EQ(found.empty(), loads_whole)
          << "stat " << stat << " = " << value;
      if (!found.empty()) {
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].index, 2);
        EXPECT_EQ(found[0].stat, stat);
        EXPECT_EQ(found[0].value, value);
      }
    }
  }
}

TEST(SaveCheck, FollowsTheDisplayedOrderAndNamesTheFirstFew) {
  TemplateLibrary library;
  for (int i = 1; i <= 8; ++i) {
    // Even templates get a bad value in the stat of their own number: template 8 gets -10008 in
    // stat 8. Odd ones get 3, which is fine.
    library.Append(WithStat("T" + std::to_string(i), i % kStatCount,
                            i % 2 == 0 ? -10000 - i : 3));
  }
  // Indices outside the library are no templates a save writes.
  const std::vector<UnsavableStat> found =
      FindUnsavableStats(library, {8, 2, 9, 4});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].index, 8);
  EXPECT_EQ(found[1].index, 2);
  EXPECT_EQ(found[2].index, 4);
  EXPECT_EQ(UnsavableStatsText(library, found),
            "a DNA file holds stats from -9999 to 32767 only, and template 8 "
            "(T8) has "
            "Fierceness -10008, template 2 (T2) has Dexterity -10002 and "
            "template 4 (T4) "
            "has Intellect -10004");

  // Taken before the change below: templates 2, 4, 6 and 8 make four findings, and template 1 then
  // makes five.
  const std::vector<UnsavableStat> all = FindUnsavableStats(library);
  library.At(1).stats[kPower] = -20000;
  const std::vector<UnsavableStat> more = FindUnsavableStats(library);
  ASSERT_EQ(all.size(), 4u);
  ASSERT_EQ(more.size(), 5u);
  // Two more make seven. The message names the first five in library order and counts the rest,
  // here templates 6 and 8, as "2 more".
  library.At(3).stats[kCourage] = -30000;
  library.At(5).stats[kCourage] = -30000;
  const std::vector<UnsavableStat> seven = FindUnsavableStats(library);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(
      UnsavableStatsText(library, seven),
      "a DNA file holds stats from -9999 to 32767 only, and template 1 (T1) "
      "has "
      "Power -20000, template 2 (T2) has Dexterity -10002, template 3 (T3) has "
      "Courage -30000, template 4 (T4) has Intellect -10004, template 5 (T5) "
      "has "
      "Courage -30000, and 2 more");
}

}  // namespace
}  // namespace crelix
