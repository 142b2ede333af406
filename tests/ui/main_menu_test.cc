// The main window's menu bar: its entries, the keys they name, what they do,
// and that it stands above the designed regions without moving them.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QtTest>
#include <map>

#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Checks the menu bar against the rest of the running program by starting a fresh Program in each
// test and looking up menus, actions and widgets by object name. The small helpers turn a menu
// into plain data: entry texts cut at the tab, the key an entry shows, or one action found by its
// text. The tests emit aboutToShow() by hand where an entry has to catch up with the button it
// follows. They trigger the entry's action and then compare the library, the list or the opened
// window. Answers for dialogs must be queued in program.dialogs before the trigger.
QMenu* Menu(const Program& program, const char* name) {
  return program.Find<QMenu>(QLatin1String(name));
}

// The entries of a menu as it shows them: the text before the key, no
// separators.
QStringList Entries(const QMenu* menu) {
  // Order is kept, so callers compare the sequence of entries as well as their texts. Submenus
  // such as Recent Files count as entries, because a submenu is present in actions() through its
  // own action.
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

// The key an entry shows: its own shortcut, or the one its text names
// after a tab.
QString ShownKey(const QAction* action) {
  if (!action->shortcut().isEmpty())
    return action->shortcut().toString(QKeySequence::NativeText);
  // section() with only a start returns everything after the first tab, and an empty string when
  // there is no tab. An empty result therefore means that the entry shows no key at all.
  return action->text().section(QLatin1Char('\t'), 1);
}

// Finds the first entry whose text before the tab equals the given text exactly, with letter case
// counting: "Unfold All" does not find "Unfold all". Entries whose text changes should be looked
// up once and the pointer kept.
QAction* Entry(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) == text) return action;
  }
  // QFAIL contains a plain return and cannot be used in a function that returns a pointer, so
  // qFail() is called directly. It records the failure without leaving the test, and the caller
  // receives nullptr.
  QTest::qFail(qPrintable(QStringLiteral("no entry ") + text), __FILE__,
               __LINE__);
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test, except cleanup() and the _data slot, which it calls
// itself. Each test builds its own Program, so the tests do not depend on their order.
class MainMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void MenusHoldTheirEntries_data();
  void MenusHoldTheirEntries();
  void EveryEntryNamesItsKey();
  void ToolbarCommandsAreTheToolbarsActions();
  void NoKeyIsBoundTwice();
  void RecentFilesStartsWithNone();
  void UndoAndRedoNameTheChange();
  void EntriesDoWhatTheyName();
  void FoldEntryFollowsTheButton();
  void EntriesFollowTheirButtons();
  void RegionsStandBelowTheBar();
};

// Qt Test calls this after every test function and every data row, also when a check failed and
// returned early. It closes the top-level widgets that are still there, so that an open window
// does not reach into the next test.
void MainMenuTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void MainMenuTest::MenusHoldTheirEntries_data() {
  // Column names and types must match the QFETCH lines of the test. Titles are compared raw, so
  // the ampersand that marks the mnemonic letter belongs to the expected value.
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("entries");
  QTest::newRow("File") << "FileMenu"
                        << "&File"
                        << QStringList{"Load",         "Append DNA",
                                       "Recent Files", "Save",
                                       "Save As",      "Save With Data",
                                       "WYSIWYG",      "Quit"};
  QTest::newRow("Edit") << "EditMenu"
                        << "&Edit"
                        << QStringList{"Undo", "Redo", "New Template",
                                       "Delete Template", "Add DNA"};
  QTest::newRow("View") << "ViewMenu"
                        << "&View"
                        << QStringList{"DNA View",  "Pet View", "Filter",
                                       "Filter On", "No Sort",  "Unfold All"};
  QTest::newRow("Tools") << "ToolsMenu"
                         << "&Tools"
                         << QStringList{"Find Best Pet",
                                        "Simulate Exp. Session", "Options"};
  QTest::newRow("Help") << "HelpMenu"
                        << "&Help"
                        << QStringList{"User Guide", "Keys", "About"};
}

void MainMenuTest::MenusHoldTheirEntries() {
  QFETCH(QString, menu);
  QFETCH(QString, title);
  QFETCH(QStringList, entries);
  Program program;
  program.Start();
  QMenu* shown = program.Find<QMenu>(menu);
  // A failed QVERIFY returns from the test, which keeps the lines below from using a null menu.
  QVERIFY(shown != nullptr);
  QCOMPARE(shown->title(), title);
  // Opened, so that the entries that follow a button name it as it is.
  emit shown->aboutToShow();
  QCOMPARE(Entries(shown), entries);
}

void MainMenuTest::EveryEntryNamesItsKey() {
  Program program;
  program.Start();
  // Entries without a key are gathered over all five menus and checked once at the end, so one
  // failure names all of them instead of just the first.
  QStringList keyless;
  for (const char* name :
       {"FileMenu", "EditMenu", "ViewMenu", "ToolsMenu", "HelpMenu"}) {
    QMenu* menu = Menu(program, name);
    emit menu->aboutToShow();
    // A submenu is passed over because it opens instead of running a command. The prefix test
    // covers both "Filter" and "Filter On".
    for (const QAction* action : menu->actions()) {
      // Filter and Filter On get their keys with their command; Pet View,
      // greyed out too, has its key already.
      if (action->isSeparator() || action->menu() != nullptr ||
          action->text().startsWith(QLatin1String("Filter"))) {
        continue;
      }
      if (ShownKey(action).isEmpty()) keyless << action->text();
    }
  }
  QVERIFY2(keyless.isEmpty(), qPrintable(keyless.join(QLatin1String(", "))));
  // F1 is the desktop's key for a program's help.
  QCOMPARE(
      ShownKey(Entry(Menu(program, "HelpMenu"), QStringLiteral("User Guide"))),
      QKeySequence(Qt::Key_F1).toString(QKeySequence::NativeText));
}

// One action for a button and its entry: one key, one state.
void MainMenuTest::ToolbarCommandsAreTheToolbarsActions() {
  Program program;
  program.Start();
  // Pairs an entry, found by its text within a menu, with the object name of the action that the
  // toolbar or its drop-down menus use.
  const struct {
    const char* menu;
    const char* entry;
    const char* action;
  } shared[] = {
      {"FileMenu", "Load", "Toolbar1_1"},
      {"FileMenu", "Append DNA", "t_app"},
      {"FileMenu", "Save", "Toolbar1_2"},
      {"FileMenu", "Save As", "t_saveas"},
      {"FileMenu", "Save With Data", "t_savedata"},
      {"FileMenu", "WYSIWYG", "t_wysiwyg"},
      {"EditMenu", "Undo", "UndoLibraryChange"},
      {"EditMenu", "Redo", "RedoLibraryChange"},
      {"EditMenu", "Add DNA", "Toolbar1_10"},
      {"ViewMenu", "DNA View", "Toolbar1_12"},
      {"ViewMenu", "Pet View", "Toolbar1_13"},
      {"ViewMenu", "Filter", "Toolbar1_6"},
      {"ViewMenu", "Filter On", "Toolbar1_7"},
      {"ViewMenu", "No Sort", "Toolbar1_8"},
      {"ToolsMenu", "Options", "Toolbar1_15"},
      {"HelpMenu", "About", "Toolbar1_16"},
  };
  for (const auto& entry : shared) {
    // Compares pointers, not texts. An entry with the right caption but a QAction of its own would
    // fail here, since its enabled state and shortcut could drift away from the button's.
    QCOMPARE(Entry(Menu(program, entry.menu), QLatin1String(entry.entry)),
             program.Find<QAction>(QLatin1String(entry.action)));
  }
  // Alive as their buttons are: the entries are the buttons' own actions.
  for (const char* name : {"Toolbar1_6", "Toolbar1_7", "Toolbar1_13"}) {
    QVERIFY2(program.Find<QAction>(QLatin1String(name))->isEnabled(), name);
  }
  QVERIFY(Entry(Menu(program, "ViewMenu"), QStringLiteral("Pet View"))
              ->isEnabled());
  QVERIFY(Entry(Menu(program, "ViewMenu"), QStringLiteral("Filter On"))
              ->isCheckable());
}

// A key held by two commands of one window does nothing at all.
void MainMenuTest::NoKeyIsBoundTwice() {
  Program program;
  MainWindow& window = program.Start();
  // Maps each key to the names of everything that holds it. Actions, QShortcut objects and buttons
  // are separate ways to bind a key, so all three are collected before anything is judged.
  std::map<QKeySequence, QStringList> holders;
  QList<QAction*> actions = window.actions();
  for (QAction* action : window.findChildren<QAction*>()) {
    // An action can be both added to the window and a child of it. Without this check it would be
    // listed twice under its key and look like a clash with itself.
    if (!actions.contains(action)) actions << action;
  }
  for (const QAction* action : actions) {
    // shortcuts() gives alternative keys too, where shortcut() would give just the first. A key
    // that is only written in an entry's text after a tab is not counted, as that text binds
    // nothing.
    for (const QKeySequence& key : action->shortcuts())
      holders[key] << action->objectName();
  }
  for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
    for (const QKeySequence& key : shortcut->keys())
      holders[key] << shortcut->objectName();
  }
  for (const QAbstractButton* button :
       window.findChildren<QAbstractButton*>()) {
    // Buttons without a key must be left out: they would all gather under the empty sequence and
    // be reported as one shared key. A mnemonic in a button's text counts, because Qt makes it the
    // button's shortcut.
    if (!button->shortcut().isEmpty())
      holders[button->shortcut()] << button->objectName();
  }
  for (const auto& [key, names] : holders) {
    QVERIFY2(names.size() == 1,
             qPrintable(key.toString() + QLatin1String(": ") +
                        names.join(QLatin1String(", "))));
  }
  // The loop above would also pass on an empty map. These two known keys prove that the search
  // found real bindings.
  QVERIFY(holders.count(QKeySequence(Qt::Key_F1)) == 1);
  QVERIFY(holders.count(QKeySequence(Qt::CTRL | Qt::Key_Q)) == 1);
}

void MainMenuTest::RecentFilesStartsWithNone() {
  Program program;
  MainWindow& window = program.Start();
  QMenu* recent = window.RecentFilesMenu();
  QVERIFY(recent != nullptr);
  QCOMPARE(recent->objectName(), QStringLiteral("RecentFilesMenu"));
  // Nothing loaded or saved yet: one greyed-out entry says so.
  QVERIFY(recent->isEnabled());
  // The size is checked before first() is called, since first() must not be used on an empty list.
  QCOMPARE(recent->actions().size(), 1);
  QCOMPARE(recent->actions().first()->objectName(),
           QStringLiteral("NoRecentFiles"));
  QVERIFY(!recent->actions().first()->isEnabled());
  // A submenu appears in its parent through menuAction(), so equal pointers prove that this very
  // menu hangs in the File menu.
  QCOMPARE(Entry(Menu(program, "FileMenu"), QStringLiteral("Recent Files")),
           recent->menuAction());
}

void MainMenuTest::UndoAndRedoNameTheChange() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("two.txt"),
                       DnaLine(QStringLiteral("Kaadu"), 500, 300) +
                           DnaLine(QStringLiteral("Bolma"), 400, 200)));
  QMenu* edit = Menu(program, "EditMenu");
  // Taken by position because the texts change: after the deletion a search for "Undo" would no
  // longer match "Undo Delete Bolma".
  QAction* undo = edit->actions().value(0);
  QAction* redo = edit->actions().value(1);
  // Loading a file is not a change that can be undone, so the entry is still disabled here.
  QVERIFY(!undo->isEnabled());
  // Rows count from 0, so row 1 is Bolma, the second template in the file.
  program.ClickRow(1);
  Entry(edit, QStringLiteral("Delete Template"))->trigger();
  QCOMPARE(program.Column(kColName), QStringList{"Kaadu"});
  QCOMPARE(undo->text(), QStringLiteral("Undo Delete Bolma"));
  QVERIFY(undo->isEnabled());
  undo->trigger();
  QCOMPARE(program.Column(kColName), (QStringList{"Kaadu", "Bolma"}));
  QCOMPARE(redo->text(), QStringLiteral("Redo Delete Bolma"));
  // The deletion was the only change. Once it is undone nothing is left to name, and the text
  // falls back to the bare word.
  QCOMPARE(undo->text(), QStringLiteral("Undo"));
}

void MainMenuTest::EntriesDoWhatTheyName() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Kaadu"), 500, 300)));
  // Append DNA adds a file's templates.
  program.dialogs.open_names.push_back(program.WriteDna(
      QStringLiteral("more.txt"), DnaLine(QStringLiteral("Graul"), 200, 100)));
  // The file name was queued above as the dialog's answer. trigger() runs the command before it
  // returns, so the rows can be compared at once.
  Entry(Menu(program, "FileMenu"), QStringLiteral("Append DNA"))->trigger();
  QCOMPARE(program.Column(kColName), (QStringList{"Kaadu", "Graul"}));
  Entry(Menu(program, "EditMenu"), QStringLiteral("New Template"))->trigger();
  // Kaadu from the load, Graul from the append and the new template make three.
  QCOMPARE(program.state.library.TemplateCount(), 3);

  const struct {
    const char* menu;
    const char* entry;
    const char* window;
  } opening[] = {
      {"ToolsMenu", "Find Best Pet", "BestPetWindow"},
      {"ToolsMenu", "Options", "Form3"},
      {"EditMenu", "Add DNA", "Form2"},
      {"HelpMenu", "About", "Form4"},
      {"HelpMenu", "User Guide", "HelpWindow"},
      {"HelpMenu", "Keys", "HelpWindow"},
  };
  for (const auto& entry : opening) {
    QWidget* before = Program::Window(QLatin1String(entry.window));
    // User Guide and Keys share HelpWindow. Starting each round with the window closed makes the
    // visibility check below speak for this entry and not for an earlier one.
    if (before != nullptr) before->close();
    Entry(Menu(program, entry.menu), QLatin1String(entry.entry))->trigger();
    QWidget* opened = Program::Window(QLatin1String(entry.window));
    QVERIFY2(opened != nullptr && opened->isVisible(), entry.entry);
    opened->close();
  }
  // Quit closes the program as closing the window does.
  program.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  // The library was changed above by the append and the new template. The queued kDiscard answers
  // a question about saving, which would otherwise stand between Quit and the closed window.
  Entry(Menu(program, "FileMenu"), QStringLiteral("Quit"))->trigger();
  QVERIFY(!window.isVisible());
}

void MainMenuTest::FoldEntryFollowsTheButton() {
  Program program;
  program.Start();
  QMenu* view = Menu(program, "ViewMenu");
  emit view->aboutToShow();
  // The action is looked up once, while its text is still "Unfold All". The same pointer is used
  // after the text has changed.
  QAction* fold = Entry(view, QStringLiteral("Unfold All"));
  QVERIFY(fold != nullptr);
  const QWidget* list = program.Find<QWidget>(QStringLiteral("List1_0"));
  // Only growth is tested here, so the folded height is measured first and not written as a
  // number.
  const int folded = list->height();
  fold->trigger();
  QVERIFY(list->height() > folded);
  emit view->aboutToShow();
  QCOMPARE(fold->text(), QStringLiteral("Fold all"));
  QCOMPARE(program.Find<QAbstractButton>(QStringLiteral("Command5"))->text(),
           QStringLiteral("Fold all"));
}

// Simulate Exp. Session is greyed out until the five slots are full, as its
// button is, and names the button's key.
void MainMenuTest::EntriesFollowTheirButtons() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna(
      QStringLiteral("one.txt"), DnaLine(QStringLiteral("Kaadu"), 500, 300)));
  QMenu* tools = Menu(program, "ToolsMenu");
  emit tools->aboutToShow();
  QAction* simulate = Entry(tools, QStringLiteral("Simulate Exp. Session"));
  // A loaded template alone is not enough to enable the entry; the slots have to be filled from
  // it.
  QVERIFY(!simulate->isEnabled());
  QCOMPARE(
      ShownKey(simulate),
      QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText));
  program.ClickRow(0);
  // One template may stand in several slots: the selected row, Kaadu, is sent to all five in turn.
  for (const char* item : {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"})
    program.Find<QAction>(QLatin1String(item))->trigger();
  // Shown again, so that the entry takes over the button's state after the slots were filled.
  emit tools->aboutToShow();
  QVERIFY(simulate->isEnabled());
  simulate->trigger();
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator != nullptr && simulator->isVisible());
}

// The designed regions keep their places in twips below the bar, and the
// window is the bar's height taller than they are.
void MainMenuTest::RegionsStandBelowTheBar() {
  Program program;
  MainWindow& window = program.Start();
  // Sizes and positions are read only after the window is on screen, when the bar has its final
  // height.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* bar = program.Find<QMenuBar>(QStringLiteral("MainMenuBar"));
  QVERIFY(bar != nullptr && bar->isVisible());
  QVERIFY(bar->height() > 0);
  QWidget* content = ContentArea(window);
  QCOMPARE(content->mapTo(&window, QPoint()), QPoint(0, bar->height()));
  // The designed area is 14595 x 9750 twips. At 15 twips to a pixel that is 973 x 650, and the
  // bar's height is added on top.
  QCOMPARE(window.size(), QSize(973, 650 + bar->height()));
  QCOMPARE(program.Find<QWidget>(QStringLiteral("Toolbar1"))
               ->mapTo(&window, QPoint()),
           QPoint(0, bar->height()));
  // geometry() is relative to the parent, so the bar's height does not enter here: 120 and 4080
  // twips are pixel 8 and 272 whatever the bar measures.
  QCOMPARE(program.Find<QWidget>(QStringLiteral("Picture1_4"))->geometry(),
           Twips(120, 4080, 1935, 855));
}

}  // namespace crelix::ui::testing

// Creates the QApplication and runs the test class. The moc file included after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::MainMenuTest)
#include "main_menu_test.moc"
