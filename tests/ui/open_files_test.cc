// Opening a library the ways a desktop program is opened: a file named on
// the command line (of the real program too), a file dropped from a file
// manager on the template list, the recent files; and files whose lines end
// in LF alone.

#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>
#include <QtTest>
#include <string>

#include "core/domain/reference_tables.h"
#include "core/files/recent_files.h"
#include "ui/main/recent_files.h"
#include "ui/main/template_list.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

QString StatusText(const Program& program) {
  return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

// Starts the window as main() does when the command line names `file`.
MainWindow& StartWith(Program& program, const QString& file) {
  program.window = std::make_unique<MainWindow>(
      program.state, program.dialogs, *program.sinks, program.folder.path(),
      QFile::encodeName(file).toStdString());
  program.window->show();
  return *program.window;
}

// What a file manager's drag of `urls` delivers to `target` as it enters,
// moves and drops with `modifiers` held. Returns whether the target took
// the drop, and the action it chose in `*done`.
bool DropUrls(QWidget* target, const QList<QUrl>& urls,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
              Qt::DropAction* done = nullptr) {
  // The window system offers a drop only to a widget that takes drops.
  if (!target->acceptDrops()) return false;
  QMimeData data;
  data.setUrls(urls);
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target, &drop);
  if (done != nullptr) *done = drop.dropAction();
  return drop.isAccepted();
}

QWidget* ListDropSite(const Program& program) {
  return program.List()->viewport();
}

QStringList EntryTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << action->text();
  return texts;
}

// The entry the menu shows now; those it showed before go once the event
// loop runs.
QAction* Entry(const QMenu& menu, int number) {
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QStringLiteral("RecentFile%1").arg(number)) {
      return action;
    }
  }
  qWarning("no entry %d", number);
  return nullptr;
}

// "&1 lib.txt (/tmp/x)": how the recent files name the file at `path`.
QString EntryText(int number, const QString& path) {
  const QFileInfo info(path);
  return QStringLiteral("&%1 %2 (%3)")
      .arg(number)
      .arg(info.fileName(), info.path());
}

// Two DNA files in the program folder: a.txt of two templates, b.txt of one.
struct TwoFiles {
  explicit TwoFiles(Program& program)
      : a(program.WriteDna("a.txt",
                           DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4))),
        b(program.WriteDna("b.txt", DnaLine("Cor", 5, 6))) {}
  QString a;
  QString b;
};

}  // namespace

class OpenFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void CommandLineFileLoadsInPlaceOfTheRememberedOne();
  void CommandLineFileThatCannotBeReadIsSaid();
  void RealProgramOpensTheFileItIsGiven_data();
  void RealProgramOpensTheFileItIsGiven();
  void FileDroppedOnTheListLoads_data();
  void FileDroppedOnTheListLoads();
  void DroppedFileAsksAboutUnsavedChangesFirst();
  void ListTakesOnlyLocalFiles();
  void FileDroppedOnASlotIsRefused_data();
  void FileDroppedOnASlotIsRefused();
  void RecentFilesFollowLoadsAndSaves();
  void RecentFileOpensAsLoadDoes();
  void RecentFileThatIsGoneIsDropped();
  void RecentFilesOutliveTheRunAndABadFileIsHarmless();
  void FilesWithLfLineEndsAreReadAndSaidSo();
};

void OpenFilesTest::CommandLineFileLoadsInPlaceOfTheRememberedOne() {
  Program program;
  const TwoFiles files(program);
  WriteBytes(program.Path("crelix.cfg"),
             "Load\r\n" + QFile::encodeName(files.b) + "\r\nExp\r\n 4 \r\n");
  MainWindow& window = StartWith(program, files.a);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(window.windowTitle(), CaptionWith(files.a));
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 2 templates from %1").arg(files.a));
  // The start is no change of the library: nothing to undo or save.
  QVERIFY(!window.HasUnsavedChanges());
  QCOMPARE(program.state.exp_points, 4);
  // "Save" writes the file it was given.
  QCOMPARE(program.state.current_file, files.a.toStdString());
}

void OpenFilesTest::CommandLineFileThatCannotBeReadIsSaid() {
  Program program;
  const TwoFiles files(program);
  WriteBytes(program.Path("crelix.cfg"),
             "Load\r\n" + QFile::encodeName(files.b) + "\r\nExp\r\n 4 \r\n");
  const QString missing = program.Path("missing.txt");
  MainWindow& window = StartWith(program, missing);
  QVERIFY2(StatusText(program).startsWith(
               QStringLiteral("Could not open %1: ").arg(missing)),
           qPrintable(StatusText(program)));
  // Not the remembered file either: the one named was asked for.
  QCOMPARE(program.state.library.TemplateCount(), 0);
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
}

void OpenFilesTest::RealProgramOpensTheFileItIsGiven_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("file");  // in the folder it starts in
  QTest::addColumn<QString>("status");
  QTest::newRow("a name in the folder it starts in")
      << QStringList{"lib.txt"} << "lib.txt"
      << "Loaded 2 templates from %1";
  QTest::newRow("a file named like the find command")
      << QStringList{"./find"} << "find"
      << "Loaded 2 templates from %1";
  QTest::newRow("after Qt's own options")
      << QStringList{"-platform", "offscreen", "lib.txt"} << "lib.txt"
      << "Loaded 2 templates from %1";
  QTest::newRow("after --, a name starting with -")
      << QStringList{"--", "-lib.txt"} << "-lib.txt"
      << "Loaded 2 templates from %1";
  QTest::newRow("a file that is not there")
      << QStringList{"missing.txt"} << "missing.txt"
      << "Could not open %1: No such file or directory";
}

void OpenFilesTest::RealProgramOpensTheFileItIsGiven() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, file);
  QFETCH(QString, status);
  QTemporaryDir folder;
  const QDir dir(folder.path());
  // The program in a folder of its own, so that its settings go there.
  const QString program = dir.filePath(QStringLiteral("crelix"));
  if (::link(CRELIX_PROGRAM, QFile::encodeName(program).constData()) != 0) {
    QVERIFY(QFile::copy(QStringLiteral(CRELIX_PROGRAM), program));
  }
  const QByteArray library = DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4);
  for (const char* name : {"lib.txt", "find", "-lib.txt"}) {
    WriteBytes(dir.filePath(QLatin1String(name)), library);
  }
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                     QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                     QStringLiteral(CRELIX_PROBE_PLUGINS));
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                     QStringLiteral("crelixstatusprobe"));
  run.setProcessEnvironment(environment);
  run.setWorkingDirectory(folder.path());
  run.start(program, arguments);
  QVERIFY(run.waitForFinished(60000));
  QCOMPARE(run.exitStatus(), QProcess::NormalExit);
  QCOMPARE(run.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()),
           QStringLiteral("status: ") + status.arg(dir.filePath(file)) +
               QLatin1Char('\n'));
}

void OpenFilesTest::FileDroppedOnTheListLoads_data() {
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QStringList>("names");
  // An append the user chose is a step to undo; a replacing load is not.
  QTest::addColumn<bool>("undoable");
  QTest::newRow("plain: in place of the library")
      << static_cast<int>(Qt::NoModifier) << QStringList{"Cor"} << false;
  QTest::newRow("Ctrl: appended") << static_cast<int>(Qt::ControlModifier)
                                  << QStringList{"Ama", "Bix", "Cor"} << true;
  QTest::newRow("Shift: appended") << static_cast<int>(Qt::ShiftModifier)
                                   << QStringList{"Ama", "Bix", "Cor"} << true;
}

void OpenFilesTest::FileDroppedOnTheListLoads() {
  QFETCH(int, modifiers);
  QFETCH(QStringList, names);
  QFETCH(bool, undoable);
  Program program;
  MainWindow& window = program.Start();
  const TwoFiles files(program);
  program.LoadFile(files.a);
  Qt::DropAction done = Qt::IgnoreAction;
  // A file manager offers to copy or move; a move would delete the file.
  QVERIFY(DropUrls(ListDropSite(program), {QUrl::fromLocalFile(files.b)},
                   Qt::KeyboardModifiers(modifiers),
                   Qt::CopyAction | Qt::MoveAction, &done));
  QCOMPARE(done, Qt::CopyAction);
  // Loaded once the drop is over.
  QTRY_COMPARE(program.Column(kColName), names);
  QVERIFY(QFile::exists(files.b));
  const QAction* undo =
      window.findChild<QAction*>(QStringLiteral("UndoLibraryChange"));
  QCOMPARE(undo->isEnabled(), undoable);
  if (undoable)
    QVERIFY2(undo->text().contains("b.txt"), qPrintable(undo->text()));
  QVERIFY(StatusText(program).contains(files.b));
}

void OpenFilesTest::DroppedFileAsksAboutUnsavedChangesFirst() {
  Program program;
  MainWindow& window = program.Start();
  const TwoFiles files(program);
  program.LoadFile(files.a);
  window.Document().NewTemplate();
  QVERIFY(window.HasUnsavedChanges());

  program.dialogs.save_choices.push_back(SaveChoice::kCancel);
  QVERIFY(DropUrls(ListDropSite(program), {QUrl::fromLocalFile(files.b)}));
  QTRY_COMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].kind, QStringLiteral("save changes"));
  QCOMPARE(program.state.library.TemplateCount(), 3);

  program.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  QVERIFY(DropUrls(ListDropSite(program), {QUrl::fromLocalFile(files.b)}));
  QTRY_COMPARE(program.Column(kColName), QStringList{"Cor"});
  QCOMPARE(program.dialogs.messages.size(), 2);
}

void OpenFilesTest::ListTakesOnlyLocalFiles() {
  Program program;
  program.Start();
  const TwoFiles files(program);
  QWidget* list = ListDropSite(program);
  QVERIFY(!DropUrls(list, {QUrl(QStringLiteral("https://example.org/a.txt"))}));
  QVERIFY(!DropUrls(list, {}));
  // A file that may only be moved is not taken: the list reads, never
  // moves.
  QVERIFY(!DropUrls(list, {QUrl::fromLocalFile(files.a)}, Qt::NoModifier,
                    Qt::MoveAction));
  // Text, or a row of the list itself dragged back onto it.
  for (const QString& format : {QStringLiteral("text/plain"),
                                QString::fromLatin1(kTemplateRowsFormat)}) {
    QMimeData data;
    data.setData(format, "1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    QVERIFY2(!enter.isAccepted(), qPrintable(format));
  }
  QCoreApplication::processEvents();
  QCOMPARE(program.state.library.TemplateCount(), 0);
  // Of several files, the first local one.
  QVERIFY(DropUrls(
      list, {QUrl(QStringLiteral("https://example.org/x.txt")),
             QUrl::fromLocalFile(files.b), QUrl::fromLocalFile(files.a)}));
  QTRY_COMPARE(program.Column(kColName), QStringList{"Cor"});
}

void OpenFilesTest::FileDroppedOnASlotIsRefused_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("slot box") << "List1_1";
  QTest::newRow("experiment panel") << "Picture1_3";
  QTest::newRow("pet panel's drop label") << "Label3";
}

void OpenFilesTest::FileDroppedOnASlotIsRefused() {
  QFETCH(QString, target);
  Program program;
  program.Start();
  const TwoFiles files(program);
  program.LoadFile(files.a);
  program.ClickRow(1);
  auto* widget = program.Find<QWidget>(target);
  QVERIFY(widget != nullptr);
  if (auto* box = qobject_cast<QAbstractScrollArea*>(widget)) {
    widget = box->viewport();
  }
  QVERIFY(!DropUrls(widget, {QUrl::fromLocalFile(files.b)}));
  QCoreApplication::processEvents();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(program.state.slot_templates[static_cast<std::size_t>(slot)].name,
             std::string("-"));
  }
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
}

void OpenFilesTest::RecentFilesFollowLoadsAndSaves() {
  Program program;
  MainWindow& window = program.Start();
  QMenu& menu = *window.RecentFilesMenu();
  QCOMPARE(EntryTexts(menu), QStringList{"No recent files"});
  QVERIFY(!menu.actions().first()->isEnabled());

  const TwoFiles files(program);
  program.LoadFile(files.a);
  program.LoadFile(files.b, true);  // Append
  const QString saved = program.Path("saved.txt");
  program.dialogs.save_names.push_back(saved);
  program.dialogs.answers.push_back(true);
  TriggerAction(window, "t_saveas");
  const QString shown = program.Path("shown.txt");
  program.dialogs.save_names.push_back(shown);
  program.dialogs.answers.push_back(true);
  TriggerAction(window, "t_wysiwyg");
  // Save With Data writes an export, not a library: not a recent file.
  const QString exported = program.Path("export.txt");
  program.dialogs.save_names.push_back(exported);
  program.dialogs.answers.push_back(true);
  TriggerAction(window, "t_savedata");
  QVERIFY(QFile::exists(exported));
  QCOMPARE(Entry(menu, 1)->text(), EntryText(1, shown));
  // "Save" then writes the library there, which makes it one.
  program.ClickToolbar(2);
  QCOMPARE(program.dialogs.messages.last().title, QStringLiteral("Saved"));
  // A load that stops early is no library read.
  program.LoadFile(program.WriteDna("bad.txt", "1,2,3\r\n"), true);
  QCOMPARE(EntryTexts(menu),
           (QStringList{EntryText(1, exported), EntryText(2, shown),
                        EntryText(3, saved), EntryText(4, files.b),
                        EntryText(5, files.a)}));
  QCOMPARE(Entry(menu, 1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
  QCOMPARE(Entry(menu, 3)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_3));

  // Loaded again, a file moves to the top; only the last eight stay.
  program.LoadFile(files.a);
  QCOMPARE(Entry(menu, 1)->text(), EntryText(1, files.a));
  for (int i = 1; i <= 8; ++i) {
    program.LoadFile(
        program.WriteDna(QStringLiteral("n%1.txt").arg(i), DnaLine("N", i, i)));
  }
  QCOMPARE(menu.actions().size(), 8);
  QCOMPARE(Entry(menu, 1)->text(), EntryText(1, program.Path("n8.txt")));
  QCOMPARE(Entry(menu, 8)->text(), EntryText(8, program.Path("n1.txt")));
  QCOMPARE(ParseRecentFiles(ReadBytes(window.Recent().Path()).toStdString()),
           window.Recent().Paths());
}

void OpenFilesTest::RecentFileOpensAsLoadDoes() {
  Program program;
  MainWindow& window = program.Start();
  QMenu& menu = *window.RecentFilesMenu();
  const TwoFiles files(program);
  program.LoadFile(files.a);
  program.LoadFile(files.b);
  window.Document().NewTemplate();

  // Asked about the unsaved changes first; Cancel loads nothing.
  program.dialogs.save_choices.push_back(SaveChoice::kCancel);
  Entry(menu, 2)->trigger();
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].kind, QStringLiteral("save changes"));
  QCOMPARE(program.state.library.TemplateCount(), 2);

  // Its key opens it from the window, the menu closed.
  program.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  QTest::keyClick(program.List(), Qt::Key_2, Qt::AltModifier);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(window.windowTitle(), CaptionWith(files.a));
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 2 templates from %1").arg(files.a));
  QCOMPARE(Entry(menu, 1)->text(), EntryText(1, files.a));
}

void OpenFilesTest::RecentFileThatIsGoneIsDropped() {
  Program program;
  MainWindow& window = program.Start();
  QMenu& menu = *window.RecentFilesMenu();
  const TwoFiles files(program);
  program.LoadFile(files.a);
  program.LoadFile(files.b);
  window.Document().NewTemplate();
  QVERIFY(QFile::remove(files.a));

  // Nothing is asked and nothing changes but the list.
  Entry(menu, 2)->trigger();
  QVERIFY(program.dialogs.messages.isEmpty());
  QCOMPARE(
      StatusText(program),
      QStringLiteral("%1 is no longer there: it is taken off the recent files")
          .arg(files.a));
  QCOMPARE(EntryTexts(menu), QStringList{EntryText(1, files.b)});
  QCOMPARE(program.state.library.TemplateCount(), 2);
  QCOMPARE(program.state.current_file, files.b.toStdString());
  QVERIFY(window.HasUnsavedChanges());
  QCOMPARE(ParseRecentFiles(ReadBytes(window.Recent().Path()).toStdString()),
           std::vector<std::string>{files.b.toStdString()});
}

void OpenFilesTest::RecentFilesOutliveTheRunAndABadFileIsHarmless() {
  Program program;
  const TwoFiles files(program);
  const QString recent_file = program.Path(RecentFiles::FileName());
  // Kept apart from the settings, whose file stays as it was.
  program.Start();
  program.LoadFile(files.a);
  program.LoadFile(files.b);
  QVERIFY(!ReadBytes(program.Path("crelix.cfg")).contains("a.txt"));
  MainWindow& again = program.Restart();
  {
    QMenu& menu = *again.RecentFilesMenu();
    QCOMPARE(EntryTexts(menu),
             (QStringList{EntryText(1, files.b), EntryText(2, files.a)}));
  }
  QVERIFY(!ReadBytes(program.Path("crelix.cfg")).contains("a.txt"));

  // A damaged file, or a folder in its place: no entries, no message.
  for (bool folder : {false, true}) {
    QFile::remove(recent_file);
    if (folder) {
      QVERIFY(QDir().mkdir(recent_file));
    } else {
      WriteBytes(recent_file, QByteArray("\x00\xff garbage\r\n", 12));
    }
    MainWindow& window = program.Restart();
    QMenu& menu = *window.RecentFilesMenu();
    QCOMPARE(EntryTexts(menu), QStringList{"No recent files"});
    QVERIFY(program.dialogs.messages.isEmpty());
    program.LoadFile(files.a);
    if (folder) {
      // Cannot be written there: the status line says so after the load.
      QVERIFY2(StatusText(program).startsWith(
                   QStringLiteral("Loaded 2 templates from %1; the recent "
                                  "files could not be saved as %2: ")
                       .arg(files.a, recent_file)),
               qPrintable(StatusText(program)));
      QVERIFY(QDir().rmdir(recent_file));
    } else {
      QCOMPARE(ReadBytes(recent_file), "Crelix recent files 1\r\n" +
                                           QFile::encodeName(files.a) + "\r\n");
    }
    QCOMPARE(EntryTexts(menu), QStringList{EntryText(1, files.a)});
  }
}

void OpenFilesTest::FilesWithLfLineEndsAreReadAndSaidSo() {
  Program program;
  const QString lf = program.WriteDna(
      "lf.txt", QByteArray(DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4))
                    .replace("\r\n", "\n"));
  WriteBytes(program.Path("crelix.cfg"),
             "Load\n" + QFile::encodeName(lf) + "\nNew2\nExp\n 7 \n");
  MainWindow& window = program.Start();
  // The settings too: each key on its line.
  QVERIFY(program.state.settings_flags[kFlagNew2]);
  QCOMPARE(program.state.exp_points, 7);
  QCOMPARE(StatusText(program),
           QStringLiteral("Settings %1 read with LF line ends; Loaded 2 "
                          "templates from %2 (read with LF line ends)")
               .arg(program.Path("crelix.cfg"), lf));
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(window.windowTitle(), CaptionWith(lf));

  // A stop says how the file was read, and a file with CR LF reads as ever.
  program.LoadFile(program.WriteDna("lf-bad.txt", "1,2\n3,4\n"));
  QCOMPARE(StatusText(program),
           QStringLiteral("Stopped at line 1: fewer than eleven fields (read "
                          "with LF line ends)"));
  const QString crlf = program.WriteDna("crlf.txt", DnaLine("Cor", 5, 6));
  program.LoadFile(crlf);
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 1 template from %1").arg(crlf));

  // Saves write CR LF, and the settings too at the close.
  program.LoadFile(lf);
  program.dialogs.answers.push_back(true);
  program.dialogs.save_names.push_back(program.Path("saved.txt"));
  TriggerAction(window, "t_saveas");
  QCOMPARE(ReadBytes(program.Path("saved.txt")),
           DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4));
  window.close();
  const QByteArray settings = ReadBytes(program.Path("crelix.cfg"));
  QVERIFY2(settings.startsWith("Load\r\n") && !settings.contains("\n\n") &&
               settings.count('\n') == settings.count("\r\n"),
           settings.constData());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::OpenFilesTest)
#include "open_files_test.moc"
