// Add DNA and the simulator tell the main window when they open and close;
// the main window minimises itself while one is open when the "Min" option
// is on, and comes back with the focus on its template list when it closes.

#include <QPushButton>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

enum class Secondary { kAddDna, kSimulator };

// Opens the window as the user would: Add DNA from the toolbar, the
// simulator with "E" on the current template.
QWidget* OpenSecondary(Program& program, Secondary which) {
  if (which == Secondary::kAddDna) {
    program.ClickToolbar(10);
    return Program::Window(QStringLiteral("Form2"));
  }
  program.ClickRow(0);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command8")),
                    Qt::LeftButton);
  return Program::Window(QStringLiteral("Form5"));
}

}  // namespace

class SecondaryWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void MainWindowMinimisedAndRestored_data();
  void MainWindowMinimisedAndRestored();
  void ClosingAfterTheMainWindowLeavesItClosed_data();
  void ClosingAfterTheMainWindowLeavesItClosed();
};

void SecondaryWindowsTest::MainWindowMinimisedAndRestored_data() {
  QTest::addColumn<int>("which");
  QTest::addColumn<bool>("min_setting");
  QTest::addColumn<bool>("minimised_by_user");
  QTest::addColumn<bool>("by_frame");
  for (const auto& [which, name] :
       {std::pair{Secondary::kAddDna, "Add DNA"},
        std::pair{Secondary::kSimulator, "simulator"}}) {
    const int w = static_cast<int>(which);
    QTest::addRow("%s, Min, its close button", name)
        << w << true << false << false;
    QTest::addRow("%s, Min, window frame", name) << w << true << false << true;
    QTest::addRow("%s, no Min, minimised by the user", name)
        << w << false << true << false;
    QTest::addRow("%s, no Min", name) << w << false << false << true;
  }
}

void SecondaryWindowsTest::MainWindowMinimisedAndRestored() {
  QFETCH(int, which);
  QFETCH(bool, min_setting);
  QFETCH(bool, minimised_by_user);
  QFETCH(bool, by_frame);
  Program program;
  MainWindow& main = program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("dna.txt"), DnaLine("Ama", 400, 5)));
  program.state.settings_flags[kFlagMin] = min_setting;

  QWidget* window = OpenSecondary(program, static_cast<Secondary>(which));
  QVERIFY(window != nullptr && window->isVisible());
  QCOMPARE(main.isMinimized(), min_setting);
  if (minimised_by_user) main.showMinimized();

  if (by_frame) {
    window->close();
  } else {
    QTest::mouseClick(
        window->findChild<QPushButton*>(QStringLiteral("Command1")),
        Qt::LeftButton);
  }
  QVERIFY(!window->isVisible());
  QVERIFY(!main.isMinimized());
  QVERIFY(main.isVisible());
  QTRY_VERIFY(program.List()->hasFocus());
}

void SecondaryWindowsTest::ClosingAfterTheMainWindowLeavesItClosed_data() {
  QTest::addColumn<int>("which");
  QTest::newRow("Add DNA") << static_cast<int>(Secondary::kAddDna);
  QTest::newRow("simulator") << static_cast<int>(Secondary::kSimulator);
}

void SecondaryWindowsTest::ClosingAfterTheMainWindowLeavesItClosed() {
  QFETCH(int, which);
  Program program;
  MainWindow& main = program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("dna.txt"), DnaLine("Ama", 400, 5)));
  program.state.settings_flags[kFlagMin] = true;
  QWidget* window = OpenSecondary(program, static_cast<Secondary>(which));
  QVERIFY(main.isMinimized());
  // The end of the run hides the main window before it closes the others.
  main.hide();
  window->close();
  QVERIFY(!main.isVisible());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::SecondaryWindowsTest)
#include "secondary_windows_test.moc"
