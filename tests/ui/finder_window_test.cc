// The "Find Best Pet" window: opened from the toolbar, searching off the
// user-interface thread, and sending a result to the slots so that the main
// window then shows exactly what the finder showed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ui/finder/best_pet_window.h"
#include "ui/finder/level_chart.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// A library that looks like gathered samples: a few creature kinds, each
// with its own stat profile, plus noise, and mixed qualities.
QByteArray GeneratedLibrary(int count, unsigned seed) {
  unsigned state = seed;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
  };
  QByteArray file;
  for (int i = 0; i < count; ++i) {
    const int kind = i % 7;
    QByteArray line;
    for (int stat = 0; stat < kStatCount; ++stat) {
      const int base = 150 + (kind * 173 + stat * 97) % 650;
      line += QByteArray::number(base + next(161) - 80) + ',';
    }
    line += "Sample " + QByteArray::number(i + 1) + ',' +
            QByteArray::number(10 + next(40)) + ",1,0," +
            QByteArray::number(next(6)) + "\r\n";
    file += line;
  }
  return file;
}

// One template line with every stat at `stat`.
QByteArray EvenLine(const QString& name, int stat, int quality) {
  QByteArray line;
  for (int s = 0; s < kStatCount; ++s) line += QByteArray::number(stat) + ',';
  return line + name.toLatin1() + ",10,1,0," + QByteArray::number(quality) +
         "\r\n";
}

// One template line with the stats of the sample template but one.
QByteArray ExtremeLine(int stat, int value) {
  const int stats[kStatCount] = {612, 437, 358, 701, 245,
                                 519, 683, 390, 274, 566};
  QByteArray line;
  for (int s = 0; s < kStatCount; ++s)
    line += QByteArray::number(s == stat ? value : stats[s]) + ',';
  return line + "Extreme,30,1,0,2\r\n";
}

BestPetWindow* Finder() {
  return qobject_cast<BestPetWindow*>(
      Program::Window(QStringLiteral("BestPetWindow")));
}

template <typename T>
T* Control(const QString& name) {
  BestPetWindow* finder = Finder();
  T* control = finder == nullptr ? nullptr : finder->findChild<T*>(name);
  if (control == nullptr)
    qWarning("no finder control named %s", qPrintable(name));
  return control;
}

QString Text(const QString& name) { return Control<QLabel>(name)->text(); }

// The finder opened by its key, as the user opens it.
BestPetWindow* OpenFinder(Program& program) {
  QTest::keySequence(program.window.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
  return Finder();
}

// "Find", and the wait for its result.
void RunSearch(BestPetWindow* finder) {
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                    Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
}

QTableWidget* Results() {
  return Control<QTableWidget>(QStringLiteral("ResultsTable"));
}

QString Cell(QTableWidget* table, int row, int column) {
  QTableWidgetItem* item = table->item(row, column);
  return item == nullptr ? QString() : item->text();
}

// The finder's pet panel, and the main window's panels it stands for.
QStringList FinderPanel() {
  QStringList texts;
  for (int row = 0; row < kPetRowCount; ++row) {
    texts << Text(QStringLiteral("PetAttribute_%1").arg(row));
  }
  for (int line = 0; line <= kStatCount; ++line) {
    texts << Text(QStringLiteral("PetStat_%1").arg(line));
  }
  for (int category = 0; category < kCategoryCount; ++category) {
    texts << Text(QStringLiteral("PetPercentage_%1").arg(category));
  }
  return texts;
}

QStringList MainPanel(const Program& program) {
  QStringList texts;
  for (int row = 0; row < kPetRowCount; ++row) {
    texts
        << program.Find<QLabel>(QStringLiteral("Label23_%1").arg(row))->text();
  }
  for (int line = 0; line <= kStatCount; ++line) {
    texts
        << program.Find<QLabel>(QStringLiteral("Label14_%1").arg(line))->text();
  }
  for (int category = 0; category < kCategoryCount; ++category) {
    texts << program.Find<QLabel>(QStringLiteral("Label42_%1").arg(category))
                 ->text();
  }
  return texts;
}

QStringList SlotNames(const Program& program) {
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto* box = program.Find<QListWidget>(QStringLiteral("List1_%1").arg(slot));
    names << (box->count() > 0 ? box->item(0)->text() : QString());
  }
  return names;
}

void SelectResult(int row) {
  QTableWidget* table = Results();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(row, 0)).center());
}

void ClickSend() {
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("SendToSlotsButton")),
                    Qt::LeftButton);
}

// The level a panel's level text (a single equation) stands for as a whole
// number, halves to even.
int WholeLevel(const QString& text) {
  return static_cast<int>(std::nearbyint(text.toDouble()));
}

}  // namespace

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
  void ChartShowsAndSelectsLevels();
  void ChartFollowsThePalette();
  void TicksAreRound_data();
  void TicksAreRound();
  void SearchKeepsTheWindowsResponsive();
  void CancelAtOnce();
  void LibraryChangeCancelsTheSearch();
  void ClosingKeepsTheSearchGoing();
  void CancelAndCloseNeverWait_data();
  void CancelAndCloseNeverWait();
};

void FinderWindowTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void FinderWindowTest::ToolbarOpensOneWindow() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("small.txt"), GeneratedLibrary(8, 1)));
  auto* action = program.Find<QAction>(QStringLiteral("Toolbar1_17"));
  QCOMPARE(action->text(), QStringLiteral("Find Pet"));
  QVERIFY2(action->toolTip().contains(QLatin1String("Ctrl+F")),
           qPrintable(action->toolTip()));

  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr && finder->isVisible());
  QCOMPARE(finder->windowTitle(), QStringLiteral("Find Best Pet"));
  QVERIFY(!finder->isModal());
  QVERIFY(QTest::qWaitForWindowActive(finder));
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(45);
  RunSearch(finder);
  QCOMPARE(Results()->rowCount(), BestPetWindow::kShownResults);
  // Eight templates used once: 8 * 7 * 6 * 5 * 4 combinations.
  QVERIFY2(Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("All 6720 combinations")),
           qPrintable(Text(QStringLiteral("MessageLabel"))));

  // Opened again while open: the same window comes to the front with its
  // results, not loaded again.
  program.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(program.window.get()));
  program.ClickToolbar(17);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QCOMPARE(Results()->rowCount(), BestPetWindow::kShownResults);
  int finders = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("BestPetWindow")) ++finders;
  }
  QCOMPARE(finders, 1);

  // A close only hides the window: opened again, it shows what it found,
  // with the choices of the run.
  finder->close();
  QCOMPARE(program.window->focusWidget(), program.List());
  QCOMPARE(OpenFinder(program), finder);
  QCOMPARE(Results()->rowCount(), BestPetWindow::kShownResults);
  QCOMPARE(Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->value(), 45);
  QCOMPARE(program.state.finder_choices.max_level, 45);
}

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
  Program program;
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")), settings);
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(12, 7)));
  // A template the user is working on, which must stay current.
  program.ClickRow(4);
  const int current = program.state.library.CurrentTemplate();
  const int current_row = program.state.library.CurrentRow();
  auto* name_box = program.Find<QLineEdit>(QStringLiteral("Text1_10"));
  const QString edited_name = name_box->text();
  QVERIFY(!edited_name.isEmpty());

  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  QCOMPARE(Control<QComboBox>(QStringLiteral("EquationBox"))->currentText(),
           default_equation);
  Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(pet);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(cap);
  RunSearch(finder);
  QTableWidget* results = Results();
  QCOMPARE(results->rowCount(), BestPetWindow::kShownResults);

  for (int row = 0; row < results->rowCount(); ++row) {
    SelectResult(row);
    const QStringList shown = FinderPanel();
    // Health is maximised: the value is the Health the panel shows, best
    // first, and no pet is above the cap.
    QCOMPARE(Cell(results, row, 1), shown[kRowHealth]);
    QCOMPARE(Cell(results, row, 8), shown[kRowHealth]);
    if (row > 0)
      QVERIFY(Cell(results, row, 1).toDouble() <=
              Cell(results, row - 1, 1).toDouble());
    QVERIFY2(WholeLevel(Cell(results, row, 2)) <= cap,
             qPrintable(Cell(results, row, 2)));

    ClickSend();
    QCOMPARE(MainPanel(program), shown);
    QStringList names;
    for (int slot = 0; slot < kSlotCount; ++slot)
      names << Cell(results, row, 3 + slot);
    QCOMPARE(SlotNames(program), names);
    for (int category = 0; category < kCategoryCount; ++category) {
      QCOMPARE(
          program
              .Find<QPushButton>(QStringLiteral("Command2_%1").arg(category))
              ->text(),
          pet == 1 ? QStringLiteral("-") : QStringLiteral("+"));
    }
    // The user's own template stays current and in the editor, so that a
    // following "Edit" writes where it did.
    QCOMPARE(program.state.library.CurrentTemplate(), current);
    QCOMPARE(program.state.library.CurrentRow(), current_row);
    QCOMPARE(name_box->text(), edited_name);
  }
}

// "With my experimentation points": each result, sent to the slots and
// played in the simulator with "Play plan", ends on the pet the finder
// showed, with the plan the finder showed.
void FinderWindowTest::PlannedResultsPlayInTheSimulator() {
  Program program;
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")),
             QByteArray("Old\r\nExp\r\n 6 \r\n"));
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(12, 7)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  auto* pet_box = Control<QComboBox>(QStringLiteral("PetChoiceBox"));
  QCOMPARE(pet_box->itemText(2),
           QStringLiteral("With my experimentation points"));
  pet_box->setCurrentIndex(2);
  const int cap = 40;
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(cap);
  RunSearch(finder);
  QTableWidget* results = Results();
  QCOMPARE(results->rowCount(), BestPetWindow::kShownResults);
  const int plan_column = results->columnCount() - 1;
  QCOMPARE(results->horizontalHeaderItem(plan_column)->text(),
           QStringLiteral("Plan"));
  QVERIFY(!results->isColumnHidden(plan_column));

  for (int row = 0; row < 3; ++row) {
    SelectResult(row);
    const QStringList shown = FinderPanel();
    const QString plan = Cell(results, row, plan_column);
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("[1-9]"))),
             qPrintable(plan));
    QCOMPARE(Cell(results, row, 1), shown[kRowHealth]);
    QVERIFY2(WholeLevel(Cell(results, row, 2)) <= cap,
             qPrintable(Cell(results, row, 2)));

    ClickSend();
    QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command7")),
                      Qt::LeftButton);
    QWidget* simulator = Program::Window(QStringLiteral("Form5"));
    QVERIFY(simulator != nullptr && simulator->isVisible());
    const auto label = [simulator](const QString& name) {
      return simulator->findChild<QLabel*>(name)->text();
    };
    // The simulator plans with the finder's choices and the same points.
    QVERIFY2(label(QStringLiteral("PlanText")).contains(plan),
             qPrintable(label(QStringLiteral("PlanText")) + " / " + plan));
    QTest::mouseClick(
        simulator->findChild<QPushButton*>(QStringLiteral("PlayPlanButton")),
        Qt::LeftButton);
    for (int r = 0; r < kPetRowCount; ++r) {
      QCOMPARE(label(QStringLiteral("Label23_%1").arg(r)), shown[r]);
    }
    for (int s = 0; s < kStatCount; ++s) {
      QCOMPARE(label(QStringLiteral("Label14_%1").arg(s)),
               shown[kPetRowCount + s]);
    }
    QTest::mouseClick(
        simulator->findChild<QPushButton*>(QStringLiteral("Command1")),
        Qt::LeftButton);
    QVERIFY(!simulator->isVisible());
  }

  // New points in Options make the results out of date.
  program.ClickToolbar(15);
  QWidget* options = Program::Window(QStringLiteral("Form3"));
  QVERIFY(options != nullptr);
  options->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
  QTest::mouseClick(
      options->findChild<QPushButton*>(QStringLiteral("Command4")),
      Qt::LeftButton);
  QCOMPARE(program.state.exp_points, 3);
  QVERIFY2(Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("experimentation points have changed")),
           qPrintable(Text(QStringLiteral("MessageLabel"))));
}

// Without a settings file there are no points: every plan is "no points",
// the window says where the points come from, and the results are those of
// the pet as it comes.
void FinderWindowTest::PlannedWithoutPoints() {
  Program program;
  program.Start();
  QCOMPARE(program.state.exp_points, 0);
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(9, 3)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(40);
  const auto rows = [] {
    QStringList texts;
    QTableWidget* results = Results();
    for (int row = 0; row < results->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < results->columnCount() - 1; ++column) {
        cells << Cell(results, row, column);
      }
      texts << cells.join(QLatin1Char('|'));
    }
    return texts;
  };
  RunSearch(finder);
  const QStringList as_it_comes = rows();
  QVERIFY(!as_it_comes.isEmpty());

  Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(2);
  RunSearch(finder);
  QCOMPARE(rows(), as_it_comes);
  QTableWidget* results = Results();
  for (int row = 0; row < results->rowCount(); ++row) {
    QCOMPARE(Cell(results, row, results->columnCount() - 1),
             QStringLiteral("no points"));
  }
  QVERIFY2(Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("set in Options")),
           qPrintable(Text(QStringLiteral("MessageLabel"))));
}

void FinderWindowTest::EdgeCases_data() {
  QTest::addColumn<QByteArray>("library");
  QTest::addColumn<bool>("used_once");
  QTest::addColumn<bool>("correct_level");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("said");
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
  Program program;
  program.Start();
  if (!library.isEmpty()) {
    program.LoadFile(program.WriteDna(QStringLiteral("edge.txt"), library));
  }
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(used_once);
  Control<QCheckBox>(QStringLiteral("CorrectLevelCheck"))
      ->setChecked(correct_level);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(200);
  RunSearch(finder);
  QCOMPARE(Results()->rowCount(), rows);
  const QString message = Text(QStringLiteral("MessageLabel"));
  if (!said.isEmpty()) QVERIFY2(message.contains(said), qPrintable(message));
  if (rows == 0) {
    ClickSend();
    QCOMPARE(SlotNames(program), QStringList(5, QString()));
    return;
  }
  // Each result is a combination of the library's templates, five names.
  for (int row = 0; row < rows; ++row) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      QVERIFY(!Cell(Results(), row, 3 + slot).isEmpty());
    }
  }
  if (rows == 1) {
    QCOMPARE(Cell(Results(), 0, 3), QStringLiteral("Lonely"));
    QCOMPARE(Cell(Results(), 0, 7), QStringLiteral("Lonely"));
    SelectResult(0);
    ClickSend();
    QCOMPARE(SlotNames(program), QStringList(5, QStringLiteral("Lonely")));
  }
}

// Below every reachable level the finder says which level is the lowest;
// that level as the cap then has results, all at it.
void FinderWindowTest::LowestReachableLevelIsTheLowestCap() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(9, 11)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  auto* cap = Control<QSpinBox>(QStringLiteral("MaxLevelBox"));
  cap->setValue(1);
  RunSearch(finder);
  QCOMPARE(Results()->rowCount(), 0);
  const QString message = Text(QStringLiteral("MessageLabel"));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("lowest reachable level is (-?\\d+)"))
          .match(message);
  QVERIFY2(match.hasMatch(), qPrintable(message));
  const int lowest = match.captured(1).toInt();
  QVERIFY(lowest > 1);

  cap->setValue(lowest - 1);
  RunSearch(finder);
  QCOMPARE(Results()->rowCount(), 0);
  cap->setValue(lowest);
  RunSearch(finder);
  QVERIFY(Results()->rowCount() > 0);
  for (int row = 0; row < Results()->rowCount(); ++row) {
    QCOMPARE(WholeLevel(Cell(Results(), row, 2)), lowest);
  }
}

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
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(7, 5)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  RunSearch(finder);
  QVERIFY(Results()->rowCount() > 0);
  QVERIFY(finder->ResultsUpToDate());
  SelectResult(0);

  if (change == QLatin1String("edit")) {
    program.ClickRow(2);
    auto* hardiness = program.Find<QLineEdit>(QStringLiteral("Text1_0"));
    hardiness->setText(QString::number(hardiness->text().toInt() + 1));
    QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                      Qt::LeftButton);
  } else if (change == QLatin1String("new")) {
    QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                      Qt::LeftButton);
  } else if (change == QLatin1String("add dna")) {
    QWidget* add_dna = program.AddThroughAddDna(QStringLiteral("500"),
                                                QStringLiteral("Added"));
    QVERIFY(add_dna != nullptr);
    QCOMPARE(program.state.library.TemplateCount(), 8);
  } else if (change == QLatin1String("append") ||
             change == QLatin1String("load")) {
    program.LoadFile(
        program.WriteDna(QStringLiteral("more.txt"), GeneratedLibrary(6, 99)),
        change == QLatin1String("append"));
  } else if (change == QLatin1String("options")) {
    program.ClickToolbar(15);
    QWidget* options = Program::Window(QStringLiteral("Form3"));
    QVERIFY(options != nullptr);
    QTest::mouseClick(
        options->findChild<QCheckBox*>(QStringLiteral("Check1_7")),
        Qt::LeftButton);
    QTest::mouseClick(
        options->findChild<QPushButton*>(QStringLiteral("Command4")),
        Qt::LeftButton);
    QVERIFY(program.state.settings_flags[kFlagNew1]);
  } else if (change == QLatin1String("no sort")) {
    program.ClickHeader(2);
    program.ClickToolbar(8);
  }

  // The library's changes reach the finder at once; the Options' when it is
  // next active.
  if (change != QLatin1String("options")) {
    QCOMPARE(Text(QStringLiteral("MessageLabel"))
                 .contains(QLatin1String("Out of date")),
             out_of_date);
  }
  // The user comes back to the finder from the main window.
  program.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(program.window.get()));
  finder->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QCOMPARE(finder->ResultsUpToDate(), !out_of_date);
  QCOMPARE(Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("Out of date")),
           out_of_date);
  QCOMPARE(Text(QStringLiteral("ResultsCaption"))
               .contains(QLatin1String("out of date")),
           out_of_date);
  const QStringList before = SlotNames(program);
  ClickSend();
  if (out_of_date) {
    QCOMPARE(SlotNames(program), before);
    QVERIFY(Text(QStringLiteral("MessageLabel"))
                .contains(QLatin1String("Not sent")));
  } else {
    QCOMPARE(SlotNames(program).front(), Cell(Results(), 0, 3));
  }
}

void FinderWindowTest::ObjectiveAndWeights() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(8, 21)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  auto* objective = Control<QComboBox>(QStringLiteral("ObjectiveBox"));
  auto* weights = Control<QTableWidget>(QStringLiteral("WeightsTable"));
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
  RunSearch(finder);
  QVERIFY(Results()->rowCount() > 0);
  for (int row = 0; row < Results()->rowCount(); ++row) {
    SelectResult(row);
    const double health = Text(QStringLiteral("PetAttribute_0")).toDouble();
    const double armor = Text(QStringLiteral("PetAttribute_2"))
                             .section(QLatin1Char(' '), 0, 0)
                             .toDouble();
    QCOMPARE(Cell(Results(), row, 1).toDouble(), 0.5 * health + armor);
  }

  // A weight that is no number stops "Find" with the reason.
  weights->item(kRowRegen, 1)->setText(QStringLiteral("lots"));
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                    Qt::LeftButton);
  QVERIFY(!finder->Searching());
  QVERIFY(
      Text(QStringLiteral("MessageLabel")).contains(QLatin1String("Regen")));
  weights->item(kRowRegen, 1)->setText(QStringLiteral("0"));

  // The choices are kept for the run, not for the window.
  finder->close();
  OpenFinder(program);
  QCOMPARE(objective->currentText(), QStringLiteral("Weighted score"));
  QCOMPARE(weights->item(kRowHealth, 1)->text(), QStringLiteral("0.5"));
  QCOMPARE(weights->item(kRowArmor, 1)->text(), QStringLiteral("1"));
  QCOMPARE(program.state.finder_choices.weights[kRowHealth], 500000);
}

void FinderWindowTest::ChartShowsAndSelectsLevels() {
  Program program;
  // The pet panel's level is then the cap's.
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")), "Old\r\n");
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("lib.txt"), GeneratedLibrary(10, 3)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(60);
  RunSearch(finder);
  auto* chart = Control<LevelChart>(QStringLiteral("PerLevelChart"));
  auto* table = Control<QTableWidget>(QStringLiteral("PerLevelTable"));
  const std::vector<LevelChartPoint>& points = chart->Points();
  QVERIFY(points.size() > 2);
  QCOMPARE(table->rowCount(), static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const LevelChartPoint& point = points[i];
    QCOMPARE(Cell(table, static_cast<int>(i), 0).toInt(), point.level);
    QCOMPARE(Cell(table, static_cast<int>(i), 1).toDouble(), point.exact);
    QVERIFY(point.exact <= point.at_or_below);
    if (i > 0) {
      QVERIFY(point.level > points[i - 1].level);
      QVERIFY(point.at_or_below >= points[i - 1].at_or_below);
    }
  }
  // The best for the whole cap is the first result.
  QCOMPARE(points.back().at_or_below, Cell(Results(), 0, 1).toDouble());

  // A click on a level's point shows that level's best combination.
  const int row = static_cast<int>(points.size()) / 2;
  const int level = points[static_cast<std::size_t>(row)].level;
  const std::optional<QPoint> at = chart->PointPosition(level);
  QVERIFY(at.has_value());
  const QString tooltip = chart->ToolTipAt(*at);
  QVERIFY2(tooltip.startsWith(QStringLiteral("Level %1\n").arg(level)),
           qPrintable(tooltip));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY2(tooltip.contains(Cell(table, row, 3 + slot)), qPrintable(tooltip));
  }
  QTest::mouseClick(chart, Qt::LeftButton, {}, *at);
  QCOMPARE(table->currentRow(), row);
  QCOMPARE(WholeLevel(Text(QStringLiteral("PetAttribute_10"))), level);
  QCOMPARE(Text(QStringLiteral("PetAttribute_0")), Cell(table, row, 1));
  ClickSend();
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot)
    names << Cell(table, row, 3 + slot);
  QCOMPARE(SlotNames(program), names);
  QCOMPARE(MainPanel(program), FinderPanel());

  // With a lowest level, both the results and the chart start there.
  Control<QSpinBox>(QStringLiteral("MinLevelBox"))->setValue(level);
  RunSearch(finder);
  QVERIFY(Results()->rowCount() > 0);
  for (int result = 0; result < Results()->rowCount(); ++result) {
    QVERIFY(WholeLevel(Cell(Results(), result, 2)) >= level);
  }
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
  chart.SetPoints({{10, 100, 100, {}}, {12, 80, 100, {}}, {13, 150, 150, {}}},
                  10, 15);
  const QImage image = chart.grab().toImage();
  QCOMPARE(image.pixelColor(2, 2), QColor(20, 20, 20));
  int highlight = 0;
  int text = 0;
  int black = 0;  // what a chart blind to the palette would draw with
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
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
  QVERIFY(!chart.LevelAt(QPoint((twelve.x() + ten.x()) / 2, twelve.y()))
               .has_value());
  QCOMPARE(chart.LevelAt(twelve + QPoint(1, 0)), std::optional<int>(12));
}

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
  QVERIFY(ticks.size() >= 2 && ticks.size() <= 8);
  QVERIFY(ticks.front() <= low && ticks.back() >= high);
  const double step = ticks[1] - ticks[0];
  const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double mantissa = step / magnitude;
  QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
               std::abs(mantissa - 5) < 1e-9,
           qPrintable(QString::number(step)));
  for (double tick : ticks) {
    const double multiple = tick / step;
    QVERIFY(std::abs(multiple - std::round(multiple)) < 1e-9);
  }
}

// A search of a large library leaves both windows answering input, and
// "Cancel" ends it soon with the best found so far.
void FinderWindowTest::SearchKeepsTheWindowsResponsive() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("large.txt"), GeneratedLibrary(500, 17)));
  QCOMPARE(program.state.library.TemplateCount(), 500);
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  // Pets as they come: their best per level takes seconds at 500
  // templates, so the search is surely still running when it is cancelled.
  Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(0);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(80);

  QElapsedTimer find;
  find.start();
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                    Qt::LeftButton);
  qInfo("\"Find\" returned after %lld ms",
        static_cast<long long>(find.elapsed()));
  QVERIFY(finder->Searching());

  // A click posted to the main window is handled by the event loop while
  // the search runs.
  auto* unfold = program.Find<QPushButton>(QStringLiteral("Command5"));
  bool searching_at_click = false;
  QTimer::singleShot(20, unfold, [unfold, finder, &searching_at_click] {
    searching_at_click = finder->Searching();
    QTest::mouseClick(unfold, Qt::LeftButton);
  });
  QVERIFY(QTest::qWaitFor(
      [unfold] { return unfold->text() == QLatin1String("Fold all"); }, 5000));
  QVERIFY(searching_at_click);
  // The ten best come first; the best per level is searched on.
  QVERIFY(QTest::qWaitFor([] { return Results()->rowCount() > 0; }, 30000));
  qInfo("the ten best shown after %lld ms",
        static_cast<long long>(find.elapsed()));
  QCOMPARE(Results()->rowCount(), BestPetWindow::kShownResults);
  // Cancelled once the first levels are done, so that there is a partial
  // result to show, however fast or slow this build is.
  auto* progress = Control<QProgressBar>(QStringLiteral("ProgressBar"));
  QVERIFY(QTest::qWaitFor(
      [progress, finder] {
        return progress->value() > 0 || !finder->Searching();
      },
      60000));
  QVERIFY2(finder->Searching(),
           "the search ended before it could be cancelled");
  QCOMPARE(Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (searching)"));

  QElapsedTimer cancel;
  cancel.start();
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("CancelButton")),
                    Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  qInfo("Cancel to the partial result shown: %lld ms",
        static_cast<long long>(cancel.elapsed()));
  QCOMPARE(Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (not complete)"));
  QCOMPARE(Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best"));
  QVERIFY(Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
  QVERIFY(Control<QPushButton>(QStringLiteral("FindButton"))->isEnabled());
  // What was found is real: sent, it is what the main window shows. The
  // levels done before the cancel are charted; a slow build may have done
  // only levels no combination reaches, and then the ten best are sent.
  auto* chart = Control<LevelChart>(QStringLiteral("PerLevelChart"));
  if (!chart->Points().empty()) {
    const std::optional<QPoint> at =
        chart->PointPosition(chart->Points().front().level);
    QVERIFY(at.has_value());
    QTest::mouseClick(chart, Qt::LeftButton, {}, *at);
  } else {
    Results()->selectRow(0);
  }
  const QStringList shown = FinderPanel();
  ClickSend();
  QCOMPARE(MainPanel(program), shown);
}

// "Cancel" before even the ten best are found: what was found so far, marked.
void FinderWindowTest::CancelAtOnce() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("large.txt"), GeneratedLibrary(500, 29)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                    Qt::LeftButton);
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("CancelButton")),
                    Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The best found so far (not complete)"));
  QVERIFY(Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
  QVERIFY(Results()->rowCount() <= BestPetWindow::kShownResults);
  QVERIFY(
      Control<LevelChart>(QStringLiteral("PerLevelChart"))->Points().empty());
}

void FinderWindowTest::LibraryChangeCancelsTheSearch() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("large.txt"), GeneratedLibrary(400, 23)));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(80);
  QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                    Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([] { return Results()->rowCount() > 0; }, 30000));
  QVERIFY(finder->Searching());
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(program.state.library.TemplateCount(), 401);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (not complete)"));
  QCOMPARE(Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best, out of date"));
  QVERIFY(!finder->ResultsUpToDate());
  SelectResult(0);
  const QStringList before = SlotNames(program);
  ClickSend();
  QCOMPARE(SlotNames(program), before);
}

// Closing the window only hides it: the search goes on, the main window's
// status line says how far it is and then how it ended, and the window opened
// again shows the search running or what it found. A change of the library
// still cancels a search of a closed window.
void FinderWindowTest::ClosingKeepsTheSearchGoing() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna(QStringLiteral("library.txt"),
                                    GeneratedLibrary(60, 31)));
  auto* status = program.Find<QStatusBar>(QStringLiteral("StatusBar1"));
  const QRegularExpression progress(
      QStringLiteral("^Finding the best pet( per level)?: \\d+ %$"));
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  auto* find = Control<QPushButton>(QStringLiteral("FindButton"));
  auto* cancel = Control<QPushButton>(QStringLiteral("CancelButton"));
  auto* pet = Control<QComboBox>(QStringLiteral("PetChoiceBox"));
  // Fully experimented pets: a search that ends soon even in a sanitizer
  // build. The window sees its end only in its event loop, so a window
  // closed and opened at once sees the search running.
  pet->setCurrentIndex(1);

  // Closed and opened again at once: still searching, and shown so.
  QTest::mouseClick(find, Qt::LeftButton);
  finder->close();
  QVERIFY(!finder->isVisible());
  QVERIFY(finder->Searching());
  QVERIFY2(progress.match(status->currentMessage()).hasMatch(),
           qPrintable(status->currentMessage()));
  program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QVERIFY(finder->Searching());
  QVERIFY(!find->isEnabled());
  QVERIFY(cancel->isEnabled());
  QVERIFY2(
      Text(QStringLiteral("MessageLabel")).contains(QLatin1String("Searching")),
      qPrintable(Text(QStringLiteral("MessageLabel"))));
  // The window says it itself now.
  QCOMPARE(status->currentMessage(), QString());

  // Closed until the search is done: the status line follows it, then says
  // where the results are.
  QSignalSpy lines(status, &QStatusBar::messageChanged);
  finder->close();
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
  QVERIFY(!finder->isVisible());
  const QString done =
      QStringLiteral("Best pet search done: Find Pet shows the results.");
  QCOMPARE(status->currentMessage(), done);
  QVERIFY(lines.size() >= 2);
  for (int i = 0; i + 1 < lines.size(); ++i) {
    const QString line = lines[i].at(0).toString();
    QVERIFY2(progress.match(line).hasMatch(), qPrintable(line));
  }
  QCOMPARE(lines.back().at(0).toString(), done);
  QVERIFY(
      std::any_of(lines.begin(), lines.end(), [](const QList<QVariant>& line) {
        return line.at(0).toString().contains(QLatin1String("per level"));
      }));
  program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QCOMPARE(status->currentMessage(), QString());
  QCOMPARE(Results()->rowCount(), BestPetWindow::kShownResults);
  QCOMPARE(Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best"));
  QCOMPARE(Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level"));
  QVERIFY(
      !Control<LevelChart>(QStringLiteral("PerLevelChart"))->Points().empty());
  QVERIFY(Text(QStringLiteral("MessageLabel")).contains(QLatin1String("All ")));
  QVERIFY(find->isEnabled());

  // A library change cancels the search of a closed window, which then
  // shows the best found so far, out of date. Pets as they come: their best
  // per level takes long enough to be cancelled.
  pet->setCurrentIndex(0);
  QTest::mouseClick(find, Qt::LeftButton);
  finder->close();
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(program.state.library.TemplateCount(), 61);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(status->currentMessage(),
           QStringLiteral("Best pet search cancelled: Find Pet shows the best "
                          "found so far."));
  program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QVERIFY(!finder->ResultsUpToDate());
  QVERIFY(Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
}

void FinderWindowTest::CancelAndCloseNeverWait_data() {
  QTest::addColumn<int>("pet");
  QTest::addColumn<int>("power");
  const char* const pets[] = {"as it comes", "fully experimented", "planned"};
  // A stat field holds at most five characters.
  for (const int power : {32767, -9999}) {
    for (int pet = 0; pet < 3; ++pet) {
      QTest::addRow("%s, Power %d", pets[pet], power) << pet << power;
    }
  }
}

// On a library whose one extreme Power makes the best per level take
// minutes: "Cancel" ends the search soon, and neither a close right after
// it nor the program's end waits for the worker still winding down.
void FinderWindowTest::CancelAndCloseNeverWait() {
  QFETCH(int, pet);
  QFETCH(int, power);
  // Generous: each takes milliseconds.
  constexpr qint64 kLimitMs = 2000;
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("extreme.txt"),
                       GeneratedLibrary(199, 43) + ExtremeLine(kPower, power)));
  QCOMPARE(program.state.library.TemplateCount(), 200);
  BestPetWindow* finder = OpenFinder(program);
  QVERIFY(finder != nullptr);
  Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(pet);
  auto* find = Control<QPushButton>(QStringLiteral("FindButton"));
  auto* cancel = Control<QPushButton>(QStringLiteral("CancelButton"));
  const auto ten_best_shown = [finder] {
    return !finder->Searching() || Results()->rowCount() > 0;
  };

  // Cancelled while the levels are searched, once the ten best are shown
  // (the planned pet's ten best may take longer: then while they are).
  QTest::mouseClick(find, Qt::LeftButton);
  if (!QTest::qWaitFor(ten_best_shown, 500))
    qInfo("cancelled while the ten best are searched");
  QVERIFY2(finder->Searching(), "the search ended before it was cancelled");
  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(cancel, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
  QVERIFY2(timer.elapsed() < kLimitMs,
           qPrintable(QStringLiteral("the cancelled search ended %1 ms later")
                          .arg(timer.elapsed())));
  QVERIFY(Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));

  // Cancelled again, then closed and destroyed at once: neither waits.
  QTest::mouseClick(find, Qt::LeftButton);
  if (!QTest::qWaitFor(ten_best_shown, 500))
    qInfo("cancelled while the ten best are searched");
  QVERIFY(finder->Searching());
  QTest::mouseClick(cancel, Qt::LeftButton);
  timer.restart();
  finder->close();
  QVERIFY2(
      timer.elapsed() < kLimitMs,
      qPrintable(QStringLiteral("the close took %1 ms").arg(timer.elapsed())));
  timer.restart();
  program.window.reset();
  QVERIFY2(
      timer.elapsed() < kLimitMs,
      qPrintable(
          QStringLiteral("the program's end took %1 ms").arg(timer.elapsed())));
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::FinderWindowTest)
#include "finder_window_test.moc"
