#pragma once

#include <string>

namespace crelix {

// The lines the windows show about the library filter.

// "37 of 500 templates shown (filter on)".
std::string ShownCountText(int shown, int total);

// The filter window's count: "37 of 500 templates match", and while "Filter
// On" is up, that the list shows them all.
std::string MatchCountText(int matching, int total, bool on);

// What follows "Saved FILE" after WYSIWYG while the filter hides some:
// "the 37 shown rows first, then the 463 hidden templates in library
// order"; empty when none is hidden.
std::string HiddenFollowedText(int shown, int hidden);

// Added templates the filter hides: "Added "Kaadu"; the filter hides it" for
// one (`name` in UTF-8), "the filter hides 9 of the 12 added" after the
// load's own line for more.
std::string AddedHiddenText(const std::string& name, int added, int hidden);

}  // namespace crelix
