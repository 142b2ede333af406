// Stored pets through the windows: "Store this pet" with its name asked in
// place, the Pet View's tree in the list's place, putting a pet back through
// the slot menu's path (the main window then shows exactly the stored
// figures, after a restart and whatever the library did meanwhile), a
// simulated and a planned pet played again in the simulator, the comparison,
// and rename, note and delete as steps of the library's history that never
// mark the library unsaved.

#include "ui/pets/pet_view.h"

#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "core/engine/combination.h"
#include "core/engine/stored_pet_figures.h"
#include "core/files/pets_file.h"
#include "finder/finder_rig.h"
#include "ui/main/main_window.h"
#include "ui/pets/pets_store.h"
#include "ui/simulator/simulator_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Six templates unlike each other, Thornback first.
QByteArray Library() {
  // The tests count on these exact rows: Thornback Grazer is number 1, Kaadu 2 and Rancor 5, and
  // the first line's 612,437 is the text one test edits. The first five rows fill the five slots;
  // the sixth, Spare, leaves room for a second, different set of five, rows 1 to 5.
  return "612,437,358,701,245,519,683,390,274,566,Thornback Grazer,27,4,0,3\r\n"
         "300,520,610,280,330,700,450,380,620,410,Kaadu,14,1,1,2\r\n"
         "480,300,250,560,720,610,310,530,290,700,Bolma,20,2,0,4\r\n"
         "700,650,420,390,360,280,740,690,410,330,Gurrcat,31,7,0,1\r\n"
         "350,410,590,620,480,430,560,470,730,760,Rancor,40,9,1,5\r\n"
         "200,220,240,260,280,300,320,340,360,380,Spare,5,0,0,0\r\n";
}

// Drives one program through its widgets as a user would. Widgets are looked up by object name on
// each call and not kept, so the helpers also serve after Restart, when pointers taken from the
// earlier window must not be used.
struct Rig {
  Program program;

  MainWindow& Start() {
    MainWindow& window = program.Start();
    // lib.txt stays in the program folder after the load, so a test can load it again by its path
    // once a restart has emptied the library.
    program.LoadFile(program.WriteDna(QStringLiteral("lib.txt"), Library()));
    return window;
  }

  PetView& View() const {
    return *program.Find<PetView>(QStringLiteral("PetView"));
  }
  QTreeWidget* Tree() const {
    return program.Find<QTreeWidget>(QStringLiteral("TreeView1"));
  }
  QPushButton* Button(const char* name) const {
    return program.Find<QPushButton>(QString::fromLatin1(name));
  }
  QString Status() const {
    return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
        ->currentMessage();
  }

  // Row `row` sent to `slot` through the slot menu.
  void Send(int row, int slot) const {
    // The order is the slot order, so the slot number is the index: 0 is Physique, 1 Prowess, up
    // to 4 for Aggressiveness. A slot outside 0 to 4 would read past the array.
    static const char* const kItems[] = {"m_phys", "m_prow", "m_ment",
                                         "m_psych", "m_aggro"};
    // The menu item names the slot but not the template, so the row has to be clicked before the
    // item is triggered. Rows count from 0 while library numbers count from 1: row 1 is template
    // #2.
    program.ClickRow(row);
    program.Find<QAction>(QString::fromLatin1(kItems[slot]))->trigger();
  }
  // Fills slot n with row first + n. With the six rows of Library(), first can be 0 or 1:
  // SendFive(1) puts templates #2 to #6 in the slots.
  void SendFive(int first = 0) const {
    for (int slot = 0; slot < kSlotCount; ++slot) Send(first + slot, slot);
  }

  // What the main window's pet panels show: the eleven attribute texts,
  // then the ten stat lines and the quality.
  QStringList PetPanels() const {
    QStringList texts;
    for (int i = 0; i < kPetRowCount; ++i) {
      texts
          << program.Find<QLabel>(QStringLiteral("Label23_%1").arg(i))->text();
    }
    // The bound is <= on purpose: the label one past the ten stat lines is the quality, which
    // makes 22 texts in all, 11 + 10 + 1.
    for (int i = 0; i <= kStatCount; ++i) {
      texts
          << program.Find<QLabel>(QStringLiteral("Label14_%1").arg(i))->text();
    }
    return texts;
  }
  // The simulator's labels carry the same object names as the main window's, so they are searched
  // for inside Form5 alone. No quality is read here, which leaves 21 texts against the 22 of
  // PetPanels(): compare this list with another of its own kind, or cut both to the attributes.
  QStringList SimulatorPanel() const {
    QWidget* simulator = Program::Window(QStringLiteral("Form5"));
    QStringList texts;
    for (int i = 0; i < kPetRowCount; ++i) {
      texts << simulator
                   ->findChild<QLabel*>(QStringLiteral("Label23_%1").arg(i))
                   ->text();
    }
    for (int i = 0; i < kStatCount; ++i) {
      texts << simulator
                   ->findChild<QLabel*>(QStringLiteral("Label14_%1").arg(i))
                   ->text();
    }
    return texts;
  }

  // "Store this pet", the name typed over the default one, Enter.
  void StoreAs(const QString& name) const {
    // The button takes the click only while all five slots are filled. A QVERIFY that fails in
    // here returns from this helper alone: the test is marked failed, yet its caller runs on.
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    auto* prompt = program.Find<QLineEdit>(QStringLiteral("PetNamePrompt"));
    QVERIFY(prompt->isVisible());
    // Selecting everything first makes the insert below replace the default name instead of adding
    // to it.
    QTest::keyClick(prompt, Qt::Key_A, Qt::ControlModifier);
    // Typed as one input, which keyClicks cannot do beyond ASCII.
    prompt->insert(name);
    QTest::keyClick(prompt, Qt::Key_Return);
    QVERIFY(!prompt->isVisible());
  }

  // The text of the first pet's child of `slot`, the pet opened.
  QString Child(int slot) const {
    QTreeWidgetItem* pet = Tree()->topLevelItem(0);
    // The children do not exist until the pet is expanded, so asking for child(slot) before this
    // would give a null pointer.
    Tree()->expandItem(pet);
    return pet->child(slot)->text(0);
  }

  void ShowPetView() const {
    QTest::keyClick(program.window.get(), Qt::Key_2, Qt::ControlModifier);
  }
  void KeyOnTree(Qt::Key key) const {
    Tree()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Tree(), key);
  }
};

}  // namespace

// Each test builds its own rig with its own program, so none depends on what another stored or on
// the order they run in. A function ending in _data supplies the rows for the test of the same
// name, which Qt runs once per row.
class PetViewTest : public QObject {
  Q_OBJECT

 private slots:
  void StoreAsksTheNameInPlace();
  void PutBackShowsTheStoredFigures_data();
  void PutBackShowsTheStoredFigures();
  void LibraryChangesChangeNoStoredFigure();
  void SimulatedAndPlannedPetsPlayTheirRunsAgain();
  void FinderStoresItsResult_data();
  void FinderStoresItsResult();
  void ChangesAreStepsOfTheHistory();
  void CompareShowsSignedDifferences();
  void PetViewTakesTheListsPlace();
  void StartUpTellsAPetsFileNotReadWhole();
};

void PetViewTest::StoreAsksTheNameInPlace() {
  Rig rig;
  MainWindow& window = rig.Start();
  QVERIFY(!rig.Button("Command1")->isEnabled());
  // Four filled slots must not be enough: the button is checked again before the fifth template
  // arrives, so that a rule of "any slot filled" would fail here.
  for (int slot = 0; slot < 4; ++slot) rig.Send(slot, slot);
  QVERIFY(!rig.Button("Command1")->isEnabled());
  rig.Send(4, 4);
  QVERIFY(rig.Button("Command1")->isEnabled());

  // The default name: the Physique template and the level.
  QTest::mouseClick(rig.Button("Command1"), Qt::LeftButton);
  auto* prompt = rig.program.Find<QLineEdit>(QStringLiteral("PetNamePrompt"));
  QVERIFY(prompt->isVisible());
  QVERIFY2(
      prompt->text().startsWith(QStringLiteral("Thornback Grazer, level ")),
      qPrintable(prompt->text()));
  // The whole default name is selected, so that typing replaces it at once.
  QCOMPARE(prompt->selectedText(), prompt->text());
  // Escape drops it, Enter stores it under the name shown.
  QTest::keyClick(prompt, Qt::Key_Escape);
  QVERIFY(!prompt->isVisible());
  // Escape must leave the document as it was, not store the pet under the default name.
  QCOMPARE(rig.View().Document().Count(), 0);
  QTest::mouseClick(rig.Button("Command1"), Qt::LeftButton);
  // Read before Enter, while the prompt is open, because the status text expected below is built
  // from it.
  const QString name = prompt->text();
  QTest::keyClick(prompt, Qt::Key_Return);
  QCOMPARE(rig.View().Document().Count(), 1);
  QCOMPARE(rig.Status(), QStringLiteral("Stored \"%1\" (1 pet)").arg(name));
  // The comma, the quotes and the letter beyond ASCII are there for the file: all of them must
  // come back unchanged when the bytes are read further down.
  rig.StoreAs(QStringLiteral("Bruiser, \"big\" \u00e9"));
  QCOMPARE(rig.Status(),
           QStringLiteral("Stored \"Bruiser, \"big\" \u00e9\" (2 pets)"));
  // Storing a pet is no change of the library, so neither the title's asterisk nor the unsaved
  // state may appear.
  QVERIFY(!window.windowTitle().endsWith(QLatin1Char('*')));
  QVERIFY(!window.HasUnsavedChanges());

  // Written at once, beside the settings file.
  const QByteArray bytes = ReadBytes(PetsPathBeside(window.SettingsPath()));
  // The view does not own its bytes; the array it points into has to live until the read returns.
  // The size is cast because Qt's is signed.
  const PetsRead read = ReadPetsBytes(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // Zero means that no line stopped the read, so the file was understood to its end.
  QCOMPARE(read.stop_line, 0);
  QCOMPARE(read.pets.size(), std::size_t{2});
  QCOMPARE(QString::fromStdString(read.pets[1].name),
           QStringLiteral("Bruiser, \"big\" \u00e9"));
  // The stored numbers are those of the library, counted from 1, so slots 0 to 4 hold 1 to 5.
  QCOMPARE(read.pets[1].library_indices,
           (std::array<int, kSlotCount>{1, 2, 3, 4, 5}));
  QCOMPARE(read.pets[1].templates[0].level, 27);  // the whole record
  QCOMPARE(read.pets[1].templates[0].planet, 4);

  // An emptied slot disables it again.
  QTest::mouseDClick(
      rig.program.Find<QWidget>(QStringLiteral("List1_2"))
          ->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")),
      Qt::LeftButton);
  QVERIFY(!rig.Button("Command1")->isEnabled());
}

void PetViewTest::PutBackShowsTheStoredFigures_data() {
  // The categories whose buttons are clicked before storing. A skin of -1 means that none is
  // chosen, which is different from 0, the first entry of the selector.
  QTest::addColumn<QList<int>>("held");
  QTest::addColumn<int>("skin");
  QTest::newRow("as it comes") << QList<int>{} << -1;
  QTest::newRow("held categories") << QList<int>{0, 3} << -1;
  QTest::newRow("held all, a skin above the level")
      << QList<int>{0, 1, 2, 3, 4} << 68;
  QTest::newRow("a skin below the level") << QList<int>{4} << 0;
}

void PetViewTest::PutBackShowsTheStoredFigures() {
  QFETCH(QList<int>, held);
  QFETCH(int, skin);
  Rig rig;
  // Set before Start, so that the window is built with the flag already in place.
  rig.program.state.settings_flags[kFlagOld] = true;
  rig.Start();
  rig.SendFive();
  // One click holds one category: for the row {0, 3} the buttons Command2_0 and Command2_3 are
  // pressed, and the stored pet must then have two held entries.
  for (int category : held) {
    QTest::mouseClick(rig.program.Find<QPushButton>(
                          QStringLiteral("Command2_%1").arg(category)),
                      Qt::LeftButton);
  }
  auto* skins = rig.program.Find<QComboBox>(QStringLiteral("Combo3"));
  // With -1 the selector is left untouched, and the same -1 is expected both in the stored pet and
  // in the selector after it is put back.
  if (skin >= 0) skins->setCurrentIndex(skin);
  // Taken before the pet is stored: these texts are the measure for everything the restarted
  // program shows later.
  const QStringList shown = rig.PetPanels();
  rig.StoreAs(QStringLiteral("Kept"));
  // A copy, not a reference, because the document it comes from goes away with the window at the
  // restart.
  const StoredPet stored = rig.View().Document().Pet(0);
  QCOMPARE(static_cast<int>(
               std::count(stored.held.begin(), stored.held.end(), true)),
           static_cast<int>(held.size()));
  QCOMPARE(stored.skin, skin);

  // After a restart, with an empty library and other slots.
  rig.program.window->Options();  // the close writes the options shown
  MainWindow& window = rig.program.Restart();
  QCOMPARE(rig.program.state.library.TemplateCount(), 0);
  QCOMPARE(rig.View().Document().Count(), 1);
  // Compares the whole record, so a field that the file lost or changed shows up here even if no
  // panel displays it.
  QVERIFY(rig.View().Document().Pet(0) == stored);
  rig.ShowPetView();
  QCOMPARE(rig.Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* node = rig.Tree()->topLevelItem(0);
  // The tree's line repeats the Health text from the panel, shown[0], so the stored figures are
  // checked before the pet is put back.
  QVERIFY2(node->text(0).startsWith(QStringLiteral("Kept \u2014 Health ") +
                                    shown[0] + QStringLiteral(", level ")),
           qPrintable(node->text(0)));
  // The five children come when the pet is opened.
  rig.Tree()->expandItem(node);
  QCOMPARE(node->childCount(), kSlotCount);
  QCOMPARE(
      node->child(0)->text(0),
      QStringLiteral("\u26a0 Physique: Thornback Grazer (#1) (no longer in "
                     "the library)"));
  rig.View().SelectPet(0);
  // Goes through the keyboard, Return on the selected pet, where other tests call PutBack
  // directly.
  rig.KeyOnTree(Qt::Key_Return);
  QCOMPARE(rig.PetPanels(), shown);
  QCOMPARE(rig.Status(), QStringLiteral("Put back \"Kept\""));
  // The library is empty at this point, so the name can only come from the template records kept
  // in the pet. The next check makes sure that putting it back adds nothing to the library.
  QCOMPARE(QString::fromStdString(rig.program.state.slot_templates[4].name),
           QStringLiteral("Rancor"));
  QCOMPARE(rig.program.state.library.TemplateCount(), 0);
  QVERIFY(!window.HasUnsavedChanges());
  // The skin selector shows the stored skin, or none.
  QCOMPARE(
      rig.program.Find<QComboBox>(QStringLiteral("Combo3"))->currentIndex(),
      skin);
}

void PetViewTest::LibraryChangesChangeNoStoredFigure() {
  Rig rig;
  MainWindow& window = rig.Start();
  rig.SendFive();
  const QStringList shown = rig.PetPanels();
  rig.StoreAs(QStringLiteral("Before"));
  rig.ShowPetView();
  // Kept as text, since the tree item may be replaced when the view is filled again.
  const QString node = rig.Tree()->topLevelItem(0)->text(0);
  QCOMPARE(rig.Child(1), QStringLiteral("Prowess: Kaadu (#2)"));

  // Kaadu deleted, the library loaded again with an edited Thornback.
  QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
  QVERIFY(!rig.View().isVisible());
  // Row 1 is Kaadu, #2. Deleting it moves Bolma up to #2, so that number still exists but holds
  // another template: the pet's child then reads "changed in the library". "No longer in the
  // library" is what the restart test expects, where the library is empty.
  rig.program.ClickRow(1);
  window.Document().DeleteCurrentTemplate();
  rig.ShowPetView();
  QVERIFY(rig.View().isVisible());
  QCOMPARE(
      rig.Child(1),
      QStringLiteral("\u26a0 Prowess: Kaadu (#2) (changed in the library)"));
  QByteArray edited = Library();
  // The text occurs once, at the start of the Thornback line, so the first two stats become 999
  // and the other five templates stay as they were.
  edited.replace("612,437", "999,999");
  // The deletion left unsaved changes, so the load asks about them; the answer has to be queued
  // before it.
  rig.program.dialogs.save_choices = {SaveChoice::kDiscard};
  rig.program.LoadFile(
      rig.program.WriteDna(QStringLiteral("edited.txt"), edited));
  QCOMPARE(rig.program.state.library.At(1).stats[0], 999);
  rig.ShowPetView();
  QCOMPARE(rig.Tree()->topLevelItem(0)->text(0), node);
  QCOMPARE(rig.Child(0),
           QStringLiteral("\u26a0 Physique: Thornback Grazer (#1) (changed in "
                          "the library)"));
  // The reload brought Kaadu back to #2 with its old figures, so the mark is gone. It follows the
  // library as it is now and is not remembered with the pet.
  QCOMPARE(rig.Child(1), QStringLiteral("Prowess: Kaadu (#2)"));
  rig.View().PutBack(0);
  QCOMPARE(rig.PetPanels(), shown);
  // Putting the pet back fills the slots with the old Thornback, but the edited one in the library
  // must keep its 999.
  QCOMPARE(rig.program.state.library.At(1).stats[0], 999);
}

void PetViewTest::SimulatedAndPlannedPetsPlayTheirRunsAgain() {
  Rig rig;
  rig.program.state.exp_points = 6;
  MainWindow& window = rig.Start();
  rig.SendFive();
  QTest::mouseClick(rig.Button("Command7"), Qt::LeftButton);
  SimulatorWindow& simulator = window.Simulator();
  QVERIFY(simulator.isVisible());
  // The list has a repeat and is out of numerical order, so a store that sorted the runs or only
  // counted them would not pass the comparisons below.
  simulator.PlayRuns({4, 4, 0, 2});
  QCOMPARE(simulator.Runs(), (std::vector<int>{4, 4, 0, 2}));
  const QStringList played = rig.SimulatorPanel();
  auto* store =
      simulator.findChild<QPushButton*>(QStringLiteral("StoreSimulatedPet"));
  QVERIFY(store->isEnabled());
  QTest::mouseClick(store, Qt::LeftButton);
  QCOMPARE(rig.View().Document().Count(), 1);
  // A copy, because another pet is added to the document before the test ends.
  const StoredPet simulated = rig.View().Document().Pet(0);
  QVERIFY(simulated.simulated);
  QCOMPARE(simulated.runs, (std::vector<int>{4, 4, 0, 2}));
  QVERIFY2(rig.Status().contains(QStringLiteral(", simulated\" (1 pet)")),
           qPrintable(rig.Status()));
  // Closed here so that finding it visible after PutBack proves that PutBack opened it.
  simulator.close();

  // Other slots, then the pet put back: the simulator opens and plays.
  window.ClearAllSlots();
  // Templates #2 to #6 now fill the slots. Without this the earlier five would still be there, and
  // the panel could match though nothing had been put back.
  rig.SendFive(1);
  rig.View().PutBack(0);
  QVERIFY(simulator.isVisible());
  QCOMPARE(rig.SimulatorPanel(), played);
  QCOMPARE(simulator.Runs(), simulated.runs);

  // A planned pet as the finder hands it, played the same way.
  simulator.close();
  std::vector<DnaTemplate> templates;
  for (int i = 1; i <= rig.program.state.library.TemplateCount(); ++i) {
    // The library counts from 1 and the vector from 0, so template #1 lands at index 0. The
    // indices below are library numbers: 6 stands for the last of the six templates.
    templates.push_back(rig.program.state.library.At(i));
  }
  const std::array<int, kSlotCount> indices = {2, 3, 4, 5, 6};
  const std::vector<int> plan = {1, 1, 3, 0};
  rig.View().StoreFound(
      PetFromFinder(templates, indices, PetChoice::kPlanned, plan));
  QCOMPARE(rig.View().Document().Count(), 2);
  rig.View().PutBack(1);
  // The expected texts are worked out from the templates and the plan directly, without the stored
  // pet, so a mistake in storing cannot hide in both sides of the comparison.
  const PetPanelTexts expected =
      CombinationPanelTexts(templates, indices, PetChoice::kPlanned,
                            rig.program.state.settings_flags, plan);
  // Only the eleven attribute texts are compared; the stat lines after them are cut off.
  QStringList attributes = rig.SimulatorPanel().mid(0, kPetRowCount);
  for (int row = 0; row < kPetRowCount; ++row) {
    QCOMPARE(attributes[row],
             QString::fromStdString(
                 expected.attributes[static_cast<std::size_t>(row)]));
  }
}

void PetViewTest::FinderStoresItsResult_data() {
  QTest::addColumn<int>("choice");
  QTest::newRow("as it comes") << 0;
  QTest::newRow("fully experimented") << 1;
  QTest::newRow("planned") << 2;
}

// The finder's "Store" keeps the selected result as its panel shows it; put
// back, the main window (or, for the planned pet, the simulator playing the
// plan) shows the same texts.
void PetViewTest::FinderStoresItsResult() {
  QFETCH(int, choice);
  FinderRig rig;
  rig.program.state.exp_points = 4;
  rig.Start(GeneratedLibrary(12, 5));
  rig.Open();
  rig.Control<QComboBox>(QStringLiteral("PetChoiceBox"))
      ->setCurrentIndex(choice);
  rig.SetCap(60);
  rig.RunSearch();
  rig.SelectResult(0);
  // Read before the store, as the texts that the pet must show again once it is put back.
  const QStringList panel = rig.Panel();
  auto* store = rig.Control<QPushButton>(QStringLiteral("StorePetButton"));
  QVERIFY(store->isEnabled());
  QTest::mouseClick(store, Qt::LeftButton);
  auto* view = rig.program.Find<PetView>(QStringLiteral("PetView"));
  QCOMPARE(view->Document().Count(), 1);
  const StoredPet& pet = view->Document().Pet(0);
  // The three choices leave different records: "as it comes" is not simulated and holds nothing,
  // "fully experimented" holds all five categories, and "planned" is simulated with none held.
  QCOMPARE(pet.simulated, choice == 2);
  QCOMPARE(std::count(pet.held.begin(), pet.held.end(), true),
           choice == 1 ? 5 : 0);
  view->PutBack(0);
  // A pet that is not planned shows in the main window, where 11 attributes, 10 stat lines and the
  // quality are compared, 22 texts. The planned one is checked in the simulator, by its
  // attributes.
  if (choice != 2) {
    QCOMPARE(rig.MainPanel().mid(0, kPetRowCount + kStatCount + 1),
             panel.mid(0, kPetRowCount + kStatCount + 1));
    return;
  }
  QWidget* simulator = Program::Window(QStringLiteral("Form5"));
  QVERIFY(simulator->isVisible());
  for (int row = 0; row < kPetRowCount; ++row) {
    QCOMPARE(
        simulator->findChild<QLabel*>(QStringLiteral("Label23_%1").arg(row))
            ->text(),
        panel[row]);
  }
  simulator->close();
}

void PetViewTest::ChangesAreStepsOfTheHistory() {
  Rig rig;
  MainWindow& window = rig.Start();
  rig.SendFive();
  rig.StoreAs(QStringLiteral("One"));
  rig.StoreAs(QStringLiteral("Two"));
  rig.ShowPetView();
  rig.View().SelectPet(0);
  rig.KeyOnTree(Qt::Key_F2);
  auto* rename = rig.program.Find<QLineEdit>(QStringLiteral("PetRenamePrompt"));
  QVERIFY(rename->isVisible());
  // The prompt starts from the present name, so it has to be selected before the new one is typed.
  QCOMPARE(rename->text(), QStringLiteral("One"));
  QTest::keyClick(rename, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(rename, QStringLiteral("Uno"));
  QTest::keyClick(rename, Qt::Key_Return);
  QCOMPARE(QString::fromStdString(rig.View().Document().Pet(0).name),
           QStringLiteral("Uno"));

  // A library change among them.
  window.Document().NewTemplate();
  QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
  rig.View().SelectPet(1);
  auto* note = rig.program.Find<QPlainTextEdit>(QStringLiteral("PetNoteEdit"));
  note->setPlainText(QStringLiteral("for Mara\nsecond line"));
  // Typing in the box stores nothing by itself; the note reaches the pet when this button is
  // clicked.
  QTest::mouseClick(rig.Button("KeepPetNote"), Qt::LeftButton);
  QCOMPARE(rig.View().Document().Pet(1).note,
           std::string("for Mara\nsecond line"));
  rig.View().SelectPet(0);
  // Deletes without asking: the check at the end of the test finds that no dialog was shown.
  rig.KeyOnTree(Qt::Key_Delete);
  QCOMPARE(rig.View().Document().Count(), 1);
  QCOMPARE(rig.Tree()->topLevelItemCount(), 1);

  // Ctrl+Z takes them back in the order they were made.
  auto undo = [&] { QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier); };
  // Six steps were made: store One, store Two, rename, new template, note, delete. Five undos
  // follow, from the last backwards, so One alone is left.
  undo();
  QCOMPARE(rig.View().Document().Count(), 2);
  QCOMPARE(rig.Status(), QStringLiteral("Undone: Delete \"Uno\""));
  undo();
  QVERIFY(rig.View().Document().Pet(1).note.empty());
  undo();
  QCOMPARE(rig.Status(), QStringLiteral("Undone: New template"));
  // Pet steps are still in the history before this one, yet taking back the new template is enough
  // to clear the asterisk, because they do not count as library changes.
  QVERIFY(!window.windowTitle().endsWith(QLatin1Char('*')));
  QVERIFY(!window.HasUnsavedChanges());
  undo();
  QCOMPARE(QString::fromStdString(rig.View().Document().Pet(0).name),
           QStringLiteral("One"));
  undo();
  QCOMPARE(rig.View().Document().Count(), 1);
  QCOMPARE(rig.Tree()->topLevelItemCount(), 1);
  // The file follows every step.
  PetsStore reread(PetsPathBeside(window.SettingsPath()),
                   rig.program.desktop_sinks);
  // A second store reads the file afresh, so what is checked is the disk and not the window's
  // memory.
  reread.Read();
  QCOMPARE(reread.Pets().size(), std::size_t{1});
  QCOMPARE(reread.Pets()[0].name, std::string("One"));
  // Nothing to ask at the close: no pet step makes the library unsaved.
  QVERIFY(window.close());
  QVERIFY(rig.program.dialogs.messages.isEmpty());
}

void PetViewTest::CompareShowsSignedDifferences() {
  Rig rig;
  rig.Start();
  rig.SendFive();
  rig.StoreAs(QStringLiteral("Plain"));
  // Holding category 0 is the one difference between the two pets, which are made of the same five
  // templates.
  QTest::mouseClick(rig.program.Find<QPushButton>(QStringLiteral("Command2_0")),
                    Qt::LeftButton);
  rig.StoreAs(QStringLiteral("Held"));
  rig.ShowPetView();
  // Ctrl+click selects the second beside the first.
  rig.View().SelectPet(0);
  QTreeWidgetItem* second = rig.Tree()->topLevelItem(1);
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the tree.
  QTest::mouseClick(rig.Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    rig.Tree()->visualItemRect(second).center());
  QCOMPARE(rig.View().SelectedPets(), (std::vector<int>{0, 1}));
  QVERIFY(rig.Button("ComparePets")->isEnabled());
  QTest::mouseClick(rig.Button("ComparePets"), Qt::LeftButton);
  QWidget* compare = Program::Window(QStringLiteral("PetCompareWindow"));
  QVERIFY(compare != nullptr && compare->isVisible());
  auto* table =
      compare->findChild<QTableWidget*>(QStringLiteral("PetCompareTable"));
  QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Plain"));
  QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Held"));
  // The figures come first, then one more row, then a row for each of the five slots with its
  // template. Column 0 names the row, 1 and 2 hold the two pets and 3 their difference.
  QCOMPARE(table->rowCount(), kPetFigureCount + 1 + kSlotCount);
  const StoredPetFigures& a = rig.View().Document().Figures(0);
  const StoredPetFigures& b = rig.View().Document().Figures(1);
  int coloured = 0;
  // The bound is <= to take in the extra row after the figures. The template rows below it hold
  // names and are left out.
  for (int row = 0; row <= kPetFigureCount; ++row) {
    const QString difference = table->item(row, 3)->text();
    const QColor colour = table->item(row, 3)->foreground().color();
    if (difference.startsWith(QLatin1Char('+'))) {
      QCOMPARE(colour, QColor(0, 128, 0));
      ++coloured;
    } else if (difference.startsWith(QLatin1Char('-'))) {
      QCOMPARE(colour, QColor(192, 0, 0));
      ++coloured;
    } else {
      QCOMPARE(difference, QStringLiteral("0"));
    }
  }
  // Without this, a table showing 0 in every row would pass the loop above.
  QVERIFY(coloured > 0);
  // Hardiness: the held pet's is its blend, more than its start value.
  const int hardiness = static_cast<int>(PetFigure::kHardiness);
  QCOMPARE(table->item(hardiness, 0)->text(), QStringLiteral("Hardiness"));
  // The difference is the second pet less the first: with a Hardiness of 300 for Plain and 420 for
  // Held it would read +120.
  QCOMPARE(table->item(hardiness, 3)->text(),
           QStringLiteral("+%1").arg(b.pet[0] - a.pet[0]));
  QCOMPARE(table->item(kPetFigureCount + 1, 1)->text(),
           QStringLiteral("Thornback Grazer (#1)"));

  // One stored pet against the pet in the slots.
  rig.View().SelectPet(0);
  QTest::mouseClick(rig.Button("ComparePets"), Qt::LeftButton);
  // With one pet selected, the slots take the first column and the stored pet the second. The
  // slots still hold category 0, so their figures are those of Held, and the same 300 and 420 now
  // give -120.
  QCOMPARE(table->horizontalHeaderItem(1)->text(),
           QStringLiteral("In the slots"));
  QCOMPARE(table->item(hardiness, 3)->text(),
           QStringLiteral("-%1").arg(b.pet[0] - a.pet[0]));
  compare->close();
}

void PetViewTest::PetViewTakesTheListsPlace() {
  Rig rig;
  MainWindow& window = rig.Start();
  rig.SendFive();
  rig.StoreAs(QStringLiteral("One"));
  auto* list = rig.program.List();
  const QRect place = list->geometry();
  const QStringList rows = rig.program.Column(1);
  rig.ShowPetView();
  QVERIFY(rig.View().isVisible());
  QVERIFY(!list->isVisible());
  // The view takes exactly the rectangle that the list had before it was hidden, so nothing around
  // it moves.
  QCOMPARE(rig.View().geometry(), place);
  QCOMPARE(rig.program.Find<QLabel>(QStringLiteral("Label12"))->text(),
           QStringLiteral("Pet View"));
  // The panel beside the tree shows the selected pet whole.
  rig.View().SelectPet(0);
  const QString details =
      rig.program.Find<QLabel>(QStringLiteral("PetDetails"))->text();
  QVERIFY2(details.startsWith(QStringLiteral("One\nStored ")),
           qPrintable(details));
  QVERIFY2(details.contains(QStringLiteral("\nHealth: ")), qPrintable(details));
  QVERIFY2(details.contains(QStringLiteral("\nAggressiveness: Rancor (#5)")),
           qPrintable(details));
  // The window grows: the view follows the list's place.
  window.resize(window.width() + 100, window.height() + 50);
  // The list is hidden during the resize but still has to be laid out, since the view is compared
  // with its new geometry and not with the old one.
  QCOMPARE(rig.View().geometry(), list->geometry());
  QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
  QVERIFY(list->isVisible());
  QVERIFY(!rig.View().isVisible());
  QCOMPARE(rig.program.Column(1), rows);
}

// At start-up the status line says which line stopped the read; the file is
// kept until the next store moves it aside. A FIFO in its place is not
// waited on.
void PetViewTest::StartUpTellsAPetsFileNotReadWhole() {
  {
    Rig rig;
    rig.Start();
    rig.SendFive();
    rig.StoreAs(QStringLiteral("One"));
    rig.StoreAs(QStringLiteral("Two"));
    const QString path = PetsPathBeside(rig.program.window->SettingsPath());
    const QByteArray whole = ReadBytes(path);
    // Losing the last 30 bytes cuts into the second pet's template lines. That pet is then
    // incomplete and is dropped whole, while the first, which ends before the cut, is kept.
    const QByteArray cut = whole.left(whole.size() - 30);
    WriteBytes(path, cut);
    rig.program.Restart();
    QVERIFY2(
        rig.Status().contains(
            QStringLiteral(
                "Stored pets read only up to line 24 of %1: a template line "
                "with fewer than eleven fields; 1 pet kept")
                .arg(path)),
        qPrintable(rig.Status()));
    QCOMPARE(rig.View().Document().Count(), 1);
    // Starting must not rewrite the file: the unread part would be lost before the user had seen
    // the message.
    QCOMPARE(ReadBytes(path), cut);
    // The restart left the library and the slots empty, so both are filled again before a pet can
    // be stored.
    rig.program.LoadFile(rig.program.Path(QStringLiteral("lib.txt")));
    rig.SendFive();
    rig.StoreAs(QStringLiteral("Three"));
    // The pet kept from the damaged file and the new one; "Two" is not brought back.
    QCOMPARE(rig.View().Document().Count(), 2);
    PetsStore reread(path, rig.program.desktop_sinks);
    // An empty text means that the read had nothing to report, so the new file is whole.
    QCOMPARE(reread.Read(), QString());
    QCOMPARE(reread.Pets().size(), std::size_t{2});
    const QStringList aside =
        QDir(rig.program.folder.path())
            .entryList({QString::fromLatin1(kPetsFileName) +
                        QStringLiteral(".unread-*")});
    QCOMPARE(aside.size(), 1);
    // The file set aside holds the damaged bytes unchanged, so whatever could not be read is still
    // there to be recovered by hand.
    QCOMPARE(ReadBytes(rig.program.Path(aside[0])), cut);
  }
  {
    Rig rig;
    const QString path = rig.program.Path(QString::fromLatin1(kPetsFileName));
    // Made before the program starts, because the pets are read at start-up. Opening a FIFO for
    // reading normally blocks until something writes to it, so a plain open would hang the test
    // here instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    rig.program.Start();
    QVERIFY2(rig.Status().contains(QStringLiteral("Stored pets not read: %1: "
                                                  "it is not a regular file")
                                       .arg(path)),
             qPrintable(rig.Status()));
    QCOMPARE(rig.View().Document().Count(), 0);
  }
}

}  // namespace crelix::ui::testing

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(crelix::ui::testing::PetViewTest)
#include "pet_view_test.moc"
