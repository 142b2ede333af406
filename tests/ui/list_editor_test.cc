// The template list's sorting and selection, and the template editor.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>

#include "core/domain/reference_tables.h"
#include "ui/main/template_list.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Three templates: Hardiness 400, 99, 1000 and Fortitude 5, 300, 20.
QByteArray ThreeTemplates() {
  // Every sort of these gives an order other than the file's: by Hardiness falling Cor, Ama, Bix
  // and rising the reverse, by Fortitude falling Bix, Cor, Ama. A test can therefore tell a sorted
  // list from a rebuilt one. The numbers also differ in length, so comparing bare digits as text
  // would wrongly put 1000 before 99.
  return DnaLine("Ama", 400, 5) + DnaLine("Bix", 99, 300) +
         DnaLine("Cor", 1000, 20);
}

// Boxes 0 to 9 edit the stats of the same index, box 10 the name and box 11 the level.
QLineEdit* Box(const Program& program, int box) {
  return program.Find<QLineEdit>(QStringLiteral("Text1_%1").arg(box));
}

// Replaces the text of an editor box as the user would, one typed character
// at a time (any character, not only those of Latin-1).
void Type(QLineEdit* box, const QString& text) {
  // Taking the focus makes the widget that had it lose it, which matters once "LFocus" is ticked:
  // that widget's value is stored at this moment.
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  // Deletes the selection, so an empty text leaves the box empty instead of unchanged.
  QTest::keyClick(box, Qt::Key_Backspace);
  for (const QChar c : text) {
    // A line edit inserts the text an event carries, not its key code, so Key_unknown is enough.
    // Each character meets the box's filter alone, unlike pasted text, which arrives whole.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                      QString(c));
    QApplication::sendEvent(box, &release);
  }
}

// The index goes in twice: as the number by which the model finds a template and as the text of
// its "#" cell. The cells not set here stay empty.
TemplateListModel::Row Row(const QString& index, const QString& name) {
  TemplateListModel::Row row{index.toInt(), {}};
  row.cells[kColIndex] = index;
  row.cells[kColName] = name;
  return row;
}

// Reads from the top row down, so the result shows the order on screen and not that of the
// library.
QStringList Names(const TemplateListModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) {
    names << model.Cell(row, kColName);
  }
  return names;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is no test itself but supplies
// the rows for the one it is named after. Tests that need the program build their own, so no state
// passes between them.
class ListEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void ModelKeepsRowsWhereTheSortPutsThem();
  void HeaderClickFlipsTheOrder();
  void NoSortRebuildsInLibraryOrder();
  void LoadAfterSortShowsFileOrder();
  void PressSelectsAndReleaseFillsEditor();
  void EditStoresEveryFieldInPlace();
  void StatBoxReading_data();
  void StatBoxReading();
  void PickListWithoutEntryLeavesField();
  void LFocusStoresFieldsAsTheyAreLeft();
  void EnterMovesTheFocus_data();
  void EnterMovesTheFocus();
  void UntickedEditsAreDroppedBySelection();
  void NameBoxRefusesWhatAFileCannotHold();
  void NewOnASortedList();
  void NewOnAnUnsortedList();
  void NewWithLFocusKeepsPreviousOrigin();
  void NewOnAFullLibrary();
};

// Works on the model alone, without a window, and follows one set of rows through sorting, adding,
// rewriting and sorting again.
void ListEditorTest::ModelKeepsRowsWhereTheSortPutsThem() {
  TemplateListModel model;
  model.AddRow(Row("1", "b"));
  model.AddRow(Row("2", "D"));
  model.AddRow(Row("3", "a"));
  model.SortBy(kColName, Qt::AscendingOrder);
  // Comparing by character code would give "D", "a", "b", as capitals come before small letters.
  QCOMPARE(Names(model), (QStringList{"a", "b", "D"}));  // letter case ignored
  // Added while sorting is on: to its sorted place, after equal texts.
  QCOMPARE(model.AddRow(Row("4", "c")), 2);
  // "B" equals "b" when case is ignored, so it goes right after it, to row 2, and pushes "c" down
  // to row 3.
  QCOMPARE(model.AddRow(Row("5", "B")), 2);
  QCOMPARE(Names(model), (QStringList{"a", "b", "B", "c", "D"}));
  // A rewritten cell stays where it is.
  model.SetCell(0, kColName, QStringLiteral("z"));
  // Sorting is still on here, yet "z" stays at the top: a rewritten cell does not move its row, so
  // a row being edited does not jump away.
  QCOMPARE(Names(model), (QStringList{"z", "b", "B", "c", "D"}));
  // The lookup goes by library index, so it still finds template 3 after its name has changed from
  // "a" to "z".
  QCOMPARE(model.RowOfTemplate(3), 0);
  // Sorting off keeps the rows; later rows go to the end.
  model.SetSortingOff();
  // With sorting on, an "a" would not be put after "D".
  model.AddRow(Row("6", "a"));
  QCOMPARE(Names(model), (QStringList{"z", "b", "B", "c", "D", "a"}));
  model.SortBy(kColName, Qt::DescendingOrder);
  // "b" stays ahead of "B" in the falling order too: equal texts keep the order they had, where
  // simply reversing the rising order would swap them.
  QCOMPARE(Names(model), (QStringList{"z", "D", "c", "b", "B", "a"}));
}

void ListEditorTest::HeaderClickFlipsTheOrder() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix", "Cor"}));
  program.ClickHeader(2);  // "Hard": the first click sorts descending
  QCOMPARE(program.Column(kColName), (QStringList{"Cor", "Ama", "Bix"}));
  QVERIFY(program.state.list_sorted);
  QCOMPARE(program.state.sort_column, 2);
  // A second click on the same column turns falling into rising: 99, 400, 1000.
  program.ClickHeader(2);
  QCOMPARE(program.Column(kColName), (QStringList{"Bix", "Ama", "Cor"}));
  program.ClickHeader(3);  // "Fort": the order flips again
  // Fortitude falling: 300, 20, 5.
  QCOMPARE(program.Column(kColName), (QStringList{"Bix", "Cor", "Ama"}));
  QCOMPARE(program.state.sort_column, 3);
  // The "#" cells travel with their rows, as they show the library index and not the position on
  // screen.
  QCOMPARE(program.Column(kColIndex), (QStringList{"2", "3", "1"}));
}

void ListEditorTest::NoSortRebuildsInLibraryOrder() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  program.ClickHeader(2);
  // A loaded stat is padded on the left to five characters, which makes comparing the texts agree
  // with comparing the numbers.
  QCOMPARE(program.Column(2), (QStringList{" 1000", "  400", "   99"}));
  // Triggers the action directly, so the test does not depend on where the toolbar draws it.
  program.Find<QAction>(QStringLiteral("Toolbar1_8"))->trigger();
  QVERIFY(!program.state.list_sorted);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix", "Cor"}));
  // The rebuilt rows show every cell in the list's own forms.
  QCOMPARE(program.Column(13),
           (QStringList{"Corellia", "Corellia", "Corellia"}));
  QCOMPARE(program.Column(kColLevel), (QStringList{"    1", "    1", "    1"}));
  // A later click sorts anew, in the order after the one before.
  program.ClickHeader(2);
  // The direction outlives switching the sorting off: the earlier click sorted falling, so this
  // one sorts rising.
  QCOMPARE(program.Column(kColName), (QStringList{"Bix", "Ama", "Cor"}));
}

void ListEditorTest::LoadAfterSortShowsFileOrder() {
  Program program;
  program.Start();
  const QString path = program.WriteDna("three.txt", ThreeTemplates());
  program.LoadFile(path);
  program.ClickHeader(2);
  // Loading the same file again must replace the rows. Had the sort been applied to them, the
  // names would read Cor, Ama, Bix.
  program.LoadFile(path);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix", "Cor"}));
  QVERIFY(program.state.list_sorted);  // remembered for the next rebuild
}

void ListEditorTest::PressSelectsAndReleaseFillsEditor() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  program.ClickHeader(2);  // Cor, Ama, Bix
  // Rows are counted from 0 here, while the library counts templates and rows from 1. Row 1 of the
  // sorted list is Ama, which is template 1 in shown row 2.
  program.ClickRow(1);
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QCOMPARE(program.state.library.CurrentRow(), 2);
  // The editor shows the bare number, without the padding of the list's cell.
  QCOMPARE(Box(program, 0)->text(), QStringLiteral("400"));
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("Ama"));
  QCOMPARE(Box(program, 11)->text(), QStringLiteral("1"));
  QCOMPARE(program.Find<QComboBox>(QStringLiteral("Combo2"))->currentText(),
           QStringLiteral("Corellia"));
  // The pick list has its own texts: for the same template the list's quality column reads
  // "Average".
  QCOMPARE(program.Find<QComboBox>(QStringLiteral("Combo1"))->currentText(),
           QStringLiteral("AQ"));
  QVERIFY(program.Find<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
  // The right button selects the same way.
  program.ClickRow(0, Qt::RightButton);
  // Cor is the third template of the file but stands in the first row, so the two numbers must not
  // be mixed up.
  QCOMPARE(program.state.library.CurrentTemplate(), 3);
  QCOMPARE(program.state.library.CurrentRow(), 1);
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("Cor"));
}

// Changes every kind of field on a sorted list, where row and library index differ, and stores
// them all with one click on Command3.
void ListEditorTest::EditStoresEveryFieldInPlace() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  program.ClickHeader(2);  // Cor, Ama, Bix
  program.ClickRow(2);     // Bix, library index 2
  Type(Box(program, 0), QStringLiteral("1234"));
  Type(Box(program, 9), QStringLiteral("-7"));
  Type(Box(program, 10), QStringLiteral("Bixby"));
  Type(Box(program, 11), QStringLiteral("7"));
  auto* planet = program.Find<QComboBox>(QStringLiteral("Combo2"));
  Type(planet->lineEdit(), QStringLiteral("Tatooine"));
  // Return makes the combo box take the typed text as a choice, which the next check reads back as
  // entry 10.
  QTest::keyClick(planet, Qt::Key_Return);
  QCOMPARE(planet->currentIndex(), 10);
  // The position in the pick list is the stored value: entry 6 becomes quality 6.0.
  program.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(6);
  QTest::mouseClick(program.Find<QRadioButton>(QStringLiteral("Option1_1")),
                    Qt::LeftButton);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);

  // Looked up by library index. Bix is template 2 although it was clicked in the third row.
  const DnaTemplate& bix = program.state.library.At(2);
  QCOMPARE(bix.stats[0], 1234);
  QCOMPARE(bix.stats[9], -7);
  QCOMPARE(bix.name, std::string("Bixby"));
  QCOMPARE(bix.level, 7);
  QCOMPARE(bix.planet, 10);
  QCOMPARE(bix.quality, 6.0f);
  QCOMPARE(bix.origin, 1);
  // The row keeps its place although it no longer sorts there.
  QCOMPARE(program.Column(kColName), (QStringList{"Cor", "Ama", "Bixby"}));
  // A stored edit writes three blanks and then the number, whatever its length, while a loaded
  // cell such as " 1000" is padded to a fixed width.
  QCOMPARE(program.Column(2).at(2), QStringLiteral("   1234"));
  QCOMPARE(program.Column(11).at(2), QStringLiteral("   -7"));
  QCOMPARE(program.Column(kColLevel).at(2), QStringLiteral("   7"));
  QCOMPARE(program.Column(13).at(2), QStringLiteral("Tatooine"));
  QCOMPARE(program.Column(14).at(2), QStringLiteral("Mission"));
  QCOMPARE(program.Column(15).at(2), QStringLiteral("Unknown"));
  // Nothing else changed.
  QCOMPARE(program.state.library.At(3).name, std::string("Cor"));
  // Cor keeps the cell text it was loaded with, so storing an edit rewrites only the edited row.
  QCOMPARE(program.Column(2).at(0), QStringLiteral(" 1000"));
}

// Each row gives a box, the text typed into it, whether it is stored, and the value then expected.
// Where "stored" is false the value is not looked at.
void ListEditorTest::StatBoxReading_data() {
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<int>("value");
  // Reading stops at the first character that cannot belong to the number.
  QTest::newRow("trailing letters") << 0 << "12abc" << true << 12;
  // Text without any number counts as 0 and is stored, not refused.
  QTest::newRow("no number") << 1 << "abc" << true << 0;
  // A half goes to the even neighbour, so 2.5 becomes 2 while 3.5 in the next row becomes 4.
  // Rounding halves up would give 3 here.
  QTest::newRow("half to even down") << 2 << "2.5" << true << 2;
  QTest::newRow("half to even up") << 3 << "3.5" << true << 4;
  // Blanks are skipped and do not end the number.
  QTest::newRow("blank inside") << 4 << "1 2" << true << 12;
  QTest::newRow("lowest stat a file holds") << 5 << "-9999" << true << -9999;
  QTest::newRow("stat too long for a file") << 6 << "-10000" << false << 0;
  // A 16-bit number ends at 32767.
  QTest::newRow("beyond 16 bits") << 7 << "40000" << false << 0;
  // The level is held only to the 16-bit range, -32768 to 32767, so the stats' lower limit does
  // not apply to it.
  QTest::newRow("level may be below -9999") << 11 << "-10000" << true << -10000;
  QTest::newRow("level beyond 16 bits") << 11 << "-32769" << false << 0;
}

void ListEditorTest::StatBoxReading() {
  QFETCH(int, box);
  QFETCH(QString, text);
  QFETCH(bool, stored);
  QFETCH(int, value);
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("one.txt", DnaLine("Ama", 400, 5)));
  program.ClickRow(0);
  // This has to be a copy, because the commit below changes the library's own entry.
  const DnaTemplate before = program.state.library.At(1);
  // A stat's column is its box number plus 2, so box 0 fills column 2 and box 9 column 11. The
  // level box is the exception: box 11 goes to column 12.
  const QStringList row_before = {program.Column(box == 11 ? 12 : box + 2)};
  Type(Box(program, box), text);
  // The name box lies after the stats and before the level, so whether the new name arrives shows
  // how far the commit got.
  Type(Box(program, 10), QStringLiteral("Renamed"));
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  const DnaTemplate& after = program.state.library.At(1);
  const int got =
      box == 11 ? after.level : after.stats[static_cast<std::size_t>(box)];
  if (stored) {
    QCOMPARE(got, value);
    // The cell shows the value as it was read and not as it was typed: "12abc" ends up as "   12".
    QCOMPARE(program.Column(box == 11 ? 12 : box + 2).at(0),
             QStringLiteral("   ") + QString::number(value));
    // The boxes after it were stored too.
    QCOMPARE(after.name, std::string("Renamed"));
  } else {
    // The commit stops at the refused box: it and every later field keep
    // their old values, the fields before it are stored.
    const int old =
        box == 11 ? before.level : before.stats[static_cast<std::size_t>(box)];
    QCOMPARE(got, old);
    QCOMPARE(QStringList{program.Column(box == 11 ? 12 : box + 2)}, row_before);
    // With "-10000" in box 6 the commit stops before the name, which stays "Ama". With "-32769" in
    // box 11 the name has already been stored and reads "Renamed".
    QCOMPARE(after.name, box < 10 ? before.name : std::string("Renamed"));
  }
}

// Types into both pick lists without choosing an entry: one text matches none, the other matches
// one except for its capital.
void ListEditorTest::PickListWithoutEntryLeavesField() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("one.txt", DnaLine("Ama", 400, 5)));
  program.ClickRow(0);
  auto* quality = program.Find<QComboBox>(QStringLiteral("Combo1"));
  Type(quality->lineEdit(), QStringLiteral("Superb"));
  auto* planet = program.Find<QComboBox>(QStringLiteral("Combo2"));
  Type(planet->lineEdit(), QStringLiteral("naboo"));  // names an entry
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  // "Superb" is no entry, so the quality keeps the value loaded from the file.
  QCOMPARE(program.state.library.At(1).quality, 2.0f);
  QCOMPARE(program.Column(15).at(0), QStringLiteral("Average"));
  // Letter case does not matter in the match, and the cell then shows the entry's own spelling.
  QCOMPARE(program.state.library.At(1).planet, 7);
  QCOMPARE(program.Column(13).at(0), QStringLiteral("Naboo"));
}

// With "LFocus" ticked a field is stored when the focus leaves it, without Command3. The test
// leaves fields by Return, by focusing another box and by clicking the list.
void ListEditorTest::LFocusStoresFieldsAsTheyAreLeft() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  QTest::mouseClick(program.Find<QCheckBox>(QStringLiteral("Check1")),
                    Qt::LeftButton);
  program.ClickRow(1);
  Type(Box(program, 9), QStringLiteral("555"));
  QCOMPARE(program.state.library.At(2).stats[9], 100);  // not yet
  // Return moves the focus to the next box, and it is this leaving of box 9 that stores its value.
  QTest::keyClick(Box(program, 9), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), Box(program, 10));
  QCOMPARE(program.state.library.At(2).stats[9], 555);
  QCOMPARE(program.Column(11).at(1), QStringLiteral("   555"));
  // Leaving the planet list stores the planet.
  auto* planet = program.Find<QComboBox>(QStringLiteral("Combo2"));
  planet->setFocus(Qt::MouseFocusReason);
  planet->setCurrentIndex(4);
  // Changing the entry is followed by a move of the focus, since leaving the pick list is the step
  // under test.
  Box(program, 0)->setFocus(Qt::MouseFocusReason);
  QCOMPARE(program.state.library.At(2).planet, 4);
  QCOMPARE(program.Column(13).at(1), QStringLiteral("Endor"));
  // A click on an option stores the origin.
  QTest::mouseClick(program.Find<QRadioButton>(QStringLiteral("Option1_1")),
                    Qt::LeftButton);
  QCOMPARE(program.state.library.At(2).origin, 1);
  QCOMPARE(program.Column(14).at(1), QStringLiteral("Mission"));
  // Leaving a box for the list stores into the template that was current.
  Type(Box(program, 0), QStringLiteral("321"));
  // The click does two things whose order matters: the box loses the focus and is stored, then the
  // selection changes. The other way round, 321 would overwrite Cor's 1000.
  program.ClickRow(2);
  QCOMPARE(program.state.library.At(2).stats[0], 321);
  QCOMPARE(program.state.library.At(3).stats[0], 1000);
  // The box is refilled from the newly selected template, so the typed 321 does not linger in it.
  QCOMPARE(Box(program, 0)->text(), QStringLiteral("1000"));
}

void ListEditorTest::EnterMovesTheFocus_data() {
  QTest::addColumn<int>("box");
  QTest::addColumn<int>("next");
  // Boxes 0 to 10 each pass the focus on by one, the last of them from the name to the level. The
  // level box ends the chain.
  for (int box = 0; box < 11; ++box) {
    QTest::addRow("box %d", box) << box << box + 1;
  }
  QTest::newRow("level box keeps it") << 11 << 11;
}

void ListEditorTest::EnterMovesTheFocus() {
  QFETCH(int, box);
  QFETCH(int, next);
  Program program;
  program.Start();
  Box(program, box)->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Box(program, box), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), Box(program, next));
  // The box that gains the focus shows its text selected.
  QTRY_COMPARE(Box(program, next)->selectedText(), Box(program, next)->text());
}

void ListEditorTest::UntickedEditsAreDroppedBySelection() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  program.ClickRow(0);
  Type(Box(program, 0), QStringLiteral("777"));
  // Leaves the box as in the "LFocus" test, but with the box unticked this stores nothing.
  QTest::keyClick(Box(program, 0), Qt::Key_Return);
  program.ClickRow(1);
  QCOMPARE(Box(program, 0)->text(), QStringLiteral("99"));
  // Coming back to the first row shows that 777 was kept neither in the editor nor in the library.
  program.ClickRow(0);
  QCOMPARE(Box(program, 0)->text(), QStringLiteral("400"));
  QCOMPARE(program.state.library.At(1).stats[0], 400);
}

void ListEditorTest::NameBoxRefusesWhatAFileCannotHold() {
  Program program;
  program.Start();
  QLineEdit* name = Box(program, 10);
  // Typed one at a time, the comma, the Chinese character and the line feed are dropped singly and
  // the rest goes in. The euro sign passes, as Windows-1252 has it.
  Type(name, QString::fromUtf8("Bo,l\u4E2Dm\na Caf\u00E9 \u20AC5"));
  QCOMPARE(name->text(), QString::fromUtf8("Bolma Caf\u00E9 \u20AC5"));
  // Pasted text with a comma is refused whole.
  name->clear();
  // The text goes in as one piece, so the comma takes "a" and "b" down with it.
  name->insert(QStringLiteral("a,b"));
  QCOMPARE(name->text(), QString());
  // The name is stored as Windows-1252 bytes.
  Type(name, QString::fromUtf8("Caf\u00E9 \u20AC5"));
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  // In Windows-1252 the accented e is byte E9 and the euro sign byte 80. The literal is split
  // because a hex escape runs on through hex digits and would take the "5" as part of it.
  QCOMPARE(program.state.library.At(1).name, std::string("Caf\xE9 \x80"
                                                         "5"));
}

void ListEditorTest::NewOnASortedList() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  program.ClickHeader(2);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  // Adding a template switches the sorting off and rebuilds the list in library order, so the
  // fresh row comes last.
  QVERIFY(!program.state.list_sorted);
  QCOMPARE(program.state.library.TemplateCount(), 4);
  QCOMPARE(program.Column(kColName),
           (QStringList{"Ama", "Bix", "Cor", "New DNA"}));
  // The rebuild fills the cells of the fresh row as well, which is why a 0 stands here. On an
  // unsorted list the cell stays empty.
  QCOMPARE(program.Column(2).at(3), QStringLiteral("    0"));
  // The same planet value reads "?" in the list and "Any" in the editor's pick list.
  QCOMPARE(program.Column(13).at(3), QStringLiteral("?"));
  QCOMPARE(program.state.library.CurrentTemplate(), 4);
  QCOMPARE(program.state.library.CurrentRow(), 4);
  QCOMPARE(Box(program, 10)->text(), QStringLiteral("New DNA"));
  QCOMPARE(Box(program, 0)->text(), QStringLiteral("0"));
  QCOMPARE(program.Find<QComboBox>(QStringLiteral("Combo2"))->currentText(),
           QStringLiteral("Any"));
  QCOMPARE(program.Find<QComboBox>(QStringLiteral("Combo1"))->currentText(),
           QStringLiteral("Poor"));
  QVERIFY(program.Find<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
  // An edit now goes to the fresh template's row.
  Type(Box(program, 10), QStringLiteral("Dex"));
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  // Row 3 counted from 0 is template 4 counted from 1.
  QCOMPARE(program.Column(kColName).at(3), QStringLiteral("Dex"));
  QCOMPARE(program.state.library.At(4).name, std::string("Dex"));
}

// Without a sort there is no rebuild: the fresh row is added at the end with its index and name,
// and its stat cell blank.
void ListEditorTest::NewOnAnUnsortedList() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna("three.txt", ThreeTemplates()));
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(program.Column(kColIndex), (QStringList{"1", "2", "3", "4"}));
  QCOMPARE(program.Column(kColName).at(3), QStringLiteral("New DNA"));
  QCOMPARE(program.Column(2).at(3), QString());  // empty until edited
  QCOMPARE(program.state.library.At(4).name, std::string("New DNA"));
  QCOMPARE(program.state.library.CurrentTemplate(), 4);
}

// The editor is refilled for the fresh template, which switches the option from "Mission" to
// "Wild". With "LFocus" ticked an option change is stored, so it must reach the fresh template and
// not the one before.
void ListEditorTest::NewWithLFocusKeepsPreviousOrigin() {
  Program program;
  program.Start();
  program.LoadFile(program.WriteDna(
      "mission.txt", QByteArray("1,2,3,4,5,6,7,8,9,10,Mis,3,2,1,4\r\n")));
  QTest::mouseClick(program.Find<QCheckBox>(QStringLiteral("Check1")),
                    Qt::LeftButton);
  program.ClickRow(0);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  // Template 1 would have lost its origin if the option had changed while it was still the current
  // one.
  QCOMPARE(program.state.library.At(1).origin, 1);
  QCOMPARE(program.state.library.At(2).origin, 0);
  QCOMPARE(program.Column(14).at(0), QStringLiteral("Mission"));
  // Choosing "Wild" for the fresh template wrote its origin cell.
  QCOMPARE(program.Column(14).at(1), QStringLiteral("Wild"));
}

void ListEditorTest::NewOnAFullLibrary() {
  Program program;
  program.Start();
  QByteArray lines;
  // 500 templates fill the library, so one more has no place.
  for (int i = 0; i < 500; ++i)
    lines += DnaLine(QStringLiteral("T%1").arg(i), i, i);
  program.LoadFile(program.WriteDna("full.txt", lines));
  QCOMPARE(program.List()->model()->rowCount(), 500);
  program.ClickRow(0);
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command4")),
                    Qt::LeftButton);
  QCOMPARE(program.state.library.TemplateCount(), 500);
  QCOMPARE(program.List()->model()->rowCount(), 500);
  // The refused click leaves the selection where it was, on the first template.
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QVERIFY(program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
              ->currentMessage()
              .contains(QStringLiteral("full")));
}

}  // namespace crelix::ui::testing

// The test class is declared in this source file and not in a header, so the moc output for it has
// to be included below.
QTEST_MAIN(crelix::ui::testing::ListEditorTest)
#include "list_editor_test.moc"
