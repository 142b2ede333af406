// The finder's search off the user-interface thread: both windows answer
// input while it runs, "Cancel", a change of the library, a close or the
// program's end stop it or let it go on as they should, and none of them
// waits for the worker.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "finder_rig.h"
#include "ui/finder/best_pet_window.h"
#include "ui/finder/level_chart.h"

namespace crelix::ui::testing {

class FinderSearchTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void SearchKeepsTheWindowsResponsive();
  void CancelAtOnce();
  void LibraryChangeCancelsTheSearch();
  void ClosingKeepsTheSearchGoing();
  void CancelAndCloseNeverWait_data();
  void CancelAndCloseNeverWait();
};

void FinderSearchTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

// A search of a large library leaves both windows answering input, and
// "Cancel" ends it soon with the best found so far.
void FinderSearchTest::SearchKeepsTheWindowsResponsive() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(500, 17));
  QCOMPARE(rig.program.state.library.TemplateCount(), 500);
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  // Pets as they come: their best per level takes seconds at 500
  // templates, so the search is surely still running when it is cancelled.
  rig.Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(0);
  rig.SetCap(80);

  QElapsedTimer find;
  find.start();
  rig.ClickFind();
  qInfo("\"Find\" returned after %lld ms",
        static_cast<long long>(find.elapsed()));
  QVERIFY(finder->Searching());

  // A click posted to the main window is handled by the event loop while
  // the search runs.
  auto* unfold = rig.program.Find<QPushButton>(QStringLiteral("Command5"));
  bool searching_at_click = false;
  QTimer::singleShot(20, unfold, [unfold, finder, &searching_at_click] {
    searching_at_click = finder->Searching();
    QTest::mouseClick(unfold, Qt::LeftButton);
  });
  QVERIFY(QTest::qWaitFor(
      [unfold] { return unfold->text() == QLatin1String("Fold all"); }, 5000));
  QVERIFY(searching_at_click);
  // The ten best come first; the best per level is searched on.
  QVERIFY(QTest::qWaitFor([&rig] { return Rows(rig.Results()) > 0; }, 30000));
  qInfo("the ten best shown after %lld ms",
        static_cast<long long>(find.elapsed()));
  QCOMPARE(Rows(rig.Results()), BestPetWindow::kShownResults);
  // Cancelled once the first levels are done, so that there is a partial
  // result to show, however fast or slow this build is.
  auto* progress = rig.Control<QProgressBar>(QStringLiteral("ProgressBar"));
  QVERIFY(QTest::qWaitFor(
      [progress, finder] {
        return progress->value() > 0 || !finder->Searching();
      },
      60000));
  QVERIFY2(finder->Searching(),
           "the search ended before it could be cancelled");
  QCOMPARE(rig.Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (searching)"));

  QElapsedTimer cancel;
  cancel.start();
  rig.ClickCancel();
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  qInfo("Cancel to the partial result shown: %lld ms",
        static_cast<long long>(cancel.elapsed()));
  QCOMPARE(rig.Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (not complete)"));
  QCOMPARE(rig.Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best"));
  QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
  QVERIFY(rig.Control<QPushButton>(QStringLiteral("FindButton"))->isEnabled());
  // What was found is real: sent, it is what the main window shows. The
  // levels done before the cancel are charted; a slow build may have done
  // only levels no combination reaches, and then the ten best are sent.
  auto* chart = rig.Control<LevelChart>(QStringLiteral("PerLevelChart"));
  if (!chart->Points().empty()) {
    const std::optional<QPoint> at =
        chart->PointPosition(chart->Points().front().level);
    QVERIFY(at.has_value());
    QTest::mouseClick(chart, Qt::LeftButton, {}, *at);
  } else {
    rig.Results()->selectRow(0);
  }
  const QStringList shown = rig.Panel();
  rig.ClickSend();
  QCOMPARE(rig.MainPanel(), shown);
}

// "Cancel" before even the ten best are found: what was found so far, marked.
void FinderSearchTest::CancelAtOnce() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(500, 29));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  rig.ClickFind();
  rig.ClickCancel();
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(rig.Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The best found so far (not complete)"));
  QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
  QVERIFY(Rows(rig.Results()) <= BestPetWindow::kShownResults);
  QVERIFY(rig.Control<LevelChart>(QStringLiteral("PerLevelChart"))
              ->Points()
              .empty());
}

void FinderSearchTest::LibraryChangeCancelsTheSearch() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(400, 23));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QCheckBox>(QStringLiteral("UsedOnceCheck"))->setChecked(false);
  rig.SetCap(80);
  rig.ClickFind();
  QVERIFY(QTest::qWaitFor([&rig] { return Rows(rig.Results()) > 0; }, 30000));
  QVERIFY(finder->Searching());
  QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(rig.program.state.library.TemplateCount(), 401);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(rig.Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level (not complete)"));
  QCOMPARE(rig.Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best, out of date"));
  QVERIFY(!finder->ResultsUpToDate());
  rig.SelectResult(0);
  const QStringList before = rig.SlotNames();
  rig.ClickSend();
  QCOMPARE(rig.SlotNames(), before);
}

// Closing the window only hides it: the search goes on, the main window's
// status line says how far it is and then how it ended, and the window opened
// again shows the search running or what it found. A change of the library
// still cancels a search of a closed window.
void FinderSearchTest::ClosingKeepsTheSearchGoing() {
  FinderRig rig;
  rig.Start(GeneratedLibrary(60, 31));
  auto* status = rig.program.Find<QStatusBar>(QStringLiteral("StatusBar1"));
  const QRegularExpression progress(
      QStringLiteral("^Finding the best pet( per level)?: \\d+ %$"));
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  auto* find = rig.Control<QPushButton>(QStringLiteral("FindButton"));
  auto* cancel = rig.Control<QPushButton>(QStringLiteral("CancelButton"));
  auto* pet = rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"));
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
  rig.program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QVERIFY(finder->Searching());
  QVERIFY(!find->isEnabled());
  QVERIFY(cancel->isEnabled());
  QVERIFY2(rig.Text(QStringLiteral("MessageLabel"))
               .contains(QLatin1String("Searching")),
           qPrintable(rig.Text(QStringLiteral("MessageLabel"))));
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
  rig.program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QCOMPARE(status->currentMessage(), QString());
  QCOMPARE(Rows(rig.Results()), BestPetWindow::kShownResults);
  QCOMPARE(rig.Text(QStringLiteral("ResultsCaption")),
           QStringLiteral("The ten best"));
  QCOMPARE(rig.Text(QStringLiteral("PerLevelCaption")),
           QStringLiteral("Best per level"));
  QVERIFY(!rig.Control<LevelChart>(QStringLiteral("PerLevelChart"))
               ->Points()
               .empty());
  QVERIFY(
      rig.Text(QStringLiteral("MessageLabel")).contains(QLatin1String("All ")));
  QVERIFY(find->isEnabled());

  // A library change cancels the search of a closed window, which then
  // shows the best found so far, out of date. Pets as they come: their best
  // per level takes long enough to be cancelled.
  pet->setCurrentIndex(0);
  QTest::mouseClick(find, Qt::LeftButton);
  finder->close();
  QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(rig.program.state.library.TemplateCount(), 61);
  QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 30000));
  QCOMPARE(status->currentMessage(),
           QStringLiteral("Best pet search cancelled: Find Pet shows the best "
                          "found so far."));
  rig.program.ClickToolbar(17);
  QVERIFY(finder->isVisible());
  QVERIFY(!finder->ResultsUpToDate());
  QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
              .contains(QLatin1String("cancelled")));
}

void FinderSearchTest::CancelAndCloseNeverWait_data() {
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
void FinderSearchTest::CancelAndCloseNeverWait() {
  QFETCH(int, pet);
  QFETCH(int, power);
  // Generous: each takes milliseconds.
  constexpr qint64 kLimitMs = 2000;
  FinderRig rig;
  rig.Start(GeneratedLibrary(199, 43) + ExtremeLine(kPower, power));
  QCOMPARE(rig.program.state.library.TemplateCount(), 200);
  BestPetWindow* finder = rig.Open();
  QVERIFY(finder != nullptr);
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))->setCurrentIndex(pet);
  auto* find = rig.Control<QPushButton>(QStringLiteral("FindButton"));
  auto* cancel = rig.Control<QPushButton>(QStringLiteral("CancelButton"));
  const auto ten_best_shown = [&rig, finder] {
    return !finder->Searching() || Rows(rig.Results()) > 0;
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
  QVERIFY(rig.Text(QStringLiteral("MessageLabel"))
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
  rig.program.window.reset();
  QVERIFY2(
      timer.elapsed() < kLimitMs,
      qPrintable(
          QStringLiteral("the program's end took %1 ms").arg(timer.elapsed())));
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::FinderSearchTest)
#include "finder_search_test.moc"
