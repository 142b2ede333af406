// No keyboard traps: in every window, Tab and Shift+Tab go from each control
// to the next and back round to where they started, through every control
// that can be used, in the windows' own order.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

#include "core/domain/reference_tables.h"
#include "core/engine/objective.h"
#include "finder/finder_rig.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// More stops than any window has: a walk this long has found a loop that
// never comes back to its start.
constexpr int kMostStops = 250;

// The control a focused widget is part of: a spin box for its line edit, a
// table for the box a cell is typed in. A scroll area that only holds a
// window's controls is not one.
QWidget* ControlOf(QWidget* widget) {
  QWidget* control = widget;
  for (QWidget* w = widget; w != nullptr && !w->isWindow();
       w = w->parentWidget()) {
    const bool compound = qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
                          qobject_cast<QComboBox*>(w) != nullptr ||
                          (qobject_cast<QAbstractScrollArea*>(w) != nullptr &&
                           qobject_cast<QScrollArea*>(w) == nullptr);
    if (compound) control = w;
  }
  return control;
}

QString Describe(const QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("<nothing>");
  if (!widget->objectName().isEmpty()) return widget->objectName();
  return QStringLiteral("<%1>").arg(
      QLatin1String(widget->metaObject()->className()));
}

QString Describe(const QList<QWidget*>& widgets) {
  QStringList names;
  for (const QWidget* widget : widgets) names << Describe(widget);
  return names.join(QStringLiteral(", "));
}

QWidget* FocusedControl() {
  QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? nullptr : ControlOf(focus);
}

// One press of Tab (or Shift+Tab, as X11 sends it) on the window, delivered
// as the window system delivers a key: to the window, and from there to its
// focus.
void PressTab(QWidget* window, bool forward) {
  if (forward) {
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  } else {
    QTest::keyClick(window->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
  }
}

bool GiveFocus(QWidget* control) {
  control->activateWindow();
  if (!QTest::qWaitForWindowActive(control->window())) return false;
  control->setFocus(Qt::TabFocusReason);
  return QTest::qWaitFor([control] { return FocusedControl() == control; });
}

// The controls Tab (or Shift+Tab) goes through from `start` until it comes
// back to it, `start` first. Empty, with the fault in `fault`, when a press
// leaves the focus on the control it was on, takes it out of the window, or
// goes round a loop that does not pass `start`.
QList<QWidget*> WalkChain(QWidget* start, bool forward, QString* fault) {
  QWidget* window = start->window();
  if (!GiveFocus(start)) {
    *fault = QStringLiteral("%1 does not take the focus").arg(Describe(start));
    return {};
  }
  QList<QWidget*> stops{start};
  const char* key = forward ? "Tab" : "Shift+Tab";
  for (int press = 0; press < kMostStops; ++press) {
    QWidget* before = FocusedControl();
    PressTab(window, forward);
    QWidget* after = FocusedControl();
    if (after == nullptr || after->window() != window) {
      *fault = QStringLiteral("%1 on %2 took the focus out of the window")
                   .arg(QLatin1String(key), Describe(before));
      return {};
    }
    if (after == before) {
      *fault = QStringLiteral("%1 stays in %2 (after %3)")
                   .arg(QLatin1String(key), Describe(before), Describe(stops));
      return {};
    }
    if (after == start) return stops;
    if (stops.contains(after)) {
      *fault = QStringLiteral("%1 goes round without %2: %3, then %4")
                   .arg(QLatin1String(key), Describe(start), Describe(stops),
                        Describe(after));
      return {};
    }
    stops << after;
  }
  *fault = QStringLiteral("%1 never comes back to %2")
               .arg(QLatin1String(key), Describe(start));
  return {};
}

// Every control of the window that the user can use from the keyboard: shown,
// enabled, and taking the focus by Tab.
QList<QWidget*> UsableControls(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->isWindow() || !widget->isVisible() || !widget->isEnabled())
      continue;
    if ((widget->focusPolicy() & Qt::TabFocus) == 0) continue;
    QWidget* control = ControlOf(
        widget->focusProxy() != nullptr ? widget->focusProxy() : widget);
    if (control == widget) controls << widget;
  }
  return controls;
}

// Walks the window's tab chain both ways from `start`, and checks that it
// holds every usable control, and the named ones in this order.
void CheckChain(QWidget* start, const QStringList& order) {
  QString fault;
  const QList<QWidget*> forward = WalkChain(start, true, &fault);
  QVERIFY2(!forward.isEmpty(), qPrintable(fault));
  const QList<QWidget*> backward = WalkChain(start, false, &fault);
  QVERIFY2(!backward.isEmpty(), qPrintable(fault));
  QList<QWidget*> reversed{start};
  for (qsizetype i = forward.size() - 1; i > 0; --i) reversed << forward[i];
  QVERIFY2(backward == reversed,
           qPrintable(QStringLiteral("Tab: %1\nShift+Tab: %2")
                          .arg(Describe(forward), Describe(backward))));

  for (QWidget* control : UsableControls(start->window())) {
    QVERIFY2(forward.contains(control),
             qPrintable(QStringLiteral("Tab never reaches %1: %2")
                            .arg(Describe(control), Describe(forward))));
  }
  qsizetype next = 0;
  for (const QString& name : order) {
    while (next < forward.size() && forward[next]->objectName() != name) ++next;
    QVERIFY2(next < forward.size(),
             qPrintable(QStringLiteral("%1 is not reached in the order %2: "
                                       "%3")
                            .arg(name, order.join(QStringLiteral(", ")),
                                 Describe(forward))));
  }
}

QStringList Names(const char* base, int count) {
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i);
  return names;
}

// Presses Tab on the window until the focus is on `name`; false if it never
// gets there.
bool TabTo(QWidget* window, const QString& name) {
  for (int press = 0; press < kMostStops; ++press) {
    const QWidget* focus = FocusedControl();
    if (focus != nullptr && focus->objectName() == name) return true;
    PressTab(window, true);
  }
  return false;
}

void PressKey(QWidget* window, Qt::Key key,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Six templates in the library and the first one in all five slots, so that
// every button of the main window can be pressed.
QByteArray SixTemplates() {
  QByteArray library;
  for (int i = 0; i < 6; ++i)
    library += EvenLine(QStringLiteral("T%1").arg(i), 300 + 50 * i, 2);
  return library;
}

void FillTheSlots(Program& program) {
  QTreeView* list = program.List();
  const QRect row = list->visualRect(list->model()->index(0, 1));
  for (int slot = 0; slot < kSlotCount; ++slot)
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
}

QWidget* Activated(QWidget* window) {
  if (window == nullptr) return nullptr;
  window->activateWindow();
  return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// What a control looks like as painted.
QImage Look(QWidget* control) { return control->grab().toImage(); }

enum class Window { kMain, kAddDna, kOptions, kAbout, kSimulator, kFinder };

}  // namespace

class TabChainTest : public QObject {
  Q_OBJECT

 private slots:
  void TabGoesRoundEveryWindow_data();
  void TabGoesRoundEveryWindow();
  void TabLeavesAWeightBeingTyped_data();
  void TabLeavesAWeightBeingTyped();
  void EnterPressesFind_data();
  void EnterPressesFind();
  void EnterInAWeightEndsTheTyping();
  void ExpPointsFromTheKeyboard_data();
  void ExpPointsFromTheKeyboard();
  void FoldMarksFromTheKeyboard_data();
  void FoldMarksFromTheKeyboard();
  void ListSortsFromTheKeyboard();

 private:
  // The program with SixTemplates() loaded and in the slots, and `window`
  // opened as the user opens it, active.
  QWidget* Open(FinderRig& rig, Window window) const;
};

QWidget* TabChainTest::Open(FinderRig& rig, Window window) const {
  rig.Start(SixTemplates());
  Program& program = rig.program;
  FillTheSlots(program);
  switch (window) {
    case Window::kMain:
      return Activated(program.window.get());
    case Window::kAddDna:
      program.ClickToolbar(10);
      return Activated(Program::Window(QStringLiteral("Form2")));
    case Window::kOptions:
      program.ClickToolbar(15);
      return Activated(Program::Window(QStringLiteral("Form3")));
    case Window::kAbout:
      program.ClickToolbar(16);
      return Activated(Program::Window(QStringLiteral("Form4")));
    case Window::kSimulator:
      QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command7")),
                        Qt::LeftButton);
      return Activated(Program::Window(QStringLiteral("Form5")));
    case Window::kFinder: {
      QWidget* finder = Activated(rig.Open());
      if (finder == nullptr) return nullptr;
      // The weights are shown for a weighted score, the last objective.
      auto* objective = rig.Control<QComboBox>(QStringLiteral("ObjectiveBox"));
      if (!GiveFocus(objective)) return nullptr;
      PressKey(finder, Qt::Key_End);
      rig.RunSearch();
      rig.SelectResult(0);
      return finder;
    }
  }
  return nullptr;
}

void TabChainTest::TabGoesRoundEveryWindow_data() {
  QTest::addColumn<Window>("window");
  // The first is where the walk starts; the others follow in this order,
  // with perhaps other controls between them.
  QTest::addColumn<QStringList>("order");
  QStringList slot_controls;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    slot_controls << QStringLiteral("Label2_%1").arg(slot)
                  << QStringLiteral("List1_%1").arg(slot);
  }
  QTest::newRow("main window")
      << Window::kMain
      << (QStringList{QStringLiteral("ListView1")}
          << slot_controls
          << QStringList{QStringLiteral("Command7"), QStringLiteral("Command5"),
                         QStringLiteral("Command6"), QStringLiteral("Picture2"),
                         QStringLiteral("Fold5")}
          << Names("Command2", kSlotCount)
          << QStringList{QStringLiteral("Fold6"), QStringLiteral("Combo3"),
                         QStringLiteral("Command8"), QStringLiteral("Fold7")}
          << Names("Text1", 12)
          << QStringList{QStringLiteral("Combo2"), QStringLiteral("Combo1"),
                         QStringLiteral("Option1_0"), QStringLiteral("Check1"),
                         QStringLiteral("Command3"),
                         QStringLiteral("Command4")});
  QTest::newRow("Add DNA")
      << Window::kAddDna
      << (Names("Text1", 12)
          << QStringList{QStringLiteral("Combo2"), QStringLiteral("Combo1"),
                         QStringLiteral("Option1_0"), QStringLiteral("Check1"),
                         QStringLiteral("Command4"), QStringLiteral("Command1"),
                         QStringLiteral("Label1")});
  QTest::newRow("Options") << Window::kOptions
                           << (Names("Check1", kSettingsFlagCount)
                               << QStringList{QStringLiteral("HScroll1"),
                                              QStringLiteral("Command4"),
                                              QStringLiteral("Command1")});
  QTest::newRow("About") << Window::kAbout
                         << QStringList{QStringLiteral("Command4"),
                                        QStringLiteral("Text1")};
  QTest::newRow("simulator")
      << Window::kSimulator
      << QStringList{QStringLiteral("Picture5_0"), QStringLiteral("Command3"),
                     QStringLiteral("Command1"), QStringLiteral("Check1")};
  QTest::newRow("finder") << Window::kFinder
                          << QStringList{QStringLiteral("ObjectiveBox"),
                                         QStringLiteral("WeightsTable"),
                                         QStringLiteral("MaxLevelBox"),
                                         QStringLiteral("MinLevelBox"),
                                         QStringLiteral("EquationBox"),
                                         QStringLiteral("PetChoiceBox"),
                                         QStringLiteral("UsedOnceCheck"),
                                         QStringLiteral("CorrectLevelCheck"),
                                         QStringLiteral("FindButton"),
                                         QStringLiteral("ResultsTable"),
                                         QStringLiteral("PerLevelTable"),
                                         QStringLiteral("SendToSlotsButton")};
}

void TabChainTest::TabGoesRoundEveryWindow() {
  QFETCH(Window, window);
  QFETCH(QStringList, order);
  FinderRig rig;
  QWidget* shown = Open(rig, window);
  QVERIFY(shown != nullptr);
  auto* start = shown->findChild<QWidget*>(order.front());
  QVERIFY(start != nullptr);
  CheckChain(start, order);
}

void TabChainTest::TabLeavesAWeightBeingTyped_data() {
  QTest::addColumn<bool>("forward");
  QTest::newRow("Tab") << true;
  QTest::newRow("Shift+Tab") << false;
}

// The weights are typed in cells; Tab in a cell takes what was typed and
// goes on to the control Tab goes to from the table, as from any other box.
void TabChainTest::TabLeavesAWeightBeingTyped() {
  QFETCH(bool, forward);
  FinderRig rig;
  QWidget* finder = Open(rig, Window::kFinder);
  QVERIFY(finder != nullptr);
  auto* weights = rig.Control<QTableWidget>(QStringLiteral("WeightsTable"));
  QVERIFY(GiveFocus(weights));
  PressTab(finder, forward);
  QWidget* neighbour = FocusedControl();
  QVERIFY(neighbour != nullptr && neighbour != weights);
  PressTab(finder, !forward);
  QCOMPARE(FocusedControl(), weights);

  // The arrows move between the cells: to the third figure's weight.
  PressKey(finder, Qt::Key_Home, Qt::ControlModifier);
  PressKey(finder, Qt::Key_Right);
  PressKey(finder, Qt::Key_Down);
  PressKey(finder, Qt::Key_Down);
  QCOMPARE(weights->currentRow(), 2);
  QCOMPARE(weights->currentColumn(), 1);
  QCOMPARE(FocusedControl(), weights);
  // Typing starts at once in the cell.
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));

  PressTab(finder, forward);
  QCOMPARE(FocusedControl(), neighbour);
  QCOMPARE(weights->item(2, 1)->text(), QStringLiteral("7"));
  QCOMPARE(rig.program.state.finder_choices.weights[2], 7 * kWeightScale);
  for (const QLineEdit* box : weights->findChildren<QLineEdit*>())
    QVERIFY2(!box->isVisible(), "the cell is still being typed in");
}

void TabChainTest::EnterPressesFind_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("finds");
  QTest::addColumn<int>("sends");
  const int enter = Qt::Key_Return;
  QTest::newRow("on the objective") << "ObjectiveBox" << enter << 1 << 0;
  QTest::newRow("on the weights") << "WeightsTable" << enter << 1 << 0;
  QTest::newRow("on the highest level") << "MaxLevelBox" << enter << 1 << 0;
  QTest::newRow("keypad Enter on the lowest level")
      << "MinLevelBox" << int(Qt::Key_Enter) << 1 << 0;
  QTest::newRow("on a check box") << "UsedOnceCheck" << enter << 1 << 0;
  QTest::newRow("on the ten best") << "ResultsTable" << enter << 1 << 0;
  QTest::newRow("on the best per level") << "PerLevelTable" << enter << 1 << 0;
  QTest::newRow("on Find") << "FindButton" << enter << 1 << 0;
  // A focused button is the one Enter presses.
  QTest::newRow("on Send to slots") << "SendToSlotsButton" << enter << 0 << 1;
}

void TabChainTest::EnterPressesFind() {
  QFETCH(QString, control);
  QFETCH(int, key);
  QFETCH(int, finds);
  QFETCH(int, sends);
  FinderRig rig;
  QWidget* finder = Open(rig, Window::kFinder);
  QVERIFY(finder != nullptr);
  QSignalSpy find(rig.Control<QPushButton>(QStringLiteral("FindButton")),
                  &QPushButton::clicked);
  QSignalSpy send(rig.Control<QPushButton>(QStringLiteral("SendToSlotsButton")),
                  &QPushButton::clicked);
  QVERIFY(GiveFocus(rig.Control<QWidget>(control)));
  PressKey(finder, static_cast<Qt::Key>(key),
           key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(find.count(), finds);
  QCOMPARE(send.count(), sends);
  QVERIFY(
      QTest::qWaitFor([&rig] { return !rig.Window()->Searching(); }, 60000));
}

// Enter in a weight being typed takes the weight and stays in the table; the
// next Enter finds.
void TabChainTest::EnterInAWeightEndsTheTyping() {
  FinderRig rig;
  QWidget* finder = Open(rig, Window::kFinder);
  QVERIFY(finder != nullptr);
  QSignalSpy find(rig.Control<QPushButton>(QStringLiteral("FindButton")),
                  &QPushButton::clicked);
  auto* weights = rig.Control<QTableWidget>(QStringLiteral("WeightsTable"));
  QVERIFY(GiveFocus(weights));
  PressKey(finder, Qt::Key_Home, Qt::ControlModifier);
  PressKey(finder, Qt::Key_Right);
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));

  PressKey(finder, Qt::Key_Return);
  QCOMPARE(find.count(), 0);
  QCOMPARE(weights->item(0, 1)->text(), QStringLiteral("4"));
  QCOMPARE(rig.program.state.finder_choices.weights[0], 4 * kWeightScale);
  QCOMPARE(QApplication::focusWidget(), weights);
  PressKey(finder, Qt::Key_Return);
  QCOMPARE(find.count(), 1);
  QVERIFY(
      QTest::qWaitFor([&rig] { return !rig.Window()->Searching(); }, 60000));
}

void TabChainTest::ExpPointsFromTheKeyboard_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("points");
  // From 5 points; the bar runs from 1 to 12 in steps of one.
  QTest::newRow("Right") << int(Qt::Key_Right) << 6;
  QTest::newRow("Up") << int(Qt::Key_Up) << 6;
  QTest::newRow("Left") << int(Qt::Key_Left) << 4;
  QTest::newRow("Down") << int(Qt::Key_Down) << 4;
  QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 6;
  QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 4;
  QTest::newRow("Home") << int(Qt::Key_Home) << 1;
  QTest::newRow("End") << int(Qt::Key_End) << 12;
}

void TabChainTest::ExpPointsFromTheKeyboard() {
  QFETCH(int, key);
  QFETCH(int, points);
  FinderRig rig;
  rig.program.state.exp_points = 5;
  QWidget* options = Open(rig, Window::kOptions);
  QVERIFY(options != nullptr);
  auto* bar = options->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  auto* number = options->findChild<QLabel*>(QStringLiteral("ExpPointsNumber"));
  QVERIFY(GiveFocus(options->findChild<QWidget*>(QStringLiteral("Check1_8"))));
  const QImage unfocused = Look(bar);
  PressTab(options, true);
  QCOMPARE(FocusedControl(), bar);
  QVERIFY2(Look(bar) != unfocused, "the focus is not seen on the bar");

  PressKey(options, static_cast<Qt::Key>(key));
  QCOMPARE(bar->value(), points);
  QCOMPARE(number->text(), QString::number(points));
  // "Save" keeps what the keys set.
  PressTab(options, true);
  QCOMPARE(Describe(FocusedControl()), QStringLiteral("Command4"));
  PressKey(options, Qt::Key_Space);
  QCOMPARE(rig.program.state.exp_points, points);
}

void TabChainTest::FoldMarksFromTheKeyboard_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("mark");
  // The panel it folds: its fold flag, or -1 for Add DNA's preview.
  QTest::addColumn<int>("flag");
  QTest::newRow("Physique's list") << "Form1"
                                   << "Label2_0" << 0;
  QTest::newRow("Aggressiveness's list") << "Form1"
                                         << "Label2_4" << 4;
  QTest::newRow("pet stats") << "Form1"
                             << "Fold5" << int(kFoldPetStats);
  QTest::newRow("pet attributes") << "Form1"
                                  << "Fold6" << int(kFoldPetAttributes);
  QTest::newRow("editor") << "Form1"
                          << "Fold7" << int(kFoldEditor);
  QTest::newRow("Add DNA's preview") << "Form2"
                                     << "Label1" << -1;
}

// Each fold mark is reached by Tab, shows that it has the focus, and Space,
// Enter and the keypad's Enter each fold or unfold as a click does.
void TabChainTest::FoldMarksFromTheKeyboard() {
  QFETCH(QString, window);
  QFETCH(QString, mark);
  QFETCH(int, flag);
  FinderRig rig;
  AppState& state = rig.program.state;
  QWidget* shown = Open(
      rig, window == QStringLiteral("Form1") ? Window::kMain : Window::kAddDna);
  QVERIFY(shown != nullptr);
  auto* label = shown->findChild<QLabel*>(mark);
  QVERIFY(label != nullptr);
  const auto folded = [&] {
    return flag >= 0 ? state.panel_folded[static_cast<std::size_t>(flag)]
                     : state.preview_shown;
  };
  // A click folds it, and does not give it the focus.
  QVERIFY(FocusedControl() != label);
  const bool unclicked = folded();
  QTest::mouseClick(label, Qt::LeftButton);
  QCOMPARE(folded(), !unclicked);
  QVERIFY(FocusedControl() != label);

  const QImage unfocused = Look(label);
  QVERIFY(TabTo(shown, mark));
  QVERIFY2(Look(label) != unfocused, "the focus is not seen on the mark");

  const bool at_first = folded();
  const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Space, Qt::NoModifier},
      {Qt::Key_Return, Qt::NoModifier},
      {Qt::Key_Enter, Qt::KeypadModifier}};
  for (qsizetype press = 0; press < keys.size(); ++press) {
    PressKey(shown, keys[press].first, keys[press].second);
    QCOMPARE(folded(), press % 2 == 0 ? !at_first : at_first);
    QCOMPARE(FocusedControl(), label);
  }
  // Once it is left, it looks as before.
  PressTab(shown, true);
  QCOMPARE(Look(label), unfocused);
}

// The list's columns sort from the keyboard through the menu of its
// captions, as a click on a caption sorts them.
void TabChainTest::ListSortsFromTheKeyboard() {
  FinderRig rig;
  QWidget* main = Open(rig, Window::kMain);
  QVERIFY(main != nullptr);
  Program& program = rig.program;
  QTreeView* list = program.List();
  QVERIFY(list->header()->toolTip().contains(QStringLiteral("Ctrl+Shift+F10")));
  QVERIFY(GiveFocus(list));
  const QStringList library_order = program.Column(kColName);

  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Every click on a caption flips the order, the first to descending.
  const Press presses[] = {
      {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Menu, Qt::ControlModifier}};
  for (int turn = 0; turn < 2; ++turn) {
    PressKey(main, presses[turn].key, presses[turn].modifiers);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu != nullptr, "no menu opened");
    QCOMPARE(menu->objectName(), QStringLiteral("SortMenu"));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QVERIFY(menu->activeAction() != nullptr);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Sort by Hard"));
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor(
        [] { return QApplication::activePopupWidget() == nullptr; }));
    QStringList sorted = library_order;
    if (turn == 0) std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(program.Column(kColName), sorted);
  }
  // The menu lists the columns the user sees, in their order.
  PressKey(main, Qt::Key_Menu, Qt::ControlModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu != nullptr);
  QStringList entries;
  for (const QAction* entry : menu->actions()) entries << entry->text();
  QStringList expected;
  for (int column = kColName; column < kListColumnCount; ++column) {
    expected
        << QStringLiteral("Sort by %1")
               .arg(QLatin1String(
                   kListColumns[static_cast<std::size_t>(column)].caption));
  }
  QCOMPARE(entries, expected);
  QTest::keyClick(menu, Qt::Key_Escape);
  QVERIFY(QTest::qWaitFor(
      [] { return QApplication::activePopupWidget() == nullptr; }));

  // A right-click on the headings opens it too.
  QHeaderView* headings = list->header();
  const QPoint at(headings->sectionViewportPosition(kColFirstStat) + 4,
                  headings->height() / 2);
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, at,
                                headings->viewport()->mapToGlobal(at));
  QApplication::sendEvent(headings->viewport(), &right_click);
  menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(menu != nullptr, "no menu opened");
  QCOMPARE(menu->objectName(), QStringLiteral("SortMenu"));
  QTest::keyClick(menu, Qt::Key_Escape);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::TabChainTest)
#include "tab_chain_test.moc"
