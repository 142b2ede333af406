// The DNA slots, the experiment panels and the pet panels of the main window.

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QtTest>
#include <array>

#include "core/domain/reference_tables.h"
#include "core/engine/pet_prediction.h"
#include "ui/main/template_list.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

using StatValues = std::array<int, kStatCount>;

// Quality indices of the DNA file.
constexpr int kPoor = 0;
constexpr int kAverage = 2;
constexpr int kVeryHigh = 5;
constexpr int kUnknown = 6;

// One DNA file line: the ten stats, the name, level 1, planet 1, wild, and
// the quality index.
QByteArray Line(const QString& name, const StatValues& stats,
                int quality = kAverage) {
  // The stats go out as decimal text in index order, each followed by a comma, so the name starts
  // right after the tenth comma. Every(7) gives "7,7,7,7,7,7,7,7,7,7," before the name.
  QString line;
  for (int stat : stats) line += QString::number(stat) + QLatin1Char(',');
  // The name is put in before the quality, so a name that itself held a place marker such as %2
  // would be filled in by the second arg(). A comma in it would shift the fields behind it. Test
  // names must hold neither.
  line += QStringLiteral("%1,1,1,0,%2\r\n").arg(name).arg(quality);
  return line.toLatin1();
}

// The array is declared without initial values, so the fill is what gives each element a defined
// value. Tests start from a flat record because every stat then contributes the same amount to a
// blend and the expected numbers can be worked out by hand.
StatValues Every(int value) {
  StatValues stats;
  stats.fill(value);
  return stats;
}

// Stats holds 16-bit values while StatValues holds ints, so the two cannot be compared with
// QCOMPARE. This builds the expected value for fields of AppState such as blended_stats; Every()
// builds input for Line().
Stats Filled(std::int16_t value) {
  Stats stats;
  stats.fill(value);
  return stats;
}

// The record is taken by value and returned, so calls can be nested: With(With(Every(0),
// kHardiness, 500), kFortitude, 300) changes two stats and leaves its argument as it was.
StatValues With(StatValues stats, int stat, int value) {
  stats[static_cast<std::size_t>(stat)] = value;
  return stats;
}

// Reads the record in the state, not the text in the slot's box. After a clear the two differ: the
// box has no lines while the record is named "-".
QString SlotName(const AppState& state, int slot) {
  return QString::fromStdString(
      state.slot_templates[static_cast<std::size_t>(slot)].name);
}

// A record whose pet is worked out by hand in the prediction examples.
constexpr StatValues kKnownRecord = {612, 437, 358, 701, 245,
                                     519, 683, 390, 274, 566};

// The main window with a loaded file, and the ways a user reaches the slots.
struct Slots {
  // Each Slots owns a whole program, so a test that makes a new one starts from a fresh state and
  // window.
  Program program;

  // Start() has to come before anything that looks up a widget, because the helpers below find
  // their widgets by object name.
  Slots() { program.Start(); }
  // Delegates to the default constructor first, so the program is already running when the file is
  // loaded. Program is a member, so both steps act on the same window.
  explicit Slots(const QByteArray& file) : Slots() { Load(file); }

  // The bytes are written to a file and read back through the program's loader, so a test covers
  // the parsing too. A second call replaces the loaded templates, and the double-click tests show
  // that slots count as empty afterwards.
  void Load(const QByteArray& file) {
    program.LoadFile(program.WriteDna(QStringLiteral("slots.txt"), file));
  }

  // The label is used at once, without a null test, so the name must exist in the window.
  QString Text(const QString& name) const {
    return program.Find<QLabel>(name)->text();
  }
  // Members of a control group are named base, underscore, index: "Label43" with 12 gives
  // Label43_12.
  QString Text(const char* base, int index) const {
    return Text(QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index));
  }
  QPushButton* Button(const QString& name) const {
    return program.Find<QPushButton>(name);
  }
  // Category order is the same as slot order, so toggle 2 belongs to Mental just as slot 2 does.
  QPushButton* Toggle(int category) const {
    return Button(QStringLiteral("Command2_%1").arg(category));
  }
  QListWidget* Box(int slot) const {
    return program.Find<QListWidget>(QStringLiteral("List1_%1").arg(slot));
  }
  // A filled box gives six lines, the name and then one line for each pair of stats. An empty slot
  // gives an empty list, which is how the tests recognise it on screen.
  QStringList Lines(int slot) const {
    QStringList lines;
    for (int row = 0; row < Box(slot)->count(); ++row) {
      lines << Box(slot)->item(row)->text();
    }
    return lines;
  }
  // The selected line of a slot box, or nothing.
  QString Selected(int slot) const {
    const QList<QListWidgetItem*> items = Box(slot)->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
  }
  // Reads base_0 to base_(count - 1), so the position in the result equals the control index and a
  // whole group can be compared in one step.
  QStringList Texts(const char* base, int count) const {
    QStringList texts;
    for (int i = 0; i < count; ++i) texts << Text(base, i);
    return texts;
  }
  QStringList Attributes() const { return Texts("Label23", kPetRowCount); }
  // The ten stat lines are followed by one more label of the same group, at index kStatCount,
  // which carries the quality text.
  QStringList StatLines() const { return Texts("Label14", kStatCount + 1); }
  QStringList Percentages() const { return Texts("Label42", kSlotCount); }
  QStringList Toggles() const {
    QStringList captions;
    for (int c = 0; c < kCategoryCount; ++c) captions << Toggle(c)->text();
    return captions;
  }
  // The enabled state of the five toggles, "Clear Experiment" and "Simulate
  // Exp. Session", as a row of 1 and 0.
  QString ExperimentButtons() const {
    // Seven characters: toggles 0 to 4, then Command6, then Command7. "0000000" means nothing can
    // be experimented on, "1111111" that all five slots are filled.
    QString states;
    for (int c = 0; c < kCategoryCount; ++c) {
      states += Toggle(c)->isEnabled() ? '1' : '0';
    }
    for (const char* name : {"Command6", "Command7"}) {
      states += Button(QLatin1String(name))->isEnabled() ? '1' : '0';
    }
    return states;
  }
  // Index 10 of the editor's fields is the name; index 0 is Hardiness. The tests read it to learn
  // which template the editor is showing.
  QString EditorName() const {
    return program.Find<QLineEdit>(QStringLiteral("Text1_10"))->text();
  }
  QMenu* Menu() const { return program.Find<QMenu>(QStringLiteral("m_test")); }

  // visualRect() answers in viewport coordinates, so the point is only right for events sent to
  // the list's viewport, not to the list itself. The row is a position on screen, which after
  // sorting is not the order of the file.
  QPoint RowCentre(int row) const {
    QTreeView* list = program.List();
    return list->visualRect(list->model()->index(row, kColName)).center();
  }

  // A press of the right button on a list row opens the slot menu; the menu
  // takes the release.
  bool OpenMenuOn(int row) const {
    // The press must go to the viewport, where RowCentre() is valid. It returns with the menu
    // open, so the steps below can act on the menu.
    QTest::mousePress(program.List()->viewport(), Qt::RightButton, {},
                      RowCentre(row));
    // A menu that did not open is reported as false, so the caller's QVERIFY fails there instead
    // of a later step acting on a hidden menu.
    QMenu* menu = Menu();
    if (menu == nullptr || !menu->isVisible()) return false;
    // The point lies in the menu's corner, so the release ends the click without choosing an item.
    // Without it the right button would still count as held when the next step begins.
    QTest::mouseRelease(menu, Qt::RightButton, {}, QPoint(2, 2));
    return true;
  }

  // The slot menu on a row, then one of its items.
  bool SendByMenu(int row, const QString& item) const {
    if (!OpenMenuOn(row)) return false;
    auto* action = program.Find<QAction>(item);
    if (action == nullptr) return false;
    action->trigger();
    Menu()->close();
    // The result also tells that the menu is gone. An open popup would take the mouse events of
    // the next step.
    return !Menu()->isVisible();
  }
  bool SendByMenu(int row, int slot) const {
    // The position in the array is the slot number, so the order must stay Physique, Prowess,
    // Mental, Psychology, Aggressiveness. The array is static because the names are the same for
    // every call.
    static const std::array<const char*, kSlotCount> kItems = {
        "m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
    return SendByMenu(row,
                      QLatin1String(kItems[static_cast<std::size_t>(slot)]));
  }

  // The left button pressed on a row and moved far enough to drag it. The
  // release ends up where the row is dropped, not on the list.
  void StartDrag(int row) const {
    // Only the start of the drag happens here. The drop is delivered separately by Drop(), since a
    // test has no window system to carry the drag from one widget to the other.
    QWidget* viewport = program.List()->viewport();
    const QPoint from = RowCentre(row);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Two moves are needed. In Qt's item views the first one, a single pixel, enters the dragging
    // state; the next one is measured against startDragDistance() and has to exceed it, which the
    // extra 8 pixels ensure.
    for (const QPoint& to :
         {from + QPoint(1, 0),
          from + QPoint(QApplication::startDragDistance() + 8, 0)}) {
      // The event is built by hand so that it reports the left button as held while naming no
      // button as its cause. A move without a held button would not count as a drag.
      QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(program.Find<QStatusBar>(QStringLiteral("StatusBar1")),
                        Qt::LeftButton);
  }

  // What a drag of the list's rows over `target` and a drop on it deliver.
  // Whatever rows the data names, the targets act on the current template.
  static bool Drop(QWidget* target) {
    // The window system only offers a drop to a widget that takes drops.
    if (!target->acceptDrops()) return false;
    QMimeData data;
    // Only the format matters to the targets; the payload is never a valid list of rows. Which
    // template arrives is decided by the row that StartDrag() made current.
    data.setData(QString::fromLatin1(kTemplateRowsFormat), "anything");
    const QPoint at(target->width() / 2, target->height() / 2);
    // Qt creates drag and drop events as ignored, so isAccepted() is true afterwards only if a
    // handler accepted the event.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    // sendEvent() delivers at once, so the answer can be read on the next line and the mime data
    // on the stack outlives its use.
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  void DoubleClickRow(int row) const {
    QTest::mouseDClick(program.List()->viewport(), Qt::LeftButton, {},
                       RowCentre(row));
  }
  void DoubleClickBox(int slot) const {
    // The point lies near the top left corner of the viewport, so it works for a folded box, an
    // unfolded one and one without any lines.
    QTest::mouseDClick(Box(slot)->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  }
  void Click(const QString& name) const {
    QTest::mouseClick(Button(name), Qt::LeftButton);
  }
  // The same row sent into all five slots.
  bool FillAllFrom(int row) const {
    // Each send is a slot change of its own, so the blend is recalculated on the way and the
    // experiment buttons come on with the fifth one. The first failure stops the loop.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!SendByMenu(row, slot)) return false;
    }
    return true;
  }
};

// Five templates, each distinct in its own category's pair.
QByteArray FiveTemplates() {
  // Template k has 100 + k everywhere except in pair k. T3 has 103 in eight stats, with 530 and
  // 330 at indices 6 and 7, so a wrong template, slot or pair shows up in the text of a box.
  QByteArray file;
  for (int k = 0; k < kSlotCount; ++k) {
    StatValues stats = Every(100 + k);
    stats[static_cast<std::size_t>(2 * k)] = 500 + 10 * k;
    stats[static_cast<std::size_t>(2 * k + 1)] = 300 + 10 * k;
    file += Line(QStringLiteral("T%1").arg(k), stats);
  }
  return file;
}

// Indexed by slot number. The names label the rows of the drop test, so a failure says which slot
// it was.
const QStringList kSlotNames = {"Physique", "Prowess", "Mental", "Psychology",
                                "Aggressiveness"};

}  // namespace

// QtTest runs the private slots in the order of their declaration, and a method ending in _data
// supplies the rows for the test of the same name. Every test builds its own Slots, so none
// depends on what an earlier one left in a window.
class SlotsTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithTheDesignTexts();
  void MenuOffersTheFiveSlots();
  void MenuFillsFiveSlots();
  void SlotHoldsACopy();
  void RightPressSelectsTheRowUnderIt();
  void EditorIsFilledWhenTheMenuCloses();
  void DropSendsTheDraggedTemplate_data();
  void DropSendsTheDraggedTemplate();
  void DoubleClickOnRowsFillsEmptySlots();
  void DoubleClickOnSlotBoxEmptiesIt_data();
  void DoubleClickOnSlotBoxEmptiesIt();
  void EqualTemplatesBlend();
  void ToggleHoldsTheBlend();
  void SlotChangeReturnsEveryCategoryToPlus();
  void ClearExperiment();
  void PowerBelowTheFloor();
  void QualityLine_data();
  void QualityLine();
  void FullClearKeepsTheExperimentButtons();
  void ContributionNumbers_data();
  void ContributionNumbers();
  void OwnCategoryNumberIsWhite();
  void DropOnPetPanelPredictsTheTemplateAlone();
  void SkinSelectorStartsUnchosen();
  void SkinRaisesTheLevel_data();
  void SkinRaisesTheLevel();
  void SkinReplacesTheJoinedLevels();
  void SimulatorOpens_data();
  void SimulatorOpens();
  void SimulatorAlreadyOpenIsNotReloaded_data();
  void SimulatorAlreadyOpenIsNotReloaded();
  void FoldedSlotBoxShowsTheSelectedLine();
  void WidestTextsFitTheirPlaces();
};

void SlotsTest::StartsWithTheDesignTexts() {
  Slots window;
  // The percent sign after the first zero marks the text from the form's design. A calculation
  // writes "0/0%", so this also shows that nothing has been calculated yet.
  QCOMPARE(window.Percentages(), QStringList(5, QStringLiteral("0%/0%")));
  QCOMPARE(window.Texts("Label28", 5), QStringList(5, QStringLiteral("Exp:")));
  // Five panels with five numbers each. Index / 5 gives the panel.
  QCOMPARE(window.Texts("Label43", 25), QStringList(25, QStringLiteral("0")));
  QStringList lines(kStatCount, QStringLiteral("0 [0]"));
  // The eleventh entry is the quality line, which starts empty instead of with zeros.
  lines << QString();
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.Attributes(), QStringList(kPetRowCount, QStringLiteral("0")));
  QCOMPARE(window.Toggles(), QStringList(5, QStringLiteral("+")));
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("0000000"));
  QCOMPARE(window.Button(QStringLiteral("Command7"))->text(),
           QStringLiteral("Simulate Exp. Session"));
  QCOMPARE(window.Button(QStringLiteral("Command6"))->text(),
           QStringLiteral("Clear Experiment"));
  QCOMPARE(window.Button(QStringLiteral("Command8"))->text(),
           QStringLiteral("E"));
  // "E" works on the current template, not on the slots, so it is enabled while the experiment
  // buttons are not.
  QVERIFY(window.Button(QStringLiteral("Command8"))->isEnabled());
  QCOMPARE(window.Button(QStringLiteral("Command1"))->text(),
           QStringLiteral("Store this pet"));
  QVERIFY(!window.Button(QStringLiteral("Command1"))->isEnabled());
  QCOMPARE(window.Text(QStringLiteral("Label3")),
           QStringLiteral("Drop your DNA Template here to predict a pet"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY(window.Lines(slot).isEmpty());
    // Blank records: no name, so not yet "-".
    QCOMPARE(SlotName(window.program.state, slot), QString());
  }
}

void SlotsTest::MenuOffersTheFiveSlots() {
  Slots window(FiveTemplates());
  QMenu* menu = window.Menu();
  QStringList texts;
  QStringList names;
  // The separator is an action as well, without text or name. It is kept in both lists, so the
  // positions in the menu are checked along with the entries.
  for (const QAction* action : menu->actions()) {
    texts << action->text();
    names << action->objectName();
  }
  // After a separator, the entry that deletes the template.
  QCOMPARE(texts,
           (QStringList{"Send to Physique", "Send to Prowess", "Send to Mental",
                        "Send to Psychology", "Send to Aggresiveness", "",
                        "Delete Template"}));
  QCOMPARE(names, (QStringList{"m_phys", "m_prow", "m_ment", "m_psych",
                               "m_aggro", "", "m_delete"}));
  QVERIFY(menu->actions()[5]->isSeparator());
  QCOMPARE(menu->defaultAction(), menu->actions().first());
  // It opens where the button was pressed.
  QVERIFY(window.OpenMenuOn(1));
  // Qt moves a popup that would leave the screen, so the two points are equal only while the menu
  // has room below and to the right of the press.
  QCOMPARE(menu->pos(),
           window.program.List()->viewport()->mapToGlobal(window.RowCentre(1)));
  menu->close();
  // A left press opens nothing.
  QTest::mousePress(window.program.List()->viewport(), Qt::LeftButton, {},
                    window.RowCentre(0));
  QVERIFY(!menu->isVisible());
  QTest::mouseRelease(window.program.List()->viewport(), Qt::LeftButton, {},
                      window.RowCentre(0));
}

void SlotsTest::MenuFillsFiveSlots() {
  Slots window(FiveTemplates());
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Checked before each send, with 0 to 4 slots filled. Even four of five are not enough to
    // enable a single button.
    QCOMPARE(window.ExperimentButtons(), QStringLiteral("0000000"));
    // Row k holds template k; it goes to the slot of its own category.
    QVERIFY(window.SendByMenu(slot, slot));
  }
  QCOMPARE(window.Lines(0),
           (QStringList{"T0", "Hrd:500  |  Frt:300", "Dex:100  |  End:100",
                        "Int:100  |  Clv:100", "Dpn:100  |  Crg:100",
                        "Frc:100  |  Pwr:100"}));
  QCOMPARE(window.Lines(3),
           (QStringList{"T3", "Hrd:103  |  Frt:103", "Dex:103  |  End:103",
                        "Int:103  |  Clv:103", "Dpn:530  |  Crg:330",
                        "Frc:103  |  Pwr:103"}));
  // Slot k selects line k + 1 of its box, the pair of its own category. For slot 2 that is 500 +
  // 20 and 300 + 20.
  const QStringList selected = {"Hrd:500  |  Frt:300", "Dex:510  |  End:310",
                                "Int:520  |  Clv:320", "Dpn:530  |  Crg:330",
                                "Frc:540  |  Pwr:340"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(window.Selected(slot), selected[slot]);
    QCOMPARE(SlotName(window.program.state, slot),
             QStringLiteral("T%1").arg(slot));
  }
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
  // Five filled slots make a pet to store.
  QVERIFY(window.Button(QStringLiteral("Command1"))->isEnabled());
  // A template may sit in several slots; a new send replaces the slot.
  QVERIFY(window.SendByMenu(0, 4));
  QCOMPARE(window.Lines(4).first(), QStringLiteral("T0"));
  // T0 has 100 in this pair, so the selected line shows that the slot's own category is picked out
  // even when another pair of the template is stronger.
  QCOMPARE(window.Selected(4), QStringLiteral("Frc:100  |  Pwr:100"));
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
  // A name the file holds in its own code page.
  window.Load(FiveTemplates() +
              Line(QStringLiteral("S\u00e4bel"), With(Every(7), kPower, -3)));
  // Row 5 is the added template. Its name has a letter outside ASCII and its Power is negative,
  // and both must reach the box unchanged.
  QVERIFY(window.SendByMenu(5, 2));
  QCOMPARE(
      window.Lines(2),
      (QStringList{"S\u00e4bel", "Hrd:7  |  Frt:7", "Dex:7  |  End:7",
                   "Int:7  |  Clv:7", "Dpn:7  |  Crg:7", "Frc:7  |  Pwr:-3"}));
}

// A slot holds a copy: the name, the stats and the quality, nothing else.
void SlotsTest::SlotHoldsACopy() {
  Slots window(FiveTemplates());
  QVERIFY(window.SendByMenu(0, 0));
  // A reference into the live state, so it reads whatever the slot holds at that moment. The
  // fields are checked before the second send replaces them.
  const DnaTemplate& slot = window.program.state.slot_templates[0];
  QCOMPARE(slot.level, 0);  // the file's level 1, planet 1 stay behind
  QCOMPARE(slot.planet, 0);
  QCOMPARE(slot.quality, 2.0f);
  // Taken before the library is edited. These three are compared again afterwards to show that
  // nothing derived from the slot has moved.
  const QStringList lines = window.Lines(0);
  const QString contribution = window.Text("Label43", 0);
  const QStringList stat_lines = window.StatLines();

  // The template edited in the library: the slot does not follow...
  window.program.ClickRow(0);
  auto* hardiness = window.program.Find<QLineEdit>(QStringLiteral("Text1_0"));
  // Changing the text alone does not touch the library; the "Edit" button below writes the fields
  // into the template.
  hardiness->setText(QStringLiteral("900"));
  window.Click(QStringLiteral("Command3"));  // "Edit"
  // Templates are numbered from 1, so row 0 of the unsorted list is template 1.
  QCOMPARE(window.program.state.library.At(1).stats[kHardiness], 900);
  QCOMPARE(window.Lines(0), lines);
  QCOMPARE(window.Text("Label43", 0), contribution);
  QCOMPARE(window.StatLines(), stat_lines);

  // ...until it is sent again.
  QVERIFY(window.SendByMenu(0, 0));
  QCOMPARE(window.Lines(0)[1], QStringLiteral("Hrd:900  |  Frt:300"));
  // Hardiness and Fortitude each count 0.4 in this slot: 0.4 x 900 + 0.4 x 300 = 480. Before the
  // edit it was 320.
  QCOMPARE(window.Text("Label43", 0), QStringLiteral("480"));
}

void SlotsTest::RightPressSelectsTheRowUnderIt() {
  Slots window(FiveTemplates());
  // The Hardiness values are 500 for T0 and then 104, 103, 102 and 101 for T4 to T1, so the sorted
  // positions differ from the file order for all rows but the first.
  window.program.ClickHeader(2);  // "Hard", descending: T0 first, T1 last
  QCOMPARE(window.program.Column(kColName),
           (QStringList{"T0", "T4", "T3", "T2", "T1"}));
  window.program.ClickRow(0);
  QCOMPARE(window.program.state.library.CurrentTemplate(), 1);

  QVERIFY(window.SendByMenu(2, 1));

  // The row's "#" cell names template 4 (T3), whatever its position.
  QCOMPARE(window.program.state.library.CurrentTemplate(), 4);
  // Template 4 is at index 3 in file order, while the selected row of the view is 2. Mixing up the
  // two would send T2's neighbour in the file instead of T3.
  QCOMPARE(window.program.state.library.CurrentRow(), 3);
  QCOMPARE(window.Lines(1).first(), QStringLiteral("T3"));
  QCOMPARE(
      window.program.List()->selectionModel()->selectedRows().first().row(), 2);
}

void SlotsTest::EditorIsFilledWhenTheMenuCloses() {
  Slots window(FiveTemplates());
  window.program.ClickRow(0);
  QCOMPARE(window.EditorName(), QStringLiteral("T0"));

  QVERIFY(window.OpenMenuOn(3));
  // The press made T3 current; the release, which the menu took, is what
  // fills the editor.
  QCOMPARE(window.program.state.library.CurrentTemplate(), 4);
  QCOMPARE(window.EditorName(), QStringLiteral("T0"));
  // Choosing an item with the keys, as the menu does it: it closes first.
  QTest::keyClick(window.Menu(), Qt::Key_Down);
  // The first Down lands on the first item, so the second lands on "Send to Prowess", which is why
  // slot 1 is checked below.
  QTest::keyClick(window.Menu(), Qt::Key_Down);
  QTest::keyClick(window.Menu(), Qt::Key_Return);
  QVERIFY(!window.Menu()->isVisible());
  QCOMPARE(window.EditorName(), QStringLiteral("T3"));
  QCOMPARE(window.Lines(1).first(), QStringLiteral("T3"));

  // Closed without a choice, it still fills the editor.
  QVERIFY(window.OpenMenuOn(1));
  // Escape leaves the menu without a choice. The editor must follow to T1 while slot 1 keeps T3
  // from the send before.
  QTest::keyClick(window.Menu(), Qt::Key_Escape);
  QVERIFY(!window.Menu()->isVisible());
  QCOMPARE(window.EditorName(), QStringLiteral("T1"));
  QCOMPARE(window.Lines(1).first(), QStringLiteral("T3"));
}

void SlotsTest::DropSendsTheDraggedTemplate_data() {
  QTest::addColumn<int>("slot");
  QTest::addColumn<bool>("on_panel");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Two rows for each slot, because the box and the panel around it are separate targets that
    // must lead to the same slot.
    QTest::addRow("%s box", qPrintable(kSlotNames[slot])) << slot << false;
    QTest::addRow("%s panel", qPrintable(kSlotNames[slot])) << slot << true;
  }
}

void SlotsTest::DropSendsTheDraggedTemplate() {
  QFETCH(int, slot);
  QFETCH(bool, on_panel);
  Slots window(FiveTemplates());
  // Row 0 is made current first, so the checks below show that starting the drag moved the choice
  // to row 2 and that the drop did not use the old one.
  window.program.ClickRow(0);

  window.StartDrag(2);
  // The drag start selects the row and shows it in the editor.
  QCOMPARE(window.program.state.library.CurrentTemplate(), 3);
  QCOMPARE(window.EditorName(), QStringLiteral("T2"));

  // For the box the events go to its viewport, the widget that lies under the pointer when a user
  // drops on a list.
  QWidget* target = on_panel ? window.program.Find<QWidget>(
                                   QStringLiteral("Picture1_%1").arg(slot))
                             : window.Box(slot)->viewport();
  QVERIFY(Slots::Drop(target));
  QCOMPARE(window.Lines(slot).first(), QStringLiteral("T2"));
  QCOMPARE(window.Lines(slot).size(), 6);
  QCOMPARE(window.Selected(slot), window.Lines(slot)[slot + 1]);
  // A drop must fill just the slot it hit; the other four boxes still have no lines.
  for (int other = 0; other < kSlotCount; ++other) {
    if (other != slot) QVERIFY(window.Lines(other).isEmpty());
  }
}

void SlotsTest::DoubleClickOnRowsFillsEmptySlots() {
  Slots window;
  // Before the first clear the slots have no names, so none counts as empty.
  QTest::mouseClick(window.Button(QStringLiteral("Command4")), Qt::LeftButton);
  // The new template is a valid row, yet no slot takes it: the slot names are still blank, and the
  // search for an empty slot looks for "-".
  window.DoubleClickRow(0);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY(window.Lines(slot).isEmpty());
  }

  // The fresh template is not kept.
  window.program.dialogs.save_choices = {SaveChoice::kDiscard};
  // The file has seven rows: T0 to T4, then "-" at row 5 and "Last" at row 6.
  window.Load(FiveTemplates() + Line(QStringLiteral("-"), Every(200)) +
              Line(QStringLiteral("Last"), Every(300)));
  // Rows 0 to 4 go to the slots in turn; row 5 is a template named "-".
  window.DoubleClickRow(1);
  window.DoubleClickRow(5);
  QCOMPARE(window.Lines(0).first(), QStringLiteral("T1"));
  QCOMPARE(window.Lines(1).first(), QStringLiteral("-"));
  // After this double-click both the current template and the current row are 6, although the row
  // clicked is 5. A right press behaves differently: there template 4 gives row 3.
  QCOMPARE(window.program.state.library.CurrentTemplate(), 6);
  QCOMPARE(window.program.state.library.CurrentRow(), 6);
  // The slot holding "-" still counts as empty.
  window.DoubleClickRow(0);
  QCOMPARE(window.Lines(1).first(), QStringLiteral("T0"));
  // Slots 0 and 1 are taken, so rows 2, 3 and 4 go to slots 2, 3 and 4 in turn and the last of
  // them enables the buttons.
  for (int row = 2; row < 5; ++row) window.DoubleClickRow(row);
  QCOMPARE(window.Lines(4).first(), QStringLiteral("T4"));
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));

  // All five full: only the selection changes.
  const QStringList before = window.Attributes();
  window.DoubleClickRow(6);
  QCOMPARE(window.program.state.library.CurrentTemplate(), 7);
  // With no slot named "-" left there is nowhere to put "Last", and it must not replace an
  // existing entry.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY(window.Lines(slot).first() != QStringLiteral("Last"));
  }
  QCOMPARE(window.Attributes(), before);
}

void SlotsTest::DoubleClickOnSlotBoxEmptiesIt_data() {
  QTest::addColumn<bool>("filled");
  QTest::newRow("a filled box") << true;
  QTest::newRow("a box without lines") << false;
}

void SlotsTest::DoubleClickOnSlotBoxEmptiesIt() {
  QFETCH(bool, filled);
  Slots window;
  // Gives the list a new template and the slots their "-" names, or in the filled case at least
  // something unsaved for the load to ask about.
  QTest::mouseClick(window.Button(QStringLiteral("Command4")), Qt::LeftButton);
  if (filled) {
    // Answers the question about the unsaved new template that loading a file brings up.
    window.program.dialogs.save_choices = {SaveChoice::kDiscard};
    window.Load(Line(QStringLiteral("Full"), Every(500)));
    QVERIFY(window.FillAllFrom(0));
    // Index 13 belongs to panel 2. A number other than 0 makes the later check for "0" meaningful.
    QVERIFY(window.Text("Label43", 13) != QStringLiteral("0"));
    // The right button leaves the slot alone.
    QTest::mouseDClick(window.Box(2)->viewport(), Qt::RightButton, {},
                       QPoint(4, 4));
    QCOMPARE(window.Lines(2).first(), QStringLiteral("Full"));
  }

  // Slot 2 carries half of Mental, so without it the ceiling of 500 falls to 250. That gives 25%,
  // and 250 x 0.4 = 100 gives the 10 in front of it.
  window.DoubleClickBox(2);

  AppState& state = window.program.state;
  QVERIFY(window.Lines(2).isEmpty());
  // Emptying writes the name "-" and not a blank one, and that is what lets a later double-click
  // on a row find the slot.
  QCOMPARE(SlotName(state, 2), QStringLiteral("-"));
  QCOMPARE(state.slot_templates[2].stats, Stats{});
  // The recalculation overwrites the cleared percentage with the blend of
  // the other four.
  QCOMPARE(window.Text("Label42", 2),
           filled ? QStringLiteral("10/25%") : QStringLiteral("0/0%"));
  // These are the five numbers of panel 2, 5 x 2 to 5 x 2 + 4. They are cleared while the other
  // panels keep theirs.
  for (int index : {10, 11, 12, 13, 14}) {
    QCOMPARE(window.Text("Label43", index), QStringLiteral("0"));
  }
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("0000000"));
  // Slot 2 has a share of only 0.05 in Hardiness, so the ceiling falls from 500 to 475. The value
  // is 475 x 0.625 = 296.9, shown as 297.
  if (filled) {
    // The four others still blend: Hardiness 0.95 x 500.
    QCOMPARE(window.Text("Label14", 0), QStringLiteral("297 [475]"));
    QCOMPARE(window.Lines(1).first(), QStringLiteral("Full"));
  } else {
    // The pet was zeroed and recalculated: Power sits on its floor.
    QCOMPARE(window.Text("Label14", 0), QStringLiteral("0 [0]"));
    QCOMPARE(window.Text("Label14", kPower), QStringLiteral("113\n [Min val]"));
    // Only the slot double-clicked counts as empty for a row's double-click.
    window.DoubleClickRow(0);
    // Slots 0 and 1 have no lines either, but their names are blank, so the template passes them
    // by and goes to slot 2.
    QCOMPARE(window.Lines(2).first(), QStringLiteral("New DNA"));
    QVERIFY(window.Lines(0).isEmpty());
  }
}

void SlotsTest::EqualTemplatesBlend() {
  Slots window(Line(QStringLiteral("Even"), Every(500)));
  QVERIFY(window.FillAllFrom(0));

  QStringList percentages;
  QStringList lines;
  // The first number is the mean of the pair's values over 10 with the fraction cut off, 325 / 10
  // = 32.5 giving 32; the second is the same for the ceilings.
  for (int c = 0; c < kCategoryCount; ++c) percentages << "32/50%";
  // The shares of the five slots add up to 1, so equal templates give back their own value as the
  // ceiling. The value in front fits ceiling x (ceiling / 1000 + 0.15): 500 x 0.65 = 325, 600 x
  // 0.75 = 450, 1000 x 1.15 = 1150.
  for (int s = 0; s < kStatCount; ++s) lines << "325 [500]";
  lines << "Average";
  QCOMPARE(window.Percentages(), percentages);
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
  QCOMPARE(window.program.state.blended_stats, Filled(500));
}

void SlotsTest::ToggleHoldsTheBlend() {
  Slots window(Line(QStringLiteral("Six"), Every(600)));
  QVERIFY(window.FillAllFrom(0));
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("450 [600]"));
  // Kept so that the second click can be shown to bring back every attribute, not only the two
  // stats.
  const QStringList attributes = window.Attributes();

  window.Click(QStringLiteral("Command2_0"));
  QCOMPARE(window.Toggle(0)->text(), QStringLiteral("-"));
  // At "-" the value is raised to its ceiling. Both stats of the pair go up together, the
  // percentages become equal, and stat 2 of the next category stays at 450.
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("600 [600]"));
  QCOMPARE(window.Text("Label14", 1), QStringLiteral("600 [600]"));
  QCOMPARE(window.Text("Label42", 0), QStringLiteral("60/60%"));
  QCOMPARE(window.Text("Label14", 2), QStringLiteral("450 [600]"));
  QVERIFY(window.Attributes() != attributes);  // Health follows Hardiness
  QVERIFY(window.program.state.category_maxed[0]);

  // The second click returns to the blended values exactly, so switching a category on and off
  // loses nothing.
  window.Click(QStringLiteral("Command2_0"));
  QCOMPARE(window.Toggle(0)->text(), QStringLiteral("+"));
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("450 [600]"));
  QCOMPARE(window.Text("Label42", 0), QStringLiteral("45/60%"));
  QCOMPARE(window.Attributes(), attributes);
  QVERIFY(!window.program.state.category_maxed[0]);
}

void SlotsTest::SlotChangeReturnsEveryCategoryToPlus() {
  Slots window(Line(QStringLiteral("Six"), Every(600)) +
               Line(QStringLiteral("Four"), Every(400)));
  QVERIFY(window.FillAllFrom(0));
  // Two categories away from slot 2 are held, so the reset below cannot come from the changed
  // slot's own category alone.
  window.Click(QStringLiteral("Command2_0"));
  window.Click(QStringLiteral("Command2_4"));
  QCOMPARE(window.Toggles(), (QStringList{"-", "+", "+", "+", "-"}));

  // Slot 2 goes from 600 to 400 in every stat. For Physique its share is just 0.05, but the change
  // still returns every toggle to "+".
  QVERIFY(window.SendByMenu(1, 2));

  QCOMPARE(window.Toggles(), (QStringList{"+", "+", "+", "+", "+"}));
  // Physique is blended afresh: 0.95 x 600 + 0.05 x 400.
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("436 [590]"));
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
}

void SlotsTest::ClearExperiment() {
  Slots window(Line(QStringLiteral("Six"), Every(600)));
  QVERIFY(window.FillAllFrom(0));
  const QStringList lines = window.StatLines();
  const QStringList attributes = window.Attributes();

  // Every category at "+": nothing changes.
  window.Click(QStringLiteral("Command6"));
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.Toggles(), (QStringList{"+", "+", "+", "+", "+"}));

  window.Click(QStringLiteral("Command2_1"));
  window.Click(QStringLiteral("Command2_3"));
  // Stat 7 is the second of category 3, since category c covers stats 2c and 2c + 1. It shows that
  // the held state was really reached before it is cleared.
  QCOMPARE(window.Text("Label14", 7), QStringLiteral("600 [600]"));
  window.Click(QStringLiteral("Command6"));

  QCOMPARE(window.Toggles(), (QStringList{"+", "+", "+", "+", "+"}));
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.Attributes(), attributes);
  // An empty initialiser makes all five flags false, so the state must agree with the captions.
  QCOMPARE(window.program.state.category_maxed,
           (std::array<bool, kCategoryCount>{}));
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
  // The click moves the keyboard focus to the panel, so it does not stay on the button.
  QVERIFY(window.program.Find<QWidget>(QStringLiteral("Picture2"))->hasFocus());
}

void SlotsTest::PowerBelowTheFloor() {
  // Only Power is low. Its value would be 150 x 0.3 = 45, under the floor of 113, while Force
  // keeps its 325.
  Slots window(Line(QStringLiteral("Weak"), With(Every(500), kPower, 150)));
  QVERIFY(window.FillAllFrom(0));

  QCOMPARE(window.Text("Label14", kPower), QStringLiteral("113\n [Min val]"));
  // The floor is written into the pet's record too, so what is predicted from the record sees 113
  // and not 45.
  QCOMPARE(window.program.state.Pet().stats[kPower], 113);
  QCOMPARE(window.Text("Label23", 9), QStringLiteral("9 - 128"));
  // The percentage saw Power before the floor: (325 + 45) / 2 / 10.
  QCOMPARE(window.Text("Label42", 4), QStringLiteral("18/32%"));
  // The two lines both show.
  QLabel* power = window.program.Find<QLabel>(QStringLiteral("Label14_9"));
  // The text holds a line break, so the label needs at least two line heights or the "[Min val]"
  // part would be cut off.
  QVERIFY(power->height() >= 2 * power->fontMetrics().height());
}

void SlotsTest::QualityLine_data() {
  QTest::addColumn<QList<int>>("qualities");
  QTest::addColumn<QString>("line");
  // The row names work out if index 6 weighs 10 in the mean and the others weigh their own number:
  // (4 x 5 + 10) / 5 = 6, (3 x 5 + 2 x 10) / 5 = 7, and 10 / 5 = 2.
  QTest::newRow("exactly 6")
      << QList<int>{kVeryHigh, kVeryHigh, kVeryHigh, kVeryHigh, kUnknown}
      << "Unknown";
  QTest::newRow("above 6") << QList<int>{kVeryHigh, kUnknown, kVeryHigh,
                                         kUnknown, kVeryHigh}
                           << "CL prediction won't be correct";
  QTest::newRow("mean 2") << QList<int>{kPoor, kPoor, kUnknown, kPoor, kPoor}
                          << "Average";
}

void SlotsTest::QualityLine() {
  QFETCH(QList<int>, qualities);
  QFETCH(QString, line);
  QByteArray file;
  for (int q : qualities)
    file += Line(QStringLiteral("Q%1").arg(q), Every(500), q);
  // Rows with the same quality also have the same name. That does no harm, because they are sent
  // by row position, row k to slot k.
  Slots window(file);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY(window.SendByMenu(slot, slot));
  }
  QCOMPARE(window.Text("Label14", kStatCount), line);
}

void SlotsTest::FullClearKeepsTheExperimentButtons() {
  Slots window(Line(QStringLiteral("Six"), Every(600)));
  QVERIFY(window.FillAllFrom(0));
  window.Click(QStringLiteral("Command2_1"));
  // A full copy, taken while category 1 is held. A reference would follow the clear and make the
  // comparisons below compare the state with itself.
  const AppState before = window.program.state;

  window.program.ClickToolbar(4);  // "Clear"

  for (int slot = 0; slot < kSlotCount; ++slot) {
    QVERIFY(window.Lines(slot).isEmpty());
  }
  QCOMPARE(window.Texts("Label43", 25), QStringList(25, QStringLiteral("0")));
  QCOMPARE(window.Percentages(), QStringList(5, QStringLiteral("0%/0%")));
  QStringList lines(kStatCount, QStringLiteral("0 [0]"));
  lines << QString();
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.Attributes(), QStringList(kPetRowCount, QStringLiteral("0")));
  // The buttons keep their captions and enabled states, the records their
  // values; only the slots' names change.
  QCOMPARE(window.Toggles(), (QStringList{"+", "-", "+", "+", "+"}));
  // The slots look empty, yet the buttons stay enabled, because the records behind them still hold
  // the old stats.
  QCOMPARE(window.ExperimentButtons(), QStringLiteral("1111111"));
  const AppState& after = window.program.state;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    QCOMPARE(SlotName(after, slot), QStringLiteral("-"));
    QCOMPARE(after.slot_templates[s].stats, before.slot_templates[s].stats);
  }
  // The labels show zeros while the pet, the ceilings and the flags keep their values, so after a
  // clear the window cannot be read as a picture of the state.
  QCOMPARE(after.Pet().stats, before.Pet().stats);
  QCOMPARE(after.blended_stats, before.blended_stats);
  QCOMPARE(after.category_maxed, before.category_maxed);
  // A double-click now fills the first slot again.
  window.DoubleClickRow(0);
  QCOMPARE(window.Lines(0).first(), QStringLiteral("Six"));
}

void SlotsTest::ContributionNumbers_data() {
  QTest::addColumn<int>("slot");
  QTest::addColumn<StatValues>("stats");
  // The five numbers of the panel, in category order, each with its label.
  QTest::addColumn<QList<int>>("labels");
  QTest::addColumn<QStringList>("numbers");
  // Only the first pair is set, so a single number of the panel can differ from 0.
  const StatValues hard500_fort300 =
      With(With(Every(0), kHardiness, 500), kFortitude, 300);
  QTest::newRow("Physique: 0.4 x 500 + 0.4 x 300")
      << 0 << hard500_fort300 << QList<int>{0, 1, 2, 3, 4}
      << QStringList{"320", "0", "0", "0", "0"};
  // The exact sum is 72, but in floating point it ends up just under it and the fraction is cut
  // off, not rounded. Stats with a sum of 800 and other shares may well give the full number.
  QTest::newRow("Physique: 0.09 x 7 + 0.09 x 793 is below 72")
      << 0 << With(With(Every(0), kDependability, 7), kCourage, 793)
      << QList<int>{0, 1, 2, 3, 4} << QStringList{"0", "0", "0", "71", "0"};
  // In panels 1 to 4 category c sits at label 5 x panel + 4 - c, so panel 1 starts at 9. The
  // number is 0.25 x 500 + 0.25 x 300 = 200.
  QTest::newRow("Prowess runs backwards")
      << 1 << hard500_fort300 << QList<int>{9, 8, 7, 6, 5}
      << QStringList{"200", "0", "0", "0", "0"};
  // The same template as in the Physique row, with the larger share: 0.43 x 7 + 0.43 x 793 = 344.
  QTest::newRow("Psychology: 0.09 becomes 0.43")
      << 3 << With(With(Every(0), kDependability, 7), kCourage, 793)
      << QList<int>{19, 18, 17, 16, 15}
      << QStringList{"0", "0", "0", "344", "0"};
  // Each pair has 100 in both stats, so a number is 100 times the sum of its two shares: 50 stands
  // for 0.25 + 0.25 and 84 for 0.42 + 0.42.
  QTest::newRow("Aggressiveness, every stat 100")
      << 4 << Every(100) << QList<int>{24, 23, 22, 21, 20}
      << QStringList{"50", "15", "10", "34", "84"};
}

void SlotsTest::ContributionNumbers() {
  QFETCH(int, slot);
  QFETCH(StatValues, stats);
  QFETCH(QList<int>, labels);
  QFETCH(QStringList, numbers);
  Slots window(Line(QStringLiteral("One"), stats));
  QVERIFY(window.SendByMenu(0, slot));

  QStringList shown;
  // Starts at -1 so that a first label at x = 0 still passes the strict comparison.
  int previous_left = -1;
  for (int c = 0; c < kCategoryCount; ++c) {
    auto* label = window.program.Find<QLabel>(
        QStringLiteral("Label43_%1").arg(labels[c]));
    // The index alone does not prove where a label sits, so its parent is checked to be the panel
    // of the slot under test.
    QCOMPARE(label->parentWidget()->objectName(),
             QStringLiteral("Picture1_%1").arg(slot));
    // Left to right in category order.
    QVERIFY(label->x() > previous_left);
    previous_left = label->x();
    shown << label->text();
  }
  QCOMPARE(shown, numbers);
  // The other panels are untouched.
  for (int index = 0; index < 25; ++index) {
    // Index / 5 is the panel number; for slot 3 this skips 15 to 19.
    if (index / 5 != slot) {
      QCOMPARE(window.Text("Label43", index), QStringLiteral("0"));
    }
  }
}

void SlotsTest::OwnCategoryNumberIsWhite() {
  Slots window;
  for (int panel = 0; panel < kSlotCount; ++panel) {
    for (int index = 5 * panel; index < 5 * panel + 5; ++index) {
      auto* label =
          window.program.Find<QLabel>(QStringLiteral("Label43_%1").arg(index));
      // Panel 0 counts forwards and the others backwards. In panel 2, index 12 gives 10 + 4 - 12 =
      // 2, the panel's own category, so that label must be white.
      const int category = panel == 0 ? index : 5 * panel + 4 - index;
      const QColor expected = category == panel ? Qt::white : Qt::black;
      QCOMPARE(label->palette().color(QPalette::WindowText), expected);
    }
  }
}

void SlotsTest::DropOnPetPanelPredictsTheTemplateAlone() {
  Slots window(Line(QStringLiteral("Even"), Every(500)) +
               Line(QStringLiteral("Known"), kKnownRecord));
  AppState& state = window.program.state;
  // With all three equations enabled the level row has three numbers joined by " / ".
  state.settings_flags[kFlagOld] = true;
  state.settings_flags[kFlagNew1] = true;
  state.settings_flags[kFlagNew2] = true;
  QVERIFY(window.FillAllFrom(0));
  // The prediction for the five slots is kept here, to be compared after the dropped template has
  // replaced it on screen.
  const QStringList from_slots = window.Attributes();
  const QStringList lines = window.StatLines();
  const QStringList percentages = window.Percentages();
  // A copy, so the later comparison shows that the drop left the pet in the state alone.
  const DnaTemplate pet = state.Pet();

  // Row 1 is kKnownRecord, which is in no slot. The attributes can therefore only change if the
  // prediction uses the dropped template.
  window.StartDrag(1);
  QVERIFY(Slots::Drop(window.program.Find<QWidget>(QStringLiteral("Label3"))));

  QCOMPARE(
      window.Attributes(),
      (QStringList{"4574", "60", "2622 [3393]", "110", "73", "30.62%", "2.19%",
                   "5.46%", "9.75%", "101 - 401", "58.03 / 57.61 / 55.16"}));
  // Of the three levels in the text, the state keeps the last one.
  QCOMPARE(state.predicted_level, 55.16f);
  QCOMPARE(window.StatLines(), lines);
  QCOMPARE(window.Percentages(), percentages);
  QCOMPARE(state.Pet().stats, pet.stats);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(window.Lines(slot).first(), QStringLiteral("Even"));
  }

  // The next slot change predicts from the slots again.
  QVERIFY(window.SendByMenu(0, 3));
  // Slot 3 receives the template it already held, so the blend is the same as before and the
  // prediction must match the first one exactly.
  QCOMPARE(window.Attributes(), from_slots);
}

void SlotsTest::SkinSelectorStartsUnchosen() {
  Slots window(Line(QStringLiteral("Even"), Every(500)));
  auto* skins = window.program.Find<QComboBox>(QStringLiteral("Combo3"));
  QVERIFY(skins->isEditable());
  QCOMPARE(skins->currentText(), QStringLiteral("Choose Skin"));
  // The box is editable, so it can show a text that is not one of its entries. Index -1 says that
  // no entry has been chosen.
  QCOMPARE(skins->currentIndex(), -1);
  QCOMPARE(skins->count(), 69);
  QCOMPARE(skins->itemText(0), QStringLiteral("Angler [2]"));
  QCOMPARE(skins->itemText(62), QStringLiteral("Graul [25]"));
  QCOMPARE(skins->itemText(68), QStringLiteral("Kimogila [40]"));
  QCOMPARE(window.program.Find<QWidget>(QStringLiteral("Combo3"))
               ->parentWidget()
               ->objectName(),
           QStringLiteral("Picture3"));

  // Leaving it unchosen applies nothing.
  QVERIFY(window.FillAllFrom(0));
  // A level is put into the state by hand while the label is empty. If leaving the box applied a
  // skin, this number would appear in the label.
  window.program.state.predicted_level = 30.0f;
  skins->setFocus(Qt::MouseFocusReason);
  window.program.Find<QWidget>(QStringLiteral("Text1_0"))
      ->setFocus(Qt::MouseFocusReason);
  QCOMPARE(window.Text("Label23", kRowLevel), QString());
  QCOMPARE(skins->currentText(), QStringLiteral("Choose Skin"));
}

void SlotsTest::SkinRaisesTheLevel_data() {
  QTest::addColumn<float>("predicted");
  QTest::addColumn<QString>("level");
  // The number in brackets after a skin's name acts as a lower limit: 23.45 becomes 25, 25 stays
  // and 30.5 is kept.
  QTest::newRow("below the minimum") << 23.45f << "25";
  QTest::newRow("at the minimum") << 25.0f << "25";
  QTest::newRow("above the minimum") << 30.5f << "30.5";
}

void SlotsTest::SkinRaisesTheLevel() {
  QFETCH(float, predicted);
  QFETCH(QString, level);
  Slots window(Line(QStringLiteral("Even"), Every(500)));
  QVERIFY(window.FillAllFrom(0));
  auto* skins = window.program.Find<QComboBox>(QStringLiteral("Combo3"));
  // Set after the slots are filled, and again after each toggle below, so that the skin is
  // measured against the row's number whatever the recalculation left there.
  window.program.state.predicted_level = predicted;

  // Scrolling the list with the keys onto Graul [25].
  skins->setFocus(Qt::MouseFocusReason);
  // One entry above Graul, so that the Down key makes the final choice as a user would.
  skins->setCurrentIndex(61);
  QTest::keyClick(skins, Qt::Key_Down);
  QCOMPARE(skins->currentText(), QStringLiteral("Graul [25]"));
  QCOMPARE(window.Text("Label23", kRowLevel), level);
  // The raised level is only shown. The state keeps the prediction, so the next skin chosen starts
  // from it and not from the previous skin's minimum.
  QCOMPARE(window.program.state.predicted_level, predicted);

  // A recalculation writes the equation text again (none is enabled); the
  // same entry chosen once more applies the skin again.
  window.Click(QStringLiteral("Command2_0"));
  QCOMPARE(window.Text("Label23", kRowLevel), QString());
  window.program.state.predicted_level = predicted;
  // Choosing the entry that is already current does not change the index, but Qt still reports it
  // as activated. Without reacting to that, the label would stay empty here.
  skins->showPopup();
  QTest::keyClick(skins->view(), Qt::Key_Return);
  QCOMPARE(skins->currentIndex(), 62);
  QCOMPARE(window.Text("Label23", kRowLevel), level);

  // Leaving the control applies it as well.
  window.Click(QStringLiteral("Command2_0"));
  window.program.state.predicted_level = predicted;
  // The focus has to enter the box first, since only a control that has the focus can lose it on
  // the next line.
  skins->setFocus(Qt::MouseFocusReason);
  window.program.Find<QWidget>(QStringLiteral("Text1_0"))
      ->setFocus(Qt::MouseFocusReason);
  QCOMPARE(window.Text("Label23", kRowLevel), level);
}

void SlotsTest::SkinReplacesTheJoinedLevels() {
  Slots window(Line(QStringLiteral("Even"), Every(500)));
  AppState& state = window.program.state;
  state.settings_flags[kFlagOld] = true;
  state.settings_flags[kFlagNew2] = true;
  QVERIFY(window.FillAllFrom(0));
  // Two equations are enabled, so the text splits into two parts. The last one is the level that a
  // skin is compared with.
  const QStringList levels =
      window.Text("Label23", kRowLevel).split(QStringLiteral(" / "));
  QCOMPARE(levels.size(), 2);
  auto* skins = window.program.Find<QComboBox>(QStringLiteral("Combo3"));

  // The index is set from code, without focus or keys, so the change of the index alone must be
  // enough to apply the skin.
  skins->setCurrentIndex(0);  // Angler [2], far below
  QCOMPARE(window.Text("Label23", kRowLevel), levels.last());
  // The state holds a float. Six significant digits give the same short form as the label, where a
  // direct conversion to double could show extra digits.
  QCOMPARE(QString::number(static_cast<double>(state.predicted_level), 'g', 6),
           levels.last());

  skins->setCurrentIndex(68);  // Kimogila [40], far above
  QCOMPARE(window.Text("Label23", kRowLevel), QStringLiteral("40"));
}

void SlotsTest::SimulatorOpens_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("slots_filled");
  QTest::addColumn<bool>("reset");
  // The reset column tells whether the simulator's Command3 is enabled: yes when it was opened
  // from the slots' blend, no when it was opened on the current template.
  QTest::newRow("Simulate Exp. Session") << "Command7" << true << true;
  QTest::newRow("E") << "Command8" << true << false;
  QTest::newRow("E with empty slots") << "Command8" << false << false;
}

void SlotsTest::SimulatorOpens() {
  QFETCH(QString, button);
  QFETCH(bool, slots_filled);
  QFETCH(bool, reset);
  Slots window(Line(QStringLiteral("Even"), Every(500)) +
               Line(QStringLiteral("Known"), kKnownRecord));
  AppState& state = window.program.state;
  state.exp_points = 3;
  if (slots_filled) {
    QVERIFY(window.FillAllFrom(0));
    // One category is held beforehand, so the check for five "+" captions shows that opening the
    // simulator returned it.
    window.Click(QStringLiteral("Command2_2"));
  }
  // Makes the second template current. "E" takes this one, while "Simulate Exp. Session" must
  // ignore it and use the slots, which hold the first.
  window.program.ClickRow(1);

  window.Click(button);

  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator != nullptr);
  QVERIFY(simulator->isVisible());
  QCOMPARE(simulator->findChild<QPushButton*>(QStringLiteral("Command3"))
               ->isEnabled(),
           reset);
  QCOMPARE(window.Toggles(), (QStringList{"+", "+", "+", "+", "+"}));
  QCOMPARE(window.ExperimentButtons(), slots_filled
                                           ? QStringLiteral("1111111")
                                           : QStringLiteral("0000000"));
  const auto simulator_line = [simulator](int stat) {
    return simulator->findChild<QLabel*>(QStringLiteral("Label14_%1").arg(stat))
        ->text();
  };
  // From the slots the simulator starts with the blend itself: ceilings of 500 and values of 325,
  // as in the main window.
  if (reset) {
    QCOMPARE(state.blended_stats, Filled(500));
    QCOMPARE(simulator_line(0), QStringLiteral("325 [500]"));
    // The window is closed on each way out, so it does not stay open into the next row.
    simulator->close();
    return;
  }
  Stats known{};
  // The record is an array of int and the state uses 16-bit stats, so it is converted element by
  // element before the comparison.
  for (int s = 0; s < kStatCount; ++s) {
    known[static_cast<std::size_t>(s)] =
        static_cast<std::int16_t>(kKnownRecord[static_cast<std::size_t>(s)]);
  }
  // The template alone under ceilings of 1000.
  QCOMPARE(state.blended_stats, Filled(1000));
  QCOMPARE(state.Pet().stats, known);
  // The value is the template's own Hardiness, not worked out from the ceiling: from 1000 it would
  // be 1150.
  QCOMPARE(simulator_line(0), QStringLiteral("612 [1000]"));
  simulator->close();
  // The rest uses a toggle, and with empty slots the toggles are disabled.
  if (!slots_filled) return;

  // The main window keeps showing the blend of its slots...
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("325 [500]"));
  // ...until a toggle: the held category takes the ceilings of 1000, the
  // others are blended from the slots again.
  window.Click(QStringLiteral("Command2_0"));
  // The ceilings in the state are shared with the simulator, so holding category 0 raises it to
  // 1000. Stat 2 is blended from the slots again, which also brings its ceiling back to 500.
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("1000 [1000]"));
  QCOMPARE(window.Text("Label14", 1), QStringLiteral("1000 [1000]"));
  QCOMPARE(window.Text("Label14", 2), QStringLiteral("325 [500]"));
  QCOMPARE(state.blended_stats[2], 500);
}

void SlotsTest::SimulatorAlreadyOpenIsNotReloaded_data() {
  QTest::addColumn<QString>("again");
  QTest::addColumn<bool>("reset");
  QTest::newRow("Simulate Exp. Session") << "Command7" << true;
  QTest::newRow("E") << "Command8" << false;
}

void SlotsTest::SimulatorAlreadyOpenIsNotReloaded() {
  QFETCH(QString, again);
  QFETCH(bool, reset);
  Slots window(Line(QStringLiteral("Even"), Every(500)));
  AppState& state = window.program.state;
  // Sets the number of points the simulator starts with. It must be in place before the first
  // click, because the window reads it when it loads.
  state.exp_points = 3;
  QVERIFY(window.FillAllFrom(0));
  window.Click(QStringLiteral("Command7"));
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator != nullptr && simulator->isVisible());
  auto* points = simulator->findChild<QLabel*>(QStringLiteral("PointsLeft"));
  QCOMPARE(points->text(), QStringLiteral("3"));
  // A point placed in the simulator: a fresh load would take it back.
  QTest::mouseClick(
      simulator->findChild<QWidget*>(QStringLiteral("Picture5_3")),
      Qt::LeftButton);
  QCOMPARE(points->text(), QStringLiteral("2"));
  // Holds a category in the main window while the simulator is open, so the second click has
  // something to return to "+".
  window.Click(QStringLiteral("Command2_1"));
  QCOMPARE(window.Toggle(1)->text(), QStringLiteral("-"));

  window.Click(again);

  QVERIFY(simulator->isVisible());
  // Still 2, so the placed point survived and the window was not loaded again. The button state
  // and the ceilings below do follow the second click.
  QCOMPARE(points->text(), QStringLiteral("2"));
  QCOMPARE(window.Toggles(), (QStringList{"+", "+", "+", "+", "+"}));
  QCOMPARE(simulator->findChild<QPushButton*>(QStringLiteral("Command3"))
               ->isEnabled(),
           reset);
  // The only template is current as well as in all slots, so the two ways differ in the ceilings:
  // 500 from the blend, 1000 for the template alone.
  QCOMPARE(state.blended_stats[0], reset ? 500 : 1000);
  simulator->close();
}

void SlotsTest::FoldedSlotBoxShowsTheSelectedLine() {
  Slots window(FiveTemplates());
  QVERIFY(window.FillAllFrom(4));
  // Which of a box's lines can be read in full.
  const auto shown = [&window](int slot) {
    // A line counts only if its whole rectangle lies inside the viewport. Both are in viewport
    // coordinates, so a line scrolled away or cut at the edge is left out.
    QListWidget* box = window.Box(slot);
    QStringList lines;
    for (int row = 0; row < box->count(); ++row) {
      if (box->viewport()->rect().contains(
              box->visualItemRect(box->item(row)))) {
        lines << box->item(row)->text();
      }
    }
    return lines;
  };
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Folded, a box shows one line, and that is the pair of its own category and not the name at
    // the top.
    QCOMPARE(shown(slot), QStringList{window.Selected(slot)});
  }
  window.Click(QStringLiteral("Command5"));  // "Unfold All"
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Unfolded, all six lines must fit without scrolling.
    QCOMPARE(shown(slot), window.Lines(slot));
  }
  window.Click(QStringLiteral("Command5"));  // "Fold all"
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QCOMPARE(shown(slot), QStringList{window.Selected(slot)});
  }
}

// Every stat at 1000 gives the widest numbers: pet stats of 1150, a Mental
// contribution of 1000, the longest quality line and three levels.
void SlotsTest::WidestTextsFitTheirPlaces() {
  Slots window(Line(QStringLiteral("Top"), Every(1000), kUnknown));
  AppState& state = window.program.state;
  state.settings_flags[kFlagOld] = true;
  state.settings_flags[kFlagNew1] = true;
  state.settings_flags[kFlagNew2] = true;
  QVERIFY(window.FillAllFrom(0));
  // The boxes are at their tallest now, so the overlap check below covers the worst case.
  window.Click(QStringLiteral("Command5"));  // every slot box unfolded
  QCOMPARE(window.Text("Label14", 0), QStringLiteral("1150 [1000]"));
  // Index 12 is Mental's own number in panel 2: half of each of two stats of 1000.
  QCOMPARE(window.Text("Label43", 12), QStringLiteral("1000"));
  QCOMPARE(window.Text("Label14", kStatCount),
           QStringLiteral("CL prediction won't be correct"));
  // Two separators mean three levels, the longest text this row can get.
  QCOMPARE(window.Text("Label23", kRowLevel).count(QStringLiteral(" / ")), 2);

  QStringList panels = {"Picture2", "Picture3"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    panels << QStringLiteral("Picture1_%1").arg(slot);
  }
  for (const QString& name : panels) {
    // Only direct children are examined, because their geometry is in the panel's coordinates and
    // can be compared with its rectangle and with each other.
    auto* panel = window.program.Find<QWidget>(name);
    const QList<QWidget*> parts =
        panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts) {
      // Names the part in a failure message. Parts without an object name are given by their
      // class, so the message is never blank.
      const QString where =
          name + QLatin1Char('/') +
          (part->objectName().isEmpty()
               ? QString::fromLatin1(part->metaObject()->className())
               : part->objectName());
      QVERIFY2(panel->rect().contains(part->geometry()), qPrintable(where));
      // A label with word wrap breaks its text to the width it has, so measuring its text as a
      // single line would say nothing.
      if (auto* label = qobject_cast<QLabel*>(part);
          label && !label->wordWrap()) {
        // The text is split first because the width is measured for one line at a time. The floor
        // text of Power has two.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines) {
          QVERIFY2(metrics.horizontalAdvance(line) <= label->width(),
                   qPrintable(where + QStringLiteral(": ") + line));
        }
        // Four pixels of tolerance: a font's height includes space above and below the letters, so
        // a slightly smaller label need not cut anything.
        QVERIFY2(lines.size() * metrics.height() <= label->height() + 4,
                 qPrintable(where));
      }
      // Every part is compared with every other, so each pair is checked twice, and only the part
      // itself is excluded.
      for (QWidget* other : parts) {
        QVERIFY2(
            other == part || !other->geometry().intersects(part->geometry()),
            qPrintable(where + QStringLiteral(" overlaps ") +
                       other->objectName()));
      }
    }
  }

  for (int slot = 0; slot < kSlotCount; ++slot) {
    QListWidget* box = window.Box(slot);
    // Item views leave the style's focus margin plus one pixel on both sides of a text, so the
    // room for the text is that much narrower than the viewport.
    const int margins = 2 * (box->style()->pixelMetric(
                                 QStyle::PM_FocusFrameHMargin, nullptr, box) +
                             1);
    const QFontMetrics metrics(box->font());
    // The name in the first line is left out, so the check covers the five pair lines, whose width
    // depends only on the numbers.
    for (const QString& line : window.Lines(slot).mid(1)) {
      QVERIFY2(
          metrics.horizontalAdvance(line) + margins <= box->viewport()->width(),
          qPrintable(line));
    }
  }
}

}  // namespace crelix::ui::testing

// Supplies main() with a QApplication, which the widgets need. The moc output is included below it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::SlotsTest)
#include "slots_test.moc"
