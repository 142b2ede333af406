/*
 * Narrows the template list to the rows whose templates pass the current matcher, joined by those
 * in kept_, the library indices of templates that an edit made fail while they were shown. Rows
 * are turned into library indices before a test, since a sorted list has them in another order.
 * Edits reach KeepEdited through the list model's dataChanged. Inserts and deletes in the library
 * must be told through TemplateInserted, TemplateRemoved or ForgetKeptAbove, or kept_ would name
 * other templates.
 */
#include "ui/filter/filter_proxy_model.h"

#include "ui/main/template_list.h"

namespace crelix::ui {

FilterProxyModel::FilterProxyModel(const TemplateLibrary& library,
                                   TemplateListModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent), library_(library), rows_(rows) {
  // Rows are filtered when the filter changes and when they come, never
  // when an edit rewrites them; the order is the list model's.
  setDynamicSortFilter(false);
  setSourceModel(&rows);
  connect(&rows, &QAbstractItemModel::dataChanged, this,
          &FilterProxyModel::KeepEdited);
}

void FilterProxyModel::SetFilter(const TemplateFilter& filter) {
  matcher_ = FilterMatcher(filter);
  // Emptied before the rows are filtered again, as filterAcceptsRow lets a kept index by whatever
  // the matcher says.
  kept_.clear();
  invalidateFilter();
}

bool FilterProxyModel::filterAcceptsRow(int source_row,
                                        const QModelIndex& /*parent*/) const {
  const int index = rows_.TemplateOfRow(source_row);
  return IsKept(index) || matcher_.Matches(library_.At(index));
}

void FilterProxyModel::KeepEdited(const QModelIndex& top_left,
                                  const QModelIndex& bottom_right) {
  bool come = false;
  for (int row = top_left.row(); row <= bottom_right.row(); ++row) {
    const int index = rows_.TemplateOfRow(row);
    const bool passes = matcher_.Matches(library_.At(index));
    if (IsKept(index)) continue;
    const QModelIndex shown = mapFromSource(rows_.index(row, 0));
    if (!shown.isValid()) {
      // A hidden template changed to pass (a step taken back): it comes.
      come = come || passes;
      continue;
    }
    if (passes) continue;
    kept_.insert(index);
    // data() makes the italics and the tool tip from kept_, so views are told once the index is in
    // it.
    emit dataChanged(shown, this->index(shown.row(), columnCount() - 1),
                     {Qt::FontRole, Qt::ToolTipRole});
  }
  if (come) invalidateFilter();
}

QVariant FilterProxyModel::data(const QModelIndex& index, int role) const {
  if ((role == Qt::FontRole || role == Qt::ToolTipRole) && index.isValid() &&
      IsMarked(rows_.TemplateOfRow(mapToSource(index).row()))) {
    if (role == Qt::ToolTipRole) {
      return QStringLiteral(
          "Edited: it no longer passes the filter, and is shown until the "
          "filter changes");
    }
    return marked_font_;
  }
  return QSortFilterProxyModel::data(index, role);
}

void FilterProxyModel::SetMarkedFont(const QFont& list_font) {
  marked_font_ = list_font;
  marked_font_.setItalic(true);
}

bool FilterProxyModel::IsMarked(int library_index) const {
  // A kept template edited back to pass loses its mark but stays in kept_.
  return IsKept(library_index) && !matcher_.Matches(library_.At(library_index));
}

std::vector<int> FilterProxyModel::ShownIndices() const {
  std::vector<int> shown;
  shown.reserve(static_cast<std::size_t>(rowCount()));
  for (int row = 0; row < rowCount(); ++row)
    shown.push_back(rows_.TemplateOfRow(mapToSource(index(row, 0)).row()));
  return shown;
}

bool FilterProxyModel::Shows(int library_index) const {
  const int row = rows_.RowOfTemplate(library_index);
  return row >= 0 && mapFromSource(rows_.index(row, 0)).isValid();
}

void FilterProxyModel::TemplateRemoved(int library_index) {
  std::set<int> moved;
  for (int index : kept_) {
    // With 3 and 7 kept, removing 5 leaves 3 and 6; removing 7 leaves 3 alone.
    if (index != library_index)
      moved.insert(index > library_index ? index - 1 : index);
  }
  kept_ = std::move(moved);
}

void FilterProxyModel::TemplateInserted(int library_index) {
  std::set<int> moved;
  // The newcomer takes `library_index`, so a kept template at that index moves too: with 3 and 7
  // kept, an insert at 7 gives 3 and 8.
  for (int index : kept_)
    moved.insert(index >= library_index ? index + 1 : index);
  kept_ = std::move(moved);
}

void FilterProxyModel::ForgetKeptAbove(int count) {
  // `count` itself stays: 3, 5 and 6 with a count of 5 become 3 and 5.
  kept_.erase(kept_.upper_bound(count), kept_.end());
}

}  // namespace crelix::ui
