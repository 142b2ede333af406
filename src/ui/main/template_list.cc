/*
 * Keeps the rows of the template list, paints their cells and turns mouse, key and drop events
 * into signals. The model owns the rows in shown order and announces each change to them, so that
 * selections and scroll positions hold. The view looks through a filtering proxy where there is
 * one: it takes and gives rows of the list model, mapping them on the way. The cell painter reads
 * texts straight from the model and keeps their layouts between repaints. The view handles keys
 * and drops before Qt's tree view does, but lets the tree view handle mouse events first.
 */
#include "ui/main/template_list.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <numeric>
#include <optional>

#include "core/files/numbers.h"
#include "ui/common/text_convert.h"

namespace crelix::ui {

// Null data gives false, so an event's data can be passed in unchecked. The format is the one the
// model's mimeTypes() names, which Qt puts on a drag of its rows.
bool CarriesTemplateRows(const QMimeData* data) {
  return data != nullptr &&
         data->hasFormat(QString::fromLatin1(kTemplateRowsFormat));
}

namespace {

// The first local file a drop from a file manager names, or nothing.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  // Web addresses in the list are passed over, so a drop of a link followed by a local file still
  // yields the file.
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

// A file manager offering to move the file would delete it once the drop is
// accepted as a move: the list only ever reads it.
bool TakeFileDrop(QDropEvent* event) {
  // A source that offers only a move or a link is refused, even when it names a local file.
  if (DroppedFile(event->mimeData()).isEmpty() ||
      !(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return false;
  }
  // The action has to be set before accepting, since the action left on the event is what the
  // source is told was done.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

TemplateListModel::TemplateListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int TemplateListModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children. Giving the full count for a valid parent would make a tree view see the
  // whole table again beneath each row.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TemplateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kListColumnCount;
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
  // Only validity is tested: the row and column index the arrays directly, so an index must not be
  // kept across a change of the rows.
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return rows_[static_cast<std::size_t>(index.row())]
        .cells[static_cast<std::size_t>(index.column())];
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(CellAlignment(index.column()));
  }
  return {};
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation,
                                       int role) const {
  // The section is checked here because both the caption and CellAlignment index the column table
  // without a check of their own.
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= kListColumnCount) {
    return {};
  }
  const ListColumn& column = kListColumns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return FromAscii(column.caption);
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(CellAlignment(section));
  }
  return {};
}

// The column must be from 0 to kListColumnCount - 1. The painter uses this too, so a cell painted
// from its stored layout lines up with one drawn by the style.
Qt::Alignment TemplateListModel::CellAlignment(int column) {
  const bool right =
      kListColumns[static_cast<std::size_t>(column)].right_aligned;
  return Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft);
}

void TemplateListModel::ReplaceRows(std::vector<Row> rows) {
  // One reset: emptying the list first and filling it after would hide the
  // scroll bar, lay the view out for no rows and then lay it out again.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  // Sorting waits for the reset to end, because SortRows announces a layout change of its own,
  // which must not fall inside a reset.
  if (sorting_on_) SortRows();
}

// The place is before the first row the new one precedes, so the new row lands after its equals.
// With ascending keys a, b, b, c, adding "B" passes a and both b's and stops at c, which gives row
// 3.
int TemplateListModel::AddRow(const Row& added) {
  auto place = rows_.end();
  if (sorting_on_) {
    place = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) {
      return ComesBefore(added, row);
    });
  }
  // The position is worked out before the insertion, which invalidates the iterator. The view must
  // also hear of the new row before the vector grows.
  const int row = static_cast<int>(place - rows_.begin());
  beginInsertRows(QModelIndex(), row, row);
  rows_.insert(place, added);
  endInsertRows();
  return row;
}

void TemplateListModel::AddRows(std::vector<Row> rows) {
  // With no rows the announced range would end before it starts, which Qt does not allow.
  if (rows.empty()) return;
  const int first = rowCount();
  // Both ends of the range are inclusive: 3 rows added to 10 are announced as 10 to 12.
  beginInsertRows(QModelIndex(), first,
                  first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) rows_.push_back(std::move(row));
  endInsertRows();
  // The rows before were in order: a stable sort puts each added row after
  // the equal ones, as adding them one by one does.
  if (sorting_on_) SortRows();
}

void TemplateListModel::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0 ||
      column >= kListColumnCount) {
    return;
  }
  // If this is the key column, the rows can now be out of order until the next sort. AddRow still
  // takes the first row that the new one precedes.
  rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] =
      text;
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

// The row must exist. The reference points into the stored rows, so it must not be held across
// adding, removing, replacing or sorting them.
const TemplateListModel::Cells& TemplateListModel::RowCells(int row) const {
  return rows_[static_cast<std::size_t>(row)].cells;
}

void TemplateListModel::SetRowCells(int row, const Cells& cells) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<std::size_t>(row)].cells = cells;
  // One signal spans the row from its first to its last column, instead of one for each cell.
  emit dataChanged(index(row, 0), index(row, kListColumnCount - 1),
                   {Qt::DisplayRole});
}

const QString& TemplateListModel::Cell(int row, int column) const {
  return rows_[static_cast<std::size_t>(row)]
      .cells[static_cast<std::size_t>(column)];
}

// Searches from the top, so if two rows showed the same template the upper one would be found.
int TemplateListModel::RowOfTemplate(int library_index) const {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].library_index == library_index) return static_cast<int>(row);
  }
  return -1;
}

int TemplateListModel::TemplateOfRow(int row) const {
  return rows_[static_cast<std::size_t>(row)].library_index;
}

// A template whose index equals the count stays. With count 3 and indexes 5, 1, 7, 8, 2, the
// bottom row stays, rows 2 to 3 go together, row 1 stays and row 0 goes last.
void TemplateListModel::RemoveTemplatesAbove(int count) {
  // From the bottom up, so that each run of rows goes in one step.
  int row = rowCount() - 1;
  while (row >= 0) {
    if (rows_[static_cast<std::size_t>(row)].library_index <= count) {
      --row;
      continue;
    }
    int first = row;
    while (first > 0 &&
           rows_[static_cast<std::size_t>(first - 1)].library_index > count) {
      --first;
    }
    beginRemoveRows(QModelIndex(), first, row);
    // The announced range includes its last row, while erase stops before its end, hence the + 1.
    // Rows above the gap keep their positions, so the upward walk can go on from first - 1.
    rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
    endRemoveRows();
    row = first - 1;
  }
}

void TemplateListModel::SortBy(int column, Qt::SortOrder order) {
  // A column out of range leaves the key, the order and the switch as they were.
  if (column < 0 || column >= kListColumnCount) return;
  sort_key_ = column;
  sort_order_ = order;
  sorting_on_ = true;
  SortRows();
}

// Equal keys give false in both orders, as a stable sort needs. Descending turns the comparison
// round and not the finished list, so ties keep their order there too. Keys compare as text: "10"
// comes before "9" when ascending.
bool TemplateListModel::ComesBefore(const Row& a, const Row& b) const {
  const auto key = static_cast<std::size_t>(sort_key_);
  const int order = a.cells[key].compare(b.cells[key], Qt::CaseInsensitive);
  return sort_order_ == Qt::AscendingOrder ? order < 0 : order > 0;
}

// Sorts positions first, so that the old place of each row is still known when the indexes are
// moved. Keys c, a, b give the order 1, 2, 0, and from it the new positions 2, 0, 1: the row that
// was first is now last.
void TemplateListModel::SortRows() {
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return ComesBefore(rows_[static_cast<std::size_t>(a)],
                       rows_[static_cast<std::size_t>(b)]);
  });
  // The positions began as 0, 1, 2 and so on, so if they are still ascending no row moved and the
  // view need not lay itself out again.
  if (std::is_sorted(order.begin(), order.end())) return;

  // This has to come before any row moves: views and proxies note their places now, by the old
  // positions. The persistent indexes are read later, so that those made in answer to this signal
  // are moved as well.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  std::vector<int> new_position(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The texts are moved out, so rows_ holds emptied rows until the sorted vector takes its
    // place.
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[i])]));
    new_position[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  }
  rows_ = std::move(sorted);
  // The selection follows its row to the new place.
  const QModelIndexList old_indexes = persistentIndexList();
  QModelIndexList new_indexes;
  new_indexes.reserve(old_indexes.size());
  for (const QModelIndex& old : old_indexes) {
    new_indexes.append(
        index(new_position[static_cast<std::size_t>(old.row())], old.column()));
  }
  // The indexes must be right before layoutChanged goes out, since listeners look up their
  // selection and current row when they receive it.
  changePersistentIndexList(old_indexes, new_indexes);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

// Qt's default drag data is stored under the first type named here, which is how
// CarriesTemplateRows knows it again.
QStringList TemplateListModel::mimeTypes() const {
  return {QString::fromLatin1(kTemplateRowsFormat)};
}

namespace {

// Past this many texts the painter starts its store afresh: a list of 500
// templates shows far fewer different cell texts than this at any time.
constexpr qsizetype kMaxLaidTexts = 4096;

// The application's style, but for the ground of a row's cells: the view
// asks for it cell by cell before the cell itself is painted, and a row that
// is neither selected nor an alternate one has none.
class ListStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                     QPainter* painter, const QWidget* widget) const override {
    // Only the row panel is ever left out. A selected or alternate row, or one with a background
    // brush, still gets its ground from the underlying style.
    if (element == PE_PanelItemViewRow) {
      const auto* row = qstyleoption_cast<const QStyleOptionViewItem*>(option);
      if (row != nullptr && !(row->state & State_Selected) &&
          !row->features.testFlag(QStyleOptionViewItem::Alternate) &&
          row->backgroundBrush.style() == Qt::NoBrush) {
        return;
      }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

TemplateCellPainter::TemplateCellPainter(QObject* parent)
    : QStyledItemDelegate(parent) {}

// Needs font_ to be the font that metrics describes. The reference points into one of the two
// stores, so it is good only until the next call, which may insert into them or clear them.
const TemplateCellPainter::Laid& TemplateCellPainter::Layout(
    const QString& text, int width, const QFontMetrics& metrics) const {
  const auto lay = [this](const QString& shown) {
    Laid laid;
    laid.text.setText(shown);
    laid.text.setTextFormat(Qt::PlainText);
    // Laying out now, in the font paint will draw with, gives the true width at once and spares
    // the first drawing from doing it.
    laid.text.prepare(QTransform(), font_);
    laid.width = laid.text.size().width();
    return laid;
  };
  // The stores are emptied before either lookup. Doing it later could destroy the entry about to
  // be returned.
  if (whole_.size() + cut_.size() > kMaxLaidTexts) {
    whole_.clear();
    cut_.clear();
  }
  auto whole = whole_.constFind(text);
  if (whole == whole_.constEnd()) whole = whole_.insert(text, lay(text));
  // A text that fits needs one entry whatever the column's width; only a cut text depends on it.
  if (whole->width <= width) return *whole;

  // The null character keeps text and width apart: without it, "12" at width 34 and "1" at width
  // 234 would both have the key "1234".
  const QString key = text + QChar(0) + QString::number(width);
  auto cut = cut_.constFind(key);
  if (cut == cut_.constEnd()) {
    cut =
        cut_.insert(key, lay(metrics.elidedText(text, Qt::ElideRight, width)));
  }
  return *cut;
}

void TemplateCellPainter::paint(QPainter* painter,
                                const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // A selected cell, the focus frame, and any list but the template list
  // go the style's own way; the template list's cells hold nothing but text.
  // Through the library filter's rows, the list's own cell; a row it marks
  // has a font of its own.
  QModelIndex cell = index;
  // When the proxy gives a font, the index stays the proxy's own. The cast below then finds no
  // TemplateListModel, and the style paints the cell with that font.
  const auto* shown = qobject_cast<const QAbstractProxyModel*>(index.model());
  if (shown != nullptr && !index.data(Qt::FontRole).isValid())
    cell = shown->mapToSource(index);
  const auto* list = qobject_cast<const TemplateListModel*>(cell.model());
  if (list == nullptr ||
      (option.state & (QStyle::State_Selected | QStyle::State_HasFocus |
                       QStyle::State_Editing)) ||
      option.backgroundBrush.style() != Qt::NoBrush) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QString& text = list->Cell(cell.row(), cell.column());
  if (text.isEmpty()) return;
  const QWidget* widget = option.widget;
  const QStyle* style =
      widget != nullptr ? widget->style() : QApplication::style();
  // This matches the padding Qt's common style puts around item text. With a metric of 2 the
  // margin is 3, so a cell 50 pixels wide leaves 44 for the text.
  const int margin =
      style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
  // A column no wider than its two margins has no room for even an ellipsis.
  if (room.width() <= 0) return;

  // Fonts can compare equal and still differ in which attributes were set explicitly, so the mask
  // is compared too. The stores' keys do not include the font, so a change must empty both, or old
  // glyphs and widths would be used.
  if (option.font != font_ ||
      option.font.resolveMask() != font_.resolveMask()) {
    font_ = option.font;
    whole_.clear();
    cut_.clear();
  }
  const Laid& laid = Layout(text, room.width(), option.fontMetrics);
  // Placed as the style places a laid-out line: the box one line high, the
  // line inside it at its exact width.
  const Qt::Alignment alignment =
      TemplateListModel::CellAlignment(index.column());
  const QRect line = QStyle::alignedRect(
      option.direction, alignment,
      QSize(room.width(), option.fontMetrics.height()), room);
  // In a right-to-left layout left and right change places, so the side is settled here before the
  // offset is worked out.
  const Qt::Alignment across =
      QStyle::visualAlignment(option.direction, alignment);
  qreal x = line.left();
  // The text ends at the right edge: a width of 30 in a room of 44 starts 14 pixels in.
  if (across & Qt::AlignRight) {
    x += line.width() - laid.width;
  } else if (across & Qt::AlignHCenter) {
    x += (line.width() - laid.width) / 2;
  }

  QPalette::ColorGroup group = (option.state & QStyle::State_Enabled)
                                   ? QPalette::Normal
                                   : QPalette::Disabled;
  // Disabled wins over inactive: the window's active state is looked at only for an enabled cell.
  if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) {
    group = QPalette::Inactive;
  }
  // The laid-out text fits its room, cut where it had to be, so it needs no
  // clipping. The pen and font are given back as they were found; mostly
  // they are already the ones wanted.
  const QColor colour = option.palette.color(group, QPalette::Text);
  // An empty optional means that nothing was changed and so nothing has to be put back.
  std::optional<QPen> found_pen;
  if (painter->pen().color() != colour) {
    found_pen = painter->pen();
    painter->setPen(colour);
  }
  std::optional<QFont> found_font;
  // Drawing a prepared text in another font would make Qt lay it out again, which would defeat the
  // store.
  if (painter->font() != font_) {
    found_font = painter->font();
    painter->setFont(font_);
  }
  // The point is the top left corner of the text, not its baseline, so the top of the line box is
  // used as it is.
  painter->drawStaticText(QPointF(x, line.top()), laid.text);
  if (found_pen) painter->setPen(*found_pen);
  if (found_font) painter->setFont(*found_font);
}

TemplateListView::TemplateListView(QWidget* parent) : QTreeView(parent) {
  // Setting a delegate or a style does not hand over ownership. Both get the view as parent, so
  // they are deleted with it.
  setItemDelegate(new TemplateCellPainter(this));
  auto* style = new ListStyle;
  style->setParent(this);
  setStyle(style);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  // Files only; the view's own drops stay off.
  viewport()->setAcceptDrops(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view measure one row for all of them, so every row must have the same height.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this on, the view would call the model's sort() on a click, which TemplateListModel does
  // not override. Clickable sections still send sectionClicked, through which SortBy can be
  // driven.
  setSortingEnabled(false);
  header()->setStretchLastSection(false);
  // Lets a column be set to no width at all, as the "#" column is.
  header()->setMinimumSectionSize(0);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setSortIndicatorShown(false);
  header()->setToolTip(
      QStringLiteral("Click a caption to sort by its column, again for the "
                     "other order. Right-click here, or press Ctrl+Shift+F10 "
                     "on the list, for the menu of the columns"));
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(
      header(), &QHeaderView::customContextMenuRequested, this,
      [this](const QPoint& at) { OpenSortMenu(header()->mapToGlobal(at)); });
}

// The menu is made once and filled again at each opening, so it follows the current captions,
// widths and hidden columns.
void TemplateListView::OpenSortMenu(const QPoint& global_position) {
  if (model() == nullptr) return;
  if (sort_menu_ == nullptr) {
    sort_menu_ = new QMenu(this);
    sort_menu_->setObjectName(QStringLiteral("SortMenu"));
  }
  // Clearing deletes the entries the menu owns, and their connections go with them, so an old
  // entry cannot send a second click.
  sort_menu_->clear();
  QHeaderView* captions = header();
  for (int visual = 0; visual < captions->count(); ++visual) {
    // Walking by visual position gives the entries the order seen on screen, while the click must
    // carry the logical column.
    const int column = captions->logicalIndex(visual);
    // The "#" column has no width: the user never sees it.
    if (captions->isSectionHidden(column) || captions->sectionSize(column) == 0)
      continue;
    const QString caption =
        model()->headerData(column, Qt::Horizontal).toString().trimmed();
    QAction* entry =
        sort_menu_->addAction(QStringLiteral("Sort by %1").arg(caption));
    entry->setObjectName(QStringLiteral("SortBy_%1").arg(column));
    // As a click on the caption: the order flips as it does there.
    connect(entry, &QAction::triggered, captions,
            [captions, column] { emit captions->sectionClicked(column); });
  }
  // popup() returns while the menu is still open, so the menu has to outlive this call.
  sort_menu_->popup(global_position);
}

int TemplateListView::SelectedRow() const {
  if (selectionModel() == nullptr) return -1;
  // Counts a row only if all of it is selected, which selection by rows ensures. Single selection
  // leaves at most one.
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  // Through the library filter, the row of the list model behind it.
  if (const auto* shown = qobject_cast<const QAbstractProxyModel*>(model()))
    return shown->mapToSource(rows.first()).row();
  return rows.first().row();
}

QModelIndex TemplateListView::NameCell(int row) const {
  if (model() == nullptr) return {};
  if (const auto* shown = qobject_cast<const QAbstractProxyModel*>(model())) {
    const QAbstractItemModel* rows = shown->sourceModel();
    // A row outside the list model gives an invalid index here; a row the proxy leaves out gets
    // one from mapFromSource.
    if (rows == nullptr || row < 0 || row >= rows->rowCount()) return {};
    return shown->mapFromSource(rows->index(row, kColName));
  }
  if (row < 0 || row >= model()->rowCount()) return {};
  return model()->index(row, kColName);
}

void TemplateListView::SelectRow(int row) {
  if (selectionModel() == nullptr || model() == nullptr) return;
  const QModelIndex cell = NameCell(row);
  // This covers -1, a row out of range and a row the filter hides: the selection is cleared
  // instead of staying on another template.
  if (!cell.isValid()) {
    selectionModel()->clearSelection();
    return;
  }
  // Sets the current cell along with the selection, so that the arrow keys go on from this row.
  selectionModel()->setCurrentIndex(
      cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(cell);
}

QPoint TemplateListView::SelectedRowMenuPosition() {
  const int row = SelectedRow();
  if (row < 0) return viewport()->mapToGlobal(QPoint(0, 0));
  const QModelIndex cell = NameCell(row);
  // Scrolling has to come first, as the rectangle below is that of the cell's place in the
  // viewport at that moment.
  scrollTo(cell);
  const QRect rect = visualRect(cell);
  // Keeps the menu beside the visible part when the list is scrolled sideways: in a viewport 300
  // wide, a left of -40 becomes 0 and 500 becomes 299. The inner max keeps the upper bound from
  // falling below 0 when the width is 0.
  const int left =
      std::clamp(rect.left(), 0, std::max(0, viewport()->width() - 1));
  return viewport()->mapToGlobal(QPoint(left, rect.center().y()));
}

void TemplateListView::keyPressEvent(QKeyEvent* event) {
  // The Enter key of the number pad arrives with the keypad modifier, which would fail the exact
  // comparisons below.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  // The menu key with Ctrl opens the menu of the captions, not of the row.
  if ((key == Qt::Key_Menu && modifiers == Qt::ControlModifier) ||
      (key == Qt::Key_F10 &&
       modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
    event->accept();
    OpenSortMenu(header()->mapToGlobal(QPoint(0, header()->height())));
    return;
  }
  // Takes the menu key with whatever modifiers are left, so the test with Ctrl has to stand before
  // it.
  if (key == Qt::Key_Menu ||
      (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
    event->accept();
    emit MenuKeyPressed();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier) {
    event->accept();
    emit EnterPressed();
    return;
  }
  if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
    event->accept();
    emit DeleteKeyPressed();
    return;
  }
  // The tree view moves the selection itself, so comparing the row before and after catches
  // arrows, paging and typed search alike. A key that leaves the row as it was, or leaves none
  // selected, sends nothing.
  const int before = SelectedRow();
  QTreeView::keyPressEvent(event);
  const int after = SelectedRow();
  if (after >= 0 && after != before) emit SelectedByKey();
}

void TemplateListView::contextMenuEvent(QContextMenuEvent* event) {
  // A right press opens the slot menu itself.
  if (event->reason() == QContextMenuEvent::Mouse) {
    event->ignore();
    return;
  }
  event->accept();
  emit MenuKeyPressed();
}

void TemplateListView::mousePressEvent(QMouseEvent* event) {
  // The tree view goes first, so whoever receives the signal can already ask SelectedRow() for the
  // row just pressed.
  QTreeView::mousePressEvent(event);
  emit ButtonPressed(event->button(), event->globalPosition().toPoint());
}

void TemplateListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  emit ButtonReleased(event->button());
}

void TemplateListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  // A double click on the empty space below the rows, or with another button, is not reported.
  if (event->button() == Qt::LeftButton &&
      indexAt(event->position().toPoint()).isValid()) {
    emit RowDoubleClicked();
  }
}

// Whatever else the layout comes to depend on must be added here and to Geometry, or
// updateGeometries will skip a layout that is needed.
TemplateListView::Geometry TemplateListView::CurrentGeometry() const {
  Geometry now;
  now.viewport = viewport()->geometry();
  now.area = size();
  now.rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
  now.columns = header()->count();
  now.length = header()->length();
  now.header_height = header()->sizeHint().height();
  now.header_hidden = header()->isHidden();
  now.font = font().key();
  now.style = style();
  return now;
}

void TemplateListView::updateGeometries() {
  const Geometry now = CurrentGeometry();
  // laid_out_ starts with counts of -1, which no real state matches, so the first call does lay
  // out.
  if (now == laid_out_) return;
  QTreeView::updateGeometries();
  // Laying out can move the viewport; what counts is how it was left.
  laid_out_ = CurrentGeometry();
}

void TemplateListView::startDrag(Qt::DropActions supported_actions) {
  // Has to be sent first, because the base call runs the whole drag and returns only when it has
  // ended.
  emit DragStarting();
  QTreeView::startDrag(supported_actions);
}

void TemplateListView::dragEnterEvent(QDragEnterEvent* event) {
  // The tree view's own handler is not called, as its drag-only mode would have it turn the file
  // away.
  TakeFileDrop(event);
}

void TemplateListView::dragMoveEvent(QDragMoveEvent* event) {
  TakeFileDrop(event);
}

void TemplateListView::dropEvent(QDropEvent* event) {
  if (!TakeFileDrop(event)) return;
  // The path and the modifiers are taken now: the event and its data are gone by the time the
  // timer fires.
  const QString path = DroppedFile(event->mimeData());
  const bool append =
      (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
  // A zero timer fires from the event loop after this handler has returned. With the view as its
  // context, the call is dropped if the view is destroyed first.
  QTimer::singleShot(0, this,
                     [this, path, append] { emit FileDropped(path, append); });
}

}  // namespace crelix::ui
