// Loading, saving and the settings file, on disk in a temporary folder.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

#include "core/domain/reference_tables.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Reads the temporary message the status bar shows at this moment, so a later load that posts its
// own text replaces what a test would see here.
QString StatusText(const Program& program) {
  return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

// The title expected once a file has been read to its end or saved. A load that stopped early
// leaves the bare "Crelix v0.55", and unsaved changes put a '*' after the closing bracket.
QString Caption(const QString& path) {
  return QStringLiteral("Crelix v0.55 [%1]").arg(path);
}

// Finds the action by object name and fires it without opening a menu. The dialogs it leads to are
// answered from `program.dialogs`, so the names and answers must be queued before this call.
void TriggerMenu(const Program& program, const char* key) {
  program.Find<QAction>(QString::fromLatin1(key))->trigger();
}

// Clicks at a fixed point near the top left corner of the toolbar widget, since QTest would
// otherwise aim at its centre. As with the menu, scripted dialog replies have to be in place
// first.
void ClickSave(const Program& program) {
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Toolbar1_2")),
                    Qt::LeftButton, {}, QPoint(4, 4));
}

// A settings file with every option on.
QByteArray FullSettings(const QString& dna_path) {
  // Option words stand alone on a line, while "Load" is followed by the path, "Col" by 16 widths,
  // "Size" by four numbers and "Exp" by one. The order matters, because a test expects closing the
  // window to write these same bytes back.
  QByteArray bytes = "Min\r\nOnTop\r\nLFocus\r\nLoad\r\n" +
                     QFile::encodeName(dna_path) + "\r\nCol\r\n";
  // Twips, 15 to a pixel in these tests: 1500 becomes a column of 100 pixels and 705 one of 47.
  const int widths[16] = {0,   1500, 600, 600, 600, 705,  600,  600,
                          810, 600,  600, 705, 705, 1200, 1005, 1005};
  // The blank on both sides of a number is part of the format that is written back, so dropping
  // one would break the byte comparison.
  for (int width : widths) bytes += " " + QByteArray::number(width) + " \r\n";
  // Left, top, width and height in twips: 1500 and 1200 put the window at (100, 80), 15000 and
  // 10500 make its content 1000 by 700 pixels.
  bytes += "Size\r\n 1500 \r\n 1200 \r\n 15000 \r\n 10500 \r\n";
  bytes += "Old\r\nNew1\r\nNew2\r\nExp\r\n 5 \r\n";
  return bytes;
}

}  // namespace

// Every test builds its own Program with its own folder, so no files or state pass from one to the
// next. The usual order is to write files, start, queue dialog replies, act, then compare. QtTest
// finds the rows for a test through the slot of the same name ending in `_data`, so the two must
// be renamed together. A failed check returns from the slot at once, and the steps after it do not
// run.
class DnaFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void LoadShowsRowsAndCaption();
  void LoadStopsAtABadLine_data();
  void LoadStopsAtABadLine();
  void AppendStopsAtAFullLibrary();
  void ReplacingWithAnEmptyFile();
  void MissingFileLoadsNothing();
  void FileWithoutLineEndsStopsEarly();
  void SaveWritesTheRememberedFile();
  void SaveAsksWithoutARememberedFile();
  void NoToTheQuestionWritesNothing();
  void SaveModesWriteTheirLines_data();
  void SaveModesWriteTheirLines();
  void SaveAfterAnIncompleteLoadAsks();
  void FailedSaveKeepsTheOldFile_data();
  void FailedSaveKeepsTheOldFile();
  void SettingsAreFoundAtTheNextStart();
  void SettingsWithoutOptions();
  void ChangedWidthsAndGeometryAreWritten();
  void TruncatedSettingsApplyWhatCameFirst();
  void StartCloseStartCloseKeepsTheSize();
  void PathWithCommasAndSpacesSurvives();
  void UnwritableSettingsDoNotStopClosing();
};

void DnaFilesTest::LoadShowsRowsAndCaption() {
  Program program;
  MainWindow& window = program.Start();
  // A line holds ten stats, then name, level, planet, origin and quality. The second one tries the
  // lenient cases: a fraction, a word as a stat, an empty name, a fractional quality and no line
  // end at the end of the file.
  const QString path = program.WriteDna(
      "dna.txt",
      "400,380,120,150,90,100,300,250,200,310,Bolma,12,1,1,2\r\n"
      "12.5,abc,1,1,1,1,1,1,1,1,,14,4,0,3.5");
  program.LoadFile(path);
  QCOMPARE(window.windowTitle(), Caption(path));
  QCOMPARE(program.state.current_file, path.toStdString());
  QCOMPARE(program.state.library.TemplateCount(), 2);
  QCOMPARE(program.Column(kColIndex), (QStringList{"1", "2"}));
  // An empty name is replaced by the template's number, here "2".
  QCOMPARE(program.Column(kColName), (QStringList{"Bolma", "2"}));
  // The cells hold the file's text.
  QCOMPARE(program.Column(2), (QStringList{"  400", " 12.5"}));
  // Cells are padded on the left to five characters, and "abc" is shown as it was read although it
  // is no number.
  QCOMPARE(program.Column(3), (QStringList{"  380", "  abc"}));
  QCOMPARE(program.Column(kColLevel), (QStringList{"   12", "   14"}));
  QCOMPARE(program.Column(13), (QStringList{"Corellia", "Endor"}));
  QCOMPARE(program.Column(14), (QStringList{"Mission", "Wild"}));
  QCOMPARE(program.Column(15), (QStringList{"Average", "High"}));
  // The library counts from 1, so this is the second template. Its cell still reads 12.5, but the
  // stored stat is the whole number 12.
  QCOMPARE(program.state.library.At(2).stats[0], 12);
  QCOMPARE(program.dialogs.dialog_folders, QStringList{program.folder.path()});
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(program.state.slot_templates[static_cast<std::size_t>(slot)].name,
             std::string("-"));
  }
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 2 templates from %1").arg(path));
}

// Each row gives the third line of a four-line file and the reason the status bar must name. The
// first two lines are good, so the place where reading stops is the same in all rows.
void DnaFilesTest::LoadStopsAtABadLine_data() {
  QTest::addColumn<QByteArray>("third_line");
  QTest::addColumn<QString>("reason");
  QTest::newRow("empty line") << QByteArray("") << "fewer than eleven fields";
  QTest::newRow("ten fields")
      << QByteArray("1,2,3,4,5,6,7,8,9,10") << "fewer than eleven fields";
  // As a number 012345 would fit into 16 bits; it is the sixth character that must be refused. The
  // next row is the reverse: 40000 has five characters but is above 32767.
  QTest::newRow("six-character stat")
      << QByteArray("012345,2,3,4,5,6,7,8,9,10,x")
      << "a stat field longer than five characters";
  QTest::newRow("stat beyond 16 bits")
      << QByteArray("40000,2,3,4,5,6,7,8,9,10,x")
      << "a number too large for its field";
  QTest::newRow("planet 12") << QByteArray("1,2,3,4,5,6,7,8,9,10,x,1,12")
                             << "a planet outside 0 to 11";
  QTest::newRow("origin 2") << QByteArray("1,2,3,4,5,6,7,8,9,10,x,1,1,2")
                            << "an origin other than 0 or 1";
  QTest::newRow("quality 7.5") << QByteArray("1,2,3,4,5,6,7,8,9,10,x,1,1,1,7.5")
                               << "a quality outside the table";
  // The rest of a file whose lines end in LF alone is one line.
  const QString lf_alone = QStringLiteral(
      "; its lines end in LF alone, which a DNA file does not use (lines end "
      "in CR LF)");
  // Split at the commas, the fifteenth field is "2", a line feed and "1", which is no quality. The
  // line feed found in it adds the hint about line ends.
  QTest::newRow("LF line ends, quality")
      << QByteArray(
             "1,2,3,4,5,6,7,8,9,10,x,1,1,1,2\n1,2,3,4,5,6,7,8,9,10,y,1,1,1,2")
      << "a quality outside the table" + lf_alone;
  // Five fields and five fields joined by a line feed make nine, since "5", the line feed and "1"
  // fall into one field.
  QTest::newRow("LF line ends, fields")
      << QByteArray("1,2,3,4,5\n1,2,3,4,5")
      << "fewer than eleven fields" + lf_alone;
}

void DnaFilesTest::LoadStopsAtABadLine() {
  QFETCH(QByteArray, third_line);
  QFETCH(QString, reason);
  Program program;
  MainWindow& window = program.Start();
  const QString path = program.WriteDna(
      "bad.txt", DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4) + third_line +
                     "\r\n" + DnaLine("Cor", 5, 6));
  program.LoadFile(path);
  // What was read before the bad line stays, and "Cor" after it is not picked up: reading ends
  // there instead of skipping one line.
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(program.state.library.TemplateCount(), 2);
  // The title leaves the path out because the file was not read whole, yet the path is still
  // stored in `current_file`.
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
  QCOMPARE(program.state.current_file, path.toStdString());
  QCOMPARE(StatusText(program), QStringLiteral("Stopped at line 3: ") + reason);
  // A complete load afterwards replaces the message with its own.
  const QString good = program.WriteDna("good.txt", DnaLine("Dee", 1, 1));
  program.LoadFile(good);
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 1 template from %1").arg(good));
}

void DnaFilesTest::AppendStopsAtAFullLibrary() {
  Program program;
  program.Start();
  QByteArray lines;
  // The first stat rises with the number, so T498 holds the highest value, which the sort at the
  // end relies on.
  for (int i = 1; i <= 498; ++i)
    lines += DnaLine(QStringLiteral("T%1").arg(i), i, 0);
  program.LoadFile(program.WriteDna("498.txt", lines));
  QCOMPARE(program.state.library.TemplateCount(), 498);
  // The last argument makes this an append. There is room for two more: X becomes 499, Y becomes
  // 500 and Z is refused. The line number in the message counts within this file, hence 3 and not
  // 501.
  program.LoadFile(
      program.WriteDna("three.txt", DnaLine("X", 1, 1) + DnaLine("Y", 2, 2) +
                                        DnaLine("Z", 3, 3)),
      true);
  QCOMPARE(program.state.library.TemplateCount(), 500);
  QCOMPARE(program.List()->model()->rowCount(), 500);
  // Row 497, counted from 0, is the last one of the first file, so the two new rows are seen to
  // follow it directly.
  QCOMPARE(program.Column(kColName).mid(497), (QStringList{"T498", "X", "Y"}));
  QCOMPARE(program.Column(kColIndex).last(), QStringLiteral("500"));
  QCOMPARE(
      StatusText(program),
      QStringLiteral("Stopped at line 3: the library is full (500 templates)"));
  // The list stays usable at its full size: a sort takes every row.
  program.ClickHeader(2);
  // The first click on this header sorts from high to low, and 498 is above the 1 and 2 of the
  // appended rows.
  QCOMPARE(program.Column(kColName).first(), QStringLiteral("T498"));
}

void DnaFilesTest::ReplacingWithAnEmptyFile() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna("one.txt", DnaLine("Ama", 1, 2)));
  const QString empty = program.WriteDna("empty.txt", QByteArray());
  // A file with no lines counts as read completely: the old template goes and the title takes the
  // new path.
  program.LoadFile(empty);
  QCOMPARE(program.state.library.TemplateCount(), 0);
  QCOMPARE(program.List()->model()->rowCount(), 0);
  QCOMPARE(window.windowTitle(), Caption(empty));
}

void DnaFilesTest::MissingFileLoadsNothing() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna("one.txt", DnaLine("Ama", 1, 2)));
  const QString missing = program.Path("missing.txt");
  program.LoadFile(missing);
  // A file that cannot be opened must leave the loaded list and its title alone, unlike an empty
  // file, which clears them.
  QCOMPARE(program.Column(kColName), QStringList{"Ama"});
  QCOMPARE(window.windowTitle(), Caption(program.Path("one.txt")));
  QVERIFY(StatusText(program).startsWith(QStringLiteral("Could not open ") +
                                         missing));
}

void DnaFilesTest::FileWithoutLineEndsStopsEarly() {
  Program program;
  MainWindow& window = program.Start();
  // Two templates, then 2 MiB without a line end.
  const QString path = program.WriteDna(
      "garbage.bin", DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4) +
                         QByteArray(2 * 1024 * 1024, '\n'));
  // The 2097152 line feeds are twice the limit of 1048576 bytes for a line, so reading has to give
  // up before it reaches the end of the file.
  program.LoadFile(path);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
  // Its bytes are line feeds, which a DNA file does not end its lines with.
  QCOMPARE(StatusText(program),
           QStringLiteral(
               "Stopped at line 3: a line longer than 1048576 bytes; its lines "
               "end in "
               "LF alone, which a DNA file does not use (lines end in CR LF)"));
}

void DnaFilesTest::SaveWritesTheRememberedFile() {
  Program program;
  MainWindow& window = program.Start();
  // The only line ends in a bare line feed. It still counts as a complete load, or Save would ask
  // before writing, and the saved file ends the line in CR LF.
  const QString path = program.WriteDna(
      "dna.txt", "400,380,120,150,90,100,300,250,200,310,Bolma,12,1,1,2\n");
  program.LoadFile(path);
  ClickSave(program);
  QCOMPARE(
      ReadBytes(path),
      QByteArray("400,380,120,150,90,100,300,250,200,310,Bolma,12,1,1,2\r\n"));
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].kind, QStringLiteral("inform"));
  QCOMPARE(program.dialogs.messages[0].title, QStringLiteral("Saved"));
  QCOMPARE(program.dialogs.messages[0].text,
           QStringLiteral("Your file has been saved as ") + path);
  QCOMPARE(window.windowTitle(), Caption(path));
  QCOMPARE(program.dialogs.dialog_folders.size(), 1);  // the load's only
}

void DnaFilesTest::SaveAsksWithoutARememberedFile() {
  Program program;
  MainWindow& window = program.Start();
  const QString path = program.Path("new.txt");
  // Two replies are needed: the name for the file dialog, then yes to "Save to ...?".
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true};
  ClickSave(program);
  QCOMPARE(ReadBytes(path), QByteArray());  // an empty library
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].title, QStringLiteral("Save DNA"));
  QCOMPARE(program.dialogs.messages[0].text,
           QStringLiteral("Save to ") + path + QLatin1Char('?'));
  QCOMPARE(window.windowTitle(), Caption(path));
  // The next Save goes there without asking.
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  ClickSave(program);
  // Command4 added this template: zeros throughout, apart from the name. Without a question in
  // between, the last message is the success note.
  QCOMPARE(ReadBytes(path),
           QByteArray("0,0,0,0,0,0,0,0,0,0,New DNA,0,0,0,0\r\n"));
  QCOMPARE(program.dialogs.messages.last().text,
           QStringLiteral("Your file has been saved as ") + path);
}

void DnaFilesTest::NoToTheQuestionWritesNothing() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna("one.txt", DnaLine("Ama", 1, 2)));
  const QString other = program.Path("other.txt");
  program.dialogs.save_names = {other};
  // The file dialog returns a name, but the question after it is answered with no.
  program.dialogs.answers = {false};
  TriggerMenu(program, "t_saveas");
  QVERIFY(!QFile::exists(other));
  QCOMPARE(window.windowTitle(), Caption(program.Path("one.txt")));
  // But the name stays chosen: Save writes there.
  ClickSave(program);
  QCOMPARE(ReadBytes(other), DnaLine("Ama", 1, 2));
  QCOMPARE(window.windowTitle(), Caption(other));
  // A cancelled dialog writes nothing.
  program.dialogs.save_names = {QString()};
  TriggerMenu(program, "t_saveas");
  QCOMPARE(window.windowTitle(), Caption(other));
  // Cancelling clears the remembered name, while the title goes on showing the last file that was
  // saved.
  QCOMPARE(program.state.current_file, std::string());
}

// The first stats are 400, 99 and 1000, so sorting from high to low gives Cor, Ama, Bix. Save As
// keeps the library's order even when the list is sorted; only the WYSIWYG mode follows the list.
void DnaFilesTest::SaveModesWriteTheirLines_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<bool>("sort_by_hard");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray a = "400,5,100,100,100,100,100,100,100,100,Ama,1,1,0,2\r\n";
  const QByteArray b = "99,300,100,100,100,100,100,100,100,100,Bix,1,1,0,2\r\n";
  const QByteArray c =
      "1000,20,100,100,100,100,100,100,100,100,Cor,1,1,0,2\r\n";
  QTest::newRow("Save As") << QByteArray("t_saveas") << true << a + b + c;
  // The last three numbers are written as words: planet 1 as Corellia, origin 0 as Wild, quality 2
  // as Average.
  QTest::newRow("Save With Data") << QByteArray("t_savedata") << false
                                  << QByteArray(
                                         "400,5,100,100,100,100,100,100,100,"
                                         "100,Ama,1,Corellia,Wild,Average\r\n"
                                         "99,300,100,100,100,100,100,100,100,"
                                         "100,Bix,1,Corellia,Wild,Average\r\n"
                                         "1000,20,100,100,100,100,100,100,100,"
                                         "100,Cor,1,Corellia,Wild,Average\r\n");
  QTest::newRow("WYSIWYG sorted")
      << QByteArray("t_wysiwyg") << true << c + a + b;
  QTest::newRow("WYSIWYG unsorted")
      << QByteArray("t_wysiwyg") << false << a + b + c;
}

void DnaFilesTest::SaveModesWriteTheirLines() {
  QFETCH(QByteArray, entry);
  QFETCH(bool, sort_by_hard);
  QFETCH(QByteArray, expected);
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(program.WriteDna("three.txt", DnaLine("Ama", 400, 5) +
                                                     DnaLine("Bix", 99, 300) +
                                                     DnaLine("Cor", 1000, 20)));
  // The sort comes after the load and before the save, so that the order of the list and the order
  // of the library differ when the file is written.
  if (sort_by_hard) program.ClickHeader(2);
  const QString path = program.Path("saved.txt");
  program.dialogs.save_names = {path};
  program.dialogs.answers = {true};
  TriggerMenu(program, entry.constData());
  QCOMPARE(ReadBytes(path), expected);
  QCOMPARE(window.windowTitle(), Caption(path));
  // Only the question, no success message in these modes.
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].kind, QStringLiteral("ask"));
}

void DnaFilesTest::SaveAfterAnIncompleteLoadAsks() {
  Program program;
  program.Start();
  // Three lines, the middle one empty. Reading stops there with one template, and Bix exists only
  // on disk.
  const QByteArray original =
      DnaLine("Ama", 1, 2) + "\r\n" + DnaLine("Bix", 3, 4);
  const QString path = program.WriteDna("partly.txt", original);
  program.LoadFile(path);
  QCOMPARE(program.state.library.TemplateCount(), 1);
  // "Save" must not silently cut the file down to what was read.
  program.dialogs.save_names = {path};
  // Although the load stored the path, Save goes through the dialog and the question here, and a
  // no leaves the file as it was.
  program.dialogs.answers = {false};
  ClickSave(program);
  QCOMPARE(ReadBytes(path), original);
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].kind, QStringLiteral("ask"));
  // Until a save succeeds, every Save asks; replacing the file asks again,
  // naming the lines it would lose.
  program.dialogs.save_names = {path};
  // The first yes answers the usual question, the second the warning about lost lines. With the
  // earlier no this makes three messages.
  program.dialogs.answers = {true, true};
  ClickSave(program);
  QCOMPARE(ReadBytes(path), DnaLine("Ama", 1, 2));
  QCOMPARE(program.dialogs.messages.size(), 3);
  QCOMPARE(program.dialogs.messages[2].kind, QStringLiteral("ask safely"));
  QCOMPARE(program.dialogs.messages[2].text,
           QStringLiteral("partly.txt was read only up to line 1; saving under "
                          "its name drops lines 2 to 3 (2 lines). Save "
                          "anyway?"));
  QCOMPARE(program.window->windowTitle(), Caption(path));
  // From then on Save writes the remembered file.
  ClickSave(program);
  // One message more and it is the success note: the file now matches the library, so neither
  // question comes up.
  QCOMPARE(program.dialogs.messages.size(), 4);
  QCOMPARE(program.dialogs.messages[3].kind, QStringLiteral("inform"));
}

// These targets fail because of what the path is, not because of permissions, so the rows also
// hold when the tests run as root.
void DnaFilesTest::FailedSaveKeepsTheOldFile_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("parent is a regular file") << "plain.txt/dna.txt";
  QTest::newRow("parent folder missing") << "no such folder/dna.txt";
  QTest::newRow("target is a folder") << "folder";
}

void DnaFilesTest::FailedSaveKeepsTheOldFile() {
  QFETCH(QString, target);
  Program program;
  MainWindow& window = program.Start();
  WriteBytes(program.Path("plain.txt"), "just a file");
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("folder")));
  const QByteArray original = DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4);
  const QString path = program.WriteDna("dna.txt", original);
  program.LoadFile(path);
  // Adds a template so that there is an unsaved change, which shows as the '*' in the title.
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);

  const QString bad = program.Path(target);
  program.dialogs.save_names = {bad};
  program.dialogs.answers = {true};
  TriggerMenu(program, "t_saveas");
  QCOMPARE(program.dialogs.messages.size(), 2);
  // Message 0 is the question, so the warning is at 1. The reference is used only before the next
  // save, because adding another message may move the list's elements.
  const ScriptedDialogs::Message& told = program.dialogs.messages[1];
  QCOMPARE(told.kind, QStringLiteral("warn"));
  QVERIFY2(told.text.contains(bad), qPrintable(told.text));
  // The fresh template is still not saved.
  QCOMPARE(window.windowTitle(), Caption(path) + QLatin1Char('*'));
  // Neither the file loaded before nor the one standing in the way may be touched by the failed
  // attempt.
  QCOMPARE(ReadBytes(path), original);
  QCOMPARE(ReadBytes(program.Path("plain.txt")), QByteArray("just a file"));
  // Save to the chosen name fails the same way, and never says it saved.
  ClickSave(program);
  // One message more: the failed name is still remembered, so Save tries it again without a
  // question and only the warning appears.
  QCOMPARE(program.dialogs.messages.size(), 3);
  QCOMPARE(program.dialogs.messages[2].kind, QStringLiteral("warn"));
  QCOMPARE(window.windowTitle(), Caption(path) + QLatin1Char('*'));
}

void DnaFilesTest::SettingsAreFoundAtTheNextStart() {
  Program program;
  const QString dna =
      program.WriteDna("dna.txt", DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4));
  const QByteArray settings = FullSettings(dna);
  WriteBytes(program.Path("crelix.cfg"), settings);

  // The second round starts from the file the first one wrote, so a value that is lost or shifted
  // by writing shows up here.
  for (int run = 0; run < 2; ++run) {
    MainWindow& window = program.Start();
    for (bool flag : program.state.settings_flags) QVERIFY(flag);
    QCOMPARE(program.state.exp_points, 5);
    QCOMPARE(program.state.current_file, dna.toStdString());
    // "Load": appended without a dialog.
    QVERIFY(program.dialogs.dialog_folders.isEmpty());
    QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
    QCOMPARE(window.windowTitle(), Caption(dna));
    QVERIFY(program.Find<QCheckBox>(QStringLiteral("Check1"))->isChecked());
    QVERIFY(
        !program.Find<QPushButton>(QStringLiteral("Command3"))->isEnabled());
    // 1500 and 705 twips divided by 15.
    QCOMPARE(program.List()->columnWidth(1), 100);
    QCOMPARE(program.List()->columnWidth(5), 47);
    QCOMPARE(window.pos(), QPoint(100, 80));
    QCOMPARE(ContentSize(window), QSize(1000, 700));
    // The list follows the size of the window: 15000 - 4300 = 10700 twips wide and 10500 - 2900 =
    // 7600 high.
    QCOMPARE(program.List()->geometry(),
             Twips(4200, 960, 15000 - 4300, 10500 - 2900));
    window.close();
    QCOMPARE(ReadBytes(program.Path("crelix.cfg")), settings);
    // The window is destroyed before the state is replaced, so no window from the last round is
    // left when the next one starts with default values.
    program.window.reset();
    program.state = AppState();
  }
}

void DnaFilesTest::SettingsWithoutOptions() {
  Program program;
  MainWindow& window = program.Start();
  window.close();
  // The Options window loads hidden to give its boxes, which brings the
  // points of a first start into the range 1 to 12.
  QCOMPARE(ReadBytes(program.Path("crelix.cfg")), QByteArray("Exp\r\n 1 \r\n"));
  // A file with a single "New2" turns on that option alone, and a "Load"
  // without a path loads nothing.
  WriteBytes(program.Path("crelix.cfg"), "New2\r\nmin\r\nLoad");
  program.Restart();
  // The lower case "min" in the file turns nothing on, so option words must match exactly. "Load"
  // sets its flag even with no path after it.
  SettingsFlags expected{};
  expected[kFlagNew2] = true;
  expected[kFlagLoad] = true;
  QCOMPARE(program.state.settings_flags, expected);
  QCOMPARE(program.state.current_file, std::string());
  QVERIFY(program.dialogs.dialog_folders.isEmpty());
  // With no "Size" in the file the window opens at its default size.
  QCOMPARE(ContentSize(*program.window), QSize(973, 650));
}

void DnaFilesTest::ChangedWidthsAndGeometryAreWritten() {
  Program program;
  QByteArray settings = "Col\r\n";
  // Starts from the list's default widths, so that the one column changed below is the only one
  // that differs.
  for (const ListColumn& column : kListColumns) {
    settings += " " + QByteArray::number(column.width) + " \r\n";
  }
  settings +=
      "Size\r\n 1500 \r\n 1200 \r\n 15000 \r\n 10500 \r\nExp\r\n 3 \r\n";
  WriteBytes(program.Path("crelix.cfg"), settings);
  MainWindow& window = program.Start();
  QCOMPARE(program.state.exp_points, 3);
  program.List()->setColumnWidth(1, 120);
  window.move(30, 40);
  // With the move above this gives 30, 40, 900 and 660 pixels, written as 450, 600, 13500 and 9900
  // twips.
  ResizeContent(window, {900, 660});
  window.close();
  const QList<QByteArray> lines =
      ReadBytes(program.Path("crelix.cfg")).split('\n');
  // "Col" and 16 widths, "Size" and its four numbers, "Exp" and its number, and the empty piece
  // after the last line feed: 25 in all. Splitting at the line feed leaves the CR on the other
  // pieces.
  QCOMPARE(lines.size(), 1 + 16 + 5 + 2 + 1);
  QCOMPARE(lines[0], QByteArray("Col\r"));
  QCOMPARE(lines[1], QByteArray(" 0 \r"));
  QCOMPARE(lines[2], QByteArray(" 1800 \r"));  // 120 pixels
  // A column that was not touched keeps its 600 twips.
  QCOMPARE(lines[3], QByteArray(" 600 \r"));
  QCOMPARE(lines[17], QByteArray("Size\r"));
  QCOMPARE(lines.mid(18, 4),
           (QList<QByteArray>{" 450 \r", " 600 \r", " 13500 \r", " 9900 \r"}));
  QCOMPARE(lines[22], QByteArray("Exp\r"));
}

void DnaFilesTest::TruncatedSettingsApplyWhatCameFirst() {
  Program program;
  QByteArray settings = "Exp\r\n 4 \r\nCol\r\n";
  // Ten of the 16 widths, from 150 to 1500 twips, which is 10 to 100 pixels. The file ends where
  // the eleventh is due.
  for (int i = 0; i < 10; ++i)
    settings += " " + QByteArray::number(150 * (i + 1)) + " \r\n";
  WriteBytes(program.Path("crelix.cfg"), settings);
  program.Start();
  QCOMPARE(program.state.exp_points, 4);
  // The option counts as on although its list is cut short; columns 0 to 9 take their widths and
  // the rest are left alone.
  QVERIFY(program.state.settings_flags[kFlagCol]);
  QCOMPARE(program.List()->columnWidth(0), 10);
  QCOMPARE(program.List()->columnWidth(9), 100);
  QCOMPARE(program.List()->columnWidth(10), 40);  // as created
}

void DnaFilesTest::StartCloseStartCloseKeepsTheSize() {
  Program program;
  // Twips that are no whole number of pixels come back as they were.
  WriteBytes(program.Path("crelix.cfg"),
             "Size\r\n 1001 \r\n 997 \r\n 12007 \r\n 8003 \r\nExp\r\n 1 \r\n");
  // 1001 twips are 66.7 pixels. Worked out again from the window, they would be written as 990 or
  // 1005, so an unmoved window has to give back the numbers that were read.
  program.Start();
  program.window->close();
  const QByteArray first = ReadBytes(program.Path("crelix.cfg"));
  QCOMPARE(
      first,
      QByteArray(
          "Size\r\n 1001 \r\n 997 \r\n 12007 \r\n 8003 \r\nExp\r\n 1 \r\n"));
  // A second round, because a rounding error could otherwise grow a little with every start.
  program.Restart();
  program.window->close();
  QCOMPARE(ReadBytes(program.Path("crelix.cfg")), first);
}

void DnaFilesTest::PathWithCommasAndSpacesSurvives() {
  Program program;
  // Commas separate fields in a DNA file but not in the settings, where the path is a whole line.
  // The accented letter checks that the name is decoded and encoded the same way.
  const QString dna = program.WriteDna(
      QString::fromUtf8("my, dna file \u00E9.txt"), DnaLine("Ama", 1, 2));
  WriteBytes(program.Path("crelix.cfg"),
             "Load\r\n" + QFile::encodeName(dna) + "\r\nExp\r\n 1 \r\n");
  MainWindow& window = program.Start();
  QCOMPARE(window.windowTitle(), Caption(dna));
  QCOMPARE(program.Column(kColName), QStringList{"Ama"});
  window.close();
  QCOMPARE(ReadBytes(program.Path("crelix.cfg")),
           "Load\r\n" + QFile::encodeName(dna) + "\r\nExp\r\n 1 \r\n");
}

void DnaFilesTest::UnwritableSettingsDoNotStopClosing() {
  Program program;
  // A folder under the name of the settings file can be neither read nor written as a file, even
  // by root.
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("crelix.cfg")));
  MainWindow& window = program.Start();
  // A second top-level window: closing the main one has to close it too, even though writing the
  // settings fails on the way.
  QWidget other;
  other.show();
  window.close();
  QVERIFY(!window.isVisible());
  QVERIFY(!other.isVisible());
  QVERIFY(QFileInfo(program.Path("crelix.cfg")).isDir());
}

}  // namespace crelix::ui::testing

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::DnaFilesTest)
#include "dna_files_test.moc"
