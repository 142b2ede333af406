/*
 * Pins the exact wording of the sentences that tell how many templates a filter shows, matches or
 * hides, with singular and plural forms and the cases that give no text.
 */
#include "core/engine/filter_texts.h"

#include <gtest/gtest.h>

namespace crelix {
namespace {

TEST(FilterTexts, CountsInWords) {
  EXPECT_EQ(ShownCountText(37, 500), "37 of 500 templates shown (filter on)");
  EXPECT_EQ(ShownCountText(0, 1), "0 of 1 template shown (filter on)");
  EXPECT_EQ(MatchCountText(37, 500, true), "37 of 500 templates match");
  // The noun goes with the total and the verb with the number of matches, hence "templates" beside
  // "matches".
  EXPECT_EQ(MatchCountText(1, 2, true), "1 of 2 templates matches");
  EXPECT_EQ(MatchCountText(2, 2, false),
            "2 of 2 templates match; \"Filter On\" is up, so the list shows "
            "them all");
  EXPECT_EQ(HiddenFollowedText(37, 463),
            "the 37 shown rows first, then the 463 hidden templates in "
            "library order");
  EXPECT_EQ(HiddenFollowedText(1, 1),
            "the 1 shown row first, then the 1 hidden template in library "
            "order");
  // With nothing hidden the text is empty.
  EXPECT_EQ(HiddenFollowedText(5, 0), "");
  EXPECT_EQ(AddedHiddenText("Kaadu", 1, 1),
            "Added \"Kaadu\"; the filter hides it");
  EXPECT_EQ(AddedHiddenText("", 12, 9), "the filter hides 9 of the 12 added");
  EXPECT_EQ(AddedHiddenText("Kaadu", 1, 0), "");
}

}  // namespace
}  // namespace crelix
