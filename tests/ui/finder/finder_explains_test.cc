// The finder explains itself: what a crafter reads first comes first, a
// result sent to the slots answers in the main window, the chart titles its
// axes and marks the cap, the choices are checked before a search, every
// control says what it does, and only the controls the choice needs show.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "finder_rig.h"
#include "ui/finder/best_pet_window.h"
#include "ui/finder/level_chart.h"

namespace crelix::ui::testing {

class FinderExplainsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void ResultsShowPlanAndRoundedLevelFirst_data();
  void ResultsShowPlanAndRoundedLevelFirst();
  void SendingAnswersInTheMainWindow();
  void SendingAndPlanningOpensThePlanReadyToPlay();
  void ChartTitlesMarksAndTips();
  void EmptyTablesShowWholeHeaders();
  void ChecksBeforeTheSearch();
  void EveryControlSaysWhatItDoes();
  void ProgressTellsTheShareDone();
  void OnlyWhatTheObjectiveNeeds();
};

namespace {

QString StatusLine(const FinderRig& rig) {
  return rig.program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

// The five names of a row of the ten best.
QStringList RowNames(const QTableView* results, int row) {
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    names << Cell(results, row, kTopFirstNameColumn + slot);
  }
  return names;
}

}  // namespace

void FinderExplainsTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void FinderExplainsTest::ResultsShowPlanAndRoundedLevelFirst_data() {
  QTest::addColumn<int>("pet");
  QTest::newRow("as it comes") << 0;
  QTest::newRow("planned") << 2;
}

// The plan stands next to the value, each level says the whole level the
// cap counts it as, the cap says it is on the rounded level, and the pet
// panel names its templates and its plan.
void FinderExplainsTest::ResultsShowPlanAndRoundedLevelFirst() {
  QFETCH(int, pet);
  const bool planned = pet == 2;
  FinderRig rig;
  rig.Settings(QByteArray("Old\r\nExp\r\n 6 \r\n"));
  rig.Start(GeneratedLibrary(10, 7));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(pet);
  const int cap = 40;
  rig.SetCap(cap);
  QCOMPARE(rig.Text(QStringLiteral("CapNote")),
           QStringLiteral("Highest level 40 (rounded level):\n40.43 counts as "
                          "40, 40.51 as 41."));
  rig.RunSearch();
  QTableView* results = rig.Results();
  QCOMPARE(Rows(results), BestPetWindow::kShownResults);

  QCOMPARE(Header(results, 1), QStringLiteral("Value"));
  QCOMPARE(Header(results, 2), QStringLiteral("Plan"));
  QCOMPARE(Header(results, 3), QStringLiteral("Level (counts as)"));
  QCOMPARE(results->isColumnHidden(2), !planned);
  // Shown, the plan is the column right after the value.
  if (planned) {
    QCOMPARE(results->columnViewportPosition(2),
             results->columnViewportPosition(1) + results->columnWidth(1));
  }

  const QRegularExpression level_cell(
      QStringLiteral("^(-?\\d+(?:\\.\\d+)?) \\((-?\\d+)\\)$"));
  for (int row = 0; row < Rows(results); ++row) {
    const QRegularExpressionMatch level =
        level_cell.match(Cell(results, row, 3));
    QVERIFY2(level.hasMatch(), qPrintable(Cell(results, row, 3)));
    const int counted = level.captured(2).toInt();
    QCOMPARE(counted, WholeLevel(level.captured(1)));
    QVERIFY(counted <= cap);

    rig.SelectResult(row);
    // The panel's level is the cell's, before the bracket.
    QCOMPARE(rig.Text(QStringLiteral("PetAttribute_10")), level.captured(1));
    QCOMPARE(rig.Text(QStringLiteral("PetTemplates")),
             QStringLiteral("Templates: ") +
                 RowNames(results, row).join(QStringLiteral(", ")));
    auto* plan = rig.Control<QLabel>(QStringLiteral("PetPlan"));
    QCOMPARE(plan->isVisible(), planned);
    if (planned) {
      QCOMPARE(plan->text(),
               QStringLiteral("Plan: ") + Cell(results, row, kTopPlanColumn));
    }
  }
}

// "Send to slots" brings the main window to the front and says what was
// sent, from either table.
void FinderExplainsTest::SendingAnswersInTheMainWindow() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(9, 3));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  rig.SetCap(45);
  rig.RunSearch();
  QVERIFY(!rig.Control<QPushButton>(QStringLiteral("SendAndPlanButton"))
               ->isVisible());

  rig.SelectResult(2);
  rig.ClickSend();
  QVERIFY(QTest::qWaitForWindowActive(rig.program.window.get()));
  QCOMPARE(StatusLine(rig), QStringLiteral("Sent result 3 to the slots."));
  QCOMPARE(rig.SlotNames(), RowNames(rig.Results(), 2));

  finder->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QTableView* levels = rig.Levels();
  QVERIFY(Rows(levels) > 1);
  QTest::mouseClick(levels->viewport(), Qt::LeftButton, {},
                    levels->visualRect(levels->model()->index(1, 0)).center());
  const QString level = Cell(levels, 1, 0);
  rig.ClickSend();
  QVERIFY(QTest::qWaitForWindowActive(rig.program.window.get()));
  QCOMPARE(
      StatusLine(rig),
      QStringLiteral("Sent the best at level %1 to the slots.").arg(level));
}

// For the planned pet, "Send to slots and plan" opens the simulator on the
// plan the finder found; played, it ends on the pet the finder showed.
void FinderExplainsTest::SendingAndPlanningOpensThePlanReadyToPlay() {
  FinderRig rig;
  rig.Settings(QByteArray("Old\r\nExp\r\n 6 \r\n"));
  rig.Start(GeneratedLibrary(12, 7));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(2);
  rig.SetCap(40);
  rig.RunSearch();
  auto* send_and_plan =
      rig.Control<QPushButton>(QStringLiteral("SendAndPlanButton"));
  QVERIFY(send_and_plan->isVisible());
  rig.SelectResult(1);
  const QStringList shown = rig.Panel();
  const QString plan = Cell(rig.Results(), 1, kTopPlanColumn);
  QTest::mouseClick(send_and_plan, Qt::LeftButton);

  QCOMPARE(StatusLine(rig),
           QStringLiteral(
               "Sent result 2 to the slots; the simulator shows its plan."));
  QCOMPARE(rig.SlotNames(), RowNames(rig.Results(), 1));
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator != nullptr && simulator->isVisible());
  const auto label = [simulator](const QString& name) {
    return simulator->findChild<QLabel*>(name)->text();
  };
  QVERIFY2(label(QStringLiteral("PlanText")).contains(plan),
           qPrintable(label(QStringLiteral("PlanText")) + " / " + plan));
  auto* play =
      simulator->findChild<QPushButton*>(QStringLiteral("PlayPlanButton"));
  QVERIFY(play->isEnabled());
  QTest::mouseClick(play, Qt::LeftButton);
  for (int r = 0; r < kPetRowCount; ++r) {
    QCOMPARE(label(QStringLiteral("Label23_%1").arg(r)), shown[r]);
  }
}

void FinderExplainsTest::ChartTitlesMarksAndTips() {
  FinderRig rig;
  rig.Settings("Old\r\n");
  rig.Start(GeneratedLibrary(10, 3));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  // Armor, so that the value axis names it.
  auto* objective = rig.Control<QComboBox>(QStringLiteral("ObjectiveBox"));
  objective->setFocus();
  QTest::keyClick(objective, Qt::Key_Down);
  QTest::keyClick(objective, Qt::Key_Down);
  QCOMPARE(objective->currentText(), QStringLiteral("Armor"));
  const int cap = 60;
  rig.SetCap(cap);
  rig.RunSearch();
  auto* chart = rig.Control<LevelChart>(QStringLiteral("PerLevelChart"));
  const std::vector<LevelChartPoint>& points = chart->Points();
  QVERIFY(points.size() > 2);

  // The titles are drawn where the chart says, clear of the plot's points,
  // and the cap's mark runs down the cap's level.
  QPalette colours = chart->palette();
  colours.setColor(QPalette::Base, QColor(255, 255, 255));
  colours.setColor(QPalette::Text, QColor(0, 0, 0));
  colours.setColor(QPalette::Link, QColor(0, 170, 0));
  chart->setPalette(colours);
  const QImage image = chart->grab().toImage();
  const auto inked = [&image](const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        if (image.pixelColor(x, y).lightness() < 128) ++count;
      }
    }
    return count;
  };
  const QRect value_title = chart->ValueTitleRect();
  const QRect level_title = chart->LevelTitleRect();
  QVERIFY(!value_title.isEmpty() && !level_title.isEmpty());
  QVERIFY(chart->rect().contains(value_title));
  QVERIFY(chart->rect().contains(level_title));
  QVERIFY(value_title.height() > value_title.width());  // along the axis
  QVERIFY(inked(value_title) > 20);
  QVERIFY(inked(level_title) > 20);
  for (const LevelChartPoint& point : points) {
    const QPoint at = *chart->PointPosition(point.level);
    QVERIFY(!value_title.contains(at) && !level_title.contains(at));
  }
  // Drawn smooth, the mark's pixels are shades of its colour.
  int mark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = chart->LevelX(cap) - 1; x <= chart->LevelX(cap) + 1; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.green() > 150 && pixel.red() < 120 && pixel.blue() < 120) {
        ++mark;
        break;
      }
    }
  }
  QVERIFY2(mark > chart->height() / 4, qPrintable(QString::number(mark)));

  // Resting on a point shows its tip beside it, clear of both series at
  // its level.
  for (const LevelChartPoint& point : points) {
    const QPoint at = *chart->PointPosition(point.level);
    QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
    QApplication::sendEvent(chart, &help);
    const QLabel* tip = chart->Tip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), point.tooltip);
    const QRect shown(chart->mapFromGlobal(tip->pos()), tip->size());
    QCOMPARE(shown, chart->TipRect(point.level, tip->size()));
    QVERIFY(!shown.contains(at));
    // Neither series crosses the tip at this level: it lies wholly below
    // the best at this level or wholly above the running best, which is at
    // or above it.
    const int exact = at.y();
    const int running = chart->ValueY(point.at_or_below);
    QVERIFY(running <= exact);
    QVERIFY2(shown.top() > exact || shown.bottom() < running,
             qPrintable(point.tooltip));
    // Beside the point.
    QVERIFY(shown.left() > at.x() || shown.right() < at.x());
  }
  // Away from every point, the tip goes.
  QHelpEvent away(QEvent::ToolTip, QPoint(1, 1), chart->mapToGlobal(QPoint()));
  QApplication::sendEvent(chart, &away);
  QVERIFY(!chart->Tip()->isVisible());
}

// Before any search, the tables' headers are shown whole.
void FinderExplainsTest::EmptyTablesShowWholeHeaders() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(6, 1));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  for (QTableView* table : {rig.Levels(), rig.Results()}) {
    QCOMPARE(Rows(table), 0);
    const QHeaderView* header = table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < Columns(table); ++column) {
      if (table->isColumnHidden(column)) continue;
      const QString text = Header(table, column);
      QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(text),
               qPrintable(QStringLiteral("%1: %2 < %3")
                              .arg(text)
                              .arg(header->sectionSize(column))
                              .arg(metrics.horizontalAdvance(text))));
    }
  }
}

void FinderExplainsTest::ChecksBeforeTheSearch() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(8, 1));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.SetCap(40);
  rig.Control<QSpinBox>(QStringLiteral("MinLevelBox"))->setValue(50);
  rig.ClickFind();
  QVERIFY(!finder->Searching());
  QCOMPARE(Rows(rig.Results()), 0);
  QCOMPARE(rig.Text(QStringLiteral("MessageLabel")),
           QStringLiteral("Not searched: the lowest level, 50, is above the "
                          "highest, 40. Lower the lowest level or raise the "
                          "highest."));

  // Level with the cap, it searches; the count is grouped and the run's
  // own count of computed pets is not told.
  rig.Control<QSpinBox>(QStringLiteral("MinLevelBox"))->setValue(40);
  rig.RunSearch();
  const QString message = rig.Text(QStringLiteral("MessageLabel"));
  QVERIFY2(message.contains(QLatin1String("All 6,720 combinations searched.")),
           qPrintable(message));
  QVERIFY2(!message.contains(QLatin1String("computed")), qPrintable(message));
}

// Every control says what it does when the mouse rests on it.
void FinderExplainsTest::EveryControlSaysWhatItDoes() {
  FinderRig rig;
  rig.Settings(QByteArray("Old\r\nExp\r\n 3 \r\n"));
  rig.Start(GeneratedLibrary(7, 2));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  QStringList silent;
  const auto check = [&silent](QWidget* control) {
    if (control->toolTip().isEmpty()) silent << control->objectName();
  };
  // A table's corner button is the table's own.
  for (QAbstractButton* control : finder->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QAbstractItemView*>(control->parent()) == nullptr)
      check(control);
  }
  for (QComboBox* control : finder->findChildren<QComboBox*>()) check(control);
  for (QSpinBox* control : finder->findChildren<QSpinBox*>()) check(control);
  for (QAbstractItemView* control : finder->findChildren<QAbstractItemView*>())
    if (control->parent() == finder) check(control);
  for (QProgressBar* control : finder->findChildren<QProgressBar*>())
    check(control);
  check(rig.Control<LevelChart>(QStringLiteral("PerLevelChart")));
  QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1String(", "))));
  QCOMPARE(rig.Control<QWidget>(QStringLiteral("CorrectLevelCheck"))->toolTip(),
           QStringLiteral("Level prediction must be correct: leave out pets "
                          "whose quality is above the level equations' range"));
}

// Beside the progress bar, the pass and its share done, from the first
// report on; gone once the search has ended.
void FinderExplainsTest::ProgressTellsTheShareDone() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(14, 5));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.SetCap(60);
  auto* progress = rig.Control<QLabel>(QStringLiteral("ProgressLabel"));
  QVERIFY(progress->text().isEmpty());
  rig.ClickFind();
  QVERIFY(finder->Searching());
  QVERIFY2(progress->text().contains(QRegularExpression(
               QStringLiteral("^(Ten best|Best per level): \\d+ %"))),
           qPrintable(progress->text()));
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
  QVERIFY(progress->text().isEmpty());
}

// The weights table shows for a weighted score only; a single figure shows
// one line in its place.
void FinderExplainsTest::OnlyWhatTheObjectiveNeeds() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(7, 2));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  auto* objective = rig.Control<QComboBox>(QStringLiteral("ObjectiveBox"));
  auto* weights = rig.Control<QTableWidget>(QStringLiteral("WeightsTable"));
  auto* line = rig.Control<QLabel>(QStringLiteral("SingleFigureLine"));
  QCOMPARE(objective->currentText(), QStringLiteral("Health"));
  QVERIFY(!weights->isVisible());
  QVERIFY(line->isVisible());
  QCOMPARE(line->text(), QStringLiteral("Ranks the pets by Health alone."));

  objective->setFocus();
  QTest::keyClick(objective, Qt::Key_End);
  QCOMPARE(objective->currentText(), QStringLiteral("Weighted score"));
  QVERIFY(weights->isVisible());
  QVERIFY(!line->isVisible());
  QCOMPARE(weights->item(kRowHealth, 1)->text(), QStringLiteral("1"));

  QTest::keyClick(objective, Qt::Key_Home);
  QVERIFY(!weights->isVisible());
  QVERIFY(line->isVisible());
  // Kept for the run: opened again, the choice shows the same.
  finder->close();
  rig.Open();
  QVERIFY(!weights->isVisible());
  QVERIFY(line->isVisible());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::FinderExplainsTest)
#include "finder_explains_test.moc"
