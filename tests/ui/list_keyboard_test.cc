// The template list without a mouse: the slot menu from the keyboard, Enter
// as a double-click, and the arrow keys selecting as a click does.

#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QtTest>

#include "core/domain/reference_tables.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Hardiness 400, 99 and 1000.
QByteArray ThreeTemplates() {
  return DnaLine(QStringLiteral("Ama"), 400, 5) +
         DnaLine(QStringLiteral("Bix"), 99, 300) +
         DnaLine(QStringLiteral("Cor"), 1000, 20);
}

void ListKey(const Program& program, Qt::Key key,
             Qt::KeyboardModifiers modifiers = {}) {
  // The key is sent to the list widget itself, modifiers included.
  QTest::keyClick(program.List(), key, modifiers);
}

// Box 0 of the editor shows the selected template's Hardiness, which tells whether the editor
// followed the selection.
QString Hardiness(const Program& program) {
  return program.Find<QLineEdit>(QStringLiteral("Text1_0"))->text();
}

// Slots count from 0, and slot 1 is Prowess. A slot that nothing was sent to has the name "-".
std::string SlotName(const Program& program, int slot) {
  return program.state.slot_templates[static_cast<std::size_t>(slot)].name;
}

// The list with three templates loaded and its first row clicked, the
// focus on the list.
void StartOnTheList(Program& program) {
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("three.txt"), ThreeTemplates()));
  program.ClickRow(0);
  program.List()->setFocus(Qt::OtherFocusReason);
  // Waits while events are handled, as the focus may arrive late. A failed check leaves only this
  // helper: the failure is recorded, but the calling test runs on.
  QVERIFY(QTest::qWaitFor([&] { return program.List()->hasFocus(); }));
}

}  // namespace

class ListKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void MenuKeyOpensTheSlotMenuAtTheRow_data();
  void MenuKeyOpensTheSlotMenuAtTheRow();
  void EnterDoesWhatADoubleClickDoes();
  void ArrowKeysSelectAsAClickDoes();
};

void ListKeyboardTest::MenuKeyOpensTheSlotMenuAtTheRow_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  // Keys and modifiers travel as plain integers, which the test casts back to the Qt types.
  QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
  QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void ListKeyboardTest::MenuKeyOpensTheSlotMenuAtTheRow() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  Program program;
  StartOnTheList(program);
  // Moves from the first row to Bix, so a menu that opened at the first row would be noticed.
  ListKey(program, Qt::Key_Down);
  ListKey(program, static_cast<Qt::Key>(key),
          static_cast<Qt::KeyboardModifiers>(modifiers));
  auto* menu = program.Find<QMenu>(QStringLiteral("m_test"));
  QVERIFY(menu->isVisible());
  // It opens on the selected row.
  QTreeView* list = program.List();
  const QRect row = list->visualRect(list->model()->index(1, kColName));
  // The row's rectangle is relative to the list's viewport and the menu's position to the screen,
  // so one has to be converted before they can be compared.
  const QRect on_screen(list->viewport()->mapToGlobal(row.topLeft()),
                        row.size());
  QVERIFY2(on_screen.contains(menu->pos()),
           qPrintable(QStringLiteral("menu at %1,%2")
                          .arg(menu->pos().x())
                          .arg(menu->pos().y())));

  // The keys choose its entry: the second, "Send to Prowess".
  QTest::keyClick(menu, Qt::Key_Down);
  // A freshly opened menu has no entry highlighted: the first Down goes to the first entry, this
  // one to the second.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  QVERIFY(!menu->isVisible());
  QCOMPARE(SlotName(program, 1), std::string("Bix"));
  // The entry names its slot, so slot 0 stays empty although it comes first.
  QCOMPARE(SlotName(program, 0), std::string("-"));
  QCOMPARE(
      program.Find<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage(),
      QStringLiteral("Sent Bix to Prowess"));

  // Escape closes it without sending.
  ListKey(program, static_cast<Qt::Key>(key),
          static_cast<Qt::KeyboardModifiers>(modifiers));
  QVERIFY(menu->isVisible());
  QTest::keyClick(menu, Qt::Key_Escape);
  QVERIFY(!menu->isVisible());
  // Slot 0 still holds nothing, so neither reopening the menu nor closing it has sent Bix there.
  QCOMPARE(SlotName(program, 0), std::string("-"));
}

void ListKeyboardTest::EnterDoesWhatADoubleClickDoes() {
  Program program;
  StartOnTheList(program);
  // Qt has two codes for this key: Key_Return on the main block and Key_Enter on the keypad. Both
  // are tried here.
  ListKey(program, Qt::Key_Return);
  QCOMPARE(SlotName(program, 0), std::string("Ama"));
  ListKey(program, Qt::Key_Down);
  ListKey(program, Qt::Key_Enter, Qt::KeypadModifier);
  // With Ama in slot 0 the second template goes to slot 1.
  QCOMPARE(SlotName(program, 1), std::string("Bix"));
  QCOMPARE(program.state.library.CurrentTemplate(), 2);
  QCOMPARE(
      program.Find<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage(),
      QStringLiteral("Sent Bix to Prowess"));
}

void ListKeyboardTest::ArrowKeysSelectAsAClickDoes() {
  Program program;
  StartOnTheList(program);
  program.ClickHeader(2);  // Hardiness falling: Cor, Ama, Bix
  program.ClickRow(0);
  QCOMPARE(Hardiness(program), QStringLiteral("1000"));
  // A value typed but not stored ("LFocus" unticked) ...
  TypeInto(program.Find<QLineEdit>(QStringLiteral("Text1_0")),
           QStringLiteral("5"));
  // The typed 5 is still in the box when the focus leaves it. It must not reach Cor, the current
  // template.
  program.List()->setFocus(Qt::OtherFocusReason);

  // ... is dropped when a key selects another row.
  ListKey(program, Qt::Key_Down);
  // Down goes by the order on screen: below Cor stands Ama, which is template 1 in shown row 2.
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QCOMPARE(program.state.library.CurrentRow(), 2);
  QCOMPARE(Hardiness(program), QStringLiteral("400"));
  // Cor, template 3, keeps 1000, so the typed 5 was dropped and not stored.
  QCOMPARE(program.state.library.At(3).stats[0], 1000);
  // The last row on screen is Bix, template 2, and not the library's last template, Cor.
  ListKey(program, Qt::Key_End);
  QCOMPARE(program.state.library.CurrentTemplate(), 2);
  QCOMPARE(program.state.library.CurrentRow(), 3);
  QCOMPARE(Hardiness(program), QStringLiteral("99"));
  ListKey(program, Qt::Key_Up);
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QCOMPARE(Hardiness(program), QStringLiteral("400"));
}

}  // namespace crelix::ui::testing

// As the class is declared in this source file, its moc output is included below.
QTEST_MAIN(crelix::ui::testing::ListKeyboardTest)
#include "list_keyboard_test.moc"
