/*
 * Drives the simulator window through its real controls: a test sets up the shared AppState, opens
 * the window, clicks boxes and buttons, and reads labels and box colours back as text. A click on
 * a box makes one point pending, the run button spends it on the two stats of that row, and the
 * pet's stats in the state take the new values. The window reads budget and ceilings when it
 * opens, so a test changes the state before Open, unless it checks that an open window ignores the
 * change.
 */
#include "ui/simulator/simulator_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"

namespace crelix::ui {

namespace {

// One letter per box, so that a whole row or the gauge reads at a glance:
// W white (empty), Y yellow (filled), G green (pending), - hidden.
QChar Letter(const QFrame* box) {
  // Hidden comes first because a hidden box still has a palette colour. isHidden asks about the
  // box itself, not about the window around it. A colour outside the three gives "?", which
  // matches no expected row and so fails the comparison.
  if (box->isHidden()) return QLatin1Char('-');
  const QColor colour = box->palette().color(QPalette::Window);
  if (colour == QColor(255, 255, 255)) return QLatin1Char('W');
  if (colour == QColor(255, 255, 0)) return QLatin1Char('Y');
  if (colour == QColor(0, 255, 0)) return QLatin1Char('G');
  return QLatin1Char('?');
}

// Sets both stats of one category, since a row shows their sum divided by 20 as its percentage:
// 560 and 580 give 1140 / 20 = 57 %.
void SetPair(Stats& stats, int category, int first, int second) {
  stats[static_cast<std::size_t>(FirstStatOf(category))] =
      static_cast<std::int16_t>(first);
  stats[static_cast<std::size_t>(SecondStatOf(category))] =
      static_cast<std::int16_t>(second);
}

// The simulator over a bare stand-in main window. The shared state starts as
// five slots of one template with every stat 500 give it: ceilings of 500,
// current values of 325, and a budget of 3.
struct Fixture {
  // Declared before the window, which works on this same object: members are destroyed in reverse
  // order, so the state outlives the window.
  AppState state;
  QWidget main_window;
  SimulatorWindow window{state};
  // How often the window told the main window it opened and closed.
  int opened = 0;
  int closed = 0;

  Fixture() {
    state.blended_stats.fill(500);
    state.Pet().stats.fill(325);
    state.exp_points = 3;
    main_window.setGeometry(40, 40, 300, 200);
    main_window.show();
    QObject::connect(&window, &SimulatorWindow::Opened, [this] { ++opened; });
    QObject::connect(&window, &SimulatorWindow::Closed, [this] { ++closed; });
  }

  template <typename T>
  T* Find(const QString& name) {
    // A wrong name ends the whole run through qFatal, so callers use the result without a null
    // check. QVERIFY would not do here, as it returns without a value.
    T* found = window.findChild<T*>(name);
    if (found == nullptr) qFatal("no control %s", qPrintable(name));
    return found;
  }
  QString Text(const QString& name) { return Find<QLabel>(name)->text(); }
  QString Text(const char* base, int index) {
    return Text(QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index));
  }

  // The categories 0 to 4 have the box groups Picture5 to Picture9, so box 4 of category 1 is
  // "Picture6_4".
  QFrame* Box(int category, int box) {
    return Find<QFrame>(
        QStringLiteral("Picture%1_%2").arg(5 + category).arg(box));
  }
  void ClickBox(int category, int box) {
    QTest::mouseClick(Box(category, box), Qt::LeftButton);
  }
  // Gives one letter for each box, hidden ones included, so the string has the same length
  // whatever the ceiling is.
  QString Row(int category) {
    QString letters;
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      letters += Letter(Box(category, k));
    }
    return letters;
  }
  QString Gauge() {
    QString letters;
    for (int i = 0; i < kGaugeBoxes; ++i) {
      letters += Letter(Find<QFrame>(QStringLiteral("PointsGauge_%1").arg(i)));
    }
    return letters;
  }
  QString PointsLeft() { return Text(QStringLiteral("PointsLeft")); }

  QPushButton* Button(const char* name) {
    return Find<QPushButton>(QLatin1String(name));
  }
  QPushButton* Run() { return Button("Command2"); }
  QCheckBox* OnTop() { return Find<QCheckBox>(QStringLiteral("Check1")); }

  // The pet panel as the prediction of the pet's current stats reads it.
  QStringList ExpectedPetPanel() {
    // PredictPet wants somewhere to put the level; only the texts are compared. They come from the
    // stats as they are now, so call this after the step under test.
    float level = 0.0f;
    const PetTexts texts =
        PredictPet(state.Pet().stats, true, state.settings_flags, level);
    QStringList lines;
    for (const std::string& text : texts) {
      lines << QString::fromStdString(text);
    }
    return lines;
  }
  QStringList PetPanel() {
    QStringList lines;
    for (int row = 0; row < kPetRowCount; ++row) lines << Text("Label23", row);
    return lines;
  }
};

}  // namespace

class SimulatorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init and cleanup around each data row too, so every row starts with a new state
  // and a window that has not been opened.
  void init() { f_ = std::make_unique<Fixture>(); }
  void cleanup() { f_.reset(); }

  void OnlyOnePointAtATime();
  void PointBuysFirstStepNotReached_data();
  void PointBuysFirstStepNotReached();
  void ClickOnPendingBox_data();
  void ClickOnPendingBox();
  void CeilingShowsBoxes_data();
  void CeilingShowsBoxes();
  void RunsClimbToTheCeiling();
  void SingleTemplateRunClampsAndRefreshesAll();
  void ResetAboveCeilingAndRunBackDown();
  void PowerFloor();
  void OpeningWhileOpenKeepsTheStage();
  void OpeningAndClosingAreTold_data();
  void OpeningAndClosingAreTold();
  void AlwaysOnTopKeepsThePlace();
  void ReopeningStartsAfresh();

 private:
  std::unique_ptr<Fixture> f_;
};

// The first click takes the point: 325 + 325 over 20 is 32 %, which fills three boxes and makes
// box 3 pending. The clicks on two other rows must then change nothing, and the gauge drops from 3
// to 2 only once.
void SimulatorWindowTest::OnlyOnePointAtATime() {
  f_->window.Open();

  f_->ClickBox(0, 4);
  f_->ClickBox(1, 4);
  f_->ClickBox(2, 5);

  QCOMPARE(f_->Row(0), QStringLiteral("YYYGWW----"));
  QCOMPARE(f_->Row(1), QStringLiteral("YYYWWW----"));
  QCOMPARE(f_->Row(2), QStringLiteral("YYYWWW----"));
  QCOMPARE(f_->Gauge(), QStringLiteral("YYWWWWWWWWWW"));
  QCOMPARE(f_->PointsLeft(), QStringLiteral("2"));
  QVERIFY(f_->Run()->isEnabled());
  // Placing a point changes no value.
  QCOMPARE(f_->Text("Label42", 0), QStringLiteral("32%"));
  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("325 [500]"));
}

void SimulatorWindowTest::PointBuysFirstStepNotReached_data() {
  QTest::addColumn<int>("clicked");
  QTest::newRow("the first empty box") << 3;
  QTest::newRow("the fifth box") << 4;
  QTest::newRow("the last shown box") << 5;
}

// 325 and 325 fill boxes 0 to 2, so box 3 is the first step not reached.
void SimulatorWindowTest::PointBuysFirstStepNotReached() {
  QFETCH(int, clicked);
  f_->window.Open();

  f_->ClickBox(3, clicked);

  QCOMPARE(f_->Row(3), QStringLiteral("YYYGWW----"));
}

// A second click on the pending box takes the point back only while the gauge still holds points.
// With a budget of 1 the gauge is empty after the first click, so the point stays placed and the
// run stays possible.
void SimulatorWindowTest::ClickOnPendingBox_data() {
  QTest::addColumn<int>("budget");
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("gauge");
  QTest::addColumn<bool>("run_enabled");
  QTest::newRow("points left: the point comes back") << 3 << "YYYWWW----"
                                                     << "YYYWWWWWWWWW" << false;
  QTest::newRow("the last point stays placed") << 1 << "YYYGWW----"
                                               << "WWWWWWWWWWWW" << true;
}

void SimulatorWindowTest::ClickOnPendingBox() {
  QFETCH(int, budget);
  QFETCH(QString, row);
  QFETCH(QString, gauge);
  QFETCH(bool, run_enabled);
  f_->state.exp_points = static_cast<std::int16_t>(budget);
  f_->window.Open();
  f_->ClickBox(1, 3);

  f_->ClickBox(1, 3);

  QCOMPARE(f_->Row(1), row);
  QCOMPARE(f_->Gauge(), gauge);
  QCOMPARE(f_->Run()->isEnabled(), run_enabled);
  if (!run_enabled) {
    // Nothing is pending any more: a point can go to another row.
    f_->ClickBox(2, 3);
    QCOMPARE(f_->Row(2), QStringLiteral("YYYGWW----"));
  }
}

// A row shows one box more than the full tens of its ceiling, up to ten: 57 % shows 6, 9 % shows
// 1, and 100 % stops at 10.
void SimulatorWindowTest::CeilingShowsBoxes_data() {
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<QString>("ceiling");
  QTest::addColumn<QString>("row");
  QTest::newRow("57 %") << 1 << 560 << 580 << "57%"
                        << "WWWWWW----";
  QTest::newRow("100 %") << 3 << 1000 << 1000 << "100%"
                         << "WWWWWWWWWW";
  QTest::newRow("9 %") << 4 << 90 << 90 << "9%"
                       << "W---------";
}

void SimulatorWindowTest::CeilingShowsBoxes() {
  QFETCH(int, category);
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(QString, ceiling);
  QFETCH(QString, row);
  // With the pet at zero no box is filled, so the letters show the ceiling alone.
  f_->state.Pet().stats.fill(0);
  SetPair(f_->state.blended_stats, category, first, second);

  f_->window.Open();

  QCOMPARE(f_->Text("Label5", category), ceiling);
  QCOMPARE(f_->Row(category), row);
}

// Each run adds 70 to both stats of the row and stops at the ceiling: 325, 395, 465, then 535 cut
// to 500. At the ceiling all shown boxes are filled, so 50 % fills six, although 46 % fills only
// four.
void SimulatorWindowTest::RunsClimbToTheCeiling() {
  struct After {
    const char* values;
    const char* percent;
    const char* row;
    const char* points_left;
  };
  const After runs[] = {
      {"395 [500]", "39%", "YYYWWW----", "2"},
      {"465 [500]", "46%", "YYYYWW----", "1"},
      {"500 [500]", "50%", "YYYYYY----", "0"},
  };
  f_->window.Open();

  for (const After& after : runs) {
    // Box 5 is the last one shown. Clicking it in each round still buys just the next step, and
    // the run button goes off again once the point is spent.
    f_->ClickBox(0, 5);
    QTest::mouseClick(f_->Run(), Qt::LeftButton);

    QCOMPARE(f_->Text("Label14", 0), QLatin1String(after.values));
    QCOMPARE(f_->Text("Label14", 1), QLatin1String(after.values));
    QCOMPARE(f_->Text("Label42", 0), QLatin1String(after.percent));
    QCOMPARE(f_->Row(0), QLatin1String(after.row));
    QCOMPARE(f_->PointsLeft(), QLatin1String(after.points_left));
    QVERIFY(!f_->Run()->isEnabled());
  }
  // Stat 2 belongs to the next category, so runs on row 0 must leave it alone.
  QCOMPARE(f_->Text("Label14", 2), QStringLiteral("325 [500]"));
}

// The way "E" opens it: one template under ceilings of 1000, no "Reset".
void SimulatorWindowTest::SingleTemplateRunClampsAndRefreshesAll() {
  f_->state.blended_stats.fill(1000);
  f_->state.Pet().stats = {960, 980, 700, 710, 600, 610, 500, 510, 400, 90};
  f_->window.SetResetEnabled(false);
  f_->window.Open();
  // Taken after Open, which has already raised Power, so a later difference in the panel comes
  // from the run.
  const QStringList panel_before = f_->PetPanel();

  // 960 + 980 over 20 is 97 %, which fills nine boxes and leaves box 9 to buy. The run would give
  // 1030 and 1050, and both are cut to 1000.
  f_->ClickBox(0, 9);
  QCOMPARE(f_->Row(0), QStringLiteral("YYYYYYYYYG"));
  QTest::mouseClick(f_->Run(), Qt::LeftButton);

  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("1000 [1000]"));
  QCOMPARE(f_->Text("Label14", 1), QStringLiteral("1000 [1000]"));
  QCOMPARE(f_->Text("Label42", 0), QStringLiteral("100%"));
  QCOMPARE(f_->Row(0), QStringLiteral("YYYYYYYYYY"));
  QCOMPARE(f_->Text("Label42", 1), QStringLiteral("70%"));
  QCOMPARE(f_->Row(1), QStringLiteral("YYYYYYYWWW"));
  QCOMPARE(f_->Text("Label14", 8), QStringLiteral("400 [1000]"));
  // The opening raised Power to 113 and stored it; that is no longer below.
  QCOMPARE(f_->Text("Label14", 9), QStringLiteral("113 [1000]"));
  QCOMPARE(f_->PetPanel(), f_->ExpectedPetPanel());
  QVERIFY(f_->PetPanel() != panel_before);
  QVERIFY(!f_->Button("Command3")->isEnabled());
}

void SimulatorWindowTest::ResetAboveCeilingAndRunBackDown() {
  f_->state.blended_stats.fill(900);
  f_->state.exp_points = 2;
  f_->window.SetResetEnabled(true);
  f_->window.Open();
  // Leaves a point pending on another row, to see that "Reset" drops it and returns it to the
  // budget, so that 2 points are left again.
  f_->ClickBox(2, 0);

  QTest::mouseClick(f_->Button("Command3"), Qt::LeftButton);

  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("945 [900]"));
  QCOMPARE(f_->Text("Label42", 0), QStringLiteral("94%"));
  QCOMPARE(f_->Text("Label5", 0), QStringLiteral("90%"));
  // 945 + 945 over 20 is 94 %, which fills nine boxes. Being above the ceiling does not fill the
  // tenth; being exactly at it does, as the row after the run shows.
  QCOMPARE(f_->Row(0), QStringLiteral("YYYYYYYYYW"));
  QVERIFY(!f_->Row(2).contains(QLatin1Char('G')));
  QCOMPARE(f_->PointsLeft(), QStringLiteral("2"));
  QVERIFY(!f_->Run()->isEnabled());

  // The step from 945 would pass the ceiling of 900, so this run lowers both stats to 900 and
  // still costs its point.
  f_->ClickBox(0, 9);
  QCOMPARE(f_->Row(0), QStringLiteral("YYYYYYYYYG"));
  QTest::mouseClick(f_->Run(), Qt::LeftButton);

  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("900 [900]"));
  QCOMPARE(f_->Text("Label14", 1), QStringLiteral("900 [900]"));
  QCOMPARE(f_->Text("Label42", 0), QStringLiteral("90%"));
  QCOMPARE(f_->Row(0), QStringLiteral("YYYYYYYYYY"));
}

void SimulatorWindowTest::PowerFloor() {
  f_->state.Pet().stats[kPower] = 90;

  f_->window.Open();

  QCOMPARE(f_->Text("Label14", 9), QStringLiteral("113\n [Min val]"));
  // The raised value is written to the pet itself, not just shown, so the prediction in the panel
  // already uses 113.
  QCOMPARE(f_->state.Pet().stats[kPower], 113);
  QCOMPARE(f_->PetPanel(), f_->ExpectedPetPanel());
  // The row is worked out before the floor: (325 + 90) / 20, not 438 / 20.
  QCOMPARE(f_->Text("Label42", 4), QStringLiteral("20%"));
  const QLabel* power = f_->Find<QLabel>(QStringLiteral("Label14_9"));
  // The text has two lines, so a label with the height of one would cut off the "[Min val]" note.
  QVERIFY(power->height() >= 2 * power->fontMetrics().lineSpacing());
}

void SimulatorWindowTest::OpeningWhileOpenKeepsTheStage() {
  f_->window.Open();
  f_->ClickBox(1, 3);
  // None of these new values may show up below: a second Open that read the state again would give
  // a gauge of 9, ceilings of 100 % and values of 100, and would lose the pending point.
  f_->state.exp_points = 9;
  f_->state.blended_stats.fill(1000);
  f_->state.Pet().stats.fill(100);
  // The focus moves away first; otherwise the last check would pass without the second Open having
  // to activate the window.
  f_->main_window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f_->main_window));

  f_->window.Open();

  QCOMPARE(f_->Gauge(), QStringLiteral("YYWWWWWWWWWW"));
  QCOMPARE(f_->Row(1), QStringLiteral("YYYGWW----"));
  QCOMPARE(f_->Text("Label5", 1), QStringLiteral("50%"));
  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("325 [500]"));
  QVERIFY(f_->Run()->isEnabled());
  QVERIFY(QTest::qWaitForWindowActive(&f_->window));
}

void SimulatorWindowTest::OpeningAndClosingAreTold_data() {
  QTest::addColumn<bool>("by_frame");
  QTest::newRow("Done Experimenting") << false;
  QTest::newRow("window frame") << true;
}

void SimulatorWindowTest::OpeningAndClosingAreTold() {
  QFETCH(bool, by_frame);
  f_->window.Open();
  QCOMPARE(f_->opened, 1);
  QCOMPARE(f_->closed, 0);
  // Opening a window already open starts no new stage.
  f_->window.Open();
  QCOMPARE(f_->opened, 1);

  if (by_frame) {
    f_->window.close();
  } else {
    QTest::mouseClick(f_->Button("Command1"), Qt::LeftButton);
  }
  QVERIFY(!f_->window.isVisible());
  QCOMPARE(f_->closed, 1);
  f_->window.Open();
  QCOMPARE(f_->opened, 2);
}

void SimulatorWindowTest::AlwaysOnTopKeepsThePlace() {
  f_->window.Open();
  f_->window.move(150, 120);
  // The position is read only once the window is exposed, so that the comparison starts from the
  // place it was really given.
  QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
  const QRect place = f_->window.geometry();

  // One click switches the hint on and the next switches it off; the window has to stay visible in
  // the same place both times.
  for (bool on : {true, false}) {
    QTest::mouseClick(f_->OnTop(), Qt::LeftButton);

    QCOMPARE(f_->OnTop()->isChecked(), on);
    QCOMPARE(f_->window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    QVERIFY(f_->window.isVisible());
    QCOMPARE(f_->window.geometry(), place);
  }
}

void SimulatorWindowTest::ReopeningStartsAfresh() {
  f_->state.settings_flags[kFlagOnTop] = true;
  f_->window.Open();
  QVERIFY(f_->OnTop()->isChecked());
  QVERIFY(f_->window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // This point is spent, which raises stats 0 and 1 to 395. The next one, on row 1, is still
  // pending when the window closes and must not return with the new stage.
  f_->ClickBox(0, 3);
  QTest::mouseClick(f_->Run(), Qt::LeftButton);
  f_->ClickBox(1, 3);
  f_->window.close();

  f_->state.settings_flags[kFlagOnTop] = false;
  f_->state.exp_points = 5;
  f_->state.blended_stats[kDexterity] = 1000;
  f_->window.Open();

  QVERIFY(!f_->OnTop()->isChecked());
  QVERIFY(!f_->window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(f_->Gauge(), QStringLiteral("YYYYYWWWWWWW"));
  QCOMPARE(f_->PointsLeft(), QStringLiteral("5"));
  QVERIFY(!f_->Run()->isEnabled());
  // The run's values stay with the pet; the ceilings are read anew.
  QCOMPARE(f_->Text("Label14", 0), QStringLiteral("395 [500]"));
  // Only one stat of the pair was raised, so the ceiling is (1000 + 500) / 20 = 75 %, which shows
  // eight boxes. The pet's own 325 and 325 still fill three of them.
  QCOMPARE(f_->Text("Label5", 1), QStringLiteral("75%"));
  QCOMPARE(f_->Row(1), QStringLiteral("YYYWWWWW--"));
}

}  // namespace crelix::ui

QTEST_MAIN(crelix::ui::SimulatorWindowTest)
#include "simulator_window_test.moc"
