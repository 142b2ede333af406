// What the finder searches: all templates, or those the main window's
// library filter shows, and whether its results still hold for the filter.

#include <utility>

#include "core/engine/finder_texts.h"
#include "ui/common/text_convert.h"
#include "ui/finder/best_pet_window.h"

namespace crelix::ui {

bool BestPetWindow::ResultsUpToDate() const {
  return ResultUpToDate(search_, state_, scope_box_->FilterShownNow());
}

void BestPetWindow::FollowFilter(SearchScopeBox::FilterShown filter_shown) {
  scope_box_->Follow(std::move(filter_shown));
}

void BestPetWindow::OnFilterChanged() {
  // A search over what the filter showed would find what no longer holds.
  if (Searching() && !task_.Cancelled() && search_.inputs.shown &&
      search_.inputs.shown != scope_box_->FilterShownNow()) {
    Cancel();
  }
  if (scope_box_->FallBack()) refusal_ = FromAscii(ScopeFallBackLine());
  ShowMessage();
}

}  // namespace crelix::ui
