// What a screen reader says of the controls of every window, and the
// tooltips of the controls whose meaning a newcomer cannot guess.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// The data tables carry it as an int, and the tests cast it back.
enum class Opened { kMain, kAddDna, kOptions, kFinder, kSimulator };

// A library of one template, and the window `which` opened on it as the
// user opens it.
QWidget* OpenWindow(Program& program, Opened which) {
  // The file is loaded before any other window opens, so each of them finds the one template.
  program.Start();
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Alpha"), 500, 300)));
  switch (which) {
    case Opened::kMain:
      return program.window.get();
    case Opened::kAddDna:
      program.ClickToolbar(10);
      return Program::Window(QStringLiteral("Form2"));
    case Opened::kOptions:
      program.ClickToolbar(15);
      return Program::Window(QStringLiteral("Form3"));
    case Opened::kFinder:
      TriggerAction(*program.window, "Toolbar1_17");
      return Program::Window(QStringLiteral("BestPetWindow"));
    case Opened::kSimulator:
      // Command8 works on the selected template, so the row has to be clicked first.
      program.ClickRow(0);
      QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command8")),
                        Qt::LeftButton);
      return Program::Window(QStringLiteral("Form5"));
  }
  return nullptr;
}

QString Read(QWidget* control, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  return face != nullptr ? face->text(what) : QStringLiteral("<none>");
}

// The captions a screen reader reads for `control`: the labels that say
// they label it. On Linux it reads a pick list's text as its name and the
// caption from here.
QStringList LabelledBy(QWidget* control) {
  QStringList captions;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  if (face == nullptr) return captions;
  // Each relation pairs an interface with the kind of relation; asking for Label leaves only the
  // objects that label this control.
  for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
    captions << label->text(QAccessible::Name);
  }
  return captions;
}

// The tooltip that shows when the pointer rests at `at` on `widget`.
QString ToolTipShown(QWidget* widget, const QPoint& at) {
  QToolTip::hideText();
  // The event carries the position twice, in the widget's own coordinates and on the screen. It is
  // sent directly, so the widget has handled it when sendEvent returns and the test need not wait
  // for the hover delay.
  QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &rest);
  // No visible tip gives an empty string, which fails the callers' search for a fragment.
  QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return shown;
}

}  // namespace

// QtTest runs each private slot as a test, and one with a partner ending in _data once for each
// row of that table. Every run builds its own Program, so nothing typed or opened in one row
// reaches the next.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void ControlsAreNamedByTheirCaptions_data();
  void ControlsAreNamedByTheirCaptions();
  void ScreenReaderReadsCaptionAndValue_data();
  void ScreenReaderReadsCaptionAndValue();
  void ToolTipsExplain_data();
  void ToolTipsExplain();
  void SaveMenuExplainsWysiwyg();
};

void AccessibilityTest::ControlsAreNamedByTheirCaptions_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");  // the label beside it, if any
  // Without a caption the label is taken to be the name and a colon, so "Level" expects "Level:".
  // An empty caption is not the same as a missing one: it says that there is no label to look for.
  // The values have to be streamed in the order of the columns above.
  const auto add = [](Opened window, const char* control, const char* name,
                      const char* caption = nullptr) {
    // The window is part of the row's name because some control names, such as Text1_0, occur in
    // more than one window.
    QTest::addRow("%s in %d", control, static_cast<int>(window))
        << static_cast<int>(window) << QString::fromLatin1(control)
        << QString::fromLatin1(name)
        << (caption != nullptr
                ? QString::fromLatin1(caption)
                : QStringLiteral("%1:").arg(QLatin1String(name)));
  };
  const char* none = "";
  // The template editor, the slot lists and the list under its view caption.
  add(Opened::kMain, "Text1_0", "Hardiness");
  add(Opened::kMain, "Text1_5", "Cleverness");
  add(Opened::kMain, "Text1_10", "Name");
  add(Opened::kMain, "Text1_11", "Level");
  add(Opened::kMain, "List1_0", "Physique");
  add(Opened::kMain, "List1_4", "Aggressiveness");
  add(Opened::kMain, "ListView1", "DNA View");
  add(Opened::kMain, "TreeView1", "Pet View", none);
  add(Opened::kMain, "Combo3", "Skin", none);
  // In the main window this list has no label to check, while the list of the same name in Add DNA
  // must have one.
  add(Opened::kMain, "Combo2", "Planet", none);
  add(Opened::kMain, "Combo1", "Quality", none);
  add(Opened::kAddDna, "Text1_0", "Hardiness");
  add(Opened::kAddDna, "Text1_9", "Power");
  add(Opened::kAddDna, "Text1_10", "Name");
  add(Opened::kAddDna, "Text1_11", "Level");
  add(Opened::kAddDna, "Combo2", "Planet");
  add(Opened::kAddDna, "Combo1", "Quality");
  add(Opened::kOptions, "HScroll1", "Exp points");
  add(Opened::kFinder, "ObjectiveBox", "Maximise");
  add(Opened::kFinder, "MaxLevelBox", "Highest level");
  add(Opened::kFinder, "MinLevelBox", "Lowest level");
  add(Opened::kFinder, "EquationBox", "Level equation");
  add(Opened::kFinder, "PetChoiceBox", "Pet");
  // The simulator's boxes, and the choices of its best plan.
  add(Opened::kSimulator, "Picture5_0", "Experimental Physique, box 1", none);
  // The object names count boxes from 0 and the spoken names from 1, so Picture9_9 is box 10.
  add(Opened::kSimulator, "Picture9_9", "Experimental Aggressiveness, box 10",
      none);
  add(Opened::kSimulator, "PlanObjectiveBox", "Maximise");
  add(Opened::kSimulator, "PlanWeightsEdit", "Weights");
  add(Opened::kSimulator, "PlanMaxLevelBox", "Highest level");
  add(Opened::kSimulator, "PlanEquationBox", "Level equation");
}

void AccessibilityTest::ControlsAreNamedByTheirCaptions() {
  QFETCH(int, window);
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, caption);
  Program program;
  QWidget* opened = OpenWindow(program, static_cast<Opened>(window));
  QVERIFY(opened != nullptr && opened->isVisible());
  auto* widget = opened->findChild<QWidget*>(control);
  QVERIFY2(widget != nullptr, qPrintable(control));
  // The name set on the widget is checked first, then what its accessible interface really says,
  // since the two can differ for a pick list.
  QCOMPARE(widget->accessibleName(), name);
  const QString read = Read(widget, QAccessible::Name);
  // Only pick lists take the other branch, so the caption column has no effect for any other
  // control.
  if (qobject_cast<QComboBox*>(widget) == nullptr) {
    QCOMPARE(read, name);
  } else if (!caption.isEmpty()) {
    // On Linux a pick list is read by its text, and its caption comes from
    // the label that says it labels the list.
    const QStringList labels = LabelledBy(widget);
    // Either way of reading the caption is enough. The message shows both the name and the labels
    // found, so a failure tells which one was off.
    QVERIFY2(read == name || labels.contains(caption),
             qPrintable(read + QStringLiteral(" / ") + labels.join(u'|')));
  }
}

void AccessibilityTest::ScreenReaderReadsCaptionAndValue_data() {
  QTest::addColumn<int>("window");
  QTest::newRow("template editor") << static_cast<int>(Opened::kMain);
  QTest::newRow("Add DNA") << static_cast<int>(Opened::kAddDna);
}

void AccessibilityTest::ScreenReaderReadsCaptionAndValue() {
  QFETCH(int, window);
  Program program;
  QWidget* opened = OpenWindow(program, static_cast<Opened>(window));
  auto* hardiness = opened->findChild<QLineEdit*>(QStringLiteral("Text1_0"));
  QVERIFY(hardiness != nullptr);
  // Typing must change the value only; a field whose name followed its content would lose its
  // caption for the listener.
  TypeInto(hardiness, QStringLiteral("612"));
  QCOMPARE(Read(hardiness, QAccessible::Name), QStringLiteral("Hardiness"));
  QCOMPARE(Read(hardiness, QAccessible::Value), QStringLiteral("612"));
}

// All these controls are in the main window, so the table needs no window column. Each text is
// just a fragment of the tip, which leaves the rest of the wording free to change.
void AccessibilityTest::ToolTipsExplain_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("says");
  const auto add = [](const char* control, const char* says) {
    QTest::newRow(control) << QString::fromLatin1(control)
                           << QString::fromLatin1(says);
  };
  add("Command2_0", "count Physique (Hardiness and Fortitude) as fully");
  add("Command2_4", "Aggressiveness (Fierceness and Power)");
  add("Command8", "selected template alone: opens the simulator");
  add("Check1", "stored in the template as you leave it");
  add("Fold5", "Fold or unfold this panel");
  add("Fold6", "Fold or unfold this panel");
  add("Fold7", "Fold or unfold this panel");
  add("Label2_0", "Fold or unfold the Physique slot's list");
  // Slot 0's numbers run in category order.
  add("Label43_1", "template gives the blend of Prowess (Dexterity and");
  add("Label42_2", "Mental of the pet now / fully experimented");
  // Once greyed out for the whole run, now alive.
  add("Toolbar1_6", "Choose which templates the list shows");
  add("Toolbar1_7", "Show only the templates the filter lets through");
  add("Toolbar1_13", "Show the stored pets (Ctrl+2)");
  add("Command1", "Keep the pet the slots make, under a name");
}

void AccessibilityTest::ToolTipsExplain() {
  QFETCH(QString, control);
  QFETCH(QString, says);
  Program program;
  MainWindow& window = program.Start();
  auto* widget = window.findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  // The pointer rests in the middle of the control, given in the control's own coordinates.
  const QString shown =
      ToolTipShown(widget, QPoint(widget->width() / 2, widget->height() / 2));
  QVERIFY2(shown.contains(says), qPrintable(shown));
}

void AccessibilityTest::SaveMenuExplainsWysiwyg() {
  Program program;
  MainWindow& window = program.Start();
  auto* save = program.Find<QToolButton>(QStringLiteral("Toolbar1_2"));
  QMenu* menu = save->menu();
  QVERIFY(menu != nullptr);
  // popup returns at once, where exec would block the test until the menu closed. The menu has to
  // be on screen before its tips can be asked for.
  menu->popup(save->mapToGlobal(QPoint(0, save->height())));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  auto* wysiwyg = window.findChild<QAction*>(QStringLiteral("t_wysiwyg"));
  // An action is not a widget and cannot receive the event itself, so the event goes to the menu,
  // at the centre of the action's entry.
  const QString shown =
      ToolTipShown(menu, menu->actionGeometry(wysiwyg).center());
  // Hidden before the check, because a failing QVERIFY2 returns from the function and would leave
  // the menu open.
  menu->hide();
  QVERIFY2(shown.contains(QLatin1String("in the order the list shows them")),
           qPrintable(shown));
}

}  // namespace crelix::ui::testing

// Supplies main() with the application object that widgets need. The include after it brings in
// the code that moc generates for a Q_OBJECT class declared in a .cc file.
QTEST_MAIN(crelix::ui::testing::AccessibilityTest)
#include "accessibility_test.moc"
