/*
 * Checks how the options window and the shared AppState exchange values. Opening loads the flags
 * and ExpPoints into the widgets, after bringing ExpPoints into the range 1 to 12 in the state
 * itself. From then on changes live in the widgets until the Save button writes them back; Cancel
 * or closing the frame drops them. At shutdown the window is asked for its check box states,
 * opened or not. Each test or data row starts with a new state and a new window.
 */
#include "ui/dialogs/options_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "core/domain/app_state.h"
#include "core/engine/level_prediction.h"
#include "core/files/settings_file.h"

namespace crelix::ui {

class OptionsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void loadHoldsExpPointsWithinRange_data();
  void loadHoldsExpPointsWithinRange();
  void onlySaveKeepsTheChanges_data();
  void onlySaveKeepsTheChanges();
  void savedNew1IsShownAtTheNextPrediction();
  void shutdownStates();
  void openingTwiceLoadsOnce();

 private:
  QCheckBox* Box(int index) const;
  QScrollBar* ExpScrollBar() const;
  QLabel* ExpNumber() const;
  QPushButton* Button(const char* name) const;

  std::unique_ptr<AppState> state_;
  std::unique_ptr<OptionsWindow> window_;
};

void OptionsWindowTest::init() {
  state_ = std::make_unique<AppState>();
  window_ = std::make_unique<OptionsWindow>(*state_);
}

void OptionsWindowTest::cleanup() {
  // The window was built on *state_ and goes on using it, so it is destroyed first.
  window_.reset();
  state_.reset();
}

// Boxes are numbered like the settings flags, so Box(kFlagMin) stands for
// settings_flags[kFlagMin].
QCheckBox* OptionsWindowTest::Box(int index) const {
  auto* box =
      window_->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(index));
  Q_ASSERT(box != nullptr);
  return box;
}

QScrollBar* OptionsWindowTest::ExpScrollBar() const {
  auto* bar = window_->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  Q_ASSERT(bar != nullptr);
  return bar;
}

QLabel* OptionsWindowTest::ExpNumber() const {
  auto* label = window_->findChild<QLabel*>(QStringLiteral("ExpPointsNumber"));
  Q_ASSERT(label != nullptr);
  return label;
}

// Clicked on its indicator: the blank beyond a short caption takes no click.
void Click(QCheckBox* box) {
  // Without a point the click would go to the middle of the widget, which can lie in that blank.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QPushButton* OptionsWindowTest::Button(const char* name) const {
  auto* button = window_->findChild<QPushButton*>(QLatin1String(name));
  Q_ASSERT(button != nullptr);
  return button;
}

// The range is 1 to 12 with both ends allowed: 0 and -3 are raised to 1, 15 is lowered to 12, and
// 7 and 12 pass unchanged.
void OptionsWindowTest::loadHoldsExpPointsWithinRange_data() {
  QTest::addColumn<int>("at_start");
  QTest::addColumn<int>("after_load");
  QTest::newRow("no settings file") << 0 << 1;
  QTest::newRow("negative") << -3 << 1;
  QTest::newRow("within") << 7 << 7;
  QTest::newRow("highest") << 12 << 12;
  QTest::newRow("above") << 15 << 12;
}

void OptionsWindowTest::loadHoldsExpPointsWithinRange() {
  QFETCH(int, at_start);
  QFETCH(int, after_load);
  state_->exp_points = static_cast<std::int16_t>(at_start);
  // The state already holds the row's value here, yet the label reads 1: building the window does
  // not load the state.
  QCOMPARE(ExpNumber()->text(), QStringLiteral("1"));  // before any load

  window_->Open();
  QCOMPARE(state_->exp_points, after_load);
  QCOMPARE(ExpScrollBar()->value(), after_load);
  QCOMPARE(ExpNumber()->text(), QString::number(after_load));

  // Held even when the user then cancels.
  QTest::mouseClick(Button("Command1"), Qt::LeftButton);
  QVERIFY(!window_->isVisible());
  QCOMPARE(state_->exp_points, after_load);
}

void OptionsWindowTest::onlySaveKeepsTheChanges_data() {
  QTest::addColumn<QString>("leave_by");
  QTest::addColumn<bool>("kept");
  QTest::newRow("Save") << "Command4" << true;
  QTest::newRow("Cancel") << "Command1" << false;
  // An empty name stands for closing the window itself instead of clicking a button.
  QTest::newRow("the frame") << "" << false;
}

void OptionsWindowTest::onlySaveKeepsTheChanges() {
  QFETCH(QString, leave_by);
  QFETCH(bool, kept);
  // Starts with some flags on and some off. The clicks below turn one off and two on and leave
  // Load and New2 alone, so both directions and the untouched flags are covered.
  SettingsFlags before{};
  before[kFlagMin] = true;
  before[kFlagLoad] = true;
  before[kFlagNew2] = true;
  state_->settings_flags = before;
  state_->exp_points = 4;

  window_->Open();
  for (int i = 0; i < kSettingsFlagCount; ++i) {
    QCOMPARE(Box(i)->isChecked(), before[static_cast<std::size_t>(i)]);
  }
  Click(Box(kFlagMin));
  Click(Box(kFlagSize));
  Click(Box(kFlagNew1));
  // Moves the bar by one step as its arrow would, from 4 to 5; the number label has to follow.
  ExpScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(ExpNumber()->text(), QStringLiteral("5"));

  if (leave_by.isEmpty()) {
    window_->close();
  } else {
    // The temporary byte array lives until the end of the statement, long enough for Button() to
    // read the name.
    QTest::mouseClick(Button(leave_by.toLatin1().constData()), Qt::LeftButton);
  }
  QVERIFY(!window_->isVisible());

  SettingsFlags changed = before;
  changed[kFlagMin] = false;
  changed[kFlagSize] = true;
  changed[kFlagNew1] = true;
  QCOMPARE(state_->settings_flags, kept ? changed : before);
  QCOMPARE(state_->exp_points, kept ? 5 : 4);
}

void OptionsWindowTest::savedNew1IsShownAtTheNextPrediction() {
  const Stats sample = {612, 437, 358, 701, 245, 519, 683, 390, 274, 566};
  window_->Open();
  Click(Box(kFlagNew1));
  QTest::mouseClick(Button("Command4"), Qt::LeftButton);

  QVERIFY(state_->settings_flags[kFlagNew1]);
  float level = 0;
  // Takes the flags from the state, as the window saved them. New1 is the one flag on, so the text
  // holds a single number.
  const LevelResult result = PredictLevel(sample, LevelVariant::kTemplate,
                                          state_->settings_flags, level);
  QCOMPARE(result.text, std::string("57.61"));
}

void OptionsWindowTest::shutdownStates() {
  // Never opened after a start without a settings file: the hidden load
  // brings ExpPoints to 1 before the file is written.
  std::array<bool, kSettingsFlagCount> states =
      window_->OptionStatesForShutdown();
  // Asking for the states loads the options but must not bring the window up.
  QVERIFY(!window_->isVisible());
  QCOMPARE(states, (std::array<bool, kSettingsFlagCount>{}));
  QCOMPARE(state_->exp_points, 1);
  SettingsToWrite settings;
  settings.flags = states;
  settings.exp_points = state_->exp_points;
  // With all flags off the text is just the Exp line and its number, with a blank on either side
  // and CR LF line ends.
  QCOMPARE(FormatSettings(settings), std::string("Exp\r\n 1 \r\n"));

  // An open window contributes what its boxes show, saved or not.
  state_->settings_flags[kFlagCol] = true;
  window_->Open();
  Click(Box(kFlagOld));
  states = window_->OptionStatesForShutdown();
  std::array<bool, kSettingsFlagCount> expected{};
  expected[kFlagCol] = true;
  expected[kFlagOld] = true;
  QCOMPARE(states, expected);
  // The clicked box is in the answer, but the state stays as it was because nothing was saved.
  QVERIFY(!state_->settings_flags[kFlagOld]);

  // Cancelled, the unsaved change is gone.
  QTest::mouseClick(Button("Command1"), Qt::LeftButton);
  expected[kFlagOld] = false;
  // Once closed, the window answers from the state again: Col is still on, Old is off.
  QCOMPARE(window_->OptionStatesForShutdown(), expected);
}

void OptionsWindowTest::openingTwiceLoadsOnce() {
  window_->Open();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Click(Box(kFlagLFocus));
  // Out of range on purpose, to reveal a load: loading would bring it down to 12. It stays 20
  // through the second Open() and becomes 12 only after a close and a new opening.
  state_->exp_points = 20;

  window_->Open();
  QVERIFY(window_->isVisible());
  QVERIFY(Box(kFlagLFocus)->isChecked());
  QCOMPARE(state_->exp_points, 20);

  window_->close();
  window_->Open();
  QVERIFY(!Box(kFlagLFocus)->isChecked());
  QCOMPARE(state_->exp_points, 12);
}

}  // namespace crelix::ui

QTEST_MAIN(crelix::ui::OptionsWindowTest)
#include "options_window_test.moc"
