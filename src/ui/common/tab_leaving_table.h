#pragma once

#include <QAbstractItemDelegate>
#include <QTableWidget>

namespace crelix::ui {

// A table of cells typed in that Tab and Shift+Tab enter and leave as one
// control: they go on to the window's next or previous control, also from
// a cell being typed in, whose text is taken first. The arrow keys move
// between the cells.
class TabLeavingTable : public QTableWidget {
 public:
  TabLeavingTable(int rows, int columns, QWidget* parent = nullptr);

 protected:
  void closeEditor(QWidget* editor,
                   QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace crelix::ui
