// The secondary windows open beside the main window: right of it when the
// screen has room, else left of it, else over it at its right edge, and
// always wholly on the screen.
#include "ui/common/window_placement.h"

#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

enum class Secondary { kAddDna, kOptions, kAbout, kFinder, kSimulator };

QWidget* Open(Program& program, Secondary which) {
  switch (which) {
    case Secondary::kAddDna:
      program.ClickToolbar(10);
      return Program::Window(QStringLiteral("Form2"));
    case Secondary::kOptions:
      program.ClickToolbar(15);
      return Program::Window(QStringLiteral("Form3"));
    case Secondary::kAbout:
      program.ClickToolbar(16);
      return Program::Window(QStringLiteral("Form4"));
    case Secondary::kFinder:
      TriggerAction(*program.window, "Toolbar1_17");
      return Program::Window(QStringLiteral("BestPetWindow"));
    case Secondary::kSimulator:
      QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command8")),
                        Qt::LeftButton);
      return Program::Window(QStringLiteral("Form5"));
  }
  return nullptr;
}

enum class Side { kRight, kLeft, kOver };

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void BesidePosition_data();
  void BesidePosition();
  void SecondaryWindowsOpenBeside_data();
  void SecondaryWindowsOpenBeside();
  void WindowMovedByTheUserStaysUntilClosed();
};

void WindowPlacementTest::BesidePosition_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<QSize>("window");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("at");
  const QRect screen(0, 0, 1920, 1080);
  QTest::newRow("room on the right")
      << QRect(100, 80, 1000, 700) << QSize(300, 450) << screen
      << QPoint(1100, 80);
  QTest::newRow("just room on the right")
      << QRect(100, 80, 1000, 700) << QSize(820, 450) << screen
      << QPoint(1100, 80);
  QTest::newRow("no room right, room left")
      << QRect(800, 80, 1000, 700) << QSize(300, 450) << screen
      << QPoint(500, 80);
  QTest::newRow("just room on the left")
      << QRect(800, 80, 1000, 700) << QSize(800, 450) << screen
      << QPoint(0, 80);
  // Over the main window, its right edge on the main window's.
  QTest::newRow("room on neither side")
      << QRect(200, 80, 1500, 700) << QSize(400, 450) << screen
      << QPoint(1300, 80);
  QTest::newRow("over, held within the screen")
      << QRect(-50, 80, 1900, 700) << QSize(400, 450) << screen
      << QPoint(1450, 80);
  QTest::newRow("left of a main window partly off the right edge")
      << QRect(900, 80, 1500, 700) << QSize(400, 450) << screen
      << QPoint(500, 80);
  QTest::newRow("over a main window partly off both edges")
      << QRect(-100, 80, 2100, 700) << QSize(400, 450) << screen
      << QPoint(1520, 80);
  QTest::newRow("a main window low on the screen: the bottom is held")
      << QRect(100, 700, 1000, 700) << QSize(300, 450) << screen
      << QPoint(1100, 630);
  QTest::newRow("a main window above the screen's top")
      << QRect(100, -40, 1000, 700) << QSize(300, 450) << screen
      << QPoint(1100, 0);
  QTest::newRow("a window larger than the screen keeps its top left in view")
      << QRect(100, 80, 1000, 700) << QSize(2000, 1200) << screen
      << QPoint(0, 0);
  QTest::newRow("a panel at the top, a second screen on the right")
      << QRect(2000, 300, 900, 600) << QSize(300, 450)
      << QRect(1920, 32, 1280, 992) << QPoint(2900, 300);
  QTest::newRow("the second screen, no room right")
      << QRect(2300, 300, 900, 600) << QSize(300, 450)
      << QRect(1920, 32, 1280, 992) << QPoint(2000, 300);
}

void WindowPlacementTest::BesidePosition() {
  QFETCH(QRect, main);
  QFETCH(QSize, window);
  QFETCH(QRect, available);
  QFETCH(QPoint, at);
  QCOMPARE(crelix::ui::BesidePosition(main, window, available), at);
}

void WindowPlacementTest::SecondaryWindowsOpenBeside_data() {
  QTest::addColumn<int>("which");
  QTest::addColumn<int>("side");
  const std::pair<Secondary, const char*> windows[] = {
      {Secondary::kAddDna, "Add DNA"},
      {Secondary::kOptions, "Options"},
      {Secondary::kAbout, "About"},
      {Secondary::kFinder, "finder"},
      {Secondary::kSimulator, "simulator"}};
  const std::pair<Side, const char*> sides[] = {
      {Side::kRight, "right"}, {Side::kLeft, "left"}, {Side::kOver, "over"}};
  for (const auto& window : windows) {
    for (const auto& side : sides) {
      QTest::addRow("%s, %s", window.second, side.second)
          << static_cast<int>(window.first) << static_cast<int>(side.first);
    }
  }
}

void WindowPlacementTest::SecondaryWindowsOpenBeside() {
  QFETCH(int, which);
  QFETCH(int, side);
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Alpha"), 500, 300)));
  program.ClickRow(0);
  const QRect screen = window.screen()->availableGeometry();
  // The main window where the side is the one with room for the window,
  // whose size is known before it is first shown.
  QWidget* probe = Open(program, static_cast<Secondary>(which));
  QVERIFY(probe != nullptr);
  const QSize size = probe->frameGeometry().size();
  probe->close();
  QVERIFY(!probe->isVisible());
  // Narrow, so that even the wide simulator has room beside it.
  window.resize(QSize(820, 600).expandedTo(window.minimumSize()));
  const QSize main_size = window.frameGeometry().size();
  switch (static_cast<Side>(side)) {
    case Side::kRight:
      window.move(screen.left(), screen.top() + 20);
      break;
    case Side::kLeft:
      window.move(screen.right() + 1 - main_size.width(), screen.top() + 20);
      break;
    case Side::kOver:
      window.setGeometry(screen.adjusted(10, 40, -10, -10));
      break;
  }
  const QRect main = window.frameGeometry();
  // A window too wide to stand beside the main window on either side (the
  // finder on this screen) goes over it.
  if (main_size.width() + size.width() > screen.width())
    side = static_cast<int>(Side::kOver);

  QWidget* opened = Open(program, static_cast<Secondary>(which));
  QVERIFY(opened != nullptr && opened->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(opened));
  const QRect placed = opened->frameGeometry();
  QCOMPARE(placed.size(), size);
  QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
  switch (static_cast<Side>(side)) {
    case Side::kRight:
      QCOMPARE(placed.left(), main.right() + 1);
      QCOMPARE(placed.top(), main.top());
      break;
    case Side::kLeft:
      QCOMPARE(placed.right() + 1, main.left());
      QCOMPARE(placed.top(), main.top());
      break;
    case Side::kOver:
      // Over the main window's top right, clear of the editor at its bottom
      // left; a window wider than the main window stops at the screen's edge.
      QCOMPARE(placed.left(),
               std::max(screen.left(), main.right() + 1 - size.width()));
      QCOMPARE(placed.top(), main.top());
      break;
  }
}

void WindowPlacementTest::WindowMovedByTheUserStaysUntilClosed() {
  Program program;
  MainWindow& window = program.Start();
  window.move(0, 20);
  QWidget* options = Open(program, Secondary::kOptions);
  QVERIFY(options != nullptr);
  QCOMPARE(options->frameGeometry().left(), window.frameGeometry().right() + 1);
  options->move(300, 300);
  // Opened again while open, it stays where the user put it.
  Open(program, Secondary::kOptions);
  QCOMPARE(options->pos(), QPoint(300, 300));
  // Opened after a close, it comes back beside the main window, wherever
  // that is now.
  options->close();
  window.move(40, 60);
  Open(program, Secondary::kOptions);
  QCOMPARE(options->frameGeometry().topLeft(),
           QPoint(window.frameGeometry().right() + 1, 60));
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::WindowPlacementTest)
#include "window_placement_test.moc"
