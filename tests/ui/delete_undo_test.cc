// Deleting templates, and taking library changes back and making them again.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <vector>

#include "core/domain/reference_tables.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Four templates, Hardiness falling: A 400, B 300, C 200, D 100.
QByteArray FourTemplates() {
  return DnaLine(QStringLiteral("A"), 400, 1) +
         DnaLine(QStringLiteral("B"), 300, 2) +
         DnaLine(QStringLiteral("C"), 200, 3) +
         DnaLine(QStringLiteral("D"), 100, 4);
}

// The library counts its templates from 1, so the last one is at TemplateCount() itself. The
// result holds copies, which later changes to the library do not touch.
std::vector<DnaTemplate> Templates(const AppState& state) {
  std::vector<DnaTemplate> templates;
  for (int i = 1; i <= state.library.TemplateCount(); ++i)
    templates.push_back(state.library.At(i));
  return templates;
}

// The names in library order, whatever the list is sorted by; Program::Column gives them as shown.
// The tests compare both, since a deletion must come out right in each.
QStringList LibraryNames(const AppState& state) {
  QStringList names;
  for (const DnaTemplate& t : Templates(state))
    names << QString::fromStdString(t.name);
  return names;
}

// The number is the field's: box 10 holds the name, boxes 0 and 1 the first two stats.
QString EditorText(const Program& program, int box) {
  return program.Find<QLineEdit>(QStringLiteral("Text1_%1").arg(box))->text();
}

QString Status(const Program& program) {
  return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

void Click(const Program& program, const char* name) {
  // The click lands near the top left corner, 4 pixels in each way, and not at the centre.
  QTest::mouseClick(program.Find<QWidget>(QString::fromLatin1(name)),
                    Qt::LeftButton, {}, QPoint(4, 4));
}

// A key on the template list, which has the focus as the user left it.
void ListKey(const Program& program, Qt::Key key,
             Qt::KeyboardModifiers modifiers = {}) {
  QTreeView* list = program.List();
  // The focus decides whose undo Ctrl+Z is: in a text box it takes back typing, as
  // CtrlZInATextBoxUndoesTyping shows, and on the list it takes back a library change.
  list->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(list, key, modifiers);
}

// Undo goes by the key and not by triggering the action, so the key's way from the list to the
// library is tested along with it. With no step left the press must change nothing.
void Undo(const Program& program) {
  ListKey(program, Qt::Key_Z, Qt::ControlModifier);
}
void Redo(const Program& program) {
  ListKey(program, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// What a library change and its undo must bring back.
struct Snapshot {
  // Templates are in library order and rows are the names as the list shows them, so a library put
  // back under a stale list is noticed. The slots are left out on purpose of the comparison: undo
  // does not refill them.
  std::vector<DnaTemplate> templates;
  QStringList rows;
  QString caption;
  std::string current_file;
};

Snapshot Take(const Program& program) {
  return {Templates(program.state), program.Column(kColName),
          program.window->windowTitle(), program.state.current_file};
}

// Whole templates are compared and not just names, so an edit to a single stat makes two snapshots
// differ.
bool Same(const Snapshot& a, const Snapshot& b) {
  return a.templates == b.templates && a.rows == b.rows &&
         a.caption == b.caption && a.current_file == b.current_file;
}

// For failure messages only. The templates are not in it, so two snapshots that differ just in a
// stat read the same here.
QString Describe(const Snapshot& s) {
  return QStringLiteral("%1 | %2 | %3")
      .arg(s.rows.join(QLatin1Char(',')), s.caption,
           QString::fromStdString(s.current_file));
}

}  // namespace

class DeleteUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void DeleteClosesTheGap_data();
  void DeleteClosesTheGap();
  void DeleteKeepsTheSortAndEmptiesTheLibrary();
  void EveryChangeGoesBackAndComesAgain();
  void UndoBackToTheSaveClearsTheMark();
  void CtrlZInATextBoxUndoesTyping();
  void ReplacingLoadStartsTheHistoryAfresh();
};

// The key and the menu entry are two ways to one command, and both must pass the same checks.
void DeleteUndoTest::DeleteClosesTheGap_data() {
  QTest::addColumn<bool>("by_key");
  QTest::newRow("Delete key") << true;
  QTest::newRow("menu entry") << false;
}

void DeleteUndoTest::DeleteClosesTheGap() {
  QFETCH(bool, by_key);
  Program program;
  MainWindow& window = program.Start();
  const QString path =
      program.WriteDna(QStringLiteral("four.txt"), FourTemplates());
  program.LoadFile(path);
  program.ClickRow(1);
  // This puts B into the first slot before it is deleted, so that the slot's copy can be looked at
  // afterwards.
  program.Find<QAction>(QStringLiteral("m_phys"))->trigger();
  if (by_key) {
    ListKey(program, Qt::Key_Delete);
  } else {
    QTreeView* list = program.List();
    const QPoint row =
        list->visualRect(list->model()->index(1, kColName)).center();
    // The press alone opens the menu, which then gets the release, as it would with a real mouse.
    // The point lies on row 1, so the entry acts on B.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, row);
    auto* menu = program.Find<QMenu>(QStringLiteral("m_test"));
    QVERIFY(menu->isVisible());
    QTest::mouseRelease(menu, Qt::RightButton, {}, QPoint(2, 2));
    program.Find<QAction>(QStringLiteral("m_delete"))->trigger();
    // Triggering the entry from code does not close the menu, and an open popup would keep taking
    // the input meant for the window.
    menu->close();
  }

  QCOMPARE(LibraryNames(program.state), (QStringList{"A", "C", "D"}));
  QCOMPARE(program.Column(kColName), (QStringList{"A", "C", "D"}));
  // The numbers run on without a hole: C, which was 3, is now 2.
  QCOMPARE(program.Column(kColIndex), (QStringList{"1", "2", "3"}));
  // The row below took the deleted row's place and is shown.
  QCOMPARE(program.state.library.CurrentTemplate(), 2);
  QCOMPARE(program.state.library.CurrentRow(), 2);
  // The library counts rows from 1 and the list's model from 0, so 2 and 1 are the same row, that
  // of C.
  QCOMPARE(program.List()->currentIndex().row(), 1);
  QCOMPARE(EditorText(program, 10), QStringLiteral("C"));
  QCOMPARE(EditorText(program, 0), QStringLiteral("200"));
  // The slot keeps its copy.
  QCOMPARE(program.state.slot_templates[0].name, std::string("B"));
  QCOMPARE(Status(program), QStringLiteral("Deleted B"));
  // The second argument asks for the mark of unsaved changes in the caption.
  QCOMPARE(window.windowTitle(), CaptionWith(path, true));
  // Saved, the file has the three left, in library order.
  program.ClickToolbar(2);
  QCOMPARE(ReadBytes(path), DnaLine(QStringLiteral("A"), 400, 1) +
                                DnaLine(QStringLiteral("C"), 200, 3) +
                                DnaLine(QStringLiteral("D"), 100, 4));
}

void DeleteUndoTest::DeleteKeepsTheSortAndEmptiesTheLibrary() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("four.txt"), FourTemplates()));
  program.ClickHeader(2);
  // The first click sorts falling, which is the order of the file already. Only the second makes
  // the list differ from the library, so that row and template numbers can be told apart.
  program.ClickHeader(2);  // Hardiness rising: D, C, B, A
  QCOMPARE(program.Column(kColName), (QStringList{"D", "C", "B", "A"}));
  // Row 1 is C, number 3 in the library.
  program.ClickRow(1);
  ListKey(program, Qt::Key_Delete);
  // Rebuilt in the same sort; D moved down to number 3.
  QCOMPARE(program.Column(kColName), (QStringList{"D", "B", "A"}));
  QCOMPARE(program.Column(kColIndex), (QStringList{"3", "2", "1"}));
  QCOMPARE(program.state.library.CurrentTemplate(), 2);  // B
  QCOMPARE(program.state.library.CurrentRow(), 2);

  // The last row gives way to the one above.
  program.ClickRow(2);
  ListKey(program, Qt::Key_Delete);
  QCOMPARE(program.Column(kColName), (QStringList{"D", "B"}));
  QCOMPARE(program.state.library.CurrentTemplate(), 1);  // B
  QCOMPARE(program.state.library.CurrentRow(), 2);
  QCOMPARE(EditorText(program, 10), QStringLiteral("B"));

  // Emptied, the library keeps both selection values at 1, and the editor
  // shows the blank record.
  ListKey(program, Qt::Key_Delete);
  ListKey(program, Qt::Key_Delete);
  QCOMPARE(program.state.library.TemplateCount(), 0);
  QCOMPARE(program.List()->model()->rowCount(), 0);
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QCOMPARE(program.state.library.CurrentRow(), 1);
  QCOMPARE(EditorText(program, 10), QString());
  QCOMPARE(EditorText(program, 0), QStringLiteral("0"));
  // Nothing more to delete.
  ListKey(program, Qt::Key_Delete);
  // Deleting from an empty library must not leave a step in the history either. If it did, the
  // four undos below would be spent partly on steps that did nothing, and not all templates would
  // return.
  program.Find<QAction>(QStringLiteral("m_delete"))->trigger();
  QCOMPARE(program.state.library.TemplateCount(), 0);

  // All four come back, in their places.
  for (int i = 0; i < 4; ++i) Undo(program);
  QCOMPARE(LibraryNames(program.state), (QStringList{"A", "B", "C", "D"}));
  // The sort chosen before the deletions still holds for the rows that come back.
  QCOMPARE(program.Column(kColName), (QStringList{"D", "C", "B", "A"}));
  // Taken all the way back, the library matches the file again and counts as unchanged.
  QVERIFY(!window.HasUnsavedChanges());
}

void DeleteUndoTest::EveryChangeGoesBackAndComesAgain() {
  Program program;
  MainWindow& window = program.Start();
  const QString first =
      program.WriteDna(QStringLiteral("kaadu.txt"),
                       DnaLine(QStringLiteral("Kaadu Alpha"), 500, 300) +
                           DnaLine(QStringLiteral("Kaadu Beta"), 400, 200));
  const QString more = program.WriteDna(QStringLiteral("more.txt"),
                                        DnaLine(QStringLiteral("Gamma"), 1, 2));
  program.LoadFile(first);
  // The first snapshot is the library as loaded, and each change adds one snapshot and one text.
  // So steps[i - 1] names the change from snapshots[i - 1] to snapshots[i], and the two lists must
  // grow together for the loops below to hold.
  std::vector<Snapshot> snapshots = {Take(program)};
  QStringList steps;

  // "New".
  Click(program, "Command4");
  snapshots.push_back(Take(program));
  steps << QStringLiteral("New template");
  // "Edit".
  program.ClickRow(0);
  // Typing alone stores nothing while "LFocus" is not ticked; the click on Command3 does.
  TypeInto(program.Find<QLineEdit>(QStringLiteral("Text1_0")),
           QStringLiteral("7"));
  Click(program, "Command3");
  snapshots.push_back(Take(program));
  steps << QStringLiteral("Edit Kaadu Alpha");
  // A field stored as it is left, with "LFocus" ticked.
  program.Find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
  auto* fortitude = program.Find<QLineEdit>(QStringLiteral("Text1_1"));
  TypeInto(fortitude, QStringLiteral("9"));
  // Tab takes the focus out of the box, and that is what stores the 9.
  QTest::keyClick(fortitude, Qt::Key_Tab);
  QCOMPARE(program.state.library.At(1).stats[1], 9);
  snapshots.push_back(Take(program));
  steps << QStringLiteral("Edit Kaadu Alpha");
  // Unticked again, so that no later change of focus stores a field and adds a step of its own.
  program.Find<QCheckBox>(QStringLiteral("Check1"))->setChecked(false);
  // Add DNA.
  QWidget* add_dna =
      program.AddThroughAddDna(QStringLiteral("50"), QStringLiteral("Added"));
  QVERIFY(add_dna != nullptr);
  QCOMPARE(program.state.library.TemplateCount(), 4);
  snapshots.push_back(Take(program));
  steps << QStringLiteral("Add Added");
  add_dna->close();
  // The list can only take the keyboard focus in the active window, and the Add DNA window had it
  // last.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // Delete.
  program.ClickRow(1);
  ListKey(program, Qt::Key_Delete);
  snapshots.push_back(Take(program));
  steps << QStringLiteral("Delete Kaadu Beta");
  // An appending load: it makes the appended file current, and empties the
  // slots.
  program.Find<QAction>(QStringLiteral("m_phys"))->trigger();
  // After the deletion the row below, "New DNA", became the current one, so that is what went into
  // the slot.
  QCOMPARE(program.state.slot_templates[0].name, std::string("New DNA"));
  program.LoadFile(more, true);
  QCOMPARE(program.state.current_file, more.toStdString());
  snapshots.push_back(Take(program));
  steps << QStringLiteral("Append more.txt");
  // Each change must show in its snapshot. If two neighbours were the same, an undo that did
  // nothing would pass.
  for (std::size_t i = 1; i < snapshots.size(); ++i) {
    QVERIFY2(!Same(snapshots[i], snapshots[i - 1]), qPrintable(steps[i - 1]));
    QVERIFY(snapshots[i].caption.endsWith(QLatin1Char('*')));
  }

  // Back, step by step, to the library as it was loaded.
  for (std::size_t i = snapshots.size() - 1; i > 0; --i) {
    Undo(program);
    QCOMPARE(Status(program), QStringLiteral("Undone: ") + steps[i - 1]);
    QVERIFY2(Same(Take(program), snapshots[i - 1]),
             qPrintable(steps[i - 1] + QStringLiteral(": ") +
                        Describe(Take(program)) + QStringLiteral(" vs ") +
                        Describe(snapshots[i - 1])));
  }
  QCOMPARE(window.windowTitle(), CaptionWith(first));
  QVERIFY(!window.HasUnsavedChanges());
  // Taking the append back does not fill the slots again.
  QCOMPARE(program.state.slot_templates[0].name, std::string("-"));
  Undo(program);  // nothing left to take back
  QVERIFY(Same(Take(program), snapshots.front()));

  // And forward again.
  for (std::size_t i = 1; i < snapshots.size(); ++i) {
    Redo(program);
    QCOMPARE(Status(program), QStringLiteral("Redone: ") + steps[i - 1]);
    QVERIFY2(Same(Take(program), snapshots[i]),
             qPrintable(steps[i - 1] + QStringLiteral(": ") +
                        Describe(Take(program)) + QStringLiteral(" vs ") +
                        Describe(snapshots[i])));
  }
}

void DeleteUndoTest::UndoBackToTheSaveClearsTheMark() {
  Program program;
  MainWindow& window = program.Start();
  const QString path =
      program.WriteDna(QStringLiteral("four.txt"), FourTemplates());
  program.LoadFile(path);
  program.ClickRow(0);
  // The history will be: delete A, save, delete B. The saved state lies in the middle of it, and
  // the mark has to follow the distance from there and not from the loaded file.
  ListKey(program, Qt::Key_Delete);
  program.ClickToolbar(2);
  QCOMPARE(window.windowTitle(), CaptionWith(path));
  ListKey(program, Qt::Key_Delete);
  QCOMPARE(window.windowTitle(), CaptionWith(path, true));

  Undo(program);
  QCOMPARE(window.windowTitle(), CaptionWith(path));
  QVERIFY(!window.HasUnsavedChanges());
  Undo(program);  // before the save
  // The library now has all four templates and the file three, so going back past the save counts
  // as a change too.
  QCOMPARE(window.windowTitle(), CaptionWith(path, true));
  QCOMPARE(program.state.library.TemplateCount(), 4);
  // This comes to the saved state from the other side, and the mark must go out again.
  Redo(program);
  QCOMPARE(window.windowTitle(), CaptionWith(path));
  Redo(program);
  QCOMPARE(window.windowTitle(), CaptionWith(path, true));
  QCOMPARE(LibraryNames(program.state), (QStringList{"C", "D"}));
}

void DeleteUndoTest::CtrlZInATextBoxUndoesTyping() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("four.txt"), FourTemplates()));
  // Gives the library a step that could be taken back. If Ctrl+Z in the box reached the library,
  // the count would drop from 5 to 4.
  Click(program, "Command4");
  QCOMPARE(program.state.library.TemplateCount(), 5);
  auto* name = program.Find<QLineEdit>(QStringLiteral("Text1_10"));
  name->setFocus(Qt::MouseFocusReason);
  // End drops any selection and puts the cursor behind the name, so the X is added and does not
  // replace the text.
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, QStringLiteral("X"));
  QCOMPARE(name->text(), QStringLiteral("New DNAX"));

  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(name->text(), QStringLiteral("New DNA"));
  // The library's own history was not touched.
  QCOMPARE(program.state.library.TemplateCount(), 5);
  QVERIFY(program.window->HasUnsavedChanges());
  QVERIFY2(!Status(program).startsWith(QLatin1String("Undone")),
           qPrintable(Status(program)));
}

void DeleteUndoTest::ReplacingLoadStartsTheHistoryAfresh() {
  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(
      program.WriteDna(QStringLiteral("four.txt"), FourTemplates()));
  // One step in the history, and an unsaved change, so the load below has to ask what to do with
  // it. The answer, to discard, is queued beforehand.
  Click(program, "Command4");
  const QString other = program.WriteDna(
      QStringLiteral("other.txt"), DnaLine(QStringLiteral("Other"), 1, 2));
  program.dialogs.save_choices = {SaveChoice::kDiscard};
  program.LoadFile(other);
  // The old step belonged to a library that is gone. Applied to the new one it would change
  // templates it was never made for, so the press must do nothing.
  Undo(program);
  QCOMPARE(LibraryNames(program.state), QStringList{"Other"});
  QCOMPARE(window.windowTitle(), CaptionWith(other));
  // The action is disabled as well, so the user can see that there is nothing to take back.
  QVERIFY(
      !program.Find<QAction>(QStringLiteral("UndoLibraryChange"))->isEnabled());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::DeleteUndoTest)
#include "delete_undo_test.moc"
