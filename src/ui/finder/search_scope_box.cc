/*
 * Offers two search scopes and asks the stored function for the filter's state at each use.
 * FallBack brings the second entry in line with the answer, so it has to be called again whenever
 * the filter is switched.
 */
#include "ui/finder/search_scope_box.h"

#include <QStandardItemModel>
#include <utility>

namespace crelix::ui {

SearchScopeBox::SearchScopeBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("SearchScopeBox"));
  addItem(QStringLiteral("all templates"));
  addItem(QStringLiteral("the templates the filter shows"));
  FallBack();
}

void SearchScopeBox::Follow(FilterShown filter_shown) {
  filter_shown_ = std::move(filter_shown);
  FallBack();
}

std::optional<std::vector<int>> SearchScopeBox::FilterShownNow() const {
  // Calling an empty std::function throws, so before Follow the filter counts as off.
  return filter_shown_ ? filter_shown_() : std::nullopt;
}

std::optional<std::vector<int>> SearchScopeBox::Searched() const {
  return currentIndex() == kShownTemplates ? FilterShownNow() : std::nullopt;
}

bool SearchScopeBox::FallBack() {
  const bool filter_on = FilterShownNow().has_value();
  qobject_cast<QStandardItemModel*>(model())
      ->item(kShownTemplates)
      ->setEnabled(filter_on);
  // Disabling an entry does not deselect it.
  if (filter_on || currentIndex() != kShownTemplates) return false;
  setCurrentIndex(kAllTemplates);
  return true;
}

}  // namespace crelix::ui
