// The "Find Best Pet" window: its choices, the ten best and the best per
// level it shows, and a result sent to the slots, so that the main window
// then shows exactly what the finder showed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <cmath>

#include "finder_rig.h"
#include "ui/finder/best_pet_window.h"
#include "ui/finder/level_chart.h"

namespace crelix::ui::testing {

// Plays the user of the "Find Best Pet" window and compares what its tables, labels and chart show
// with the main window, the simulator and the program's state. Most tests share one path: settings
// if needed, then a library given at the start, the finder opened, choices set, a search run, a
// row selected and sent to the slots. Qt Test runs the private slots in order, calls a slot once
// for each row of its "_data" partner, and runs the cleanup after each of those calls. Each test
// builds its own program, so that no choice or result passes from one to the next. The tests of
// the palette and of the ticks need no program and work on the chart alone.
class FinderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void ToolbarOpensOneWindow();
  void SentResultsShowWhatTheFinderShowed_data();
  void SentResultsShowWhatTheFinderShowed();
  void PlannedResultsPlayInTheSimulator();
  void PlannedWithoutPoints();
  void EdgeCases_data();
  void EdgeCases();
  void LowestReachableLevelIsTheLowestCap();
  void ChangesMakeResultsOutOfDate_data();
  void ChangesMakeResultsOutOfDate();
  void ObjectiveAndWeights();
  void ChoicesMadeInTheSimulatorAreShownAndSearched();
  void ChartShowsAndSelectsLevels();
  void ChartFollowsThePalette();
  void TicksAreRound_data();
  void TicksAreRound();
};

// Runs after each test and each data row, also when a check has failed and left the test early, so
// that a window left open cannot take the activation the next test waits for.
void FinderWindowTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void FinderWindowTest::ToolbarOpensOneWindow() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(8, 1));
  auto* action = rig.program.Find<QAction>(QStringLiteral("Toolbar1_17"));
  QCOMPARE(action->text(), QStringLiteral("Find Pet"));
  QVERIFY2(action->toolTip().contains(QLatin1String("Ctrl+F")),
           qPrintable(action->toolTip()));

  BestPetWindow* finder = rig.Open();
  // A failed QVERIFY returns from the test at once, so the lines below may use the pointer without
  // another check.
  QVERIFY(finder != nullptr && finder->isVisible());
  QCOMPARE(finder->windowTitle(), QStringLiteral("Find Best Pet"));
  QVERIFY(!finder->isModal());
  QVERIFY(QTest::qWaitForWindowActive(finder));
  rig.SetCap(45);
  rig.RunSearch();
  QCOMPARE(Rows(rig.Results()), BestPetWindow::kShownResults);
  // Eight templates used once: 8 * 7 * 6 * 5 * 4 combinations.
  QVERIFY2(rig.Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("All 6,720 combinations searched.")),
           qPrintable(rig.Text(QStringLiteral("MessageLabel"))));

  // Opened again while open: the same window comes to the front with its
  // results, not loaded again.
  rig.program.window->activateWindow();
  // The main window must really be active first. Otherwise the wait for the finder below could
  // succeed at once on an activation it had never lost, and prove nothing about the toolbar.
  QVERIFY(QTest::qWaitForWindowActive(rig.program.window.get()));
  rig.program.ClickToolbar(17);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QCOMPARE(Rows(rig.Results()), BestPetWindow::kShownResults);
  // topLevelWidgets() lists hidden windows too, so a second finder would be counted even if it had
  // not been shown.
  int finders = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("BestPetWindow")) ++finders;
  }
  QCOMPARE(finders, 1);

  // A close only hides the window: opened again, it shows what it found,
  // with the choices of the run.
  finder->close();
  // focusWidget() names the child that has the focus or will get it once its window is active, so
  // this needs no wait for the activation.
  QCOMPARE(rig.program.window->focusWidget(), rig.program.List());
  // The same pointer, not just an equal window: the close must not have destroyed it.
  QCOMPARE(rig.Open(), finder);
  QCOMPARE(Rows(rig.Results()), BestPetWindow::kShownResults);
  QCOMPARE(rig.Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->value(), 45);
  QCOMPARE(rig.program.state.finder_choices.max_level, 45);
}

// "pet" is the index in the pet choice box and "default_equation" the entry the finder must start
// with. In these rows that is the last equation the settings name, such as New2 after Old, New1
// and New2, and Old when they name none.
void FinderWindowTest::SentResultsShowWhatTheFinderShowed_data() {
  QTest::addColumn<int>("pet");
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QString>("default_equation");
  QTest::addColumn<int>("cap");
  QTest::newRow("as it comes, Old")
      << 0 << QByteArray("Old\r\n") << "Old" << 40;
  QTest::newRow("as it comes, all equations")
      << 0 << QByteArray("Old\r\nNew1\r\nNew2\r\n") << "New2" << 40;
  QTest::newRow("fully experimented, New1")
      << 1 << QByteArray("New1\r\n") << "New1" << 45;
  QTest::newRow("fully experimented, no equation")
      << 1 << QByteArray() << "Old" << 50;
}

void FinderWindowTest::SentResultsShowWhatTheFinderShowed() {
  QFETCH(int, pet);
  QFETCH(QByteArray, settings);
  QFETCH(QString, default_equation);
  QFETCH(int, cap);
  FinderRig rig;
  rig.Settings(settings);
  rig.Start(GeneratedLibrary(12, 7));
  // A template the user is working on, which must stay current.
  rig.program.ClickRow(4);
  // Taken before the first send, so that after each send the loop can tell whether the current
  // template, its row or the editor has moved.
  const int current = rig.program.state.library.CurrentTemplate();
  const int current_row = rig.program.state.library.CurrentRow();
  auto* name_box = rig.program.Find<QLineEdit>(QStringLiteral("Text1_10"));
  const QString edited_name = name_box->text();
  // With an empty name the later comparison would also pass for an editor that had been cleared.
  QVERIFY(!edited_name.isEmpty());

  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  QCOMPARE(rig.Control<QComboBox>(QStringLiteral("EquationBox"))->currentText(),
           default_equation);
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(pet);
  rig.SetCap(cap);
  rig.RunSearch();
  QTableView* results = rig.Results();
  QCOMPARE(Rows(results), BestPetWindow::kShownResults);

  // Each result is taken the whole way: selected, read from the finder's panel, sent, and read
  // again from the main window. The sends follow one another, so each must replace the slots the
  // one before it filled.
  for (int row = 0; row < Rows(results); ++row) {
    rig.SelectResult(row);
    const QStringList shown = rig.Panel();
    // Health is maximised: the value is the Health the panel shows, best
    // first, and no pet is above the cap.
    QCOMPARE(Cell(results, row, 1), shown[kRowHealth]);
    QCOMPARE(Cell(results, row, kTopFirstAttributeColumn), shown[kRowHealth]);
    // Equal neighbours are allowed, since different combinations can reach the same Health.
    if (row > 0)
      QVERIFY(Cell(results, row, 1).toDouble() <=
              Cell(results, row - 1, 1).toDouble());
    QVERIFY2(WholeLevel(Cell(results, row, kTopLevelColumn)) <= cap,
             qPrintable(Cell(results, row, kTopLevelColumn)));

    rig.ClickSend();
    QCOMPARE(rig.MainPanel(), shown);
    QStringList names;
    // The names stand in consecutive columns, one for each slot, and the lists are compared in
    // order: the right five templates in the wrong slots would fail.
    for (int slot = 0; slot < kSlotCount; ++slot)
      names << Cell(results, row, kTopFirstNameColumn + slot);
    QCOMPARE(rig.SlotNames(), names);
    // A send also sets the button of each category, to "-" for the fully experimented pet and to
    // "+" for the pet as it comes. The main panel can only match the finder's if both assume the
    // same experimentation.
    for (int category = 0; category < kCategoryCount; ++category) {
      QCOMPARE(
          rig.program
              .Find<QPushButton>(QStringLiteral("Command2_%1").arg(category))
              ->text(),
          pet == 1 ? QStringLiteral("-") : QStringLiteral("+"));
    }
    // The user's own template stays current and in the editor, so that a
    // following "Edit" writes where it did.
    QCOMPARE(rig.program.state.library.CurrentTemplate(), current);
    QCOMPARE(rig.program.state.library.CurrentRow(), current_row);
    QCOMPARE(name_box->text(), edited_name);
  }
}

// "With my experimentation points": each result, sent to the slots and
// played in the simulator with "Play plan", ends on the pet the finder
// showed, with the plan the finder showed.
void FinderWindowTest::PlannedResultsPlayInTheSimulator() {
  FinderRig rig;
  // The number line has a blank on each side, so the test also covers a number that does not fill
  // its line.
  rig.Settings(QByteArray("Old\r\nExp\r\n 6 \r\n"));
  rig.Start(GeneratedLibrary(12, 7));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  auto* pet_box = rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"));
  QCOMPARE(pet_box->itemText(2),
           QStringLiteral("With my experimentation points"));
  pet_box->setCurrentIndex(2);
  const int cap = 40;
  rig.SetCap(cap);
  rig.RunSearch();
  QTableView* results = rig.Results();
  QCOMPARE(Rows(results), BestPetWindow::kShownResults);
  const int plan_column = kTopPlanColumn;
  QCOMPARE(Header(results, plan_column), QStringLiteral("Plan"));
  QVERIFY(!results->isColumnHidden(plan_column));

  for (int row = 0; row < 3; ++row) {
    rig.SelectResult(row);
    const QStringList shown = rig.Panel();
    const QString plan = Cell(results, row, plan_column);
    // Asks for a digit other than 0, so a plan that spends nothing, or the text "no points", does
    // not pass for a real one.
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("[1-9]"))),
             qPrintable(plan));
    QCOMPARE(Cell(results, row, 1), shown[kRowHealth]);
    QVERIFY2(WholeLevel(Cell(results, row, kTopLevelColumn)) <= cap,
             qPrintable(Cell(results, row, kTopLevelColumn)));

    rig.ClickSend();
    QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command7")),
                      Qt::LeftButton);
    QWidget* simulator = Program::Window(QStringLiteral("Form5"));
    QVERIFY(simulator != nullptr && simulator->isVisible());
    // Reads a label afresh at each call, so the same helper serves before and after the plan is
    // played. findChild() returns null for an unknown name and the result is used directly: pass
    // only names of labels the simulator has.
    const auto label = [simulator](const QString& name) {
      return simulator->findChild<QLabel*>(name)->text();
    };
    // The simulator plans with the finder's choices and the same points.
    QVERIFY2(label(QStringLiteral("PlanText")).contains(plan),
             qPrintable(label(QStringLiteral("PlanText")) + " / " + plan));
    QTest::mouseClick(
        simulator->findChild<QPushButton*>(QStringLiteral("PlayPlanButton")),
        Qt::LeftButton);
    // The finder's panel is one flat list: the pet's rows first, then the stats. Row r is
    // therefore at r, and stat s at kPetRowCount + s.
    for (int r = 0; r < kPetRowCount; ++r) {
      QCOMPARE(label(QStringLiteral("Label23_%1").arg(r)), shown[r]);
    }
    for (int s = 0; s < kStatCount; ++s) {
      QCOMPARE(label(QStringLiteral("Label14_%1").arg(s)),
               shown[kPetRowCount + s]);
    }
    // The simulator is closed before the next pass, so that "Command7" opens it again on the slots
    // just sent.
    QTest::mouseClick(
        simulator->findChild<QPushButton*>(QStringLiteral("Command1")),
        Qt::LeftButton);
    QVERIFY(!simulator->isVisible());
  }

  // New points in Options make the results out of date.
  rig.program.ClickToolbar(15);
  QWidget* options = Program::Window(QStringLiteral("Form3"));
  QVERIFY(options != nullptr);
  // The new value must differ from the one in the settings above, or there would be no change to
  // report. It counts only once "Command4" is clicked, which the check of exp_points confirms.
  options->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
  QTest::mouseClick(
      options->findChild<QPushButton*>(QStringLiteral("Command4")),
      Qt::LeftButton);
  QCOMPARE(rig.program.state.exp_points, 3);
  QVERIFY2(rig.Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("experimentation points have changed")),
           qPrintable(rig.Text(QStringLiteral("MessageLabel"))));
}

// Without a settings file there are no points: every plan is "no points",
// the window says where the points come from, and the results are those of
// the pet as it comes.
void FinderWindowTest::PlannedWithoutPoints() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(9, 3));
  QCOMPARE(rig.program.state.exp_points, 0);
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.SetCap(40);
  // Turns each result into one line of text, its cells joined by "|". The plan column is left out
  // because it is the one that may differ between the two runs. The table is fetched at each call,
  // so the second call reads the second search.
  const auto rows = [&rig] {
    QStringList texts;
    QTableView* results = rig.Results();
    for (int row = 0; row < Rows(results); ++row) {
      QStringList cells;
      for (int column = 0; column < Columns(results); ++column) {
        if (column != kTopPlanColumn) cells << Cell(results, row, column);
      }
      texts << cells.join(QLatin1Char('|'));
    }
    return texts;
  };
  rig.RunSearch();
  const QStringList as_it_comes = rows();
  // Two empty lists would be equal, so the first search must have found something for the
  // comparison below to mean anything.
  QVERIFY(!as_it_comes.isEmpty());

  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(2);
  rig.RunSearch();
  // Compares values, names and order at once: having no points to spend must change neither the
  // pets nor their ranking.
  QCOMPARE(rows(), as_it_comes);
  QTableView* results = rig.Results();
  for (int row = 0; row < Rows(results); ++row) {
    QCOMPARE(Cell(results, row, kTopPlanColumn), QStringLiteral("no points"));
  }
  QVERIFY2(rig.Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("set in Options")),
           qPrintable(rig.Text(QStringLiteral("MessageLabel"))));
}

// The expected rows follow from the number of ordered choices of five, of which at most ten are
// shown. Four templates used once give 4 * 3 * 2 * 1 * 0 = 0, and reused 4^5 = 1,024, so ten rows.
// One template reused gives 1^5 = 1. Five templates used once give 5! = 120, so ten rows again,
// unless the level check rejects them.
void FinderWindowTest::EdgeCases_data() {
  QTest::addColumn<QByteArray>("library");
  QTest::addColumn<bool>("used_once");
  QTest::addColumn<bool>("correct_level");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("said");
  // Five lines are just enough to fill the slots with each template used once, so the level check
  // alone decides between the two rows that use this library.
  const QByteArray unknown = EvenLine(QStringLiteral("A"), 400, 6) +
                             EvenLine(QStringLiteral("B"), 300, 6) +
                             EvenLine(QStringLiteral("C"), 500, 6) +
                             EvenLine(QStringLiteral("D"), 350, 6) +
                             EvenLine(QStringLiteral("E"), 450, 6);
  QTest::newRow("empty library")
      << QByteArray() << true << true << 0 << "holds no templates";
  QTest::newRow("four templates used once")
      << GeneratedLibrary(4, 3) << true << true << 0
      << "five templates are needed";
  QTest::newRow("four templates reused")
      << GeneratedLibrary(4, 3) << false << true << 10 << "";
  QTest::newRow("one template five times")
      << EvenLine(QStringLiteral("Lonely"), 400, 2) << false << true << 1 << "";
  QTest::newRow("every pet of unknown quality")
      << unknown << true << true << 0 << "level prediction is correct";
  QTest::newRow("unknown quality allowed")
      << unknown << true << false << 10 << "";
}

void FinderWindowTest::EdgeCases() {
  QFETCH(QByteArray, library);
  QFETCH(bool, used_once);
  QFETCH(bool, correct_level);
  QFETCH(int, rows);
  QFETCH(QString, said);
  FinderRig rig;
  rig.Start(library);
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))
      ->setChecked(used_once);
  rig.Control<QCheckBox>(QStringLiteral("CorrectLevelCheck"))
      ->setChecked(correct_level);
  // The rows that expect nothing must do so for the reason in "said". A low cap could empty the
  // results as well and bring up another message.
  rig.SetCap(200);
  rig.RunSearch();
  QCOMPARE(Rows(rig.Results()), rows);
  const QString message = rig.Text(QStringLiteral("MessageLabel"));
  // An empty "said" means that the row makes no claim about the message.
  if (!said.isEmpty()) QVERIFY2(message.contains(said), qPrintable(message));
  // Nothing can be selected here, so a send must leave all five slots empty.
  if (rows == 0) {
    rig.ClickSend();
    QCOMPARE(rig.SlotNames(), QStringList(5, QString()));
    return;
  }
  // Each result is a combination of the library's templates, five names.
  for (int row = 0; row < rows; ++row) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      QVERIFY(!Cell(rig.Results(), row, kTopFirstNameColumn + slot).isEmpty());
    }
  }
  // Only the first and the last name are read from the table; the five slots compared after the
  // send cover those between.
  if (rows == 1) {
    QCOMPARE(Cell(rig.Results(), 0, kTopFirstNameColumn),
             QStringLiteral("Lonely"));
    QCOMPARE(Cell(rig.Results(), 0, kTopFirstNameColumn + kSlotCount - 1),
             QStringLiteral("Lonely"));
    rig.SelectResult(0);
    rig.ClickSend();
    QCOMPARE(rig.SlotNames(), QStringList(5, QStringLiteral("Lonely")));
  }
}

// Below every reachable level the finder says which level is the lowest;
// that level as the cap then has results, all at it.
void FinderWindowTest::LowestReachableLevelIsTheLowestCap() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(9, 11));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  auto* cap = rig.Control<QSpinBox>(QStringLiteral("MaxLevelBox"));
  // The message under test comes only when the cap is below every level the library can reach. The
  // check that "lowest" is above 1 confirms this, and also keeps the cap of lowest - 1 used next
  // at 1 or more.
  cap->setValue(1);
  rig.RunSearch();
  QCOMPARE(Rows(rig.Results()), 0);
  const QString message = rig.Text(QStringLiteral("MessageLabel"));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("lowest reachable level is (-?\\d+)"))
          .match(message);
  QVERIFY2(match.hasMatch(), qPrintable(message));
  const int lowest = match.captured(1).toInt();
  QVERIFY(lowest > 1);

  // Tries both sides of the limit. If the message says 14, a cap of 13 must find nothing and a cap
  // of 14 must find something; a message one too high or too low fails one of the two.
  cap->setValue(lowest - 1);
  rig.RunSearch();
  QCOMPARE(Rows(rig.Results()), 0);
  cap->setValue(lowest);
  rig.RunSearch();
  QVERIFY(Rows(rig.Results()) > 0);
  for (int row = 0; row < Rows(rig.Results()); ++row) {
    // No result may be above the cap and none can be below the lowest level, so with the two equal
    // only that level is left.
    QCOMPARE(WholeLevel(Cell(rig.Results(), row, kTopLevelColumn)), lowest);
  }
}

// "change" is matched by its text in the test below, so a new row needs a branch of its own there.
// Without one nothing would be changed, and a row that expects the results to stay up to date
// would pass without testing anything.
void FinderWindowTest::ChangesMakeResultsOutOfDate_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("out_of_date");
  QTest::newRow("a field edited") << "edit" << true;
  QTest::newRow("a template added by New") << "new" << true;
  QTest::newRow("a template added by Add DNA") << "add dna" << true;
  QTest::newRow("a file appended") << "append" << true;
  QTest::newRow("a file loaded") << "load" << true;
  QTest::newRow("an equation turned on in Options") << "options" << true;
  // The list rebuilt in library order changes no template.
  QTest::newRow("No Sort") << "no sort" << false;
}

void FinderWindowTest::ChangesMakeResultsOutOfDate() {
  QFETCH(QString, change);
  QFETCH(bool, out_of_date);
  FinderRig rig;
  rig.Start(GeneratedLibrary(7, 5));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.RunSearch();
  QVERIFY(Rows(rig.Results()) > 0);
  QVERIFY(finder->ResultsUpToDate());
  // Selected before the change, so that the send at the end has a result to send and can be
  // refused only because the results are out of date.
  rig.SelectResult(0);

  if (change == QLatin1String("edit")) {
    rig.program.ClickRow(2);
    auto* hardiness = rig.program.Find<QLineEdit>(QStringLiteral("Text1_0"));
    // One more than the present value, so the edit changes the template whatever the generated
    // library holds.
    hardiness->setText(QString::number(hardiness->text().toInt() + 1));
    QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command3")),
                      Qt::LeftButton);
  } else if (change == QLatin1String("new")) {
    QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command4")),
                      Qt::LeftButton);
  } else if (change == QLatin1String("add dna")) {
    QWidget* add_dna = rig.program.AddThroughAddDna(QStringLiteral("500"),
                                                    QStringLiteral("Added"));
    QVERIFY(add_dna != nullptr);
    // Seven templates and the added one: this shows that the library did change before the finder
    // is asked about it.
    QCOMPARE(rig.program.state.library.TemplateCount(), 8);
  } else if (change == QLatin1String("append") ||
             change == QLatin1String("load")) {
    // Appending and loading take the same path and differ only in the last argument. The other
    // seed gives templates different from those searched.
    rig.program.LoadFile(rig.program.WriteDna(QStringLiteral("more.txt"),
                                              GeneratedLibrary(6, 99)),
                         change == QLatin1String("append"));
  } else if (change == QLatin1String("options")) {
    rig.program.ClickToolbar(15);
    QWidget* options = Program::Window(QStringLiteral("Form3"));
    QVERIFY(options != nullptr);
    QTest::mouseClick(
        options->findChild<QCheckBox*>(QStringLiteral("Check1_7")),
        Qt::LeftButton);
    QTest::mouseClick(
        options->findChild<QPushButton*>(QStringLiteral("Command4")),
        Qt::LeftButton);
    // Confirms that the click reached the program's settings; otherwise a finder that missed the
    // change could not be told from a change that was never made.
    QVERIFY(rig.program.state.settings_flags[kFlagNew1]);
  } else if (change == QLatin1String("no sort")) {
    // The header is clicked first so that the list has left the library's order and "No Sort" has
    // something to restore.
    rig.program.ClickHeader(2);
    rig.program.ClickToolbar(8);
  }

  // The library's changes reach the finder at once; the Options' when it is
  // next active.
  if (change != QLatin1String("options")) {
    QCOMPARE(rig.Text(QStringLiteral("MessageLabel"))
                 .contains(QLatin1String("Out of date")),
             out_of_date);
  }
  // The user comes back to the finder from the main window.
  rig.program.window->activateWindow();
  // The finder has to lose the activation before it can gain it again, and gaining it is when it
  // notices a change made in Options.
  QVERIFY(QTest::qWaitForWindowActive(rig.program.window.get()));
  finder->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QCOMPARE(finder->ResultsUpToDate(), !out_of_date);
  QCOMPARE(rig.Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("Out of date")),
           out_of_date);
  QCOMPARE(rig.Text(QStringLiteral("ResultsCaption"))
               .contains(QLatin1String("out of date")),
           out_of_date);
  // The slots are compared with their state just before the send rather than with empty ones, so
  // the check holds whatever they contained.
  const QStringList before = rig.SlotNames();
  rig.ClickSend();
  if (out_of_date) {
    QCOMPARE(rig.SlotNames(), before);
    QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
                .contains(QLatin1String("Not sent")));
  } else {
    QCOMPARE(rig.SlotNames().front(),
             Cell(rig.Results(), 0, kTopFirstNameColumn));
  }
}

void FinderWindowTest::ObjectiveAndWeights() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(8, 21));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  auto* objective = rig.Control<QComboBox>(QStringLiteral("ObjectiveBox"));
  auto* weights = rig.Control<QTableWidget>(QStringLiteral("WeightsTable"));
  QCOMPARE(objective->currentText(), QStringLiteral("Health"));

  // Choosing one figure weighs it 1 and every other 0.
  objective->setFocus();
  QTest::keyClick(objective, Qt::Key_Down);
  QTest::keyClick(objective, Qt::Key_Down);
  QCOMPARE(objective->currentText(), QStringLiteral("Armor"));
  for (int row = 0; row < weights->rowCount(); ++row) {
    QCOMPARE(weights->item(row, 1)->text(),
             row == kRowArmor ? QStringLiteral("1") : QStringLiteral("0"));
  }

  // A typed weight makes a weighted score of the figures as the panel shows
  // them: Armor before its bracket.
  weights->item(kRowHealth, 1)->setText(QStringLiteral("0.5"));
  QCOMPARE(objective->currentText(), QStringLiteral("Weighted score"));
  rig.RunSearch();
  QVERIFY(Rows(rig.Results()) > 0);
  for (int row = 0; row < Rows(rig.Results()); ++row) {
    rig.SelectResult(row);
    const double health = rig.Text(QStringLiteral("PetAttribute_0")).toDouble();
    const double armor = rig.Text(QStringLiteral("PetAttribute_2"))
                             .section(QLatin1Char(' '), 0, 0)
                             .toDouble();
    QCOMPARE(Cell(rig.Results(), row, 1).toDouble(), 0.5 * health + armor);
  }

  // A weight that is no number stops "Find" with the reason.
  weights->item(kRowRegen, 1)->setText(QStringLiteral("lots"));
  // Only the click, without waiting for results, since no search may start.
  rig.ClickFind();
  QVERIFY(!finder->Searching());
  QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("Regen")));
  // Made a number again, so that the choices checked after the window is reopened are valid ones.
  weights->item(kRowRegen, 1)->setText(QStringLiteral("0"));

  // The choices are kept for the run, not for the window.
  finder->close();
  rig.Open();
  // The pointers from before the close still serve, because closing hides the window and keeps its
  // widgets.
  QCOMPARE(objective->currentText(), QStringLiteral("Weighted score"));
  QCOMPARE(weights->item(kRowHealth, 1)->text(), QStringLiteral("0.5"));
  QCOMPARE(weights->item(kRowArmor, 1)->text(), QStringLiteral("1"));
  // The state keeps weights as whole millionths: 0.5 * 1,000,000 = 500,000.
  QCOMPARE(rig.program.state.finder_choices.weights[kRowHealth], 500000);
}

// The choices the simulator shares, changed there while the finder is open:
// the finder shows them when the user comes back to it, and "Find" searches
// what the finder shows.
void FinderWindowTest::ChoicesMadeInTheSimulatorAreShownAndSearched() {
  FinderRig rig;
  rig.Settings("Old\r\n");
  rig.Start(GeneratedLibrary(8, 21));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.RunSearch();
  rig.SelectResult(0);
  rig.ClickSend();
  QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command7")),
                    Qt::LeftButton);
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator != nullptr && simulator->isVisible());
  simulator->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(simulator));
  // The simulator's objectives stand in the order of the pet's rows, so the row number serves as
  // the index.
  simulator->findChild<QComboBox*>(QStringLiteral("PlanObjectiveBox"))
      ->setCurrentIndex(kRowArmor);
  simulator->findChild<QSpinBox*>(QStringLiteral("PlanMaxLevelBox"))
      ->setValue(45);

  finder->activateWindow();
  // The finder takes over the shared choices when it becomes active, so its widgets may be read
  // only after this wait.
  QVERIFY(QTest::qWaitForWindowActive(finder));
  auto* weights = rig.Control<QTableWidget>(QStringLiteral("WeightsTable"));
  auto* cap = rig.Control<QSpinBox>(QStringLiteral("MaxLevelBox"));
  QCOMPARE(
      rig.Control<QComboBox>(QStringLiteral("ObjectiveBox"))->currentText(),
      QStringLiteral("Armor"));
  QCOMPARE(weights->item(kRowHealth, 1)->text(), QStringLiteral("0"));
  QCOMPARE(weights->item(kRowArmor, 1)->text(), QStringLiteral("1"));
  QCOMPARE(cap->value(), 45);
  rig.RunSearch();
  QVERIFY(Rows(rig.Results()) > 0);
  for (int row = 0; row < Rows(rig.Results()); ++row) {
    rig.SelectResult(row);
    const double armor = rig.Text(QStringLiteral("PetAttribute_2"))
                             .section(QLatin1Char(' '), 0, 0)
                             .toDouble();
    QCOMPARE(Cell(rig.Results(), row, 1).toDouble(), armor);
    QVERIFY(WholeLevel(Cell(rig.Results(), row, kTopLevelColumn)) <= 45);
  }

  // Changed again with the finder left behind, "Find" there shows what it
  // searches.
  simulator->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(simulator));
  simulator->findChild<QSpinBox*>(QStringLiteral("PlanMaxLevelBox"))
      ->setValue(30);
  // The finder is not activated this time, and a simulated click does not activate it either.
  // "Find" itself must therefore fetch the new cap; otherwise the box would still show 45.
  rig.RunSearch();
  QCOMPARE(cap->value(), 30);
  for (int row = 0; row < Rows(rig.Results()); ++row) {
    QVERIFY(WholeLevel(Cell(rig.Results(), row, kTopLevelColumn)) <= 30);
  }
}

void FinderWindowTest::ChartShowsAndSelectsLevels() {
  FinderRig rig;
  // The pet panel's level is then the cap's.
  rig.Settings("Old\r\n");
  rig.Start(GeneratedLibrary(10, 3));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.SetCap(60);
  rig.RunSearch();
  auto* chart = rig.Control<LevelChart>(QStringLiteral("PerLevelChart"));
  auto* table = rig.Levels();
  const std::vector<LevelChartPoint>& points = chart->Points();
  // With three points or more, the one in the middle, chosen below, has a neighbour on each side.
  // Three points give 3 / 2 = 1, the second.
  QVERIFY(points.size() > 2);
  QCOMPARE(Rows(table), static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const LevelChartPoint& point = points[i];
    QCOMPARE(Cell(table, static_cast<int>(i), 0).toInt(), point.level);
    QCOMPARE(Cell(table, static_cast<int>(i), 1).toDouble(), point.exact);
    // "exact" is the best at this very level and "at_or_below" the best for a cap at this level.
    // The second is a running maximum, so it is at least the first and does not fall as the level
    // rises, while "exact" may.
    QVERIFY(point.exact <= point.at_or_below);
    if (i > 0) {
      QVERIFY(point.level > points[i - 1].level);
      QVERIFY(point.at_or_below >= points[i - 1].at_or_below);
    }
  }
  // The best for the whole cap is the first result.
  QCOMPARE(points.back().at_or_below, Cell(rig.Results(), 0, 1).toDouble());

  // A click on a level's point shows that level's best combination.
  const int row = static_cast<int>(points.size()) / 2;
  // Copied out as a number, because "points" refers to the chart's own list, which the second
  // search below fills anew.
  const int level = points[static_cast<std::size_t>(row)].level;
  const std::optional<QPoint> at = chart->PointPosition(level);
  QVERIFY(at.has_value());
  const QString tooltip = chart->ToolTipAt(*at);
  QVERIFY2(tooltip.startsWith(QStringLiteral("Level %1\n").arg(level)),
           qPrintable(tooltip));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // In the table of levels the five names start at column 3; the level is in column 0 and its
    // best value in column 1.
    QVERIFY2(tooltip.contains(Cell(table, row, 3 + slot)), qPrintable(tooltip));
  }
  QTest::mouseClick(chart, Qt::LeftButton, {}, *at);
  // The click on the chart must also move the table's current row, so that both point at the same
  // combination and the send takes that one.
  QCOMPARE(table->currentIndex().row(), row);
  QCOMPARE(WholeLevel(rig.Text(QStringLiteral("PetAttribute_10"))), level);
  QCOMPARE(rig.Text(QStringLiteral("PetAttribute_0")), Cell(table, row, 1));
  rig.ClickSend();
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot)
    names << Cell(table, row, 3 + slot);
  QCOMPARE(rig.SlotNames(), names);
  QCOMPARE(rig.MainPanel(), rig.Panel());

  // With a lowest level, both the results and the chart start there.
  rig.Control<QSpinBox>(QStringLiteral("MinLevelBox"))->setValue(level);
  rig.RunSearch();
  QVERIFY(Rows(rig.Results()) > 0);
  for (int result = 0; result < Rows(rig.Results()); ++result) {
    QVERIFY(WholeLevel(Cell(rig.Results(), result, kTopLevelColumn)) >= level);
  }
  // This level is known to have a combination, so with it as the lowest the table and the chart
  // must start exactly there and not at a later level.
  QCOMPARE(Cell(table, 0, 0).toInt(), level);
  QCOMPARE(chart->Points().front().level, level);
}

void FinderWindowTest::ChartFollowsThePalette() {
  LevelChart chart;
  chart.resize(400, 240);
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(20, 20, 20));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(255, 140, 0));
  chart.setPalette(dark);
  // Each point gives the level, the best at it and the best at or below it. Level 12 reaches only
  // 80, so its second value stays at the 100 of level 10; level 13 raises both to 150. Level 11 is
  // left out on purpose for the checks at the end.
  chart.SetPoints({{10, 100, 100, {}}, {12, 80, 100, {}}, {13, 150, 150, {}}},
                  10, 15);
  // grab() draws the widget into an image without showing it, so the test does not depend on the
  // screen or on other windows.
  const QImage image = chart.grab().toImage();
  QCOMPARE(image.pixelColor(2, 2), QColor(20, 20, 20));
  int highlight = 0;
  int text = 0;
  int black = 0;  // what a chart blind to the palette would draw with
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      // Colours are matched exactly. Smoothed edge pixels are blends and count for neither colour,
      // so at least one pixel must be drawn in the pure palette colour.
      if (colour == QColor(255, 140, 0)) {
        ++highlight;
      } else if (colour == QColor(230, 230, 230)) {
        ++text;
      } else if (colour.lightness() < 15) {
        ++black;
      }
    }
  }
  QVERIFY(highlight > 0);
  QVERIFY(text > 0);
  QCOMPARE(black, 0);
  // Level 11 has no combination: no point there, and nothing to click.
  QVERIFY(chart.PointPosition(12).has_value());
  QVERIFY(!chart.PointPosition(11).has_value());
  const QPoint twelve = *chart.PointPosition(12);
  const QPoint ten = *chart.PointPosition(10);
  // Midway between levels 10 and 12, where level 11 would be, at the height of 12's point. The
  // area that answers to a click must be small enough not to reach this far.
  QVERIFY(!chart.LevelAt(QPoint((twelve.x() + ten.x()) / 2, twelve.y()))
               .has_value());
  // One pixel beside the point still counts as a hit, so the user need not strike its exact
  // centre.
  QCOMPARE(chart.LevelAt(twelve + QPoint(1, 0)), std::optional<int>(12));
}

// The rows with low equal to high have no width of their own, so the ticks must widen the range to
// get a step above 0. For 3117 to 4574, steps of 500 from 3000 to 5000 give 5 ticks and pass;
// steps of 200 from 3000 to 4600 would give 9, one more than the test allows.
void FinderWindowTest::TicksAreRound_data() {
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::newRow("health") << 3117.0 << 4574.0;
  QTest::newRow("a single value") << 4574.0 << 4574.0;
  QTest::newRow("zero alone") << 0.0 << 0.0;
  QTest::newRow("negative to positive") << -12.5 << 3.2;
  QTest::newRow("percentages") << 0.01 << 0.07;
  QTest::newRow("extremes") << -300000.0 << 300000.0;
}

void FinderWindowTest::TicksAreRound() {
  QFETCH(double, low);
  QFETCH(double, high);
  const std::vector<double> ticks = LevelChart::Ticks(low, high, 6);
  // Six ticks are asked for, but a round step seldom gives exactly that many. At least two are
  // needed before ticks[1] may be read below.
  QVERIFY(ticks.size() >= 2 && ticks.size() <= 8);
  QVERIFY(ticks.front() <= low && ticks.back() >= high);
  const double step = ticks[1] - ticks[0];
  // Splits the step into a power of ten and a factor: 500 gives 100 and 5. The small addition
  // keeps a logarithm that comes out just under a whole number from being rounded down a full
  // power, which would turn a factor of 1 into 10.
  const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double mantissa = step / magnitude;
  QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
               std::abs(mantissa - 5) < 1e-9,
           qPrintable(QString::number(step)));
  for (double tick : ticks) {
    const double multiple = tick / step;
    // Ticks must be whole multiples of the step, not just evenly spaced. From -12.5 to 3.2 with a
    // step of 5, the ticks -15, -10, -5, 0 and 5 pass, and a range across zero gets a tick at 0.
    QVERIFY(std::abs(multiple - std::round(multiple)) < 1e-9);
  }
}

}  // namespace crelix::ui::testing

// Supplies main(), with the application object that widgets need. The .moc file is included after
// it because a Q_OBJECT class defined in a source file needs its generated code in the same file.
QTEST_MAIN(crelix::ui::testing::FinderWindowTest)
#include "finder_window_test.moc"
