// The file dialogs' starting place and suffix, and the status bar's account
// of what just happened.

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "ui/common/sample_library.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Two records in file form, Alpha in row 0 and Beta in row 1. They are kept as bytes so that a
// saved file can be compared with them exactly.
const QByteArray kTwo = DnaLine(QStringLiteral("Kaadu Alpha"), 500, 300) +
                        DnaLine(QStringLiteral("Kaadu Beta"), 400, 200);

// Gives the message now showing, so a later action's text replaces an earlier one.
QString Status(const Program& program) {
  return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

}  // namespace

// Three of the tests run a whole Program with scripted dialogs in a folder of its own. The last
// one opens the real file dialog, since only that has a sidebar to look into.
class DialogsFeedbackTest : public QObject {
  Q_OBJECT

 private slots:
  // The file dialog keeps its places in the settings of the test's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void SaveGivesTheFilterSuffix_data();
  void SaveGivesTheFilterSuffix();
  void DialogsStartAtTheCurrentFile();
  void StatusBarSaysWhatHappened();
  void OpenDialogOffersTheSampleLibrary();
};

// A name without a suffix gets ".txt", a dot at the end is completed and not doubled, and a suffix
// the user typed is left alone.
void DialogsFeedbackTest::SaveGivesTheFilterSuffix_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::newRow("no suffix") << "mine"
                             << "mine.txt";
  QTest::newRow("a dot at the end") << "mine."
                                    << "mine.txt";
  QTest::newRow("a suffix of its own") << "mine.dna"
                                       << "mine.dna";
  // Only the file name counts here. A search for the last dot in the whole path would take
  // "d/mine" for a suffix and add nothing.
  QTest::newRow("a dot in the folder only") << "lib.d/mine"
                                            << "lib.d/mine.txt";
}

void DialogsFeedbackTest::SaveGivesTheFilterSuffix() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  Program program;
  MainWindow& window = program.Start();
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("lib.d")));
  program.LoadFile(program.WriteDna(QStringLiteral("two.txt"), kTwo));
  // The file name and the answer must be in place before the action is triggered, because the
  // dialogs take them while it runs.
  program.dialogs.save_names = {program.Path(typed)};
  program.dialogs.answers = {true};
  TriggerAction(window, "t_saveas");
  const QString path = program.Path(written);
  // The question has to name the completed path, so that the user confirms the file that is really
  // written.
  QCOMPARE(program.dialogs.messages.back().text,
           QStringLiteral("Save to %1?").arg(path));
  QCOMPARE(ReadBytes(path), kTwo);
  QCOMPARE(program.state.current_file, path.toStdString());
  QCOMPARE(window.windowTitle(), CaptionWith(path));
  // Where a suffix was added, no file may be left under the name as typed.
  if (typed != written) QVERIFY(!QFile::exists(program.Path(typed)));
}

void DialogsFeedbackTest::DialogsStartAtTheCurrentFile() {
  Program program;
  MainWindow& window = program.Start();
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("library")));
  const QString folder = program.Path(QStringLiteral("library"));
  const QString path =
      program.WriteDna(QStringLiteral("library/two.txt"), kTwo);
  // Without a file, the program's folder.
  program.dialogs.save_names = {QString()};
  TriggerAction(window, "t_saveas");
  program.LoadFile(path);
  // Then the current file's folder, with its name for a save. A name
  // chosen but not confirmed is the current file all the same.
  program.LoadFile(path, true);
  program.dialogs.save_names = {QDir(folder).filePath(QStringLiteral("new"))};
  program.dialogs.answers = {false};
  TriggerAction(window, "t_wysiwyg");
  // One entry for each dialog, in order: the save dialog without a file, the first and the second
  // load, and the save dialog that starts with the file's name.
  QCOMPARE(program.dialogs.dialog_folders,
           (QStringList{program.folder.path(), program.folder.path(), folder,
                        QDir(folder).filePath(QStringLiteral("two.txt"))}));

  // A current file whose folder has gone: the program's folder again.
  QVERIFY(QDir(folder).removeRecursively());
  program.dialogs.save_names = {QString()};
  TriggerAction(window, "t_saveas");
  // The vanished folder is replaced but the name stays. It is "new.txt", the name chosen and then
  // not confirmed, with its suffix added.
  QCOMPARE(program.dialogs.dialog_folders.back(),
           QDir(program.folder.path()).filePath(QStringLiteral("new.txt")));
}

void DialogsFeedbackTest::StatusBarSaysWhatHappened() {
  Program program;
  MainWindow& window = program.Start();
  const QString path = program.WriteDna(QStringLiteral("two.txt"), kTwo);
  program.LoadFile(path);
  QCOMPARE(Status(program),
           QStringLiteral("Loaded 2 templates from %1").arg(path));

  // Row 0 is Kaadu Alpha, the first line of the file; row 1, deleted further down, is Kaadu Beta.
  program.ClickRow(0);
  program.Find<QAction>(QStringLiteral("m_prow"))->trigger();
  QCOMPARE(Status(program), QStringLiteral("Sent Kaadu Alpha to Prowess"));

  QWidget* add_dna = program.AddThroughAddDna(QStringLiteral("300"),
                                              QStringLiteral("Kaadu Gamma"));
  QVERIFY(add_dna != nullptr);
  QCOMPARE(Status(program), QStringLiteral("Added Kaadu Gamma"));
  add_dna->close();

  program.ClickRow(1);
  TriggerAction(window, "m_delete");
  QCOMPARE(Status(program), QStringLiteral("Deleted Kaadu Beta"));

  // "Save" still shows its box, and then says so below.
  program.ClickToolbar(2);
  // One message for the whole test: loading, sending, adding and deleting were told in the status
  // bar alone.
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages.front().title, QStringLiteral("Saved"));
  QCOMPARE(Status(program), QStringLiteral("Saved %1").arg(path));
}

void DialogsFeedbackTest::OpenDialogOffersTheSampleLibrary() {
  QTemporaryDir start;
  QStringList places;
  QString opened_in;
  // Stays false when the timer finds no file dialog, so the check below fails with a clear cause.
  bool seen = false;
  // The real dialog, looked into once it shows and then cancelled.
  QTimer::singleShot(0, [&] {
    // OpenFileName() returns only when its dialog closes, so this runs from within the dialog's
    // event loop, while the captured locals are still alive.
    auto* dialog =
        qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = true;
    for (const QUrl& url : dialog->sidebarUrls()) places << url.toLocalFile();
    opened_in = dialog->directory().absolutePath();
    // Ends the dialog's loop, which lets OpenFileName() return its empty name. The places and the
    // folder are copied before that, while the dialog exists.
    dialog->reject();
  });
  StandardDialogs dialogs;
  QCOMPARE(dialogs.OpenFileName(nullptr, start.path()), QString());
  QVERIFY(seen);
  QCOMPARE(opened_in, QDir(start.path()).absolutePath());
  const QString samples = SampleLibraryFolder();
  if (samples.isEmpty()) {
    // Nothing to offer: only the dialog's own places.
    QFileDialog plain;
    // Compares the number of places with that of an untouched dialog, so an empty entry added for
    // the absent folder would be noticed.
    QCOMPARE(places.size(), plain.sidebarUrls().size());
  } else {
    QVERIFY2(places.contains(samples), qPrintable(places.join(", ")));
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::DialogsFeedbackTest)
#include "dialogs_feedback_test.moc"
