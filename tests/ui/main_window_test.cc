// The main window's start-up, layout, folds, toolbar and views.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {

// Drives the main window as a user would, with clicks, resizes and toolbar actions, and compares
// the result with a layout given in twips, 15 to a pixel. Each test starts its own Program, so
// folds, loaded files and checked boxes never carry over from one test to the next. Many checks
// look at both sides of a change: the widget on screen and the matching value in program.state,
// such as panel_folded or slot_templates. Input files are written and dialog answers set before
// the action that needs them.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithCaptionAndEmptyList();
  void RegionsSitAtTheirPlaces_data();
  void RegionsSitAtTheirPlaces();
  void ListAndEditorFollowTheWindow();
  void TinyWindowStopsAtTheSmallestSize();
  void ToolbarHasSixteenPositions();
  void LoadButtonOffersItsMenu();
  void UnfoldAllTogglesTheSlotLists();
  void SlotCaptionFoldsItsList();
  void PetStatsFoldMovesAttributesPanel();
  void PetAttributesFold();
  void EditorFoldMakesListTaller();
  void LFocusGreysOutEdit();
  void ViewSwitchChangesCaption();
  void ClearEmptiesTheSlotsOnly();
  void PetTreeHoldsTheRecipes();
  void SecondaryWindowIsBroughtForward();
};

void MainWindowTest::StartsWithCaptionAndEmptyList() {
  Program program;
  MainWindow& window = program.Start();
  QCOMPARE(window.objectName(), QStringLiteral("Form1"));
  QCOMPARE(window.windowTitle(), QStringLiteral("Crelix v0.55"));
  QCOMPARE(ContentSize(window), QSize(973, 650));  // 14595 x 9750 twips
  // The list is empty but its sixteen columns are there from the start. They count from 0, so
  // "Hard" at index 2 is the third.
  QCOMPARE(program.List()->model()->rowCount(), 0);
  QCOMPARE(program.List()->model()->columnCount(), 16);
  QCOMPARE(program.List()->model()->headerData(2, Qt::Horizontal).toString(),
           QStringLiteral("Hard"));
  // Column 0 exists in the model but has no width, so the first column a user sees is column 1.
  QCOMPARE(program.List()->columnWidth(0), 0);
  // Widths come out in whole pixels: 1400 / 15 is 93.3 and becomes 93, and 800 / 15 is 53.3 and
  // becomes 53.
  QCOMPARE(program.List()->columnWidth(1), 93);  // 1400 twips
  QCOMPARE(program.List()->columnWidth(8), 53);  // 800 twips
  // Both current positions count from 1 and stand at 1 even while the library holds no template.
  QCOMPARE(program.state.library.CurrentTemplate(), 1);
  QCOMPARE(program.state.library.CurrentRow(), 1);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The loop counter is an int because slots are counted with kSlotCount; the cast gives the
    // container the unsigned index it takes.
    QVERIFY(program.state.panel_folded[static_cast<std::size_t>(slot)]);
  }
  QVERIFY(!program.Find<QCheckBox>(QStringLiteral("Check1"))->isChecked());
  QVERIFY(program.Find<QPushButton>(QStringLiteral("Command3"))->isEnabled());
  // No settings file yet: nothing is loaded and no dialog is shown.
  QVERIFY(program.dialogs.messages.isEmpty());
  QVERIFY(program.dialogs.dialog_folders.isEmpty());
}

void MainWindowTest::RegionsSitAtTheirPlaces_data() {
  // The rectangles are in the coordinates of each widget's parent, as geometry() reports them.
  // That is why the toolbar and the editor's fold handle can both sit at 0, 0 without covering
  // each other.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::newRow("toolbar") << "Toolbar1" << Twips(0, 0, 14595, 570);
  QTest::newRow("Physique caption") << "Label2_0" << Twips(120, 750, 975, 255);
  QTest::newRow("Psychology caption")
      << "Label2_3" << Twips(2160, 2205, 1215, 255);
  QTest::newRow("Aggressiveness caption")
      << "Label2_4" << Twips(120, 3645, 1575, 255);
  QTest::newRow("Prowess list") << "List1_1" << Twips(2160, 960, 1935, 225);
  QTest::newRow("Aggressiveness list")
      << "List1_4" << Twips(120, 3840, 1935, 225);
  QTest::newRow("Mental panel") << "Picture1_2" << Twips(120, 2640, 1935, 855);
  QTest::newRow("Simulate") << "Command7" << Twips(2160, 3840, 1935, 375);
  QTest::newRow("Unfold All") << "Command5" << Twips(2160, 4320, 1935, 255);
  QTest::newRow("Clear Experiment")
      << "Command6" << Twips(2160, 4680, 1935, 255);
  QTest::newRow("pet stats") << "Picture2" << Twips(120, 5160, 3975, 1695);
  QTest::newRow("pet attributes") << "Picture3" << Twips(120, 6960, 3975, 2415);
  QTest::newRow("view caption") << "Label12" << Twips(4200, 750, 975, 255);
  // Written as differences because the list follows the window's size: it leaves 4300 twips of the
  // width and 2900 of the height free, which gives 10295 x 6850 here. The pet tree below has fixed
  // numbers, as it does not follow.
  QTest::newRow("list") << "ListView1"
                        << Twips(4200, 960, 14595 - 4300, 9750 - 2900);
  QTest::newRow("pet tree") << "TreeView1" << Twips(4200, 960, 8895, 6855);
  QTest::newRow("editor") << "Picture4" << Twips(4200, 9750 - 1830, 8055, 1455);
  // The bar is 255 twips high and stands on the bottom edge, so its top is the content height less
  // 255, or 9495.
  QTest::newRow("status bar")
      << "StatusBar1" << Twips(0, 9750 - 255, 14595, 255);
  QTest::newRow("LFocus") << "Check1" << Twips(7080, 360, 900, 255);
  QTest::newRow("editor fold handle") << "Fold7" << Twips(0, 0, 135, 135);
}

void MainWindowTest::RegionsSitAtTheirPlaces() {
  // Qt Test runs this once for each row with a new Program, so one misplaced region fails its own
  // row and the others are still checked.
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  Program program;
  program.Start();
  QWidget* region = program.Find<QWidget>(name);
  QVERIFY(region != nullptr);
  QCOMPARE(region->geometry(), twips);
}

void MainWindowTest::ListAndEditorFollowTheWindow() {
  Program program;
  MainWindow& window = program.Start();
  // 1200 x 800 pixels are 18000 x 12000 twips, the figures used in the checks below. The size is
  // that of the content, without the menu bar.
  ResizeContent(window, {1200, 800});
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 18000 - 4300, 12000 - 2900));
  QWidget* editor = program.Find<QWidget>(QStringLiteral("Picture4"));
  // Only the corner matters in this check, so the rectangle has no size: 4200 twips across is
  // pixel 280, and 12000 - 1830 = 10170 down is pixel 678.
  QCOMPARE(editor->pos(), Twips(4200, 12000 - 1830, 0, 0).topLeft());
  QCOMPARE(program.Find<QWidget>(QStringLiteral("StatusBar1"))->geometry(),
           Twips(0, 12000 - 255, 18000, 255));
  QCOMPARE(program.Find<QWidget>(QStringLiteral("Toolbar1"))->width(), 1200);
  // The pet tree keeps its place.
  QCOMPARE(program.Find<QWidget>(QStringLiteral("TreeView1"))->geometry(),
           Twips(4200, 960, 8895, 6855));
}

void MainWindowTest::TinyWindowStopsAtTheSmallestSize() {
  Program program;
  MainWindow& window = program.Start();
  // Every panel stays whole: the window goes no narrower than the editor
  // beside the left column, and no lower than the left column.
  ResizeContent(window, {250, 600});  // 3750 x 9000 twips
  // The smallest width is the editor's left edge, its width and a margin: 4200 + 8055 + 100 =
  // 12355 twips. The smallest height is the designed 9750.
  QCOMPARE(ContentSize(window), Twips(0, 0, 12355, 9750).size());
  // At this width the list is 12355 - 4300 = 8055 twips wide, just as wide as the editor below it.
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 12355 - 4300, 9750 - 2900));
  QCOMPARE(program.Find<QWidget>(QStringLiteral("Picture4"))->geometry(),
           Twips(4200, 9750 - 1830, 8055, 1455));
  // The two limits work apart from each other: 1000 pixels is above the smallest width and is
  // granted as 15000 twips, while 600 is still too low and the height stays at 9750.
  ResizeContent(window, {1000, 600});
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 15000 - 4300, 9750 - 2900));
}

void MainWindowTest::ToolbarHasSixteenPositions() {
  Program program;
  program.Start();
  struct Position {
    const char* caption;
    bool enabled;
    bool checkable;
  };
  // In toolbar order. A null caption marks a separator, for which the loop checks neither text nor
  // icon.
  const Position positions[16] = {
      {"Load", true, false},     {"Save", true, false},
      {nullptr, true, false},    {"Clear", true, false},
      {nullptr, true, false},    {"Filter", true, false},
      {"Filter On", true, true}, {"No Sort", true, false},
      {nullptr, true, false},    {"Add DNA", true, false},
      {nullptr, true, false},    {"DNA View", true, true},
      {"Pet View", true, true},  {nullptr, true, false},
      {"Options", true, false},  {"About", true, false}};
  const QList<QAction*> actions =
      program.Find<QToolBar>(QStringLiteral("Toolbar1"))->actions();
  // Sixteen positions and one more action at the end, which the loop below leaves out.
  QCOMPARE(actions.size(), 17);
  for (int i = 0; i < 16; ++i) {
    const Position& expected = positions[i];
    QAction* action = actions[i];
    // Names count from 1 and the list from 0: index 5 is Toolbar1_6, "Filter". The separators take
    // a number too, so removing one would shift every name after it.
    QCOMPARE(action->objectName(), QStringLiteral("Toolbar1_%1").arg(i + 1));
    if (expected.caption == nullptr) {
      QVERIFY(action->isSeparator());
      continue;
    }
    QCOMPARE(action->text(), QString::fromLatin1(expected.caption));
    QCOMPARE(action->isEnabled(), expected.enabled);
    QCOMPARE(action->isCheckable(), expected.checkable);
    QVERIFY2(!action->icon().isNull(), expected.caption);
  }
  // Index 11 is Toolbar1_12, "DNA View", and index 12 is "Pet View". The program starts in the DNA
  // view.
  QVERIFY(actions[11]->isChecked());
  QVERIFY(!actions[12]->isChecked());
  // Action and button share one object name, so the type given to Find decides which of the two
  // comes back.
  auto* save = program.Find<QToolButton>(QStringLiteral("Toolbar1_2"));
  QCOMPARE(save->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  // In this mode the button has two parts: the main part runs the command and only the arrow opens
  // the menu.
  QCOMPARE(save->popupMode(), QToolButton::MenuButtonPopup);
  QStringList entries;
  for (QAction* entry : save->menu()->actions()) entries << entry->text();
  QCOMPARE(entries, (QStringList{"Save As", "Save With Data", "WYSIWYG"}));
}

void MainWindowTest::LoadButtonOffersItsMenu() {
  Program program;
  program.Start();
  auto* load = program.Find<QToolButton>(QStringLiteral("Toolbar1_1"));
  QCOMPARE(load->popupMode(), QToolButton::MenuButtonPopup);
  QStringList entries;
  for (QAction* entry : load->menu()->actions()) {
    // Name and text are joined, so a single comparison covers both along with the order, for
    // example "t_app=Append DNA".
    entries << entry->objectName() + QLatin1Char('=') + entry->text();
  }
  QCOMPARE(entries, (QStringList{"t_dna=Load DNA", "t_app=Append DNA"}));
  // The main part of the button loads with a dialog; cancelling it changes
  // nothing.
  program.dialogs.open_names = {QString()};
  // The point lies close to the top left corner, within the main part of the button. A click on
  // the arrow would open the menu and not the dialog.
  QTest::mouseClick(load, Qt::LeftButton, {}, QPoint(4, 4));
  // One recorded folder shows that the dialog appeared exactly once, and that it started in the
  // program's own folder.
  QCOMPARE(program.dialogs.dialog_folders, QStringList{program.folder.path()});
  QCOMPARE(program.window->windowTitle(), QStringLiteral("Crelix v0.55"));
}

void MainWindowTest::UnfoldAllTogglesTheSlotLists() {
  Program program;
  program.Start();
  auto* button = program.Find<QPushButton>(QStringLiteral("Command5"));
  // Three captions occur: "Unfold All" at the start, "Fold all" while the lists are open, and
  // "Unfold all" after folding. The letter case differs and is compared.
  QCOMPARE(button->text(), QStringLiteral("Unfold All"));
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(button->text(), QStringLiteral("Fold all"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // An open list is 1200 twips high, which is 80 pixels; a folded one is 225 twips, or 15
    // pixels.
    QCOMPARE(
        program.Find<QWidget>(QStringLiteral("List1_%1").arg(slot))->height(),
        80);
    QVERIFY(!program.state.panel_folded[static_cast<std::size_t>(slot)]);
  }
  // The click moves the focus on to the pet stats panel, so the button does not keep it.
  QVERIFY(program.Find<QWidget>(QStringLiteral("Picture2"))->hasFocus());
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(button->text(), QStringLiteral("Unfold all"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(
        program.Find<QWidget>(QStringLiteral("List1_%1").arg(slot))->height(),
        15);
    QVERIFY(program.state.panel_folded[static_cast<std::size_t>(slot)]);
  }
  // "Unfold all" in small letters unfolds again.
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(button->text(), QStringLiteral("Fold all"));
  QCOMPARE(program.Find<QWidget>(QStringLiteral("List1_2"))->height(), 80);
}

void MainWindowTest::SlotCaptionFoldsItsList() {
  Program program;
  program.Start();
  QWidget* list = program.Find<QWidget>(QStringLiteral("List1_3"));
  // A neighbouring list is watched as well, to show that a caption folds its own list and no
  // other.
  QWidget* other = program.Find<QWidget>(QStringLiteral("List1_2"));
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Label2_3")),
                    Qt::LeftButton);
  QCOMPARE(list->height(), 80);  // 1200 twips, over its experiment panel
  QCOMPARE(other->height(), 15);
  // The number in the object name is also the index into panel_folded: Label2_3, List1_3 and entry
  // 3 belong to one slot.
  QVERIFY(!program.state.panel_folded[3]);
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Label2_3")),
                    Qt::LeftButton);
  QCOMPARE(list->height(), 15);
  QVERIFY(program.state.panel_folded[3]);
}

void MainWindowTest::PetStatsFoldMovesAttributesPanel() {
  Program program;
  program.Start();
  QWidget* stats = program.Find<QWidget>(QStringLiteral("Picture2"));
  QWidget* attributes = program.Find<QWidget>(QStringLiteral("Picture3"));
  QWidget* handle = program.Find<QWidget>(QStringLiteral("Fold5"));
  QTest::mouseClick(handle, Qt::LeftButton);
  QCOMPARE(stats->height(), 9);                 // 135 twips
  // Folding takes the stats panel from 1695 to 135 twips, so it frees 1560. The attributes panel
  // moves up by just that much: 6960 - 1560 = 5400 twips, which is pixel 360.
  QCOMPARE(attributes->pos(), QPoint(8, 360));  // 1560 twips higher
  QVERIFY(program.state.panel_folded[kFoldPetStats]);
  QTest::mouseClick(handle, Qt::LeftButton);
  // The second click must bring back the exact starting places of both panels; a shift left over
  // here would grow with every fold.
  QCOMPARE(stats->geometry(), Twips(120, 5160, 3975, 1695));
  QCOMPARE(attributes->geometry(), Twips(120, 6960, 3975, 2415));
  QVERIFY(!program.state.panel_folded[kFoldPetStats]);
}

void MainWindowTest::PetAttributesFold() {
  Program program;
  program.Start();
  QWidget* attributes = program.Find<QWidget>(QStringLiteral("Picture3"));
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Fold6")),
                    Qt::LeftButton);
  // Only the height shrinks, to 135 twips. The panel's top stays at 6960, so the handle can be
  // clicked again.
  QCOMPARE(attributes->geometry(), Twips(120, 6960, 3975, 135));
  QVERIFY(program.state.panel_folded[kFoldPetAttributes]);
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Fold6")),
                    Qt::LeftButton);
  QCOMPARE(attributes->geometry(), Twips(120, 6960, 3975, 2415));
}

void MainWindowTest::EditorFoldMakesListTaller() {
  Program program;
  MainWindow& window = program.Start();
  QWidget* editor = program.Find<QWidget>(QStringLiteral("Picture4"));
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Fold7")),
                    Qt::LeftButton);
  QVERIFY(program.state.panel_folded[kFoldEditor]);
  // With the editor folded, the list leaves just 1590 twips of the height free instead of 2900 and
  // so gains 1310.
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 14595 - 4300, 9750 - 1590));
  // The folded editor moves down by the same 1310 twips, from 1830 to 520 above the bottom edge,
  // and keeps its width.
  QCOMPARE(editor->geometry(), Twips(4200, 9750 - 520, 8055, 135));
  // Resizing keeps the folded arrangement.
  ResizeContent(window, {1100, 700});
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 16500 - 4300, 10500 - 1590));
  QCOMPARE(editor->geometry(), Twips(4200, 10500 - 520, 8055, 135));
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Fold7")),
                    Qt::LeftButton);
  QCOMPARE(program.List()->geometry(),
           Twips(4200, 960, 16500 - 4300, 10500 - 2900));
  QCOMPARE(editor->geometry(), Twips(4200, 10500 - 1830, 8055, 1455));
  // 1310 twips in whole pixels.
  QCOMPARE(Twips(0, 0, 0, 10500 - 1590).height() - program.List()->height(),
           87);
}

void MainWindowTest::LFocusGreysOutEdit() {
  Program program;
  program.Start();
  auto* lfocus = program.Find<QCheckBox>(QStringLiteral("Check1"));
  auto* edit = program.Find<QPushButton>(QStringLiteral("Command3"));
  // A real click is used instead of setChecked(), so the test follows the same path as the user.
  // The Edit button must react in both directions.
  QTest::mouseClick(lfocus, Qt::LeftButton);
  QVERIFY(lfocus->isChecked());
  QVERIFY(!edit->isEnabled());
  QTest::mouseClick(lfocus, Qt::LeftButton);
  QVERIFY(edit->isEnabled());
}

void MainWindowTest::ViewSwitchChangesCaption() {
  Program program;
  program.Start();
  auto* caption = program.Find<QLabel>(QStringLiteral("Label12"));
  QWidget* tree = program.Find<QWidget>(QStringLiteral("TreeView1"));
  QCOMPARE(caption->text(), QStringLiteral("DNA View:"));
  QVERIFY(program.List()->isVisible());
  QVERIFY(!tree->isVisible());
  // A click on the caption changes nothing.
  QTest::mouseClick(caption, Qt::LeftButton);
  QCOMPARE(caption->text(), QStringLiteral("DNA View:"));

  program.LoadFile(
      program.WriteDna("two.txt", DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4)));
  // The list is sorted and a row selected before the views change, because the end of the test
  // checks that both outlast the switch. Sorting comes first, so that row 1 means the second row
  // in sorted order.
  program.ClickHeader(2);
  program.ClickRow(1);
  const QStringList rows = program.Column(1);

  auto* dna_view = program.Find<QAction>(QStringLiteral("Toolbar1_12"));
  auto* pet_view = program.Find<QAction>(QStringLiteral("Toolbar1_13"));
  // The action is already checked at this point, yet triggering it still sets the caption. The
  // text loses the colon it had at the start.
  dna_view->trigger();
  QCOMPARE(caption->text(), QStringLiteral("DNA View"));
  QVERIFY(program.List()->isVisible());
  // "Pet View" stays disabled in the program; enabled here to reach the view.
  pet_view->setEnabled(true);
  pet_view->trigger();
  QCOMPARE(caption->text(), QStringLiteral("Pet View"));
  QVERIFY(tree->isVisible());
  QVERIFY(!program.List()->isVisible());
  // The two view actions exclude each other: choosing one unchecks the other, which stays enabled
  // so that the user can go back.
  QVERIFY(dna_view->isEnabled() && !dna_view->isChecked());
  dna_view->trigger();
  QVERIFY(!tree->isVisible());
  QVERIFY(program.List()->isVisible());
  // The list kept its rows, its order and its selection.
  QCOMPARE(program.Column(1), rows);
  // With nothing selected, value(0) yields an invalid index whose row is -1. A lost selection then
  // fails the comparison and does not crash the test.
  QCOMPARE(program.List()->selectionModel()->selectedRows().value(0).row(), 1);
}

void MainWindowTest::ClearEmptiesTheSlotsOnly() {
  Program program;
  program.Start();
  program.LoadFile(
      program.WriteDna("two.txt", DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4)));
  // The slot is filled directly in the state, without selecting a row. The number set beside the
  // name serves to show how far clearing reaches.
  program.state.slot_templates[2].name = "Ama";
  program.state.slot_templates[2].stats[0] = 1;
  QTest::mouseClick(program.Find<QWidget>(QStringLiteral("Toolbar1_4")),
                    Qt::LeftButton);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // A cleared slot is named "-" and not left blank. The loop covers the slots that were never
    // filled as well.
    QCOMPARE(program.state.slot_templates[static_cast<std::size_t>(slot)].name,
             std::string("-"));
  }
  QCOMPARE(program.state.slot_templates[2].stats[0], 1);  // only the names
  // The list and the library stay untouched: both loaded templates must still be shown and
  // counted.
  QCOMPARE(program.Column(1), (QStringList{"Ama", "Bix"}));
  QCOMPARE(program.state.library.TemplateCount(), 2);
}

void MainWindowTest::PetTreeHoldsTheRecipes() {
  // The tree's fixed nodes give way to the stored pets, none at first.
  Program program;
  program.Start();
  auto* tree = program.Find<QTreeWidget>(QStringLiteral("TreeView1"));
  // Only top-level items are counted, so a single fixed node left in the tree would be enough to
  // fail.
  QCOMPARE(tree->topLevelItemCount(), 0);
}

void MainWindowTest::SecondaryWindowIsBroughtForward() {
  Program program;
  MainWindow& window = program.Start();
  // Positions count from 1 as in the toolbar's object names, so 15 is Toolbar1_15.
  program.ClickToolbar(15);  // "Options"
  QWidget* options = Program::Window(QStringLiteral("Form3"));
  QVERIFY(options != nullptr && options->isVisible());
  auto* old_equation =
      options->findChild<QCheckBox*>(QStringLiteral("Check1_6"));
  QVERIFY(!old_equation->isChecked());
  // The ticked box is a marker: if the second click loaded the window again from the settings, the
  // tick would be lost. The check just before it makes sure that the box started out clear.
  old_equation->click();  // a change not saved yet

  window.activateWindow();
  // Activation is up to the window system and takes time. The main window has to be in front
  // first, or the wait after the second click would prove nothing.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // Opened again while open: not loaded again, only brought forward.
  program.ClickToolbar(15);
  QVERIFY(QTest::qWaitForWindowActive(options));
  QVERIFY(old_equation->isChecked());

  // Closing the main window closes the others.
  window.close();
  QVERIFY(!options->isVisible());
}

}  // namespace crelix::ui::testing

// Supplies main() with a QApplication around the tests, which widgets need before the first of
// them is created.
QTEST_MAIN(crelix::ui::testing::MainWindowTest)
#include "main_window_test.moc"
