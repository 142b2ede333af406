// Help: F1 opens the user guide rendered from its Markdown, a missing guide
// is said so, and the Keys page lists every key every window binds.
#include "ui/help/help_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "ui/dialogs/about_window.h"
#include "ui/dialogs/add_dna_window.h"
#include "ui/dialogs/options_window.h"
#include "ui/finder/best_pet_window.h"
#include "ui/simulator/simulator_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

HelpWindow* ShownHelp() {
  auto* help =
      qobject_cast<HelpWindow*>(Program::Window(QStringLiteral("HelpWindow")));
  return help != nullptr && help->isVisible() ? help : nullptr;
}

QTextBrowser* GuideText(const HelpWindow& help) {
  return help.findChild<QTextBrowser*>(QStringLiteral("GuideText"));
}

// The headings the guide's document holds, as Markdown's "#" lines make
// them.
QStringList Headings(const QTextDocument& document) {
  QStringList headings;
  for (QTextBlock block = document.begin(); block.isValid();
       block = block.next()) {
    if (block.blockFormat().headingLevel() > 0) headings << block.text();
  }
  return headings;
}

// Every key the window binds, as the desktop names it: its actions', its
// shortcuts' and its buttons'.
QStringList BoundKeys(const QWidget& window) {
  QStringList keys;
  const auto add = [&keys](const QList<QKeySequence>& sequences) {
    for (const QKeySequence& key : sequences) {
      if (!key.isEmpty()) keys << key.toString(QKeySequence::NativeText);
    }
  };
  QList<QAction*> actions = window.actions();
  actions << window.findChildren<QAction*>();
  for (const QAction* action : actions) add(action->shortcuts());
  for (const QShortcut* shortcut : window.findChildren<QShortcut*>())
    add(shortcut->keys());
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    add({button->shortcut()});
  return keys;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void F1OpensTheGuideRendered();
  void MissingGuideIsSaidSo();
  void GuideIsLookedForBesideTheProgramFirst();
  void KeysListsEveryBoundKey();
};

void HelpWindowTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void HelpWindowTest::F1OpensTheGuideRendered() {
  Program program;
  MainWindow& window = program.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::keyClick(&window, Qt::Key_F1);
  HelpWindow* help = ShownHelp();
  QVERIFY(help != nullptr);
  // F1 was About's before: About stays closed.
  QWidget* about = Program::Window(QStringLiteral("Form4"));
  QVERIFY(about == nullptr || !about->isVisible());
  QCOMPARE(help->findChild<QTabWidget*>(QStringLiteral("HelpPages"))
               ->currentWidget(),
           GuideText(*help));
  // The guide's headings are headings, not lines that start with "#".
  const QTextDocument& document = *GuideText(*help)->document();
  const QStringList headings = Headings(document);
  QVERIFY2(headings.contains(QStringLiteral("Crelix user guide")),
           qPrintable(headings.join(QLatin1String(" | "))));
  QVERIFY(headings.contains(QStringLiteral("The simulator")));
  QVERIFY(!document.toPlainText().contains(QLatin1String("## ")));
  // Its pictures are found beside it.
  QVERIFY(!document
               .resource(QTextDocument::ImageResource,
                         QUrl(QStringLiteral("screenshots/main-window.png")))
               .isNull());
}

void HelpWindowTest::MissingGuideIsSaidSo() {
  QTemporaryDir folder;
  const QString gone = folder.filePath(QStringLiteral("guide.md"));
  HelpWindow help;
  help.SetGuideCandidates({gone});
  help.ShowGuide();
  QVERIFY(help.isVisible());
  const QString text = GuideText(help)->document()->toPlainText();
  QVERIFY2(text.contains(QLatin1String("The user guide is missing")),
           qPrintable(text));
  QVERIFY(text.contains(gone));
  // Put back, it is read afresh at the next opening.
  WriteBytes(gone, "# Back again\n\nText.\n");
  help.ShowGuide();
  QCOMPARE(Headings(*GuideText(help)->document()),
           QStringList{QStringLiteral("Back again")});
}

// An installed program reads its installed guide, not the one of the tree
// it was built from; the first guide found is the one shown.
void HelpWindowTest::GuideIsLookedForBesideTheProgramFirst() {
  const QStringList candidates = GuideCandidates();
  const QDir program(QCoreApplication::applicationDirPath());
  const qsizetype installed = candidates.indexOf(
      program.filePath(QStringLiteral("../share/doc/crelix/guide.md")));
  const qsizetype beside =
      candidates.indexOf(program.filePath(QStringLiteral("guide.md")));
  QVERIFY(beside >= 0 && installed > beside);
  // The tree's guide, which the tests read, comes last.
  QVERIFY(candidates.last().endsWith(QLatin1String("docs/guide.md")));
  QVERIFY(QFileInfo(candidates.last()).isFile());

  QTemporaryDir folder;
  const QString first = folder.filePath(QStringLiteral("first.md"));
  const QString second = folder.filePath(QStringLiteral("second.md"));
  WriteBytes(second, "# Second\n");
  QCOMPARE(FindGuide({first, second}), second);
  WriteBytes(first, "# First\n");
  QCOMPARE(FindGuide({first, second}), first);
}

void HelpWindowTest::KeysListsEveryBoundKey() {
  Program program;
  MainWindow& window = program.Start();
  program.Find<QAction>(QStringLiteral("KeysAction"))->trigger();
  HelpWindow* help = ShownHelp();
  QVERIFY(help != nullptr);
  auto* table = help->findChild<QTreeWidget*>(QStringLiteral("KeysTable"));
  QCOMPARE(help->findChild<QTabWidget*>(QStringLiteral("HelpPages"))
               ->currentWidget(),
           table);
  // The keys each window's rows name.
  QMultiMap<QString, QString> listed;
  for (int row = 0; row < table->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = table->topLevelItem(row);
    QVERIFY2(!item->text(2).isEmpty(), qPrintable(item->text(1)));
    for (const QString& key : item->text(1).split(QStringLiteral(", ")))
      listed.insert(item->text(0), key);
  }
  const std::pair<QWidget*, const char*> windows[] = {
      {&window, "Main window"},
      {&window.AddDna(), "Add DNA"},
      {&window.Simulator(), "ExpSim"},
      {&window.Finder(), "Find Best Pet"},
      {&window.Options(), "Options"},
      {&window.About(), "About"},
      {help, "Help"},
  };
  for (const auto& [shown, title] : windows) {
    const QStringList keys = BoundKeys(*shown);
    QVERIFY2(!keys.isEmpty(), title);
    for (const QString& key : keys) {
      QVERIFY2(
          listed.contains(QLatin1String(title), key),
          qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(title), key)));
    }
  }
  // And the keys the controls take themselves, and the menus' Alt keys.
  QVERIFY(
      listed.contains(QStringLiteral("Main window"), QStringLiteral("Del")));
  QVERIFY(listed.contains(
      QStringLiteral("Main window"),
      QKeySequence(Qt::ALT | Qt::Key_F).toString(QKeySequence::NativeText)));
  QVERIFY(listed.contains(QStringLiteral("ExpSim"), QStringLiteral("Space")));
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::HelpWindowTest)
#include "help_window_test.moc"
