// Every command of the main window has a key of its own, its tooltip names
// the key, and the key does what a click does.
#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QtTest>
#include <map>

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

QKeySequence KeyOf(const MainWindow& window, const QString& name) {
  if (auto* action = window.findChild<QAction*>(name))
    return action->shortcut();
  if (auto* button = window.findChild<QPushButton*>(name))
    return button->shortcut();
  qWarning("no command named %s", qPrintable(name));
  return {};
}

QString ToolTipOf(const MainWindow& window, const QString& name) {
  if (auto* action = window.findChild<QAction*>(name)) return action->toolTip();
  if (auto* button = window.findChild<QPushButton*>(name))
    return button->toolTip();
  return {};
}

// Presses `key` where the keyboard focus is, as the user would.
void Press(MainWindow& window, const QKeySequence& key) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keySequence(focus != nullptr ? focus : &window, key);
}

bool Showing(const char* name) {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QLatin1String(name)) return window->isVisible();
  }
  return false;
}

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

class CommandKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommandHasItsOwnKey();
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
    QVERIFY2(tip.contains(key.toString(QKeySequence::NativeText)),
             qPrintable(name + QStringLiteral(": ") + tip));
  }

  // No two keys of the window are the same, or neither would work: the
  // commands' keys, and those of the window's other shortcuts.
  std::map<QString, QString> owners;
  const auto claim = [&owners](const QKeySequence& key, const QString& by) {
    if (key.isEmpty()) return true;
    const QString text = key.toString(QKeySequence::PortableText);
    const auto [at, fresh] = owners.emplace(text, by);
    if (!fresh)
      qWarning("%s is both %s and %s", qPrintable(text), qPrintable(at->second),
               qPrintable(by));
    return fresh;
  };
  bool distinct = true;
  for (const QAction* action : window.findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts())
      distinct &= claim(key, action->objectName() + action->text());
  }
  for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
    for (const QKeySequence& key : shortcut->keys())
      distinct &= claim(key, QStringLiteral("a shortcut"));
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    distinct &= claim(button->shortcut(), button->objectName());
  QVERIFY(distinct);
}

void CommandKeysTest::KeysDoTheirCommands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("effect");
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
  const QByteArray alpha = DnaLine(QStringLiteral("Alpha"), 500, 300);
  const QByteArray beta = DnaLine(QStringLiteral("Beta"), 400, 200);
  program.LoadFile(program.WriteDna(QStringLiteral("two.txt"), alpha + beta));
  QCOMPARE(program.state.library.TemplateCount(), 2);
  const QKeySequence key = KeyOf(window, command);
  QVERIFY(!key.isEmpty());
  const QString saved = program.Path(QStringLiteral("saved.txt"));
  auto* first_slot = program.Find<QListWidget>(QStringLiteral("List1_0"));

  switch (static_cast<Effect>(effect)) {
    case Effect::kAddDnaOpens:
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
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const QRect row = program.List()->visualRect(
            program.List()->model()->index(slot % 2, 1));
        QTest::mouseDClick(program.List()->viewport(), Qt::LeftButton, {},
                           row.center());
      }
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
      QVERIFY(first_slot->count() > 0);
      Press(window, key);
      QCOMPARE(first_slot->count(), 0);
      QCOMPARE(program.state.library.TemplateCount(), 2);
      break;
    case Effect::kLibraryOrder:
      program.ClickHeader(1);  // by name, falling: Beta first
      QCOMPARE(program.Column(1), (QStringList{"Beta", "Alpha"}));
      Press(window, key);
      QCOMPARE(program.Column(1), (QStringList{"Alpha", "Beta"}));
      break;
    case Effect::kAppended:
      program.dialogs.open_names.push_back(program.WriteDna(
          QStringLiteral("more.txt"), DnaLine(QStringLiteral("Gamma"), 1, 2)));
      Press(window, key);
      QCOMPARE(program.Column(1), (QStringList{"Alpha", "Beta", "Gamma"}));
      break;
    case Effect::kSavedAs:
    case Effect::kSavedWithData:
    case Effect::kSavedAsShown:
      program.ClickHeader(1);
      program.dialogs.save_names.push_back(saved);
      program.dialogs.answers.push_back(true);  // "Save to ...?"
      Press(window, key);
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

QTEST_MAIN(crelix::ui::testing::CommandKeysTest)
#include "command_keys_test.moc"
