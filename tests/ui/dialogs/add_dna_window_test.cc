/*
 * Drives an AddDnaWindow with key and mouse events and compares what it stores in the library,
 * what templateAdded carries and what its widgets show. Before each test function or data row,
 * init() builds a new state, a plain main window, scripted dialogs and the window under test;
 * cleanup() takes them down again. Tests that depend on a settings flag or on an already active
 * preview set it in the shared state before they open the window. Opening, saving and widget
 * lookup go through small helpers, so the tests themselves read as a user's steps.
 */
#include "ui/dialogs/add_dna_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/domain/app_state.h"
#include "core/engine/pet_prediction.h"
#include "ui/common/twips.h"
#include "ui_test_support.h"

namespace crelix::ui {
namespace {

// One value for each of the fields 0 to 9, in field order. They are text because they are typed;
// the preview test turns them into numbers for the engine.
const QStringList kSampleStats = {"612", "437", "358", "701", "245",
                                  "519", "683", "390", "274", "566"};

// Types any text, also characters that have no key of their own.
void Type(QWidget* widget, const QString& text) {
  // A QChar is one UTF-16 unit, so a character beyond the basic plane would arrive as two key
  // events.
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

}  // namespace

class AddDnaWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void storesEveryNumberFieldRoundedHalfToEven_data();
  void storesEveryNumberFieldRoundedHalfToEven();
  void savesTheChoicesAndClearsForTheNext();
  void refusesWhatCannotBeStored_data();
  void refusesWhatCannotBeStored();
  void nameFieldDropsTypedCommasAndLineBreaks();
  void fullLibraryIsTold();
  void enterAndLeavingAField_data();
  void enterAndLeavingAField();
  void clickedFieldSelectsItsText();
  void previewOfTheSampleRecord();
  void previewToggleWidensAndReopensNarrow();
  void loadAndUnloadFollowMinAndOnTop_data();
  void loadAndUnloadFollowMinAndOnTop();
  void openingTwiceLoadsOnce();

 private:
  void OpenActive();
  QLineEdit* Field(int index) const;
  QLabel* Preview(int row) const;
  template <typename T>
  T* Control(const char* name) const;
  void Save() const;

  std::unique_ptr<AppState> state_;
  std::unique_ptr<testing::ScriptedDialogs> dialogs_;
  std::unique_ptr<QWidget> main_;
  std::unique_ptr<AddDnaWindow> window_;
  // How often the window told the main window it opened and closed.
  int opened_ = 0;
  int closed_ = 0;
};

void AddDnaWindowTest::init() {
  state_ = std::make_unique<AppState>();
  // A second top-level window, so that a test can move the activation away from the window under
  // test and back.
  main_ = std::make_unique<QWidget>();
  main_->setWindowTitle(QStringLiteral("Form1"));
  main_->resize(300, 200);
  main_->show();
  // One test object serves all test functions, so the counts would otherwise carry over from the
  // test before.
  opened_ = 0;
  closed_ = 0;
  dialogs_ = std::make_unique<testing::ScriptedDialogs>();
  window_ = std::make_unique<AddDnaWindow>(*state_, *dialogs_);
  connect(window_.get(), &AddDnaWindow::Opened, this, [this] { ++opened_; });
  connect(window_.get(), &AddDnaWindow::Closed, this, [this] { ++closed_; });
}

void AddDnaWindowTest::cleanup() {
  // The window works on the state and dialogs it was built with and sees changes made to them
  // later, so it has to go before they do.
  window_.reset();
  main_.reset();
  dialogs_.reset();
  state_.reset();
}

void AddDnaWindowTest::OpenActive() {
  window_->Open();
  QVERIFY(window_->isVisible());
  // Focus checks need this wait: hasFocus() is true only while the field's window is the active
  // one.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Fields 0 to 9 are the stats, 10 is the name and 11 the level. Field(11), for example, finds
// "Text1_11".
QLineEdit* AddDnaWindowTest::Field(int index) const {
  auto* field =
      window_->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(index));
  Q_ASSERT(field != nullptr);
  return field;
}

// The row is one of the kRow constants, which number both the preview labels and the texts that
// PredictPet() returns.
QLabel* AddDnaWindowTest::Preview(int row) const {
  auto* label =
      window_->findChild<QLabel*>(QStringLiteral("Label23_%1").arg(row));
  Q_ASSERT(label != nullptr);
  return label;
}

// Both the type and the object name must match. T appears only in the return type, so callers have
// to spell it out.
template <typename T>
T* AddDnaWindowTest::Control(const char* name) const {
  T* control = window_->findChild<T*>(QLatin1String(name));
  Q_ASSERT(control != nullptr);
  return control;
}

// Only clicks the button. Whether the window stored the entry or refused it shows in templateAdded
// and in the SaveRefusal label, which the callers check.
void AddDnaWindowTest::Save() const {
  QTest::mouseClick(Control<QPushButton>("Command4"), Qt::LeftButton);
}

void AddDnaWindowTest::storesEveryNumberFieldRoundedHalfToEven_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");
  // These two rows hold the rule together: rounding halves up would turn 12.5 into 13, and cutting
  // off the fraction would turn 13.5 into 13.
  QTest::newRow("half to even, down") << "12.5" << 12;
  QTest::newRow("half to even, up") << "13.5" << 14;
  QTest::newRow("letters after the number") << "7abc" << 7;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("negative") << "-2.5" << -2;
}

void AddDnaWindowTest::storesEveryNumberFieldRoundedHalfToEven() {
  QFETCH(QString, typed);
  QFETCH(int, stored);
  OpenActive();
  QSignalSpy added(window_.get(), &AddDnaWindow::templateAdded);
  for (int f = 0; f < 12; ++f) {
    // Field 10 is the name, which stays empty here; the other eleven get the same text.
    if (f != 10) QTest::keyClicks(Field(f), typed);
  }
  Save();

  QCOMPARE(added.count(), 1);
  QCOMPARE(state_->library.TemplateCount(), 1);
  // Templates count from 1, so the first one saved is At(1).
  const DnaTemplate& tmpl = state_->library.At(1);
  // Argument 0 of the signal is the template's number, argument 1 its table row. The row has 16
  // cells: number, name, ten stats from cell 2 on, then level, planet, origin and quality.
  const QStringList cells = added.at(0).at(1).toStringList();
  QCOMPARE(cells.size(), 16);
  // Number cells start with three blanks, so 12 becomes "   12" and -2 becomes "   -2".
  const QString cell = QStringLiteral("   %1").arg(stored);
  for (int s = 0; s < kStatCount; ++s) {
    QCOMPARE(tmpl.stats[static_cast<std::size_t>(s)], stored);
    QCOMPARE(cells[2 + s], cell);
  }
  QCOMPARE(tmpl.level, stored);
  QCOMPARE(cells[12], cell);
  // Nothing was chosen in either pick list.
  QCOMPARE(tmpl.planet, 0);
  QCOMPARE(cells[13], QStringLiteral("?"));
  QCOMPARE(tmpl.quality, 0.0f);
  QCOMPARE(cells[15], QStringLiteral("Poor"));
}

void AddDnaWindowTest::savesTheChoicesAndClearsForTheNext() {
  state_->library.Append(DnaTemplate{});  // the new ones follow it
  OpenActive();
  QSignalSpy added(window_.get(), &AddDnaWindow::templateAdded);

  // Each stat gets a value of its own, 100 to 109, so two swapped fields would show up in the row
  // below.
  for (int s = 0; s < kStatCount; ++s) {
    QTest::keyClicks(Field(s), QString::number(100 + s));
  }
  Type(Field(10), QStringLiteral("Bérénice"));
  QTest::keyClicks(Field(11), QStringLiteral("23"));
  // A planet typed over "Any" counts as chosen, like one picked from the list.
  auto* planets = Control<QComboBox>("Combo2");
  // Selected first so that the typing replaces "Any" instead of adding to it.
  planets->lineEdit()->selectAll();
  QTest::keyClicks(planets->lineEdit(), QStringLiteral("Naboo"));
  Control<QComboBox>("Combo1")->setCurrentIndex(1);  // "HQ"
  QTest::mouseClick(Control<QRadioButton>("Option1_1"), Qt::LeftButton);
  Save();

  QCOMPARE(added.count(), 1);
  QCOMPARE(added.at(0).at(0).toInt(), 2);
  QCOMPARE(added.at(0).at(1).toStringList(),
           QStringList({"2", "Bérénice", "   100", "   101", "   102", "   103",
                        "   104", "   105", "   106", "   107", "   108",
                        "   109", "   23", "Naboo", "Mission", "High"}));
  const DnaTemplate& first = state_->library.At(2);
  // The name is stored in Windows-1252, where é is the single byte E9. The letters r and n are no
  // hex digits, so each escape ends where it should.
  QCOMPARE(first.name, std::string("B\xe9r\xe9nice"));
  QCOMPARE(first.planet, 7);
  QCOMPARE(first.origin, 1);
  // The stored quality is not the list position: entry 1 is stored as 4 and shown as "High".
  QCOMPARE(first.quality, 4.0f);

  // Cleared for the next entry.
  for (int f = 0; f < 12; ++f) QVERIFY(Field(f)->text().isEmpty());
  QCOMPARE(Control<QComboBox>("Combo1")->currentText(), QStringLiteral("?"));
  QCOMPARE(planets->currentText(), QStringLiteral("Any"));
  QVERIFY(Control<QRadioButton>("Option1_0")->isChecked());

  // Saves the cleared form as it stands. An empty entry is accepted, with zeros for its numbers,
  // but its quality is now stored as 6 and shown as "Unknown", where a window in which nothing was
  // ever chosen stores 0 and shows "Poor".
  Save();
  QCOMPARE(added.count(), 2);
  QCOMPARE(added.at(1).at(0).toInt(), 3);
  QCOMPARE(added.at(1).at(1).toStringList(),
           QStringList({"3", "", "   0", "   0", "   0", "   0", "   0", "   0",
                        "   0", "   0", "   0", "   0", "   0", "?", "Wild",
                        "Unknown"}));
  QCOMPARE(state_->library.TemplateCount(), 3);
  QCOMPARE(state_->library.At(3).quality, 6.0f);
}

// Stats and level share the upper limit 32767 but not the lower one: a stat stops at -9999, the
// level at -32768. The two negative rows are the first values past those limits, -10000 and
// -32769.
void AddDnaWindowTest::refusesWhatCannotBeStored_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("told");
  QTest::newRow("stat above 16 bits")
      << 0 << "40000"
      << "Hardiness is out of range (-9999 to 32767)";
  QTest::newRow("stat below -9999") << 9 << "-10000"
                                    << "Power is out of range (-9999 to 32767)";
  QTest::newRow("level below 16 bits")
      << 11 << "-32769"
      << "Level is out of range (-32768 to 32767)";
  QTest::newRow("comma in the name")
      << 10 << "Kima,alpha"
      << "The name may not hold a comma or a line break";
  QTest::newRow("line break in the name")
      << 10 << "Kima\nalpha"
      << "The name may not hold a comma or a line break";
  QTest::newRow("name outside Windows-1252")
      << 10 << "Ωmega"
      << "The name holds a character a DNA file cannot store";
}

void AddDnaWindowTest::refusesWhatCannotBeStored() {
  QFETCH(int, field);
  QFETCH(QString, text);
  QFETCH(QString, told);
  OpenActive();
  QSignalSpy added(window_.get(), &AddDnaWindow::templateAdded);
  // Valid fields on both sides of the bad one.
  for (int f = 0; f < 12; ++f) Field(f)->setText(f == 10 ? "Kima" : "5");
  // setText() goes around the filter on typed characters, so a comma or line break gets as far as
  // the check made when saving.
  Field(field)->setText(text);
  Control<QRadioButton>("Option1_1")->setChecked(true);
  Save();

  auto* refusal = Control<QLabel>("SaveRefusal");
  QCOMPARE(refusal->text(), told);
  QCOMPARE(added.count(), 0);
  QCOMPARE(state_->library.TemplateCount(), 0);
  // At(1) is read although the library is empty: a refused entry must not leave its valid fields
  // behind in the next free slot.
  QCOMPARE(state_->library.At(1), DnaTemplate{});
  // Kept for the user to put right.
  QCOMPARE(Field(field)->text(), text);
  QVERIFY(Control<QRadioButton>("Option1_1")->isChecked());

  // With the one bad field put right the same entry goes through, and the earlier refusal text has
  // to disappear.
  Field(field)->setText(field == 10 ? "Kima" : "5");
  Save();
  QCOMPARE(added.count(), 1);
  QVERIFY(refusal->text().isEmpty());
}

void AddDnaWindowTest::nameFieldDropsTypedCommasAndLineBreaks() {
  OpenActive();
  // The unwanted character alone is dropped and the typing goes on: "Kima, alpha" arrives as "Kima
  // alpha". The Ω below is dropped in the same way.
  Type(Field(10), QStringLiteral("Kima, alpha"));
  QCOMPARE(Field(10)->text(), QStringLiteral("Kima alpha"));
  Type(Field(10), QStringLiteral("Ω"));
  QCOMPARE(Field(10)->text(), QStringLiteral("Kima alpha"));
}

void AddDnaWindowTest::fullLibraryIsTold() {
  for (int i = 0; i < TemplateLibrary::kCapacity; ++i) {
    state_->library.Append(DnaTemplate{});
  }
  OpenActive();
  QSignalSpy added(window_.get(), &AddDnaWindow::templateAdded);
  QTest::keyClicks(Field(0), QStringLiteral("612"));
  Save();

  // The text and the count below spell out 500, so a change of kCapacity has to be matched here.
  QCOMPARE(Control<QLabel>("SaveRefusal")->text(),
           QStringLiteral("The library is full: it holds 500 templates"));
  QCOMPARE(added.count(), 0);
  QCOMPARE(state_->library.TemplateCount(), 500);
  // A full library keeps the typed entry in the fields, just as a refused value does.
  QCOMPARE(Field(0)->text(), QStringLiteral("612"));
}

void AddDnaWindowTest::enterAndLeavingAField_data() {
  QTest::addColumn<bool>("preview_on");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("focus_after");
  QTest::addColumn<bool>("previewed");
  // The columns are declared as int and a data row must be fed exactly that type, so the key codes
  // are converted from the enum first.
  const int enter = Qt::Key_Return;
  const int tab = Qt::Key_Tab;
  QTest::newRow("Enter, preview off") << false << enter << 0 << 1 << false;
  QTest::newRow("Enter, preview on") << true << enter << 0 << 1 << true;
  QTest::newRow("keypad Enter in the name, preview on")
      << true << int{Qt::Key_Enter} << 10 << 11 << true;
  // The level is the last field: Enter finds no next field there, so the focus stays and the
  // preview does not run.
  QTest::newRow("Enter in the level, preview on")
      << true << enter << 11 << 11 << false;
  QTest::newRow("Tab away, preview on") << true << tab << 4 << 5 << true;
  QTest::newRow("Tab away, preview off") << false << tab << 4 << 5 << false;
}

void AddDnaWindowTest::enterAndLeavingAField() {
  QFETCH(bool, preview_on);
  QFETCH(int, key);
  QFETCH(int, from);
  QFETCH(int, focus_after);
  QFETCH(bool, previewed);
  state_->preview_shown = preview_on;
  OpenActive();
  Field(from)->setFocus();
  QVERIFY(Field(from)->hasFocus());
  // Set without moving the focus: Hardiness 100 gives Health 712.
  Field(0)->setText(QStringLiteral("100"));
  // Gives the next field some text, so that the selection made on arrival can be seen at the end.
  if (focus_after != from) Field(focus_after)->setText(QStringLiteral("55"));
  const QString health_before = Preview(kRowHealth)->text();
  // Makes sure the row does not show 712 yet; otherwise the check after the key could not tell a
  // new preview from an old one.
  QVERIFY(health_before != QStringLiteral("712"));

  QTest::keyClick(Field(from), static_cast<Qt::Key>(key));

  QVERIFY(Field(focus_after)->hasFocus());
  QCOMPARE(Preview(kRowHealth)->text(),
           previewed ? QStringLiteral("712") : health_before);
  if (focus_after != from) {
    // Arriving by Enter or Tab selects the whole text.
    QCOMPARE(Field(focus_after)->selectedText(), QStringLiteral("55"));
  }
}

void AddDnaWindowTest::clickedFieldSelectsItsText() {
  OpenActive();
  Field(6)->setText(QStringLiteral("683"));
  QTest::mouseClick(Field(6), Qt::LeftButton);
  QVERIFY(Field(6)->hasFocus());
  // The click that brings the focus selects everything, so the next typed character would replace
  // the old value.
  QCOMPARE(Field(6)->selectedText(), QStringLiteral("683"));
  // A second click inside the field places the cursor as usual.
  QTest::mouseClick(Field(6), Qt::LeftButton);
  QVERIFY(Field(6)->selectedText().isEmpty());
}

void AddDnaWindowTest::previewOfTheSampleRecord() {
  state_->settings_flags[kFlagOld] = true;
  state_->settings_flags[kFlagNew1] = true;
  state_->settings_flags[kFlagNew2] = true;
  state_->preview_shown = true;
  OpenActive();
  // Enter runs the preview after each stat, so the tenth one works on the complete record.
  for (int s = 0; s < kStatCount; ++s) {
    QTest::keyClicks(Field(s), kSampleStats[s]);
    QTest::keyClick(Field(s), Qt::Key_Return);
  }

  QCOMPARE(Preview(kRowLevel)->text(), QStringLiteral("58.13\n57.52\n57.13"));
  QCOMPARE(Preview(kRowArmor)->text(), QStringLiteral("2622 [3567]"));
  // The level row shows three lines with these flags on; the state keeps the number of the last
  // one.
  QCOMPARE(state_->predicted_level, 57.13f);
  // The rows without a preview rule of their own are the template's.
  Stats stats{};
  for (int s = 0; s < kStatCount; ++s) {
    // The samples are at most 701, so the narrowing to 16 bits loses nothing.
    stats[static_cast<std::size_t>(s)] =
        static_cast<std::int16_t>(kSampleStats[s].toInt());
  }
  float level = 0;
  const PetTexts expected =
      PredictPet(stats, /*from_pet=*/false, state_->settings_flags, level);
  // Level and armor are left out because the preview has rules of its own for them; they are
  // compared with fixed texts above. For the rows listed here, the engine's own result for the
  // same stats and flags is the measure.
  for (int row :
       {kRowHealth, kRowToHit, kRowDefense, kRowStateResist, kRowCriticalHit,
        kRowCriticalSave, kRowAggroBonus, kRowDamage}) {
    QCOMPARE(Preview(row)->text().toStdString(),
             expected[static_cast<std::size_t>(row)]);
  }

  // A save keeps the preview as it was.
  Save();
  QCOMPARE(Preview(kRowLevel)->text(), QStringLiteral("58.13\n57.52\n57.13"));
}

void AddDnaWindowTest::previewToggleWidensAndReopensNarrow() {
  // This is the width inside the frame, to compare with width(). The widths checked after a
  // toggle, 5730 and 3450, include the frame and are compared with frameGeometry().
  const int narrow_client = TwipsToPixels(3360);
  OpenActive();
  QCOMPARE(window_->width(), narrow_client);
  auto* toggle = Control<QLabel>("Label1");
  QCOMPARE(toggle->text(), QStringLiteral(">>"));

  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(state_->preview_shown);
  // QTRY_COMPARE keeps checking for a while, since the window system may report the new frame size
  // late.
  QTRY_COMPARE(window_->frameGeometry().width(), TwipsToPixels(5730));
  QCOMPARE(Preview(kRowHealth)->text(), QStringLiteral("0"));  // not yet run

  QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
  QVERIFY(!window_->isVisible());
  OpenActive();
  // Width and preview are separate: the window comes back narrow although preview_shown is still
  // true.
  QCOMPARE(window_->width(), narrow_client);
  QVERIFY(state_->preview_shown);
  // Still on: the fields keep feeding the preview.
  QTest::keyClicks(Field(0), QStringLiteral("100"));
  QTest::keyClick(Field(0), Qt::Key_Return);
  QCOMPARE(Preview(kRowHealth)->text(), QStringLiteral("712"));

  // The first click turns it off and leaves the window narrow, the next one
  // widens it again.
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(!state_->preview_shown);
  QTRY_COMPARE(window_->frameGeometry().width(), TwipsToPixels(3450));
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(state_->preview_shown);
  QTRY_COMPARE(window_->frameGeometry().width(), TwipsToPixels(5730));
}

void AddDnaWindowTest::loadAndUnloadFollowMinAndOnTop_data() {
  QTest::addColumn<bool>("min");
  QTest::addColumn<bool>("on_top");
  QTest::newRow("neither") << false << false;
  QTest::newRow("Min") << true << false;
  QTest::newRow("OnTop") << false << true;
  QTest::newRow("both") << true << true;
}

void AddDnaWindowTest::loadAndUnloadFollowMinAndOnTop() {
  QFETCH(bool, min);
  QFETCH(bool, on_top);
  state_->settings_flags[kFlagMin] = min;
  state_->settings_flags[kFlagOnTop] = on_top;
  // Reads the flags anew at each call, because they change several times during the test.
  const auto topmost = [this] {
    return window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };

  window_->Open();
  QCOMPARE(opened_, 1);
  auto* always_on_top = Control<QCheckBox>("Check1");
  QCOMPARE(always_on_top->isChecked(), on_top);
  QCOMPARE(topmost(), on_top);
  QCOMPARE(closed_, 0);

  // The box follows the user's click.
  QTest::mouseClick(always_on_top, Qt::LeftButton);
  QCOMPARE(topmost(), !on_top);
  // Qt hides a window when its flags are changed, so the window has to be shown again after the
  // switch.
  QVERIFY(window_->isVisible());

  QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
  QVERIFY(!window_->isVisible());
  QCOMPARE(closed_, 1);

  // With both options off, the next opening is a plain window again.
  state_->settings_flags[kFlagMin] = false;
  state_->settings_flags[kFlagOnTop] = false;
  window_->Open();
  QVERIFY(!always_on_top->isChecked());
  QVERIFY(!topmost());
  QCOMPARE(opened_, 2);
  window_->close();  // the frame's close button
  // Closing by the frame is reported just like closing by the button, and once each time.
  QCOMPARE(closed_, 2);
}

void AddDnaWindowTest::openingTwiceLoadsOnce() {
  state_->settings_flags[kFlagMin] = true;
  OpenActive();
  QTest::keyClicks(Field(3), QStringLiteral("42"));
  QTest::mouseClick(Control<QLabel>("Label1"), Qt::LeftButton);
  main_->activateWindow();  // the user goes back to the main window

  // Opening an open window must only bring it to the front: the typed 42, the wide size and the
  // count of one opening all have to survive.
  window_->Open();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(Field(3)->text(), QStringLiteral("42"));
  QTRY_COMPARE(window_->frameGeometry().width(), TwipsToPixels(5730));
  QCOMPARE(opened_, 1);

  // Scripted before the close because typed text makes the window ask first. The tests that close
  // an empty window script no answer.
  dialogs_->answers = {true};  // drop the typed 42
  window_->close();
  window_->Open();
  QVERIFY(Field(3)->text().isEmpty());
  QCOMPARE(window_->width(), TwipsToPixels(3360));
  QCOMPARE(opened_, 2);
}

}  // namespace crelix::ui

QTEST_MAIN(crelix::ui::AddDnaWindowTest)
#include "add_dna_window_test.moc"
