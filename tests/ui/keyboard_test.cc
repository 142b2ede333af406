// The keyboard: the file commands' standard keys, the keys that take back
// and make again a library change, the keys that close the other windows,
// and the editor's tab order.
#include <QAbstractButton>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void OpenAndSaveKeys();
  void UndoAndRedoKeys_data();
  void UndoAndRedoKeys();
  void CloseKeys_data();
  void CloseKeys();
  void EditorTabOrder();
};

void KeyboardTest::OpenAndSaveKeys() {
  Program program;
  MainWindow& window = program.Start();
  const QString path =
      program.WriteDna(QStringLiteral("keys.txt"),
                       DnaLine(QStringLiteral("Alpha"), 500, 300) +
                           DnaLine(QStringLiteral("Beta"), 400, 200));
  program.dialogs.open_names.push_back(path);
  QTest::keySequence(&window, QKeySequence::Open);
  QCOMPARE(program.state.library.TemplateCount(), 2);
  QVERIFY(program.dialogs.open_names.empty());

  // The remembered file is written again without a dialog.
  WriteBytes(path, "changed on disk\r\n");
  QTest::keySequence(&window, QKeySequence::Save);
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages.front().title, QStringLiteral("Saved"));
  QCOMPARE(ReadBytes(path), DnaLine(QStringLiteral("Alpha"), 500, 300) +
                                DnaLine(QStringLiteral("Beta"), 400, 200));
}

void KeyboardTest::UndoAndRedoKeys_data() {
  QTest::addColumn<QKeySequence>("key");
  QTest::addColumn<bool>("redoes");
  // The keys of most programs, whatever the desktop.
  QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z) << false;
  QTest::newRow("Ctrl+Shift+Z")
      << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << true;
  QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y) << true;
  // And every key of the desktop's own Undo and Redo, as the platform the
  // test runs on has them.
  for (const bool redoes : {false, true}) {
    for (const QKeySequence& key : QKeySequence::keyBindings(
             redoes ? QKeySequence::Redo : QKeySequence::Undo)) {
      QTest::addRow("the desktop's %s: %s", redoes ? "Redo" : "Undo",
                    qPrintable(key.toString()))
          << key << redoes;
    }
  }
}

void KeyboardTest::UndoAndRedoKeys() {
  QFETCH(QKeySequence, key);
  QFETCH(bool, redoes);
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("two.txt"),
                       DnaLine(QStringLiteral("Alpha"), 500, 300) +
                           DnaLine(QStringLiteral("Beta"), 400, 200)));
  program.ClickRow(0);
  // The keys are pressed on the list, where the user left the focus.
  QTreeView* list = program.List();
  list->setFocus(Qt::OtherFocusReason);
  QVERIFY(QTest::qWaitFor([list] { return list->hasFocus(); }));
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(program.state.library.TemplateCount(), 1);
  if (redoes) {
    program.Find<QAction>(QStringLiteral("UndoLibraryChange"))->trigger();
    QCOMPARE(program.state.library.TemplateCount(), 2);
  }

  QTest::keySequence(list, key);
  QCOMPARE(program.state.library.TemplateCount(), redoes ? 1 : 2);
  QCOMPARE(
      program.Find<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage(),
      QStringLiteral("%1: Delete Alpha")
          .arg(redoes ? QStringLiteral("Redone") : QStringLiteral("Undone")));
}

void KeyboardTest::CloseKeys_data() {
  QTest::addColumn<int>("toolbar_position");
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("escape_closes");
  QTest::newRow("Options") << 15 << "Form3" << true;
  QTest::newRow("About") << 16 << "Form4" << true;
  // Escape in Add DNA would throw away what the user typed.
  QTest::newRow("Add DNA") << 10 << "Form2" << false;
}

void KeyboardTest::CloseKeys() {
  QFETCH(int, toolbar_position);
  QFETCH(QString, window);
  QFETCH(bool, escape_closes);
  Program program;
  program.Start();
  program.ClickToolbar(toolbar_position);
  QWidget* other = Program::Window(window);
  QVERIFY(other != nullptr && other->isVisible());
  other->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(other));

  QTest::keyClick(other, Qt::Key_Escape);
  QCOMPARE(other->isVisible(), !escape_closes);
  if (other->isVisible()) {
    QTest::keySequence(other, QKeySequence::Close);
    QVERIFY(!other->isVisible());
  }
  QVERIFY(program.window->isVisible());
}

void KeyboardTest::EditorTabOrder() {
  Program program;
  program.Start();
  QStringList order;
  for (int box = 0; box <= 11; ++box)
    order << QStringLiteral("Text1_%1").arg(box);
  auto* first = program.Find<QLineEdit>(order.front());
  first->setFocus();
  QVERIFY(QTest::qWaitFor([first] { return first->hasFocus(); }));
  for (int i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::KeyboardTest)
#include "keyboard_test.moc"
