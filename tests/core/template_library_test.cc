/*
 * Exercises TemplateLibrary through its public calls and checks the starting values of AppState.
 * Indices count from one, and the count alone says where the library ends: At also reads records
 * beyond it. Numbered builds a library whose names equal their positions and Names reads a library
 * back up to its count, so a lost, doubled or misplaced record shows as a difference between two
 * lists. The AppState test stands apart and uses no library.
 */
#include "core/domain/template_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/domain/app_state.h"

namespace crelix {
namespace {

DnaTemplate Named(const std::string& name) {
  DnaTemplate t;
  t.name = name;
  return t;
}

TEST(TemplateLibrary, StartsEmptyWithSelectionOnOne) {
  TemplateLibrary lib;
  EXPECT_EQ(lib.TemplateCount(), 0);
  EXPECT_EQ(lib.CurrentTemplate(), 1);
  EXPECT_EQ(lib.CurrentRow(), 1);
  // The selection points at record 1 although the count is 0, so Current has to give a default
  // record here.
  EXPECT_EQ(lib.Current(), DnaTemplate{});
}

TEST(TemplateLibrary, AppendIsRefusedAtFiveHundred) {
  TemplateLibrary lib;
  // Asserted, not just expected: the next append is the 500th only if all 499 before it went in.
  for (int i = 1; i <= 499; ++i) ASSERT_TRUE(lib.Append(Named("t")));
  EXPECT_TRUE(lib.Append(Named("last")));
  EXPECT_EQ(lib.TemplateCount(), 500);
  EXPECT_TRUE(lib.IsFull());
  EXPECT_FALSE(lib.Append(Named("refused")));
  EXPECT_EQ(lib.TemplateCount(), 500);
  // The refused append must not have overwritten the last record either.
  EXPECT_EQ(lib.At(500).name, "last");
}

TEST(TemplateLibrary, ResetKeepsOldRecordsOutsideTheCount) {
  TemplateLibrary lib;
  for (int i = 1; i <= 10; ++i) lib.Append(Named(std::to_string(i)));
  lib.Reset();
  // After Reset the appends start again at record 1, so three of them overwrite "1" to "3" and
  // leave "4" where it was.
  for (int i = 1; i <= 3; ++i) lib.Append(Named("new"));
  EXPECT_EQ(lib.TemplateCount(), 3);
  EXPECT_EQ(lib.At(3).name, "new");
  EXPECT_EQ(lib.At(4).name, "4");  // not part of the library any more
}

// A library of `count` templates named "1", "2", ...
TemplateLibrary Numbered(int count) {
  TemplateLibrary lib;
  for (int i = 1; i <= count; ++i) lib.Append(Named(std::to_string(i)));
  return lib;
}

std::vector<std::string> Names(const TemplateLibrary& lib) {
  std::vector<std::string> names;
  // Bounded by the count, so records left behind it never get into the list.
  for (int i = 1; i <= lib.TemplateCount(); ++i)
    names.push_back(lib.At(i).name);
  return names;
}

TEST(TemplateLibrary, RemoveClosesTheGapAndInsertPutsItBack) {
  struct Case {
    int count;
    int index;
    std::vector<std::string> left;
  };
  // First, middle, last and only record: the places where closing the gap moves all, some or none
  // of the others.
  const Case cases[] = {
      {4, 1, {"2", "3", "4"}},
      {4, 2, {"1", "3", "4"}},
      {4, 4, {"1", "2", "3"}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.count << " templates, remove " << c.index);
    TemplateLibrary lib = Numbered(c.count);
    // Remove must leave the selection alone, even in the case of one template, where record 2 lies
    // outside the library.
    lib.Select(2, 5);
    // Taken as a copy, because Remove changes what stands at this index and Insert needs the old
    // record below.
    const DnaTemplate removed = lib.At(c.index);
    ASSERT_TRUE(lib.Remove(c.index));
    EXPECT_EQ(Names(lib), c.left);
    // The freed record reads as a record never set, as at start.
    EXPECT_EQ(lib.At(c.count), DnaTemplate{});
    EXPECT_EQ(lib.CurrentTemplate(), 2);
    EXPECT_EQ(lib.CurrentRow(), 5);
    ASSERT_TRUE(lib.Insert(c.index, removed));
    EXPECT_EQ(Names(lib), Names(Numbered(c.count)));
  }
}

TEST(TemplateLibrary, RemoveAndInsertRefuseIndicesOutsideTheLibrary) {
  TemplateLibrary lib = Numbered(3);
  // With three templates, 4 is just past the last, 500 is a record but beyond the count, and 501
  // is no record at all.
  for (int index : {-1, 0, 4, 500, 501}) {
    EXPECT_FALSE(lib.Remove(index)) << index;
  }
  // 4 is missing here on purpose: one past the last is a valid place to insert.
  for (int index : {-1, 0, 5, 501}) {
    EXPECT_FALSE(lib.Insert(index, Named("x"))) << index;
  }
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"1", "2", "3"}));
  // Inserting after the last is appending.
  EXPECT_TRUE(lib.Insert(4, Named("4")));
  EXPECT_EQ(Names(lib), Names(Numbered(4)));
}

TEST(TemplateLibrary, InsertIsRefusedWhenFullAndRemoveMakesRoom) {
  TemplateLibrary lib = Numbered(TemplateLibrary::kCapacity);
  EXPECT_FALSE(lib.Insert(1, Named("refused")));
  // Both ends are checked, since a refusal that came after the records had been shifted would show
  // there.
  EXPECT_EQ(lib.At(1).name, "1");
  EXPECT_EQ(lib.At(500).name, "500");
  ASSERT_TRUE(lib.Remove(1));
  EXPECT_EQ(lib.At(1).name, "2");
  EXPECT_EQ(lib.At(499).name, "500");
  EXPECT_TRUE(lib.Insert(1, Named("1")));
  EXPECT_EQ(Names(lib), Names(Numbered(TemplateLibrary::kCapacity)));
}

TEST(TemplateLibrary, SelectStaysWithinTheRecords) {
  TemplateLibrary lib;
  // The library is empty, yet record 7 can be selected: the limit is the 500 records, not the
  // count.
  EXPECT_TRUE(lib.Select(7, 2));
  EXPECT_EQ(lib.CurrentTemplate(), 7);
  EXPECT_EQ(lib.CurrentRow(), 2);
  EXPECT_FALSE(lib.Select(501, 1));
  EXPECT_FALSE(lib.Select(-1, 1));
  // A refused Select leaves the earlier selection standing.
  EXPECT_EQ(lib.CurrentTemplate(), 7);
}

TEST(AppState, InitialValues) {
  AppState state;
  EXPECT_EQ(state.exp_points, 0);
  EXPECT_EQ(state.predicted_level, 0.0f);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(state.panel_folded[i]);
  for (int i = 5; i < 8; ++i) EXPECT_FALSE(state.panel_folded[i]);
  for (const auto& slot : state.slot_templates) EXPECT_EQ(slot.name, "");
  for (bool flag : state.settings_flags) EXPECT_FALSE(flag);
  EXPECT_FALSE(state.list_sorted);
  EXPECT_TRUE(state.current_file.empty());
}

}  // namespace
}  // namespace crelix
