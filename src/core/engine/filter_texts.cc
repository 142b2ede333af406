/*
 * Words the counts of the library filter for the windows, choosing singular or plural from the
 * numbers and returning an empty text where nothing is hidden.
 */
#include "core/engine/filter_texts.h"

namespace crelix {
namespace {

std::string Templates(int count) {
  return std::to_string(count) + (count == 1 ? " template" : " templates");
}

}  // namespace

std::string ShownCountText(int shown, int total) {
  return std::to_string(shown) + " of " + Templates(total) +
         " shown (filter on)";
}

// The noun follows the total and the verb the matches: "1 of 500 templates matches".
std::string MatchCountText(int matching, int total, bool on) {
  std::string text = std::to_string(matching) + " of " + Templates(total) +
                     (matching == 1 ? " matches" : " match");
  if (!on) text += "; \"Filter On\" is up, so the list shows them all";
  return text;
}

std::string HiddenFollowedText(int shown, int hidden) {
  if (hidden <= 0) return {};
  return "the " + std::to_string(shown) +
         (shown == 1 ? " shown row" : " shown rows") + " first, then the " +
         std::to_string(hidden) + " hidden " +
         (hidden == 1 ? "template" : "templates") + " in library order";
}

std::string AddedHiddenText(const std::string& name, int added, int hidden) {
  // Also covers a negative count, so no sentence about hidden templates appears without one.
  if (hidden <= 0) return {};
  // With one added and something hidden, that one is the hidden template and can be named.
  if (added == 1) return "Added \"" + name + "\"; the filter hides it";
  return "the filter hides " + std::to_string(hidden) + " of the " +
         std::to_string(added) + " added";
}

}  // namespace crelix
