#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <array>
#include <vector>

#include "core/domain/reference_tables.h"

class QMenu;
class QMimeData;

namespace crelix::ui {

// What a drag of the list's rows carries, so that the slots take those rows
// and nothing else (a file from a file manager, text from another program).
inline constexpr char kTemplateRowsFormat[] =
    "application/x-crelix-template-rows";
bool CarriesTemplateRows(const QMimeData* data);

// The rows of the template list in the order they are shown. Each row holds
// the texts of its 16 cells; the "#" cell names the template behind it.
//
// Like a list control in report view, the model keeps a sort state of its
// own: a key column, an order and a switch. While sorting is on, rows are
// kept ordered by the text of the key column (case-insensitive, ties keeping
// their order) and added rows go to their sorted place. Switching sorting off
// leaves the rows where they are, and rewriting a cell never moves a row.
class TemplateListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using Cells = std::array<QString, kListColumnCount>;
  // A row: the template it shows and its cell texts.
  struct Row {
    int library_index = 0;
    Cells cells;
  };

  explicit TemplateListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Rows can be dragged to the slots.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override;

  // Puts these rows in place of all rows, in order while sorting is on.
  void ReplaceRows(std::vector<Row> rows);
  // Adds a row at the end, or at its sorted place while sorting is on, and
  // returns its 0-based position.
  int AddRow(const Row& added);
  // Adds many rows at once, each where AddRow would have put it, telling the
  // view only once.
  void AddRows(std::vector<Row> rows);
  void SetCell(int row, int column, const QString& text);
  const Cells& RowCells(int row) const;
  void SetRowCells(int row, const Cells& cells);
  // Where a column's cells and caption stand in their room.
  static Qt::Alignment CellAlignment(int column);
  const QString& Cell(int row, int column) const;

  // 0-based position of the row that shows `library_index`, or -1.
  int RowOfTemplate(int library_index) const;
  // The library index of the template the row at `row` shows.
  int TemplateOfRow(int row) const;

  // Removes every row of a template above `count`, the others staying in
  // their order.
  void RemoveTemplatesAbove(int count);

  // Switches sorting on with this key and order, and sorts the rows.
  void SortBy(int column, Qt::SortOrder order);
  // Switching sorting off leaves the rows where they are.
  void SetSortingOff() { sorting_on_ = false; }
  Qt::SortOrder SortOrder() const { return sort_order_; }

 private:
  bool ComesBefore(const Row& a, const Row& b) const;
  void SortRows();

  std::vector<Row> rows_;
  int sort_key_ = 0;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
  bool sorting_on_ = false;
};

// Paints the list's cells as the style would, but keeps each cell text's
// laid-out glyphs, so that a repaint of the full list does not shape the
// same few hundred numbers again and again.
class TemplateCellPainter : public QStyledItemDelegate {
 public:
  explicit TemplateCellPainter(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  struct Laid {
    QStaticText text;
    qreal width = 0;
  };
  // The text as it fits in `width` pixels, cut with an ellipsis where it
  // does not.
  const Laid& Layout(const QString& text, int width,
                     const QFontMetrics& metrics) const;

  mutable QFont font_;
  mutable QHash<QString, Laid> whole_;
  mutable QHash<QString, Laid> cut_;
};

// The template list's view. It reports mouse presses and releases once the
// view has selected the row under the mouse, and the keys that act on the
// selected row: the menu key (or Shift+F10), Enter, Delete, and the keys that
// move the selection. Its captions sort by a click, or from their menu: a
// right-click on them, or Ctrl with the menu key (or Ctrl+Shift+F10).
class TemplateListView : public QTreeView {
  Q_OBJECT

 public:
  explicit TemplateListView(QWidget* parent = nullptr);

  // 0-based position of the selected row, or -1 when none is. While the
  // library filter shows only some rows, positions are those of the list
  // model behind it, and a row it hides is never selected.
  int SelectedRow() const;
  // Selects the row at `row` (none for -1) and scrolls it into view.
  void SelectRow(int row);
  // Where on the screen a menu for the selected row opens: at the left of
  // its "ID" cell, halfway down.
  QPoint SelectedRowMenuPosition();
  // The menu of the shown columns, each entry as a click on its caption.
  void OpenSortMenu(const QPoint& global_position);

 signals:
  // `global_position`: where on the screen the button went down.
  void ButtonPressed(Qt::MouseButton button, const QPoint& global_position);
  void ButtonReleased(Qt::MouseButton button);
  // A row is about to be dragged; the drop targets act on the current
  // template, so it must be chosen before the drag leaves.
  void DragStarting();
  void RowDoubleClicked();
  // Keys on the list; each stands for the selected row.
  void MenuKeyPressed();
  void EnterPressed();
  void DeleteKeyPressed();
  // A key has selected another row.
  void SelectedByKey();
  // A file from a file manager was dropped on the list: to be loaded, or
  // with Ctrl or Shift held appended. Sent once the drop has ended, so that
  // the file manager does not wait on the questions a load may ask.
  void FileDropped(const QString& path, bool append);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The desktop's own keyboard request for a context menu.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supported_actions) override;
  // The list takes files dropped from a file manager, and no other drop.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Qt lays out the scroll bars whenever the rows are laid out, and raising
  // them marks the whole list to be painted again: after a sort or a reload
  // with nothing about the geometry changed, that is skipped.
  void updateGeometries() override;

 private:
  // Everything the view's geometries follow from.
  struct Geometry {
    QRect viewport;
    QSize area;
    int rows = -1;
    int columns = -1;
    int length = -1;
    int header_height = -1;
    bool header_hidden = false;
    QString font;
    const QStyle* style = nullptr;
    bool operator==(const Geometry&) const = default;
  };
  Geometry CurrentGeometry() const;
  // The "ID" cell of the list model's row `row` as the view shows it;
  // invalid for a row it does not show.
  QModelIndex NameCell(int row) const;

  Geometry laid_out_;
  QMenu* sort_menu_ = nullptr;
};

}  // namespace crelix::ui
