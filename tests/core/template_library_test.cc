#include "domain/template_library.h"

#include <gtest/gtest.h>

#include "domain/app_state.h"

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
  EXPECT_EQ(lib.Current(), DnaTemplate{});
}

TEST(TemplateLibrary, AppendIsRefusedAtFiveHundred) {
  TemplateLibrary lib;
  for (int i = 1; i <= 499; ++i) ASSERT_TRUE(lib.Append(Named("t")));
  EXPECT_TRUE(lib.Append(Named("last")));
  EXPECT_EQ(lib.TemplateCount(), 500);
  EXPECT_TRUE(lib.IsFull());
  EXPECT_FALSE(lib.Append(Named("refused")));
  EXPECT_EQ(lib.TemplateCount(), 500);
  EXPECT_EQ(lib.At(500).name, "last");
}

TEST(TemplateLibrary, ResetKeepsOldRecordsOutsideTheCount) {
  TemplateLibrary lib;
  for (int i = 1; i <= 10; ++i) lib.Append(Named(std::to_string(i)));
  lib.Reset();
  for (int i = 1; i <= 3; ++i) lib.Append(Named("new"));
  EXPECT_EQ(lib.TemplateCount(), 3);
  EXPECT_EQ(lib.At(3).name, "new");
  EXPECT_EQ(lib.At(4).name, "4");  // not part of the library any more
}

TEST(TemplateLibrary, SelectStaysWithinTheRecords) {
  TemplateLibrary lib;
  EXPECT_TRUE(lib.Select(7, 2));
  EXPECT_EQ(lib.CurrentTemplate(), 7);
  EXPECT_EQ(lib.CurrentRow(), 2);
  EXPECT_FALSE(lib.Select(501, 1));
  EXPECT_FALSE(lib.Select(-1, 1));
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
