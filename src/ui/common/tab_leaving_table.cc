#include "ui/common/tab_leaving_table.h"

namespace crelix::ui {

TabLeavingTable::TabLeavingTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
  setTabKeyNavigation(false);
}

// Tab in a cell being typed in ends the typing with the hint to type in the
// next cell; here it goes to the next control instead.
void TabLeavingTable::closeEditor(QWidget* editor,
                                  QAbstractItemDelegate::EndEditHint hint) {
  const bool next = hint == QAbstractItemDelegate::EditNextItem;
  const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
  if (!next && !previous) {
    QTableWidget::closeEditor(editor, hint);
    return;
  }
  QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
  focusNextPrevChild(next);
}

}  // namespace crelix::ui
