// Unsaved changes: the caption's mark, and the "Save changes?" question
// before closing and before a replacing load throw the library away.

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "core/domain/reference_tables.h"
#include "ui_test_support.h"

// `QTest::addColumn<SaveChoice>()` and `QFETCH` carry their values through Qt's metatype system,
// which has to know the type. The macro specialises a Qt template, so it stands outside the
// namespaces and ahead of the first use.
Q_DECLARE_METATYPE(crelix::ui::SaveChoice)

namespace crelix::ui::testing {
namespace {

// Row 0 has hardiness 500 and fortitude 300, row 1 has 400 and 200. Later checks rely on these
// numbers, such as the saved line starting "7,300," and the 400 shown after a click on row 1.
const QByteArray kTwo = DnaLine(QStringLiteral("Kaadu Alpha"), 500, 300) +
                        DnaLine(QStringLiteral("Kaadu Beta"), 400, 200);
// The line that a template made by "New" becomes in a saved file. Comparisons are byte for byte,
// so the CRLF counts, and after a load of `kTwo` it is the third line.
const QByteArray kFresh = "0,0,0,0,0,0,0,0,0,0,New DNA,0,0,0,0\r\n";

// Adds one template at the end of the list and makes it the current one, which is the quickest way
// here to get an unsaved change.
void ClickNew(const Program& program) {
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
}

// Hardiness of the current template typed and stored with "Edit".
void EditHardiness(const Program& program, int hardiness) {
  TypeInto(program.Find<QLineEdit>(QStringLiteral("Text1_0")),
           QString::number(hardiness));
  // Typing alone leaves the library as it was; the click is what changes the template and sets the
  // caption's mark.
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
}

// Closing writes this file, so its absence shows that a close was stopped before it got that far.
// A test that writes it before `Start()` chooses what the program loads at start-up.
QString SettingsFile(const Program& program) {
  return program.Path(QStringLiteral("crelix.cfg"));
}

// One entry per slot, in slot order; an empty slot reads "-".
QStringList SlotNames(const Program& program) {
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    names << QString::fromStdString(
        program.state.slot_templates[static_cast<std::size_t>(slot)].name);
  }
  return names;
}

}  // namespace

// Each test builds its own `Program`, so the folder, the library and the dialog queues start
// fresh. Answers are queued before the action that needs them, because the dialog is answered
// inside that call and an empty queue fails the test. The outcome is then read from the caption,
// the files' bytes and the recorded messages. A slot ending in `_data` supplies the rows for the
// test of the same name.
class UnsavedWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void CaptionMarksUnsavedChanges();
  void CloseAsks_data();
  void CloseAsks();
  void CloseStaysOpenWhenTheSaveDoesNotHappen_data();
  void CloseStaysOpenWhenTheSaveDoesNotHappen();
  void ReplacingLoadAsks_data();
  void ReplacingLoadAsks();
  void AppendAndStartUpAskNothing();
  void SaveModesAndTheMark_data();
  void SaveModesAndTheMark();
  void EditorMarksValuesNotStored();
};

void UnsavedWorkTest::CaptionMarksUnsavedChanges() {
  Program program;
  MainWindow& window = program.Start();
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
  ClickNew(program);
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55*"));

  // With no file, "Save" goes through the dialog.
  const QString path = program.Path(QStringLiteral("mine.txt"));
  // This save takes one file name and one yes to the question about saving there.
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true};
  program.ClickToolbar(2);
  QCOMPARE(ReadBytes(path), kFresh);
  QCOMPARE(window.windowTitle(), CaptionWith(path));

  // No row is clicked first: the template just added is still the current one.
  EditHardiness(program, 7);
  QCOMPARE(window.windowTitle(), CaptionWith(path, true));
  // Nothing is saved by itself.
  QCOMPARE(ReadBytes(path), kFresh);
  // Unchanged values stored again are no change.
  program.ClickRow(0);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  // The library counts from 1 and the list from 0, so row 0 is `At(1)`.
  QCOMPARE(program.state.library.At(1).stats[0], 7);
  // The window now has a file, so this save asks nothing; both queues are empty and a dialog would
  // fail the test.
  program.ClickToolbar(2);
  QCOMPARE(window.windowTitle(), CaptionWith(path));
  // The same "Edit" once more, now with the mark cleared. Before the save the mark was already
  // set, so a wrongly set one could not have been seen.
  program.ClickRow(0);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  QCOMPARE(window.windowTitle(), CaptionWith(path));
}

// `closed` is false only for Cancel, and only Save adds the new template's line to the file.
void UnsavedWorkTest::CloseAsks_data() {
  QTest::addColumn<SaveChoice>("choice");
  QTest::addColumn<bool>("by_key");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<QByteArray>("file_after");
  QTest::newRow("Save") << SaveChoice::kSave << false << true << kTwo + kFresh;
  QTest::newRow("Save, Ctrl+Q")
      << SaveChoice::kSave << true << true << kTwo + kFresh;
  QTest::newRow("Discard") << SaveChoice::kDiscard << false << true << kTwo;
  QTest::newRow("Cancel") << SaveChoice::kCancel << false << false << kTwo;
  QTest::newRow("Cancel, Ctrl+Q")
      << SaveChoice::kCancel << true << false << kTwo;
}

void UnsavedWorkTest::CloseAsks() {
  QFETCH(SaveChoice, choice);
  QFETCH(bool, by_key);
  QFETCH(bool, closed);
  QFETCH(QByteArray, file_after);
  Program program;
  MainWindow& window = program.Start();
  const QString path = program.WriteDna(QStringLiteral("two.txt"), kTwo);
  program.LoadFile(path);
  // A completed load leaves nothing to save: closing asks nothing.
  QVERIFY(!window.HasUnsavedChanges());
  ClickNew(program);

  program.dialogs.save_choices = {choice};
  if (by_key) {
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  } else {
    window.close();
  }
  // An empty queue shows that the question came, and a second question would have failed the test.
  // The check also returns early on failure, before `front()` could meet an empty message list.
  QVERIFY(program.dialogs.save_choices.empty());
  const ScriptedDialogs::Message& question = program.dialogs.messages.front();
  QCOMPARE(question.kind, QStringLiteral("save changes"));
  QCOMPARE(question.text, QStringLiteral("Save changes to %1?").arg(path));
  // `Program` still owns the window after a close, so it can be asked whether it is visible.
  QCOMPARE(window.isVisible(), !closed);
  QCOMPARE(ReadBytes(path), file_after);
  // The settings are written only on the way out.
  QCOMPARE(QFile::exists(SettingsFile(program)), closed);
  if (!closed) {
    // The two loaded templates and the new one.
    QCOMPARE(program.state.library.TemplateCount(), 3);
    QCOMPARE(window.windowTitle(), CaptionWith(path, true));
    // Asked again at the next close.
    program.dialogs.save_choices = {SaveChoice::kDiscard};
    QVERIFY(window.close());
    QVERIFY(QFile::exists(SettingsFile(program)));
  }
}

void UnsavedWorkTest::CloseStaysOpenWhenTheSaveDoesNotHappen_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("save dialog cancelled") << "cancel";
  QTest::newRow("No to Save to ...?") << "no";
  QTest::newRow("the write fails") << "fail";
}

// The user answers Save each time, but the save then fails to happen in one of three ways. The
// window must stay open with its changes, as closing would lose them.
void UnsavedWorkTest::CloseStaysOpenWhenTheSaveDoesNotHappen() {
  QFETCH(QString, how);
  Program program;
  MainWindow& window = program.Start();
  // With no file loaded the question names none; the "fail" case loads one and expects its path.
  QString expected_question = QStringLiteral("Save changes?");
  if (how == QLatin1String("fail")) {
    // The file's folder is gone by the time of the save.
    QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("gone")));
    const QString path = program.WriteDna(QStringLiteral("gone/two.txt"), kTwo);
    program.LoadFile(path);
    // The templates are already in memory, so only the later write meets the missing folder.
    QVERIFY(QDir(program.Path(QStringLiteral("gone"))).removeRecursively());
    expected_question = QStringLiteral("Save changes to %1?").arg(path);
  }
  ClickNew(program);

  program.dialogs.save_choices = {SaveChoice::kSave};
  // An empty name is how the file dialog reports that it was cancelled.
  if (how == QLatin1String("cancel")) program.dialogs.save_names = {QString()};
  if (how == QLatin1String("no")) {
    program.dialogs.save_names = {program.Path(QStringLiteral("x.txt"))};
    program.dialogs.answers = {false};
  }
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());
  QCOMPARE(program.dialogs.messages.front().text, expected_question);
  if (how == QLatin1String("fail")) {
    QCOMPARE(program.dialogs.messages.back().kind, QStringLiteral("warn"));
  }
  QVERIFY(!QFile::exists(SettingsFile(program)));
  QVERIFY(!QFile::exists(program.Path(QStringLiteral("x.txt"))));
  QVERIFY(window.HasUnsavedChanges());
  // "fail" loaded two templates before "New" added one; the other cases hold only the new one.
  QCOMPARE(program.state.library.TemplateCount(),
           how == QLatin1String("fail") ? 3 : 1);
}

void UnsavedWorkTest::ReplacingLoadAsks_data() {
  QTest::addColumn<SaveChoice>("choice");
  QTest::newRow("Save") << SaveChoice::kSave;
  QTest::newRow("Discard") << SaveChoice::kDiscard;
  QTest::newRow("Cancel") << SaveChoice::kCancel;
}

void UnsavedWorkTest::ReplacingLoadAsks() {
  QFETCH(SaveChoice, choice);
  Program program;
  MainWindow& window = program.Start();
  const QString first = program.WriteDna(QStringLiteral("first.txt"), kTwo);
  const QString second = program.WriteDna(
      QStringLiteral("second.txt"), DnaLine(QStringLiteral("Other"), 1, 2));
  program.LoadFile(first);
  program.ClickRow(1);
  // Puts "Kaadu Beta" into a slot, so that the Cancel case can show that the slots survive too.
  program.Find<QAction>(QStringLiteral("m_prow"))->trigger();
  ClickNew(program);
  // Makes the load's own question the first message.
  program.dialogs.messages.clear();

  program.dialogs.save_choices = {choice};
  // `LoadFile()` queues the name before it clicks. On Cancel the open dialog is never reached, so
  // that name is still in the queue afterwards.
  program.LoadFile(second);
  QCOMPARE(program.dialogs.messages.front().text,
           QStringLiteral("Save changes to %1?").arg(first));
  if (choice == SaveChoice::kCancel) {
    // Nothing has happened: no dialog, the slots, the list and the file as
    // they were.
    QCOMPARE(static_cast<int>(program.dialogs.open_names.size()), 1);
    QCOMPARE(SlotNames(program),
             (QStringList{"-", "Kaadu Beta", "-", "-", "-"}));
    QCOMPARE(program.Column(kColName),
             (QStringList{"Kaadu Alpha", "Kaadu Beta", "New DNA"}));
    QCOMPARE(program.state.current_file, first.toStdString());
    QCOMPARE(window.windowTitle(), CaptionWith(first, true));
    return;
  }
  // Save writes the old library to the first file before the second replaces it: two lines become
  // three.
  QCOMPARE(ReadBytes(first),
           choice == SaveChoice::kSave ? kTwo + kFresh : kTwo);
  QCOMPARE(program.Column(kColName), QStringList{"Other"});
  QCOMPARE(program.state.current_file, second.toStdString());
  // What was loaded is what the file holds.
  QCOMPARE(window.windowTitle(), CaptionWith(second));
  QVERIFY(!window.HasUnsavedChanges());
  // No choice is queued, so a question here would fail the test.
  QVERIFY(window.close());
}

void UnsavedWorkTest::AppendAndStartUpAskNothing() {
  Program program;
  const QString remembered =
      program.WriteDna(QStringLiteral("remembered.txt"), kTwo);
  const QString more = program.WriteDna(
      QStringLiteral("more.txt"), DnaLine(QStringLiteral("Kaadu Gamma"), 1, 2));
  // Has to be written before `Start()`, which reads it and loads the remembered file.
  WriteBytes(SettingsFile(program),
             "Load\r\n" + QFile::encodeName(remembered) + "\r\n");
  MainWindow& window = program.Start();
  QCOMPARE(program.state.library.TemplateCount(), 2);
  QCOMPARE(window.windowTitle(), CaptionWith(remembered));
  QVERIFY(!window.HasUnsavedChanges());

  // An append throws nothing away, but "Save" would now write both files'
  // templates over the appended one.
  ClickNew(program);
  program.LoadFile(more, true);
  QVERIFY(program.dialogs.messages.isEmpty());
  // Two remembered, one new and one appended.
  QCOMPARE(program.state.library.TemplateCount(), 4);
  QCOMPARE(window.windowTitle(), CaptionWith(more, true));

  program.dialogs.save_choices = {SaveChoice::kDiscard};
  QVERIFY(window.close());
  // The one message is the question at the close; neither the start-up load nor the append added
  // any.
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(ReadBytes(more), DnaLine(QStringLiteral("Kaadu Gamma"), 1, 2));
}

// `dialog` tells whether the action asks for a file name, `clears` whether the mark goes away
// afterwards.
void UnsavedWorkTest::SaveModesAndTheMark_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("dialog");
  QTest::addColumn<bool>("clears");
  QTest::newRow("Save") << "Toolbar1_2" << false << true;
  QTest::newRow("Save As") << "t_saveas" << true << true;
  QTest::newRow("WYSIWYG") << "t_wysiwyg" << true << true;
  // Its file does not load back the planets, origins and qualities.
  QTest::newRow("Save With Data") << "t_savedata" << true << false;
}

void UnsavedWorkTest::SaveModesAndTheMark() {
  QFETCH(QString, action);
  QFETCH(bool, dialog);
  QFETCH(bool, clears);
  Program program;
  MainWindow& window = program.Start();
  const QString path = program.WriteDna(QStringLiteral("two.txt"), kTwo);
  program.LoadFile(path);
  program.ClickRow(0);
  EditHardiness(program, 7);
  QVERIFY(window.HasUnsavedChanges());

  const QString target = program.Path(QStringLiteral("saved.txt"));
  if (dialog) {
    program.dialogs.save_names = {target};
    program.dialogs.answers = {true};
  }
  TriggerAction(window, qPrintable(action));
  // Plain "Save" goes over the loaded file, the other modes to the name chosen in the dialog.
  const QString written = dialog ? target : path;
  QVERIFY(ReadBytes(written).startsWith("7,300,"));
  QCOMPARE(window.HasUnsavedChanges(), !clears);
  // The caption moves to the file just written even when the mark stays.
  QCOMPARE(window.windowTitle(), CaptionWith(written, !clears));
  QCOMPARE(
      program.Find<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage(),
      QStringLiteral("Saved %1").arg(written));
  if (!clears) {
    // The question names the file "Save" writes: the one just saved.
    program.dialogs.save_choices = {SaveChoice::kCancel};
    QVERIFY(!window.close());
    QCOMPARE(program.dialogs.messages.back().text,
             QStringLiteral("Save changes to %1?").arg(written));
  }
}

// The mark is the "Edit" button being the default button, with a tooltip that says so. It compares
// what is typed with what the template holds, so it goes away on storing, on selecting another row
// or on typing an equal value.
void UnsavedWorkTest::EditorMarksValuesNotStored() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna(QStringLiteral("two.txt"), kTwo));
  program.ClickRow(0);
  auto* edit = program.Find<QPushButton>(QStringLiteral("Command3"));
  auto* hardiness = program.Find<QLineEdit>(QStringLiteral("Text1_0"));
  auto* name = program.Find<QLineEdit>(QStringLiteral("Text1_10"));
  const QString plain_tip = edit->toolTip();
  QVERIFY(!edit->isDefault());

  TypeInto(hardiness, QStringLiteral("501"));
  QVERIFY(edit->isDefault());
  QVERIFY2(edit->toolTip().contains(QLatin1String("not stored")),
           qPrintable(edit->toolTip()));
  // The same number in another form is what the template holds.
  TypeInto(hardiness, QStringLiteral("500.2"));
  // 500.2 counts as the whole number 500, which row 0 already has.
  QVERIFY(!edit->isDefault());
  QCOMPARE(edit->toolTip(), plain_tip);

  // Stored by "Edit".
  TypeInto(name, QStringLiteral("Kaadu Prime"));
  QVERIFY(edit->isDefault());
  QTest::mouseClick(edit, Qt::LeftButton);
  QVERIFY(!edit->isDefault());
  QCOMPARE(program.state.library.At(1).name, std::string("Kaadu Prime"));

  // Dropped by selecting another row, which clears the mark too.
  TypeInto(hardiness, QStringLiteral("1"));
  QVERIFY(edit->isDefault());
  program.ClickRow(1);
  QVERIFY(!edit->isDefault());
  QCOMPARE(hardiness->text(), QStringLiteral("400"));
  // The 1 typed before the click reached neither template: row 0 keeps its 500.
  QCOMPARE(program.state.library.At(1).stats[0], 500);

  // With "LFocus" ticked a field is stored as it is left: no mark.
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Check1")),
                    Qt::LeftButton, {}, QPoint(4, 4));
  TypeInto(hardiness, QStringLiteral("2"));
  // `TypeInto()` leaves the focus in the box, so the mark stays off even before the field is left.
  QVERIFY(!edit->isDefault());
}

}  // namespace crelix::ui::testing

// Creates the `QApplication` that the windows need and runs the slots. The moc output is included
// below because the `Q_OBJECT` class is defined in this source file, not in a header.
QTEST_MAIN(crelix::ui::testing::UnsavedWorkTest)
#include "unsaved_work_test.moc"
