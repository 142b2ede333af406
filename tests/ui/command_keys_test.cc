// Every command of the main window has a key of its own, its tooltip names
// the key, and the key does what a click does; no window holds a key twice,
// on the keys of the platform the test runs on or any other desktop's.
#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QtTest>
#include <map>

#include "ui/common/window_keys.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// The commands that can be used, by the object name of their toolbar
// button, menu entry or push button. "Load DNA" does what "Load" does and
// leaves the key to it.
const QStringList kCommands = {
    QStringLiteral("Toolbar1_1"),  QStringLiteral("Toolbar1_2"),
    QStringLiteral("Toolbar1_4"),  QStringLiteral("Toolbar1_8"),
    QStringLiteral("Toolbar1_10"), QStringLiteral("Toolbar1_12"),
    QStringLiteral("Toolbar1_15"), QStringLiteral("Toolbar1_16"),
    QStringLiteral("Toolbar1_17"), QStringLiteral("t_app"),
    QStringLiteral("t_saveas"),    QStringLiteral("t_savedata"),
    QStringLiteral("t_wysiwyg"),   QStringLiteral("Command7"),
    QStringLiteral("Command8")};

// The name is tried as an action first and as a push button second, so the names in kCommands
// serve for both kinds. An unknown name warns and gives an empty sequence, which both callers turn
// into a failure with their isEmpty check. Where an action has several keys, shortcut() gives the
// first.
QKeySequence KeyOf(const MainWindow& window, const QString& name) {
  if (auto* action = window.findChild<QAction*>(name))
    return action->shortcut();
  if (auto* button = window.findChild<QPushButton*>(name))
    return button->shortcut();
  qWarning("no command named %s", qPrintable(name));
  return {};
}

// The lookup order is that of KeyOf, so key and tooltip come from the same object. There is no
// warning here, because the caller has already stopped at an empty key for an unknown name.
QString ToolTipOf(const MainWindow& window, const QString& name) {
  if (auto* action = window.findChild<QAction*>(name)) return action->toolTip();
  if (auto* button = window.findChild<QPushButton*>(name))
    return button->toolTip();
  return {};
}

// Presses `key` where the keyboard focus is, as the user would.
void Press(MainWindow& window, const QKeySequence& key) {
  // focusWidget() is null while no widget of the program has the focus; the window itself then
  // takes the key.
  QWidget* focus = QApplication::focusWidget();
  QTest::keySequence(focus != nullptr ? focus : &window, key);
}

// Whether the controls of `window` hold each key once: the keys of its
// commands and of its other shortcuts, as the platform the program runs on
// gave them out. A key held twice does nothing, and Qt tells only of an
// "ambiguous shortcut".
bool KeysHeldOnce(const QWidget* window) {
  // From a key's portable text to whoever claimed it first. emplace leaves an earlier entry alone,
  // so the warning can name both holders.
  std::map<QString, QString> owners;
  const auto claim = [&owners](const QKeySequence& key, const QString& by) {
    // A control without a key claims nothing. Without this line two such controls would clash over
    // the empty text.
    if (key.isEmpty()) return true;
    const QString text = key.toString(QKeySequence::PortableText);
    const auto [at, fresh] = owners.emplace(text, by);
    if (!fresh)
      qWarning("%s is both %s and %s", qPrintable(text), qPrintable(at->second),
               qPrintable(by));
    return fresh;
  };
  // The results are joined with &=, which still runs the claim after a clash, so one run warns of
  // every key held twice and not just of the first.
  bool once = true;
  for (const QAction* action : window->findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts())
      once &= claim(key, action->objectName() + action->text());
  }
  for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    for (const QKeySequence& key : shortcut->keys())
      once &= claim(key, QStringLiteral("a shortcut"));
  }
  // Where Qt makes mnemonics, a button text such as "&Find" gives the button the shortcut Alt+F,
  // so mnemonics on buttons are held against the other keys too.
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
    once &= claim(button->shortcut(), button->objectName());
  return once;
}

// Keys written as "Ctrl+Y; F5", in Qt's portable text.
QList<QKeySequence> Keys(const QString& text) {
  // SkipEmptyParts drops an empty text but not a blank one: "" gives no keys at all, while " " is
  // trimmed to nothing and gives one empty sequence. Both occur in the rows of
  // KeysGoToOneCommandEach_data, so GiveOutKeys is tried with an empty list and with an empty key.
  QList<QKeySequence> keys;
  for (const QString& key : text.split(u';', Qt::SkipEmptyParts))
    keys << QKeySequence::fromString(key.trimmed(), QKeySequence::PortableText);
  return keys;
}

// The way back from Keys, with the same separator, so results can be compared with the texts in
// the rows. No keys give an empty text.
QString KeysText(const QList<QKeySequence>& keys) {
  QStringList texts;
  for (const QKeySequence& key : keys)
    texts << key.toString(QKeySequence::PortableText);
  return texts.join(QStringLiteral("; "));
}

// The first top-level window of that name decides. A window not made yet and one made but hidden
// both count as not showing.
bool Showing(const char* name) {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QLatin1String(name)) return window->isVisible();
  }
  return false;
}

// What must be seen after the key is pressed. The value travels through the data table as an int
// and is cast back in KeysDoTheirCommands, so a new one needs both a row in the table and a case
// in the switch, which has no default.
enum class Effect {
  kAddDnaOpens,
  kOptionsOpen,
  kAboutOpens,
  kFinderOpens,
  kSimulatorOpensOnTheSlots,
  kSimulatorOpensOnTheTemplate,
  kSlotsEmptied,
  kLibraryOrder,
  kAppended,
  kSavedAs,
  kSavedWithData,
  kSavedAsShown,
};

}  // namespace

// Qt Test runs the private slots in the order they are declared; one ending in _data fills the
// table for its namesake, which then runs once for each row. The tests that need a window start a
// Program of their own, so no row sees what another left behind. KeysGoToOneCommandEach needs
// none, as it calls GiveOutKeys directly.
class CommandKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommandHasItsOwnKey();
  void NoWindowHoldsAKeyTwice_data();
  void NoWindowHoldsAKeyTwice();
  void KeysGoToOneCommandEach_data();
  void KeysGoToOneCommandEach();
  void KeysDoTheirCommands_data();
  void KeysDoTheirCommands();
};

void CommandKeysTest::EveryCommandHasItsOwnKey() {
  Program program;
  MainWindow& window = program.Start();
  for (const QString& name : kCommands) {
    const QKeySequence key = KeyOf(window, name);
    QVERIFY2(!key.isEmpty(), qPrintable(name));
    const QString tip = ToolTipOf(window, name);
    // The tooltip is for the user to read, so the key is looked for as the platform writes it. On
    // macOS that is in symbols, where the portable text would not be found.
    QVERIFY2(tip.contains(key.toString(QKeySequence::NativeText)),
             qPrintable(name + QStringLiteral(": ") + tip));
  }
}

void CommandKeysTest::NoWindowHoldsAKeyTwice_data() {
  QTest::addColumn<QString>("window");
  // The object name of the action or button that opens the window. It is empty for the main
  // window, which is open from the start.
  QTest::addColumn<QString>("opened_by");
  QTest::newRow("main window") << "Form1"
                               << "";
  QTest::newRow("Add DNA") << "Form2"
                           << "Toolbar1_10";
  QTest::newRow("Options") << "Form3"
                           << "Toolbar1_15";
  QTest::newRow("About") << "Form4"
                         << "Toolbar1_16";
  QTest::newRow("Find Pet") << "BestPetWindow"
                            << "Toolbar1_17";
  QTest::newRow("simulator") << "Form5"
                             << "Command8";
}

void CommandKeysTest::NoWindowHoldsAKeyTwice() {
  QFETCH(QString, window);
  QFETCH(QString, opened_by);
  Program program;
  program.Start();
  // The simulator's row needs a template to open on, so a file is loaded and its row chosen first,
  // for all windows alike.
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Alpha"), 500, 300)));
  program.ClickRow(0);
  if (!opened_by.isEmpty()) {
    // An action is triggered and a push button clicked. Neither uses the command's key, so a bad
    // key shows up in the check of held keys and not as a window that stayed shut.
    if (auto* action = program.window->findChild<QAction*>(opened_by)) {
      action->trigger();
    } else {
      program.Find<QPushButton>(opened_by)->click();
    }
  }
  const QWidget* shown = Program::Window(window);
  // A failed QVERIFY leaves the function, so KeysHeldOnce never gets a null window.
  QVERIFY(shown != nullptr && shown->isVisible());
  QVERIFY(KeysHeldOnce(shown));
}

// Desktops whose standard keys meet the program's own keys, or each other.
// A command is "its desktop keys | its own keys"; what it gets, its keys in
// order.
void CommandKeysTest::KeysGoToOneCommandEach_data() {
  // Place i in "given" belongs to place i in "commands". The order of the commands matters, since
  // an earlier one wins where two have the same claim to a key.
  QTest::addColumn<QStringList>("commands");
  QTest::addColumn<QStringList>("given");
  QTest::newRow("Redo of the X11 kind: Ctrl+Y added")
      << QStringList{"Ctrl+Z; F14 | Ctrl+Z",
                     "Ctrl+Shift+Z | Ctrl+Shift+Z; Ctrl+Y"}
      << QStringList{"Ctrl+Z; F14", "Ctrl+Shift+Z; Ctrl+Y"};
  // Both own keys are already among the desktop's, so nothing is added and the desktop's order
  // stays. In the row above, Ctrl+Y was not among them and goes to the end.
  QTest::newRow("Redo of the Windows kind: the desktop's order kept")
      << QStringList{"Ctrl+Z; Alt+Backspace | Ctrl+Z",
                     "Ctrl+Y; Alt+Shift+Backspace; Ctrl+Shift+Z "
                     "| Ctrl+Shift+Z; Ctrl+Y"}
      << QStringList{"Ctrl+Z; Alt+Backspace",
                     "Ctrl+Y; Alt+Shift+Backspace; Ctrl+Shift+Z"};
  QTest::newRow("the desktop's key is the command's own")
      << QStringList{"Ctrl+Shift+S | Ctrl+Shift+S"}
      << QStringList{"Ctrl+Shift+S"};
  QTest::newRow("no standard key on the desktop")
      << QStringList{" | Ctrl+,"} << QStringList{"Ctrl+,"};
  QTest::newRow("a desktop key repeated")
      << QStringList{"Ctrl+W; Ctrl+W |"} << QStringList{"Ctrl+W"};
  // An own key goes before another command's desktop key, even when its owner comes later: the
  // first command asks for Ctrl+L, loses it to the second and keeps F5. The next row has the same
  // two the other way round.
  QTest::newRow("a desktop key that is a later command's own")
      << QStringList{"Ctrl+L; F5 | F5", " | Ctrl+L"}
      << QStringList{"F5", "Ctrl+L"};
  QTest::newRow("a desktop key that is an earlier command's own")
      << QStringList{" | Ctrl+R", "Ctrl+R; F5 | F5"}
      << QStringList{"Ctrl+R", "F5"};
  // Between two desktop keys the earlier command wins: the first gets Ctrl+G and then its own
  // Ctrl+F, and the second is left with F3.
  QTest::newRow("two standard keys with one desktop key")
      << QStringList{"Ctrl+G | Ctrl+F", "Ctrl+G; F3 |"}
      << QStringList{"Ctrl+G; Ctrl+F", "F3"};
  QTest::newRow("an own key asked for twice")
      << QStringList{" | Ctrl+E", " | Ctrl+E; Ctrl+Shift+E"}
      << QStringList{"Ctrl+E", "Ctrl+Shift+E"};
  // A command may end up with no key. Its place in the result stays, as an empty list, so the
  // later places do not shift.
  QTest::newRow("all of a command's keys taken")
      << QStringList{" | F1", "F1 |"} << QStringList{"F1", ""};
}

void CommandKeysTest::KeysGoToOneCommandEach() {
  QFETCH(QStringList, commands);
  QFETCH(QStringList, given);
  std::vector<KeyRequest> requests;
  for (const QString& command : commands) {
    const QStringList sides = command.split(u'|');
    // split keeps empty parts, so "F1 |" still has two sides. A row written without the bar stops
    // here, before sides[1] is read.
    QCOMPARE(sides.size(), 2);
    // The desktop's keys come first in a KeyRequest and the command's own second, as in the rows.
    requests.push_back({Keys(sides[0]), Keys(sides[1])});
  }
  const std::vector<QList<QKeySequence>> keys = GiveOutKeys(requests);
  QStringList texts;
  for (const QList<QKeySequence>& command_keys : keys)
    texts << KeysText(command_keys);
  QCOMPARE(texts, given);
}

void CommandKeysTest::KeysDoTheirCommands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("effect");
  // The enum is stored as an int, to match the column's type.
  const auto add = [](const char* row, const char* command, Effect effect) {
    QTest::newRow(row) << QString::fromLatin1(command)
                       << static_cast<int>(effect);
  };
  add("Add DNA", "Toolbar1_10", Effect::kAddDnaOpens);
  add("Options", "Toolbar1_15", Effect::kOptionsOpen);
  add("About", "Toolbar1_16", Effect::kAboutOpens);
  add("Find Pet", "Toolbar1_17", Effect::kFinderOpens);
  add("Simulate Exp. Session", "Command7", Effect::kSimulatorOpensOnTheSlots);
  add("E", "Command8", Effect::kSimulatorOpensOnTheTemplate);
  add("Clear", "Toolbar1_4", Effect::kSlotsEmptied);
  add("No Sort", "Toolbar1_8", Effect::kLibraryOrder);
  add("Append DNA", "t_app", Effect::kAppended);
  add("Save As", "t_saveas", Effect::kSavedAs);
  add("Save With Data", "t_savedata", Effect::kSavedWithData);
  add("WYSIWYG", "t_wysiwyg", Effect::kSavedAsShown);
}

void CommandKeysTest::KeysDoTheirCommands() {
  QFETCH(QString, command);
  QFETCH(int, effect);
  Program program;
  MainWindow& window = program.Start();
  // Alpha and Beta differ in the first number, 500 against 400, and stand in the file in the
  // reverse of the order that one click on the name header gives. The cases below use both to tell
  // one template or one order from another.
  const QByteArray alpha = DnaLine(QStringLiteral("Alpha"), 500, 300);
  const QByteArray beta = DnaLine(QStringLiteral("Beta"), 400, 200);
  program.LoadFile(program.WriteDna(QStringLiteral("two.txt"), alpha + beta));
  QCOMPARE(program.state.library.TemplateCount(), 2);
  // The key is asked of the window and not written down here, so the test holds for whatever keys
  // the platform led to.
  const QKeySequence key = KeyOf(window, command);
  QVERIFY(!key.isEmpty());
  const QString saved = program.Path(QStringLiteral("saved.txt"));
  auto* first_slot = program.Find<QListWidget>(QStringLiteral("List1_0"));

  switch (static_cast<Effect>(effect)) {
    case Effect::kAddDnaOpens:
      // The shortcut of an action triggers it while the key is being handled, so the window can be
      // looked for at once.
      Press(window, key);
      QVERIFY(Showing("Form2"));
      break;
    case Effect::kOptionsOpen:
      Press(window, key);
      QVERIFY(Showing("Form3"));
      break;
    case Effect::kAboutOpens:
      Press(window, key);
      QVERIFY(Showing("Form4"));
      break;
    case Effect::kFinderOpens:
      Press(window, key);
      QVERIFY(Showing("BestPetWindow"));
      break;
    case Effect::kSimulatorOpensOnTheSlots:
      // As many double-clicks as there are slots, on rows 0, 1, 0, 1 and so on, as only two
      // templates are loaded. They go to the viewport, the part of an item view that takes the
      // mouse.
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const QRect row = program.List()->visualRect(
            program.List()->model()->index(slot % 2, 1));
        QTest::mouseDClick(program.List()->viewport(), Qt::LeftButton, {},
                           row.center());
      }
      // The key of a disabled button does nothing. Checked here, slots that failed to fill are not
      // mistaken for a key that failed.
      QVERIFY(program.Find<QPushButton>(command)->isEnabled());
      Press(window, key);
      // A push button's key clicks it as the eye can follow, a moment later.
      QTRY_VERIFY(Showing("Form5"));
      // From the slots, the stage can be reset to their start values.
      QVERIFY(Program::Window(QStringLiteral("Form5"))
                  ->findChild<QPushButton*>(QStringLiteral("Command3"))
                  ->isEnabled());
      break;
    case Effect::kSimulatorOpensOnTheTemplate:
      // The second row is chosen so that the 400 below can only be Beta's; a simulator that took
      // the first template would show 500.
      program.ClickRow(1);
      Press(window, key);
      QTRY_VERIFY(Showing("Form5"));
      QCOMPARE(program.state.Pet().stats[0], 400);  // Beta's Hardiness
      break;
    case Effect::kSlotsEmptied:
      program.ClickRow(0);
      QTest::mouseDClick(program.List()->viewport(), Qt::LeftButton, {},
                         program.List()
                             ->visualRect(program.List()->model()->index(0, 1))
                             .center());
      // Without this the count of 0 after the key would prove nothing.
      QVERIFY(first_slot->count() > 0);
      Press(window, key);
      QCOMPARE(first_slot->count(), 0);
      // Clearing is for the slots alone; the library keeps both templates.
      QCOMPARE(program.state.library.TemplateCount(), 2);
      break;
    case Effect::kLibraryOrder:
      program.ClickHeader(1);  // by name, falling: Beta first
      QCOMPARE(program.Column(1), (QStringList{"Beta", "Alpha"}));
      Press(window, key);
      QCOMPARE(program.Column(1), (QStringList{"Alpha", "Beta"}));
      break;
    case Effect::kAppended:
      // The name is queued before the key is pressed, because the command asks for its file while
      // it runs.
      program.dialogs.open_names.push_back(program.WriteDna(
          QStringLiteral("more.txt"), DnaLine(QStringLiteral("Gamma"), 1, 2)));
      Press(window, key);
      QCOMPARE(program.Column(1), (QStringList{"Alpha", "Beta", "Gamma"}));
      break;
    case Effect::kSavedAs:
    case Effect::kSavedWithData:
    case Effect::kSavedAsShown:
      // The list now shows Beta, Alpha while the library still holds Alpha, Beta. Only this
      // difference tells a file saved in library order from one saved as shown.
      program.ClickHeader(1);
      program.dialogs.save_names.push_back(saved);
      program.dialogs.answers.push_back(true);  // "Save to ...?"
      Press(window, key);
      // The queued name was used up, so the command did ask where to save.
      QVERIFY(program.dialogs.save_names.empty());
      if (static_cast<Effect>(effect) == Effect::kSavedAs) {
        QCOMPARE(ReadBytes(saved), alpha + beta);
      } else if (static_cast<Effect>(effect) == Effect::kSavedAsShown) {
        QCOMPARE(ReadBytes(saved), beta + alpha);
      } else {
        // Library order, and the planet, origin and quality in words.
        const QByteArray bytes = ReadBytes(saved);
        QVERIFY2(bytes.startsWith("500,300,") &&
                     bytes.contains(",Alpha,1,Corellia,Wild,Average\r\n"),
                 bytes.constData());
      }
      break;
  }
}

}  // namespace crelix::ui::testing

// QTEST_MAIN supplies main() and the application object. The moc output is included after it
// because a class with Q_OBJECT that is defined in a .cc file has no header to be processed from.
QTEST_MAIN(crelix::ui::testing::CommandKeysTest)
#include "command_keys_test.moc"
