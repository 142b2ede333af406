#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "core/domain/app_state.h"
#include "core/engine/template_filter.h"
#include "ui/filter/filter_proxy_model.h"

class QAction;
class QLabel;
class QStatusBar;
class QWidget;

namespace crelix::ui {

class FilterWindow;
class LibraryDocument;
class TemplateListView;

// The library filter of the main window: the "Filter" window, the "Filter
// On" switch, the list of only the templates that pass while it is on, and
// the count in the status bar. The filter is kept for the run, never in the
// settings file. While it is off the list is the library document's own, as
// if there were no filter. It must go before the document and the list it
// follows.
class FilterController : public QObject {
  Q_OBJECT

 public:
  FilterController(AppState& state, LibraryDocument& document,
                   TemplateListView& list, QStatusBar& status,
                   QAction& filter_on, QWidget* main_window);
  ~FilterController() override;

  // "Filter": opens the window beside the main window; a filter already set
  // switches the list to it.
  void OpenWindow();
  // "Filter On" pressed or released.
  void SwitchOn(bool on);
  bool IsOn() const { return on_; }
  const TemplateFilter& Filter() const { return proxy_.Filter(); }
  FilterProxyModel& Proxy() { return proxy_; }
  // The window, created hidden on first use.
  FilterWindow& Window();

  // The library indices the list shows, in library order: every template
  // while the filter is off.
  std::vector<int> ShownLibraryIndices() const;

 signals:
  // What the list shows changed: another filter, or the switch.
  void ShownChanged();

 private:
  void OnFilterEdited(const TemplateFilter& filter);
  // The view shows the proxy or the document's list, with its column
  // widths and its current template's row kept.
  void ShowModel();
  void UpdateCounts();
  // Rows added to the list: those the filter hides are told.
  void TellHiddenAdded(int first, int last);

  AppState& state_;
  LibraryDocument& document_;
  TemplateListView& list_;
  QStatusBar& status_;
  QAction& filter_on_;
  QWidget* const main_window_;
  FilterProxyModel proxy_;
  std::unique_ptr<FilterWindow> window_;
  QLabel* shown_count_ = nullptr;  // FilterShownCount
  bool on_ = false;
};

}  // namespace crelix::ui
