#pragma once

#include <QFont>
#include <QSortFilterProxyModel>
#include <set>
#include <vector>

#include "core/domain/template_library.h"
#include "core/engine/template_filter.h"

namespace crelix::ui {

class TemplateListModel;

// The template list as the filter shows it: the rows of the list model
// whose templates pass the filter, in the list's own order (its sort or
// library order). A shown template that an edit makes fail the filter stays
// shown, marked, until the filter changes, so that rows do not move away
// under the user's hand.
class FilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  FilterProxyModel(const TemplateLibrary& library, TemplateListModel& rows,
                   QObject* parent = nullptr);

  const TemplateFilter& Filter() const { return matcher_.Filter(); }
  // A new filter; the rows kept for an edit are shown by it alone again.
  void SetFilter(const TemplateFilter& filter);

  // Whether the template at `library_index` is shown though it fails.
  bool IsKept(int library_index) const {
    return kept_.count(library_index) > 0;
  }
  // Whether it is shown, marked, only for an edit: kept and failing.
  bool IsMarked(int library_index) const;
  // The library indices of the rows shown, in list order.
  std::vector<int> ShownIndices() const;
  // Whether the row of the template at `library_index` is shown.
  bool Shows(int library_index) const;

  // The library's templates from `library_index` on moved down by one (a
  // delete) or up by one (an insert): the kept ones follow.
  void TemplateRemoved(int library_index);
  void TemplateInserted(int library_index);
  // Templates above `count` left the library (an append taken back): they
  // are not kept if they come again.
  void ForgetKeptAbove(int count);

  // The font of a kept row: the list's own, in italics.
  void SetMarkedFont(const QFont& list_font);

  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  bool filterAcceptsRow(int source_row,
                        const QModelIndex& source_parent) const override;

 private:
  // Rows rewritten: shown ones that now fail are kept, hidden ones that now
  // pass come.
  void KeepEdited(const QModelIndex& top_left, const QModelIndex& bottom_right);

  const TemplateLibrary& library_;
  TemplateListModel& rows_;
  FilterMatcher matcher_;
  std::set<int> kept_;
  QFont marked_font_;
};

}  // namespace crelix::ui
