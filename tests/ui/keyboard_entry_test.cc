// Work without the mouse in the simulator and in Add DNA: Tab reaches the
// simulator's boxes and Space clicks them, with the focus in sight; Enter
// presses a focused button, and after "Save" the next template is typed in
// at once.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

// Presses Tab until the focus is on `name`; false if it never gets there.
bool TabTo(const QString& name) {
  for (int presses = 0; presses < 200; ++presses) {
    if (FocusName() == name) return true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return false;
}

QColor Colour(const QWidget* box) {
  return box->palette().color(QPalette::Window);
}

// The simulator opened on the five slots, each holding Alpha (Hardiness 500,
// Fortitude 300, the other stats 100): Physique's ceiling of 40 % shows
// boxes 0 to 4, Prowess's of 10 % boxes 0 and 1.
QWidget* OpenSimulatorOnTheSlots(Program& program) {
  program.Start();
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Alpha"), 500, 300)));
  program.state.exp_points = 3;
  const QRect row =
      program.List()->visualRect(program.List()->model()->index(0, 1));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QTest::mouseDClick(program.List()->viewport(), Qt::LeftButton, {},
                       row.center());
  }
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command7")),
                    Qt::LeftButton);
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  if (simulator == nullptr || !QTest::qWaitForWindowActive(simulator))
    return nullptr;
  return simulator;
}

}  // namespace

class KeyboardEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void TabWalksTheShownBoxesRowByRow();
  void SpaceClicksTheFocusedBox();
  void FocusedBoxIsMarked();
  void AddDnaWithTheKeyboardAlone_data();
  void AddDnaWithTheKeyboardAlone();
  void EnterOnExitClosesAddDna();
};

void KeyboardEntryTest::TabWalksTheShownBoxesRowByRow() {
  Program program;
  QWidget* simulator = OpenSimulatorOnTheSlots(program);
  QVERIFY(simulator != nullptr);
  QVERIFY2(TabTo(QStringLiteral("Picture5_0")), qPrintable(FocusName()));
  // The hidden boxes beyond a ceiling are passed over.
  for (const char* next : {"Picture5_1", "Picture5_2", "Picture5_3",
                           "Picture5_4", "Picture6_0", "Picture6_1"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QLatin1String(next));
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(FocusName(), QStringLiteral("Picture6_0"));
}

void KeyboardEntryTest::SpaceClicksTheFocusedBox() {
  Program program;
  QWidget* simulator = OpenSimulatorOnTheSlots(program);
  QVERIFY(simulator != nullptr);
  auto* points = simulator->findChild<QLabel*>(QStringLiteral("PointsLeft"));
  auto* run = simulator->findChild<QPushButton*>(QStringLiteral("Command2"));
  // The start values fill Physique's boxes 0 and 1 of its 40 %; the point
  // goes to the first box not reached, box 2, whichever box is clicked.
  auto* pending = simulator->findChild<QFrame*>(QStringLiteral("Picture5_2"));
  QCOMPARE(Colour(pending), QColor(Qt::white));
  QVERIFY(TabTo(QStringLiteral("Picture5_4")));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(Colour(pending), QColor(0, 255, 0));
  QCOMPARE(pending->accessibleDescription(),
           QStringLiteral("point placed, not yet run"));
  QCOMPARE(points->text(), QStringLiteral("2"));
  QVERIFY(run->isEnabled());
  QCOMPARE(FocusName(), QStringLiteral("Picture5_4"));

  // Enter on the focused "Run Experiment!" runs the point: 325 and 135
  // become 366 and 233, 29 %, short of the third box.
  run->setFocus(Qt::TabFocusReason);
  QTest::keyClick(run, Qt::Key_Return);
  QVERIFY(!run->isEnabled());
  QCOMPARE(simulator->findChild<QLabel*>(QStringLiteral("Label14_0"))->text(),
           QStringLiteral("366 [500]"));
  QCOMPARE(Colour(pending), QColor(Qt::white));
  QCOMPARE(pending->accessibleDescription(), QStringLiteral("empty"));
  QCOMPARE(points->text(), QStringLiteral("2"));

  // A mouse click on a box leaves the focus where it was.
  const QString focus = FocusName();
  QTest::mouseClick(simulator->findChild<QFrame*>(QStringLiteral("Picture5_3")),
                    Qt::LeftButton);
  QCOMPARE(points->text(), QStringLiteral("1"));
  QCOMPARE(FocusName(), focus);
}

void KeyboardEntryTest::FocusedBoxIsMarked() {
  Program program;
  QWidget* simulator = OpenSimulatorOnTheSlots(program);
  QVERIFY(simulator != nullptr);
  auto* box = simulator->findChild<QFrame*>(QStringLiteral("Picture5_4"));
  const QImage plain = box->grab().toImage();
  QVERIFY(TabTo(QStringLiteral("Picture5_4")));
  const QImage focused = box->grab().toImage();
  QTest::keyClick(box, Qt::Key_Tab);
  QCOMPARE(box->grab().toImage(), plain);

  // A ring in the selection colour inside the outline; the middle keeps
  // the box's own colour.
  const QColor ring = box->palette().color(QPalette::Highlight);
  const int middle = focused.height() / 2;
  QCOMPARE(QColor(focused.pixel(2, middle)), ring);
  QCOMPARE(QColor(focused.pixel(focused.width() - 3, middle)), ring);
  QCOMPARE(QColor(focused.pixel(focused.width() / 2, middle)),
           QColor(Qt::white));
  QVERIFY(QColor(plain.pixel(2, middle)) != ring);
}

void KeyboardEntryTest::AddDnaWithTheKeyboardAlone_data() {
  QTest::addColumn<int>("enter");
  QTest::newRow("Return") << int{Qt::Key_Return};
  QTest::newRow("keypad Enter") << int{Qt::Key_Enter};
}

void KeyboardEntryTest::AddDnaWithTheKeyboardAlone() {
  QFETCH(int, enter);
  const auto key = static_cast<Qt::Key>(enter);
  Program program;
  program.Start();
  program.ClickToolbar(10);
  QWidget* add_dna = Program::Window(QStringLiteral("Form2"));
  QVERIFY(add_dna != nullptr && QTest::qWaitForWindowActive(add_dna));
  QCOMPARE(FocusName(), QStringLiteral("Text1_0"));

  // Enter moves from field to field: the ten stats, the name, the level.
  const QStringList typed = {"612", "437", "358", "701", "245",   "519",
                             "683", "390", "274", "566", "Kaadu", "12"};
  for (const QString& text : typed) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  QCOMPARE(FocusName(), QStringLiteral("Text1_11"));
  QVERIFY(TabTo(QStringLiteral("Command4")));
  QTest::keyClick(QApplication::focusWidget(), key);
  QCOMPARE(program.state.library.TemplateCount(), 1);
  QCOMPARE(program.state.library.At(1).name, std::string("Kaadu"));
  QCOMPARE(program.state.library.At(1).stats[9], 566);
  QCOMPARE(program.Column(1), QStringList{"Kaadu"});

  // The next template is typed in at once.
  QCOMPARE(FocusName(), QStringLiteral("Text1_0"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("700"));
  QCOMPARE(add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_0"))->text(),
           QStringLiteral("700"));
}

void KeyboardEntryTest::EnterOnExitClosesAddDna() {
  Program program;
  program.Start();
  program.ClickToolbar(10);
  QWidget* add_dna = Program::Window(QStringLiteral("Form2"));
  QVERIFY(add_dna != nullptr && QTest::qWaitForWindowActive(add_dna));
  QVERIFY(TabTo(QStringLiteral("Command1")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(!add_dna->isVisible());
  QCOMPARE(program.state.library.TemplateCount(), 0);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::KeyboardEntryTest)
#include "keyboard_entry_test.moc"
