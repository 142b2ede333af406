// The template list's cells: their texts as they cross from the library's
// bytes, and how the list paints them.

#include <QHeaderView>
#include <QImage>
#include <QtTest>
#include <memory>
#include <string>

#include "files/windows1252.h"
#include "ui/main/template_list.h"
#include "ui/main/text_convert.h"

namespace crelix::ui::testing {
namespace {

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
    if (plain) {
      view.setRootIsDecorated(false);
      view.setUniformRowHeights(true);
      view.setAllColumnsShowFocus(true);
      view.setSelectionBehavior(QAbstractItemView::SelectRows);
      view.header()->setMinimumSectionSize(0);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(point_size);
    view.setFont(font);
    view.setModel(&model);
    TemplateListModel::Cells first;
    first[kColIndex] = QStringLiteral("1");
    first[kColName] = QStringLiteral("A very long template name indeed");
    first[kColFirstStat] = QStringLiteral("1000");
    TemplateListModel::Cells second;
    second[kColIndex] = QStringLiteral("2");
    second[kColName] = QStringLiteral("Bix");
    second[kColFirstStat] = QStringLiteral("7");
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

}  // namespace

class ListCellsTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryByteBecomesItsCharacter();
  void CellsLookAsTheStylePaintsThem();
  void FontChangeRepaintsInTheNewFont();
};

// The list's fast conversion must agree with the library's own decoding for
// every one of the 256 bytes, the 0x80 to 0x9F block included.
void ListCellsTest::EveryByteBecomesItsCharacter() {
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
void ListCellsTest::CellsLookAsTheStylePaintsThem() {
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
void ListCellsTest::FontChangeRepaintsInTheNewFont() {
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

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::ListCellsTest)
#include "list_cells_test.moc"
