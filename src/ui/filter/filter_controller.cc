/*
 * Puts a filtering proxy between the library document's list model and the list view, and swaps
 * the view between the two models as the filter is switched. Edits from the filter window go into
 * the proxy, which keeps the filter even while it is off. The on_ flag decides which model is
 * shown, what the document counts as shown and whether the status bar has a count. Changes to the
 * library or to the proxy's rows lead back to UpdateCounts, which refreshes the status bar and,
 * once created, the window.
 */
#include "ui/filter/filter_controller.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "core/engine/filter_texts.h"
#include "ui/common/text_convert.h"
#include "ui/common/window_placement.h"
#include "ui/filter/filter_window.h"
#include "ui/main/library_document.h"
#include "ui/main/template_list.h"

namespace crelix::ui {

FilterController::FilterController(AppState& state, LibraryDocument& document,
                                   TemplateListView& list, QStatusBar& status,
                                   QAction& filter_on, QWidget* main_window)
    : state_(state),
      document_(document),
      list_(list),
      status_(status),
      filter_on_(filter_on),
      main_window_(main_window),
      proxy_(state.library, document.ListModel()) {
  proxy_.SetMarkedFont(list.font());
  shown_count_ = new QLabel(&status);
  shown_count_->setObjectName(QStringLiteral("FilterShownCount"));
  status.addPermanentWidget(shown_count_);
  shown_count_->hide();

  connect(&document, &LibraryDocument::LibraryChanged, this, [this] {
    proxy_.ForgetKeptAbove(state_.library.TemplateCount());
    UpdateCounts();
  });
  connect(&document, &LibraryDocument::TemplateRemoved, &proxy_,
          &FilterProxyModel::TemplateRemoved);
  connect(&document, &LibraryDocument::TemplateInserted, &proxy_,
          &FilterProxyModel::TemplateInserted);
  connect(&document.ListModel(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) {
            TellHiddenAdded(first, last);
          });
  // These two signals share one signature, so a single loop can connect both; modelReset has
  // another and is connected apart.
  for (auto changed :
       {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&proxy_, changed, this, &FilterController::UpdateCounts);
  }
  connect(&proxy_, &QAbstractItemModel::modelReset, this,
          &FilterController::UpdateCounts);
  // While the filter is on, the list shows what the document's WYSIWYG
  // writes first.
  document.SetShownTest(
      [this](int index) { return !on_ || proxy_.Shows(index); });
}

// The shown test captures this controller, so it is taken out while the document still lives;
// otherwise the document would call into a destroyed object.
FilterController::~FilterController() { document_.SetShownTest({}); }

FilterWindow& FilterController::Window() {
  if (!window_) {
    window_ = std::make_unique<FilterWindow>();
    connect(window_.get(), &FilterWindow::FilterEdited, this,
            &FilterController::OnFilterEdited);
    // Run once window_ is set, because UpdateCounts skips the window until then and the new one
    // would open without its match count.
    UpdateCounts();
  }
  return *window_;
}

void FilterController::OpenWindow() {
  FilterWindow& window = Window();
  PlaceBeside(&window, main_window_);
  window.Open(proxy_.Filter());
  // An empty filter leaves the switch as it is.
  if (!proxy_.Filter().IsEmpty() && !on_) SwitchOn(true);
}

void FilterController::SwitchOn(bool on) {
  // Set before the early return, so the action agrees with the switch also when the call comes
  // from code, as in OpenWindow.
  filter_on_.setChecked(on);
  if (on == on_) return;
  on_ = on;
  // Switched anew, the rows kept for an edit go by the filter again.
  proxy_.SetFilter(proxy_.Filter());
  // Reads on_, so it has to follow the assignment above.
  ShowModel();
  UpdateCounts();
  emit ShownChanged();
}

void FilterController::OnFilterEdited(const TemplateFilter& filter) {
  if (filter == proxy_.Filter()) return;
  proxy_.SetFilter(filter);
  if (on_) {
    // The current template's row stays selected while it is shown.
    list_.SelectRow(
        document_.ListModel().RowOfTemplate(state_.library.CurrentTemplate()));
  }
  UpdateCounts();
  if (on_) emit ShownChanged();
}

void FilterController::ShowModel() {
  QAbstractItemModel* model =
      on_ ? static_cast<QAbstractItemModel*>(&proxy_) : &document_.ListModel();
  // With the right model already in place, the view's selection and widths are left alone.
  if (list_.model() == model) return;
  // Read before setModel, which can lay the header out anew, and put back by position afterwards;
  // both models must therefore have the same columns in the same order.
  std::vector<int> widths(static_cast<std::size_t>(list_.header()->count()));
  for (std::size_t column = 0; column < widths.size(); ++column)
    widths[column] = list_.columnWidth(static_cast<int>(column));
  list_.setModel(model);
  for (std::size_t column = 0; column < widths.size(); ++column)
    list_.setColumnWidth(static_cast<int>(column), widths[column]);
  // Library indices start at 1, so with 3 templates a current index of 0 or 4 is no template and
  // -1 is passed in place of a row.
  const int count = state_.library.TemplateCount();
  const int current = state_.library.CurrentTemplate();
  list_.SelectRow(current >= 1 && current <= count
                      ? document_.ListModel().RowOfTemplate(current)
                      : -1);
}

std::vector<int> FilterController::ShownLibraryIndices() const {
  if (!on_) {
    std::vector<int> all;
    for (int i = 1; i <= state_.library.TemplateCount(); ++i) all.push_back(i);
    return all;
  }
  std::vector<int> shown = proxy_.ShownIndices();
  // The proxy's order need not be the library's: 4, 1, 3 becomes 1, 3, 4.
  std::sort(shown.begin(), shown.end());
  return shown;
}

void FilterController::UpdateCounts() {
  const int total = state_.library.TemplateCount();
  shown_count_->setVisible(on_);
  if (on_) {
    shown_count_->setText(FromAscii(ShownCountText(proxy_.rowCount(), total)));
  }
  if (window_) {
    // Counted over the library and not taken from the proxy's rows, since the window shows it with
    // the switch off too, and the proxy may also hold rows kept for an edit.
    const int matching = static_cast<int>(
        MatchingIndices(proxy_.Filter(), state_.library).size());
    window_->ShowMatchCount(FromAscii(MatchCountText(matching, total, on_)));
  }
}

void FilterController::TellHiddenAdded(int first, int last) {
  if (!on_) return;
  const TemplateListModel& rows = document_.ListModel();
  int hidden = 0;
  int index = 0;
  for (int row = first; row <= last; ++row) {
    index = rows.TemplateOfRow(row);
    if (!proxy_.Shows(index)) ++hidden;
  }
  if (hidden == 0) return;
  // Both ends are included: rows 5 to 7 are 3 added. The name is used for a single row only, where
  // index still holds that row's template after the loop.
  const int added = last - first + 1;
  const QString name =
      added == 1 ? FromWindows1252(state_.library.At(index).name) : QString();
  const QString text = QString::fromStdString(
      AddedHiddenText(name.toStdString(), added, hidden));
  // Told after the document's own line about the same change.
  QTimer::singleShot(0, this, [this, text, added] {
    // Read when the timer fires, so the document's line is there by then. Several added rows are
    // appended to it after a semicolon, while a single one replaces it.
    const QString said = status_.currentMessage();
    status_.showMessage(added == 1 || said.isEmpty()
                            ? text
                            : said + QStringLiteral("; ") + text);
  });
}

}  // namespace crelix::ui
