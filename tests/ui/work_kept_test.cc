// What a crafter types or loads is never lost by a save, a load or a close:
// files read only in part, exports over libraries, an editor that follows
// the library, the list's selection, values typed and not stored, and Add
// DNA's half-typed template.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "ui/common/user_dialogs.h"
#include "ui/main/template_editor.h"
#include "ui_test_support.h"

// Puts real windows and files through the steps of loading, editing, exporting, adding and
// quitting. Most tests start a Program, queue the file names and answers for its dialogs, trigger
// an action, then compare the recorded messages, the bytes on disk and the library in memory. The
// queues must be filled before the action, because the dialogs draw on them while it runs. Two
// tests do without a Program: one answers a real message box, the other drives a bare editor on a
// library. The metatype declaration lets a SaveChoice travel in a test data column.
Q_DECLARE_METATYPE(crelix::ui::SaveChoice)

namespace crelix::ui::testing {
namespace {

// 22 lines; line 10 names planet 99, which stops a load after nine.
QByteArray TwentyTwoLines() {
  QByteArray bytes;
  for (int line = 1; line <= 22; ++line) {
    QByteArray text = DnaLine(QStringLiteral("T%1").arg(line), line, 7);
    // The replacement depends on how DnaLine ends its line; if that ending changed, nothing would
    // be replaced and all 22 lines would load. The tests that expect nine templates after the load
    // would then fail.
    if (line == 10) text.replace(",1,1,0,2\r\n", ",1,99,0,2\r\n");
    bytes += text;
  }
  return bytes;
}

const QString kTwentyTwoQuestion = QStringLiteral(
    "partly.txt was read only up to line 9; saving under its name drops lines "
    "10 to 22 (13 lines). Save anyway?");

// Hardiness counts up from `hardiness`, Fortitude is 50.
QByteArray Library(const QStringList& names, int hardiness = 100) {
  QByteArray bytes;
  // The increment gives neighbours different values, so a row stored into the wrong template shows
  // up in the bytes. Sixteen names starting at 500 get 500 to 515.
  for (const QString& name : names) bytes += DnaLine(name, hardiness++, 50);
  return bytes;
}

// Box 0 holds Hardiness, box 1 Fortitude and box 10 the name, as the comparisons with the library
// and the saved lines show.
QLineEdit* Box(const Program& program, int box) {
  return program.Find<QLineEdit>(QStringLiteral("Text1_%1").arg(box));
}

// Sends a real mouse click rather than calling a slot, so the button acts as it does for a user.
// Command3 stores the editor's values in the current template and Command4 makes a new one.
void Click(const Program& program, const char* name) {
  QTest::mouseClick(program.Find<QPushButton>(QString::fromLatin1(name)),
                    Qt::LeftButton);
}

// The messages of one kind, in order.
QStringList Texts(const Program& program, const QString& kind) {
  // Without a message of that kind the list is empty, which is how the tests check that nothing
  // was asked. Messages pile up until a test clears them, so a count covers everything since the
  // last clear.
  QStringList texts;
  for (const ScriptedDialogs::Message& message : program.dialogs.messages) {
    if (message.kind == kind) texts << message.text;
  }
  return texts;
}

// Loads Bolma and Kaadu (Hardiness 100 and 101, Fortitude 50) from two.txt.
QString LoadTwo(Program& program) {
  // The path is returned because the save questions quote it in full and the tests read the file
  // back through it.
  QString path = program.WriteDna(
      QStringLiteral("two.txt"),
      Library({QStringLiteral("Bolma"), QStringLiteral("Kaadu")}));
  program.LoadFile(path);
  return path;
}

// The template whose row the list highlights, 0 when none is.
int HighlightedTemplate(const Program& program) {
  const QModelIndexList rows = program.List()->selectionModel()->selectedRows();
  // Several selected rows also count as none, so a selection left over beside the right one fails
  // the check.
  if (rows.size() != 1) return 0;
  // The number is read from the index column instead of being worked out from the row, so the
  // check does not assume that the list shows templates in library order.
  return program.List()
      ->model()
      ->index(rows.front().row(), kColIndex)
      .data()
      .toInt();
}

// The list, the library's selection and the editor agree on one template:
// the highlighted row is the current template and the editor shows it.
void CheckOneTemplateShown(const Program& program, const char* after) {
  // A failed check in here returns from this helper alone: the test is marked as failed, but its
  // later steps still run. The text in `after` tells which step went wrong.
  const TemplateLibrary& library = program.state.library;
  const int current = library.CurrentTemplate();
  if (library.TemplateCount() == 0) {
    QVERIFY2(HighlightedTemplate(program) == 0, after);
    QVERIFY2(Box(program, 10)->text().isEmpty(), after);
    return;
  }
  // Template numbers start at 1, so this range check must come before At(current) is used below.
  QVERIFY2(current >= 1 && current <= library.TemplateCount(), after);
  QCOMPARE(HighlightedTemplate(program), current);
  QCOMPARE(Box(program, 10)->text(),
           QString::fromLatin1(library.At(current).name.c_str()));
  QCOMPARE(Box(program, 0)->text(),
           QString::number(library.At(current).stats[0]));
  // The view's current index is separate from its selection, and one can move without the other.
  // Both must point at the same template, or the keyboard would start from a row other than the
  // highlighted one.
  const QModelIndex focused = program.List()->currentIndex();
  QVERIFY2(focused.isValid(), after);
  QCOMPARE(program.List()->model()->index(focused.row(), kColIndex).data(),
           QVariant(QString::number(current)));
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. Tests that need a Program create their own on the stack, so no answers, files or remembered
// state pass from one test or row to the next.
class WorkKeptTest : public QObject {
  Q_OBJECT

 private slots:
  void PartlyReadFileAsksBeforeItIsReplaced_data();
  void PartlyReadFileAsksBeforeItIsReplaced();
  void PartlyReadFileAsksOncePerRun();
  void RememberedPartlyReadFileAsksAtTheNextStart();
  void SafeQuestionDefaultsToNo();
  void ExportProposesItsOwnNameAndAsksOverALibrary();
  void EditorFollowsALoad_data();
  void EditorFollowsALoad();
  void EditorStoresOnlyIntoTheTemplateItShows();
  void HighlightedRowIsTheEditorsTemplate();
  void AddDnaIntoAnEmptyLibraryIsShown();
  void CloseCountsValuesTyped_data();
  void CloseCountsValuesTyped();
  void CloseAsksOnceForTypedValuesAndChanges();
  void AddDnaAsksBeforeDroppingATypedTemplate_data();
  void AddDnaAsksBeforeDroppingATypedTemplate();
  void QuitAsksAboutAddDnaFirst();
};

void WorkKeptTest::PartlyReadFileAsksBeforeItIsReplaced_data() {
  // The values streamed into a row must match the column types exactly. A bare string literal is
  // stored as a QString, which suits "typed", while the action names have to be wrapped in
  // QByteArray.
  QTest::addColumn<QByteArray>("action");
  QTest::addColumn<QString>("typed");  // the name given in the dialog
  QTest::addColumn<bool>("agree");
  QTest::newRow("Save, No")
      << QByteArray("Toolbar1_2") << "partly.txt" << false;
  QTest::newRow("Save, Yes")
      << QByteArray("Toolbar1_2") << "partly.txt" << true;
  QTest::newRow("Save As") << QByteArray("t_saveas") << "partly.txt" << false;
  QTest::newRow("WYSIWYG") << QByteArray("t_wysiwyg") << "partly.txt" << false;
  QTest::newRow("Save With Data")
      << QByteArray("t_savedata") << "partly.txt" << false;
  QTest::newRow("name typed without its suffix")
      << QByteArray("t_saveas") << "partly" << false;
  // The same file reached by a different spelling: the question must still come, so comparing the
  // typed text with the loaded path would not be enough.
  QTest::newRow("name typed by another path")
      << QByteArray("t_saveas") << "sub/../partly.txt" << false;
}

void WorkKeptTest::PartlyReadFileAsksBeforeItIsReplaced() {
  QFETCH(QByteArray, action);
  QFETCH(QString, typed);
  QFETCH(bool, agree);
  Program program;
  MainWindow& window = program.Start();
  // The folder has to exist for "sub/../partly.txt" to lead to the file on systems that walk
  // through each part of a path.
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("sub")));
  const QByteArray original = TwentyTwoLines();
  const QString path = program.WriteDna(QStringLiteral("partly.txt"), original);
  program.LoadFile(path);
  QCOMPARE(program.state.library.TemplateCount(), 9);

  program.dialogs.save_names = {program.Path(typed)};
  // Two questions are expected: the usual one about saving, answered Yes, then the one about the
  // lines that would be lost. The check for an empty queue after the action proves that both were
  // asked.
  program.dialogs.answers = {true, agree};
  TriggerAction(window, action.constData());
  QVERIFY(program.dialogs.answers.empty());
  const QStringList asked = Texts(program, QStringLiteral("ask safely"));
  QCOMPARE(asked.value(0), kTwentyTwoQuestion);
  if (agree) {
    // After Yes the file holds the nine templates that were read, and the other thirteen lines are
    // gone, just as the question said.
    QCOMPARE(ReadBytes(path), QByteArray::fromStdString(FormatDnaFile(
                                  program.state.library, SaveFormat::kNormal)));
  } else {
    QCOMPARE(ReadBytes(path), original);
    // Answering No is a choice and not a failed save, so no warning may follow it.
    QVERIFY(Texts(program, QStringLiteral("warn")).isEmpty());
  }
}

void WorkKeptTest::PartlyReadFileAsksOncePerRun() {
  Program program;
  MainWindow& window = program.Start();
  const QString path =
      program.WriteDna(QStringLiteral("partly.txt"), TwentyTwoLines());
  // The mark of a partial read belongs to this path and not to the library currently loaded, which
  // is why it must outlast the load of another file.
  program.LoadFile(path);
  // Another file read whole in between does not make the first one safe.
  program.LoadFile(program.WriteDna(QStringLiteral("whole.txt"),
                                    Library({QStringLiteral("Bolma")})));
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true, true};
  TriggerAction(window, "t_saveas");
  QCOMPARE(Texts(program, QStringLiteral("ask safely")),
           QStringList{kTwentyTwoQuestion});
  QCOMPARE(ReadBytes(path), Library({QStringLiteral("Bolma")}));

  // Saved over knowingly: no more question for that file in this run.
  program.dialogs.messages.clear();
  // One answer is queued this time, for the usual save question.
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true};
  TriggerAction(window, "t_saveas");
  QVERIFY(Texts(program, QStringLiteral("ask safely")).isEmpty());

  // A file read whole again asks nothing either.
  const QString again =
      program.WriteDna(QStringLiteral("again.txt"), TwentyTwoLines());
  program.LoadFile(again);
  // The file is mended on disk and loaded again under the same path. That complete read has to
  // take back the mark left by the first load.
  WriteBytes(again, Library({QStringLiteral("Kaadu")}));
  program.LoadFile(again);
  program.dialogs.messages.clear();
  program.dialogs.save_names = {again};
  program.dialogs.answers = {true};
  TriggerAction(window, "t_saveas");
  QVERIFY(Texts(program, QStringLiteral("ask safely")).isEmpty());
  QCOMPARE(ReadBytes(again), Library({QStringLiteral("Kaadu")}));
}

void WorkKeptTest::RememberedPartlyReadFileAsksAtTheNextStart() {
  Program program;
  const QString path =
      program.WriteDna(QStringLiteral("partly.txt"), TwentyTwoLines());
  // The settings file must be written before Start, which reads it and loads the named file. The
  // template count below confirms that this load happened and stopped after nine lines.
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")),
             "Load\r\n" + path.toUtf8() + "\r\n");
  MainWindow& window = program.Start();
  QCOMPARE(program.state.library.TemplateCount(), 9);
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true, false};
  program.ClickToolbar(2);
  QCOMPARE(Texts(program, QStringLiteral("ask safely")),
           QStringList{kTwentyTwoQuestion});
  QCOMPARE(ReadBytes(path), TwentyTwoLines());
  // The title is compared whole, so a trailing star would fail here: the refused save must not
  // make the library look changed.
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
}

void WorkKeptTest::SafeQuestionDefaultsToNo() {
  // The desktop's own message box: Enter takes its default button.
  StandardDialogs dialogs;
  QWidget parent;
  parent.show();
  QString default_button;
  // The timer has to be set before AskSafely, which blocks until the box is answered. It fires
  // inside the box's own event loop, when the box is already the active modal widget.
  QTimer::singleShot(0, [&default_button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // The button's text is copied while the box is open, because the box may be gone once the key
    // press has closed it.
    if (box->defaultButton() != nullptr)
      default_button = box->defaultButton()->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  QVERIFY(!dialogs.AskSafely(&parent, QStringLiteral("Save DNA"),
                             kTwentyTwoQuestion));
  // A button's text can carry an ampersand for its shortcut, as in "&No", so the test looks for
  // the word inside the text.
  QVERIFY(default_button.contains(QStringLiteral("No")));
}

void WorkKeptTest::ExportProposesItsOwnNameAndAsksOverALibrary() {
  Program program;
  MainWindow& window = program.Start();
  const QByteArray library =
      Library({QStringLiteral("Bolma"), QStringLiteral("Kaadu")});
  const QString path = program.WriteDna(QStringLiteral("lib.txt"), library);
  program.LoadFile(path);
  // Storing 321 makes the library in memory differ from lib.txt. An export that touched the
  // library's file would therefore show in its bytes, and one that wrongly counted as a save would
  // clear the star in the title.
  TypeInto(Box(program, 0), QStringLiteral("321"));
  Click(program, "Command3");
  QVERIFY(window.HasUnsavedChanges());

  // Two Enters: the proposed name, then "Save to ...?" Yes.
  const QString proposed = program.Path(QStringLiteral("lib-with-data.txt"));
  program.dialogs.save_names = {proposed};
  program.dialogs.answers = {true};
  TriggerAction(window, "t_savedata");
  // Despite its name, the last entry of dialog_folders is a full path here: the name the dialog
  // offered. For lib.txt it is lib-with-data.txt, so accepting it leaves the library's own file
  // alone.
  QCOMPARE(program.dialogs.dialog_folders.last(), proposed);
  QCOMPARE(ReadBytes(path), library);
  QVERIFY(ReadBytes(proposed).contains(",Corellia,Wild,Average\r\n"));
  QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));

  // Chosen by hand over the library itself, it asks; No keeps the library.
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true, false};
  TriggerAction(window, "t_savedata");
  // The offer is still built from lib.txt after the first export, so exporting does not turn the
  // exported file into the library's file.
  QCOMPARE(program.dialogs.dialog_folders.last(), proposed);
  QCOMPARE(
      Texts(program, QStringLiteral("ask safely")),
      QStringList{QStringLiteral(
          "lib.txt holds a DNA library. Saved with data, it will no longer "
          "load as one: its planets, origins and qualities would load back as "
          "\"?\", \"Wild\" and \"Poor\". Replace it anyway?")});
  QCOMPARE(ReadBytes(path), library);

  // An export over an export asks nothing.
  program.dialogs.messages.clear();
  program.dialogs.save_names = {proposed};
  program.dialogs.answers = {true};
  TriggerAction(window, "t_savedata");
  QVERIFY(Texts(program, QStringLiteral("ask safely")).isEmpty());
  QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
}

void WorkKeptTest::EditorFollowsALoad_data() {
  QTest::addColumn<bool>("lfocus");
  QTest::newRow("LFocus off") << false;
  QTest::newRow("LFocus on") << true;
}

// Loads a second library while the editor still shows a template of the first, then looks for old
// values leaking into the new one. The rows differ in LFocus, with which leaving a box stores its
// value.
void WorkKeptTest::EditorFollowsALoad() {
  QFETCH(bool, lfocus);
  Program program;
  MainWindow& window = program.Start();
  QStringList first;
  QStringList second;
  for (int i = 1; i <= 16; ++i) {
    first << QStringLiteral("Old %1").arg(i);
    second << QStringLiteral("New %1").arg(i);
  }
  // Index 14 is the fifteenth template. Its special name makes it easy to recognise if it turns up
  // in the second library.
  first[14] = QStringLiteral("Cliff Prowler");
  program.LoadFile(
      program.WriteDna(QStringLiteral("first.txt"), Library(first)));
  if (lfocus) {
    QTest::mouseClick(program.Find<QCheckBox>(QStringLiteral("Check1")),
                      Qt::LeftButton);
  }
  program.ClickRow(14);
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("Cliff Prowler"));

  const QByteArray other = Library(second, 500);
  const QString path = program.WriteDna(QStringLiteral("second.txt"), other);
  // The current number is kept when the new library is large enough: 15 stays 15, so the editor
  // must now show "New 15" with Hardiness 500 + 14 = 514.
  program.LoadFile(path);
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("New 15"));
  CheckOneTemplateShown(program, "after the load");
  // Edit, or the focus leaving a box, stores what the editor shows of the
  // template now current: nothing changes.
  Box(program, 0)->setFocus(Qt::MouseFocusReason);
  // The focus enters box 0 and leaves it again, which is what stores a value when LFocus is on.
  // With LFocus off the Edit button has to do it.
  program.List()->setFocus(Qt::MouseFocusReason);
  if (!lfocus) Click(program, "Command3");
  // The whole library is compared with the file that was loaded, so a value written to a template
  // other than the fifteenth would be caught too.
  QCOMPARE(QByteArray::fromStdString(
               FormatDnaFile(program.state.library, SaveFormat::kNormal)),
           other);
  QVERIFY(!window.HasUnsavedChanges());

  // A library of three: the current template gives way to the last one.
  const QString small = program.WriteDna(
      QStringLiteral("small.txt"),
      Library({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  program.LoadFile(small);
  // Number 15 does not exist among three templates, so the selection falls back to the last one,
  // 3.
  QCOMPARE(program.state.library.CurrentTemplate(), 3);
  CheckOneTemplateShown(program, "after a smaller load");
  // An empty file leaves an empty editor.
  program.LoadFile(program.WriteDna(QStringLiteral("empty.txt"), ""));
  CheckOneTemplateShown(program, "after an empty load");
}

// Whatever path changes the library under the editor, its boxes are never
// stored into a template they were not filled from.
void WorkKeptTest::EditorStoresOnlyIntoTheTemplateItShows() {
  TemplateLibrary library;
  DnaTemplate bolma;
  bolma.name = "Bolma";
  bolma.stats[0] = 400;
  DnaTemplate kaadu = bolma;
  kaadu.name = "Kaadu";
  kaadu.stats[0] = 200;
  library.Append(bolma);
  library.Append(kaadu);
  // The editor works directly on this library with no main window around it, so the test can
  // change the library without the refilling a program might do.
  TemplateEditor editor(library, nullptr);
  QSignalSpy refused(&editor, &TemplateEditor::StaleCommitRefused);
  library.Select(1, 1);
  editor.FillEditor();
  auto* hardiness = editor.findChild<QLineEdit*>(QStringLiteral("Text1_0"));
  hardiness->setText(QStringLiteral("999"));

  // Another template made current: neither one field nor all are stored.
  library.Select(2, 2);
  // The editor was filled from template 1 while template 2 is current, so 999 belongs to neither:
  // the commit returns false, both templates stay as they were and one signal reports it.
  QVERIFY(!editor.CommitEditorField(0));
  QCOMPARE(library.At(1), bolma);
  QCOMPARE(library.At(2), kaadu);
  QCOMPARE(refused.size(), 1);
  // Refused, the editor shows what is current now.
  QCOMPARE(hardiness->text(), QStringLiteral("200"));
  // The first refusal refilled the editor from template 2. Selecting template 1 now creates the
  // same mismatch the other way round, this time for CommitAll.
  hardiness->setText(QStringLiteral("999"));
  library.Select(1, 1);
  editor.CommitAll();
  QCOMPARE(library.At(1), bolma);
  QCOMPARE(library.At(2), kaadu);
  QCOMPARE(refused.size(), 2);

  // The same index holding another template, as after a load.
  hardiness->setText(QStringLiteral("999"));
  // The number alone cannot reveal this change, since template 1 is still current. The editor must
  // also compare what the template held when the boxes were filled.
  library.At(1).name = "Cliff Prowler";
  editor.CommitAll();
  QCOMPARE(library.At(1).stats[0], 400);
  QCOMPARE(refused.size(), 3);

  // Its own commits keep it in step: a field, then all of them.
  hardiness->setText(QStringLiteral("321"));
  // The refusal before this refilled the boxes from the renamed template, so the commit is valid.
  // It also changes that template, and the editor must take note of its own change or the
  // CommitAll below would be refused.
  QVERIFY(editor.CommitEditorField(0));
  editor.findChild<QLineEdit*>(QStringLiteral("Text1_1"))
      ->setText(QStringLiteral("77"));
  editor.CommitAll();
  QCOMPARE(library.At(1).stats[0], 321);
  QCOMPARE(library.At(1).stats[1], 77);
  QCOMPARE(refused.size(), 3);
}

// Goes through the actions that change the library or its numbering and checks after each that
// list, library and editor agree. The steps build on one another, so their order matters.
void WorkKeptTest::HighlightedRowIsTheEditorsTemplate() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("three.txt"),
                       Library({QStringLiteral("Ama"), QStringLiteral("Bolma"),
                                QStringLiteral("Cix")})));
  program.ClickRow(1);
  CheckOneTemplateShown(program, "after the click");

  Click(program, "Command4");  // New
  CheckOneTemplateShown(program, "after New");
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("New DNA"));
  // Delete takes the highlighted template, and nothing else.
  QTest::keyClick(program.List(), Qt::Key_Delete);
  // New raised the count from three to four and Delete brought it back to three. Bolma, the row
  // clicked before New, is still number 2, so the new template was the one removed.
  QCOMPARE(program.state.library.TemplateCount(), 3);
  QCOMPARE(program.state.library.At(2).name, std::string("Bolma"));
  CheckOneTemplateShown(program, "after Delete");

  program.ClickRow(1);
  QTest::keyClick(program.List(), Qt::Key_Delete);  // Bolma
  CheckOneTemplateShown(program, "after deleting Bolma");
  // Undo must put Bolma back at number 2, between its old neighbours, and not at the end.
  TriggerAction(window, "UndoLibraryChange");
  QCOMPARE(program.state.library.At(2).name, std::string("Bolma"));
  CheckOneTemplateShown(program, "after Undo");
  TriggerAction(window, "RedoLibraryChange");
  CheckOneTemplateShown(program, "after Redo");
  // Taking back the redone delete returns to three templates, the state from which Add DNA and the
  // append go on.
  TriggerAction(window, "UndoLibraryChange");
  CheckOneTemplateShown(program, "after the second Undo");

  QWidget* add_dna =
      program.AddThroughAddDna(QStringLiteral("300"), QStringLiteral("Dorn"));
  QVERIFY(add_dna != nullptr);
  add_dna->close();
  CheckOneTemplateShown(program, "after Add DNA");
  program.LoadFile(program.WriteDna(QStringLiteral("more.txt"),
                                    Library({QStringLiteral("Eska")})),
                   true);
  CheckOneTemplateShown(program, "after an append");
  TriggerAction(window, "UndoLibraryChange");
  CheckOneTemplateShown(program, "after the append was taken back");
}

// Starts with no current template and no highlighted row, so adding has to create the selection
// instead of moving an existing one.
void WorkKeptTest::AddDnaIntoAnEmptyLibraryIsShown() {
  Program program;
  program.Start();
  QWidget* add_dna =
      program.AddThroughAddDna(QStringLiteral("300"), QStringLiteral("First"));
  QVERIFY(add_dna != nullptr);
  add_dna->close();
  CheckOneTemplateShown(program, "after Add DNA into an empty library");
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("First"));
}

void WorkKeptTest::CloseCountsValuesTyped_data() {
  QTest::addColumn<SaveChoice>("choice");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<int>("hardiness_saved");
  // Discard and Cancel both leave 100 in the file; what tells them apart is whether the window
  // closes.
  QTest::newRow("Save") << SaveChoice::kSave << true << 777;
  QTest::newRow("Discard") << SaveChoice::kDiscard << true << 100;
  QTest::newRow("Cancel") << SaveChoice::kCancel << false << 100;
}

void WorkKeptTest::CloseCountsValuesTyped() {
  QFETCH(SaveChoice, choice);
  QFETCH(bool, closed);
  QFETCH(int, hardiness_saved);
  Program program;
  MainWindow& window = program.Start();
  const QString path = LoadTwo(program);
  program.ClickRow(0);
  TypeInto(Box(program, 0), QStringLiteral("777"));
  // Typed values that are not stored do not count as changes to the library, so a close that
  // looked at this flag alone would drop 777 without asking.
  QVERIFY(!window.HasUnsavedChanges());

  program.dialogs.save_choices = {choice};
  // The shortcut is sent to the box itself, so the quit begins with no click elsewhere that would
  // move the focus out of it first.
  QTest::keyClick(Box(program, 0), Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(program.dialogs.save_choices.empty());
  QCOMPARE(Texts(program, QStringLiteral("save changes")),
           QStringList{QStringLiteral("The values typed in the editor for "
                                      "\"Bolma\" are not stored. Store them "
                                      "and save to %1?")
                           .arg(path)});
  QCOMPARE(window.isVisible(), !closed);
  // Kaadu's line is compared as well, which shows that the typed value went to Bolma and to no
  // other template.
  QCOMPARE(ReadBytes(path),
           DnaLine(QStringLiteral("Bolma"), hardiness_saved, 50) +
               DnaLine(QStringLiteral("Kaadu"), 101, 50));
  // Kept open, the typed value is still there.
  if (!closed) QCOMPARE(Box(program, 0)->text(), QStringLiteral("777"));
}

void WorkKeptTest::CloseAsksOnceForTypedValuesAndChanges() {
  Program program;
  MainWindow& window = program.Start();
  const QString path = LoadTwo(program);
  program.ClickRow(1);
  // The 9 is stored by Edit and becomes a change to the library, while the 8 typed afterwards
  // stays in its box. Both kinds of unsaved work are therefore present at the close.
  TypeInto(Box(program, 0), QStringLiteral("9"));
  Click(program, "Command3");
  TypeInto(Box(program, 1), QStringLiteral("8"));
  // A single choice is queued for both kinds, and the comparison below allows exactly one
  // question. The saved line has to contain both values, 9 and 8.
  program.dialogs.save_choices = {SaveChoice::kSave};
  window.close();
  QCOMPARE(
      Texts(program, QStringLiteral("save changes")),
      QStringList{QStringLiteral("Save changes to %1? The values typed in the "
                                 "editor for \"Kaadu\" are not stored yet; "
                                 "saving stores them first.")
                      .arg(path)});
  QVERIFY(!window.isVisible());
  QCOMPARE(ReadBytes(path), DnaLine(QStringLiteral("Bolma"), 100, 50) +
                                DnaLine(QStringLiteral("Kaadu"), 9, 8));
}

void WorkKeptTest::AddDnaAsksBeforeDroppingATypedTemplate_data() {
  QTest::addColumn<bool>("by_key");  // the Close key, else the frame's button
  QTest::addColumn<bool>("agree");
  QTest::newRow("Close key, No") << true << false;
  QTest::newRow("Close key, Yes") << true << true;
  QTest::newRow("close button, No") << false << false;
  QTest::newRow("close button, Yes") << false << true;
}

void WorkKeptTest::AddDnaAsksBeforeDroppingATypedTemplate() {
  QFETCH(bool, by_key);
  QFETCH(bool, agree);
  Program program;
  program.Start();
  program.ClickToolbar(10);
  QWidget* add_dna = Program::Window(QStringLiteral("Form2"));
  QVERIFY(add_dna != nullptr);
  // Both ways of closing must lead to the same question, so each row runs all its closes through
  // this one function.
  const auto close = [&] {
    if (by_key) {
      // The desktop's Close key, Ctrl+W on most.
      add_dna->activateWindow();
      // A key sequence reaches the window's shortcut only when the window is active, and
      // activation can take a moment, hence the wait.
      QVERIFY(QTest::qWaitForWindowActive(add_dna));
      QTest::keySequence(add_dna, QKeySequence::Close);
    } else {
      add_dna->close();
    }
  };
  // Untouched, it closes without a word.
  close();
  QVERIFY(!add_dna->isVisible());
  QVERIFY(program.dialogs.messages.isEmpty());

  program.ClickToolbar(10);
  // The pointer from the first opening is still used here, so the test relies on closing to hide
  // the window and not to destroy it.
  auto* hardiness = add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_0"));
  QTest::keyClicks(hardiness, QStringLiteral("612"));
  program.dialogs.answers = {agree};
  close();
  // Exactly one question may come for either answer. After No the window stays open with 612 still
  // in its box.
  QCOMPARE(Texts(program, QStringLiteral("ask safely")).size(), 1);
  QCOMPARE(add_dna->isVisible(), !agree);
  if (!agree) QCOMPARE(hardiness->text(), QStringLiteral("612"));

  // What "Save" added and cleared is not asked about.
  program.dialogs.messages.clear();
  QWidget* again =
      program.AddThroughAddDna(QStringLiteral("5"), QStringLiteral("Tyke"));
  QCOMPARE(again, add_dna);
  // Tyke is number 1, so the half-typed 612 from before did not get into the library, whichever
  // way the question was answered.
  QCOMPARE(program.state.library.At(1).name, std::string("Tyke"));
  close();
  QVERIFY(!add_dna->isVisible());
  QVERIFY(program.dialogs.messages.isEmpty());
}

// Quitting with a half-typed template in Add DNA must settle that question before anything is
// closed or written, so that No leaves the whole program as it was.
void WorkKeptTest::QuitAsksAboutAddDnaFirst() {
  Program program;
  MainWindow& window = program.Start();
  program.ClickToolbar(10);
  QWidget* add_dna = Program::Window(QStringLiteral("Form2"));
  QVERIFY(add_dna != nullptr);
  QTest::keyClicks(add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_0")),
                   QStringLiteral("612"));
  program.dialogs.answers = {false};
  window.close();
  QVERIFY(window.isVisible());
  QVERIFY(add_dna->isVisible());
  // The settings file must not exist yet: a refused quit has to stop before the settings are
  // written.
  QVERIFY(!QFile::exists(program.Path(QStringLiteral("crelix.cfg"))));

  program.dialogs.answers = {true};
  window.close();
  QVERIFY(!window.isVisible());
  QVERIFY(!add_dna->isVisible());
  // Asked once each time, never again by the window's own close.
  QCOMPARE(Texts(program, QStringLiteral("ask safely")).size(), 2);
}

}  // namespace crelix::ui::testing

// Supplies main with a QApplication, which these widgets need. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::WorkKeptTest)
#include "work_kept_test.moc"
