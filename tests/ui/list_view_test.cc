// The template list's view: its cells' texts as they cross from the
// library's bytes, how it paints them, and its scroll bars.

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <string>

#include "core/files/windows1252.h"
#include "ui/common/text_convert.h"
#include "ui/main/template_list.h"

namespace crelix::ui::testing {
namespace {

// A plain tree view set up as the template list is, which Qt alone paints
// and lays out: what the list is compared with.
void SetUpLikeTheList(QTreeView& view) {
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setAllColumnsShowFocus(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.header()->setStretchLastSection(false);
  view.header()->setMinimumSectionSize(0);
}

// A list of two rows as the program shows them: the "#" column hidden, a
// long name in a narrow column, and a stat after it.
struct SmallList {
  TemplateListModel model;
  std::unique_ptr<QTreeView> list;
  QTreeView& view;

  // `plain`: a plain tree view set up as the list is, painted by the
  // application's style alone, for comparison.
  explicit SmallList(int point_size = 8, bool plain = false)
      : list(plain ? std::make_unique<QTreeView>()
                   : std::make_unique<TemplateListView>()),
        view(*list) {
    if (plain) SetUpLikeTheList(view);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(point_size);
    view.setFont(font);
    view.setModel(&model);
    TemplateListModel::Row first{1, {}};
    first.cells[kColIndex] = QStringLiteral("1");
    first.cells[kColName] = QStringLiteral("A very long template name indeed");
    first.cells[kColFirstStat] = QStringLiteral("1000");
    TemplateListModel::Row second{2, {}};
    second.cells[kColIndex] = QStringLiteral("2");
    second.cells[kColName] = QStringLiteral("Bix");
    second.cells[kColFirstStat] = QStringLiteral("7");
    model.AddRows({first, second});
    view.header()->resizeSection(kColIndex, 0);
    view.header()->resizeSection(kColName, 60);
    view.header()->resizeSection(kColFirstStat, 40);
    view.resize(400, 120);
    // No current row: its focus frame would cross every cell.
    view.setFocusPolicy(Qt::NoFocus);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }

  QImage Picture() { return view.viewport()->grab().toImage(); }
};

// Every figure of a view's scroll bars, header and rows' area.
QString Geometry(const QTreeView& view) {
  const auto bar = [](const QScrollBar* b) {
    return QStringLiteral("%1..%2 page %3 step %4 %5")
        .arg(b->minimum())
        .arg(b->maximum())
        .arg(b->pageStep())
        .arg(b->singleStep())
        .arg(b->isVisible() ? "shown" : "hidden");
  };
  const auto rect = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
  };
  return QStringLiteral("across %1; down %2; header %3; rows %4")
      .arg(bar(view.horizontalScrollBar()), bar(view.verticalScrollBar()),
           rect(view.header()->geometry()), rect(view.viewport()->geometry()));
}

std::vector<TemplateListModel::Row> Rows(int count) {
  std::vector<TemplateListModel::Row> rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TemplateListModel::Row& row = rows[static_cast<std::size_t>(i)];
    row.library_index = i + 1;
    row.cells[kColIndex] = QString::number(i + 1);
    row.cells[kColName] = QStringLiteral("Template %1").arg(count - i);
  }
  return rows;
}

}  // namespace

class ListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryByteBecomesItsCharacter();
  void CellsLookAsTheStylePaintsThem();
  void FontChangeRepaintsInTheNewFont();
  void ScrollBarsFollowEveryChange();
};

// The list's fast conversion must agree with the library's own decoding for
// every one of the 256 bytes, the 0x80 to 0x9F block included.
void ListViewTest::EveryByteBecomesItsCharacter() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  const QString text = FromWindows1252(bytes);
  QCOMPARE(text, QString::fromStdU32String(DecodeWindows1252(bytes)));
  QCOMPARE(text.at(0x80), QChar(0x20AC));
  QCOMPARE(text.at(0xE9), QChar(0xE9));
  // A text of plain ASCII bytes stays as it is.
  QCOMPARE(FromWindows1252("Ama, 400"), QStringLiteral("Ama, 400"));
  QCOMPARE(ToWindows1252(text), std::optional<std::string>(bytes));
}

// The list paints its cells itself, for speed; what it paints must be what
// the style would: the long name cut with an ellipsis, the numbers at their
// exact right-aligned place, a selected row, a disabled list.
void ListViewTest::CellsLookAsTheStylePaintsThem() {
  SmallList ours;
  SmallList reference(8, /*plain=*/true);
  QCOMPARE(ours.Picture(), reference.Picture());
  for (SmallList* list : {&ours, &reference}) {
    list->view.selectionModel()->select(
        list->model.index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QCOMPARE(ours.Picture(), reference.Picture());
  ours.view.setEnabled(false);
  reference.view.setEnabled(false);
  QCOMPARE(ours.Picture(), reference.Picture());
}

// The painter keeps the texts it laid out; a new font must not paint the
// old glyphs. The repaint must equal a list that started in the new font.
void ListViewTest::FontChangeRepaintsInTheNewFont() {
  SmallList changed;
  const QImage before = changed.Picture();
  QFont larger = changed.view.font();
  larger.setPointSize(14);
  changed.view.setFont(larger);
  const QImage after = changed.Picture();
  QVERIFY(after != before);

  SmallList fresh(14);
  QCOMPARE(after, fresh.Picture());
}

// The list skips laying out its scroll bars when nothing they follow has
// changed. A plain view on the same rows lays them out every time; after
// every kind of change the two must agree.
void ListViewTest::ScrollBarsFollowEveryChange() {
  TemplateListModel model;
  TemplateListView ours;
  QTreeView plain;
  SetUpLikeTheList(plain);
  for (QTreeView* view : {static_cast<QTreeView*>(&ours), &plain}) {
    view->setModel(&model);
    view->resize(400, 200);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
  }
  const auto same = [&](const char* step) {
    QApplication::processEvents();
    QVERIFY2(Geometry(ours) == Geometry(plain),
             qPrintable(QStringLiteral("%1: %2 / %3")
                            .arg(QLatin1String(step), Geometry(ours),
                                 Geometry(plain))));
  };
  same("empty");
  model.AddRows(Rows(3));
  same("three rows");
  model.ReplaceRows(Rows(500));
  same("500 rows");
  model.SortBy(kColName, Qt::AscendingOrder);
  same("sorted");
  model.AddRow(Rows(1).front());
  same("one more row, sorted in");
  model.ReplaceRows(Rows(5));
  same("five rows");
  for (QTreeView* view : {static_cast<QTreeView*>(&ours), &plain}) {
    view->header()->resizeSection(kColName, 900);
  }
  same("a column made wide");
  model.ReplaceRows(Rows(200));
  for (QTreeView* view : {static_cast<QTreeView*>(&ours), &plain}) {
    view->resize(300, 350);
  }
  same("list resized");
  for (QTreeView* view : {static_cast<QTreeView*>(&ours), &plain}) {
    QFont larger = view->font();
    larger.setPointSize(larger.pointSize() + 6);
    view->setFont(larger);
  }
  same("larger font");
  for (QTreeView* view : {static_cast<QTreeView*>(&ours), &plain}) {
    view->header()->hide();
  }
  same("header hidden");
  model.ReplaceRows({});
  same("emptied");
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::ListViewTest)
#include "list_view_test.moc"
