#pragma once

#include <QComboBox>
#include <functional>
#include <optional>
#include <vector>

namespace crelix::ui {

// The finder's "Search:" box: all templates, or only those the library
// filter shows, the second offered only while the filter is on. The box
// asks the filter what it shows at each use, through the function the main
// window gives it, so that the finder needs nothing else of the filter.
class SearchScopeBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kAllTemplates = 0;
  static constexpr int kShownTemplates = 1;

  // The library indices the filter shows, in library order, while it is on;
  // nothing while it is off.
  using FilterShown = std::function<std::optional<std::vector<int>>()>;

  explicit SearchScopeBox(QWidget* parent);

  void Follow(FilterShown filter_shown);
  std::optional<std::vector<int>> FilterShownNow() const;
  // What a search started now covers: the library indices the filter shows,
  // or nothing for all templates.
  std::optional<std::vector<int>> Searched() const;
  // Offers the second entry as the filter stands; with it chosen and the
  // filter off, goes back to all templates and says so by returning true.
  bool FallBack();

 private:
  FilterShown filter_shown_;
};

}  // namespace crelix::ui
