/*
 * Assembles the main window and routes events between the toolbar, the template list, the editor,
 * the experiment slots, the pet view and the library document. The constructor builds the regions
 * first, then the pet view and the menu, which use widgets and actions the regions created, and
 * only then reads the settings and loads a file. Input in the list makes a template current in
 * state_.library, and the editor and the slots follow that current template. Signals of document_
 * bring the list, the editor, the caption and the status bar up to date. Closing settles unsaved
 * values, writes the settings and then closes the other windows.
 */
#include "ui/main/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "core/domain/reference_tables.h"
#include "core/engine/window_texts.h"
#include "ui/common/accessible_names.h"
#include "ui/common/screen_fit.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/user_dialogs.h"
#include "ui/common/window_geometry.h"
#include "ui/common/window_keys.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/add_dna_window.h"
#include "ui/dialogs/options_window.h"
#include "ui/filter/filter_controller.h"
#include "ui/finder/best_pet_window.h"
#include "ui/help/help_window.h"
#include "ui/help/key_list.h"
#include "ui/main/controls.h"
#include "ui/main/experiment_display.h"
#include "ui/main/layout_table.h"
#include "ui/main/main_menu.h"
#include "ui/main/recent_files.h"
#include "ui/main/region_layout.h"
#include "ui/main/template_editor.h"
#include "ui/main/template_list.h"
#include "ui/pets/pet_view.h"
#include "ui/pets/pets_store.h"
#include "ui/simulator/simulator_window.h"

namespace crelix::ui {
namespace {

// What each toolbar command does, in the order of ToolbarCommand.
using Action = void (MainWindow::*)();
// BuildRegions indexes this table with the command's number, so an entry must move whenever its
// enumerator does: kClear is 7 and finds ClearAllSlots. Entries 0 and 1 are the same because kLoad
// and kLoadDna both replace the library. Too few entries would still compile and leave null member
// pointers at the end.
constexpr std::array<Action, kToolbarCommandCount> kToolbarSlots = {
    &MainWindow::LoadReplacing,    &MainWindow::LoadReplacing,
    &MainWindow::LoadAppending,    &MainWindow::Save,
    &MainWindow::SaveAs,           &MainWindow::SaveWithData,
    &MainWindow::SaveWysiwyg,      &MainWindow::ClearAllSlots,
    &MainWindow::ShowLibraryOrder, &MainWindow::OpenAddDna,
    &MainWindow::ShowDnaView,      &MainWindow::ShowPetView,
    &MainWindow::OpenOptions,      &MainWindow::OpenAbout,
    &MainWindow::OpenFinder,       &MainWindow::OpenFilter,
    &MainWindow::SwitchFilter,
};

// Indexed by slot number, like kSlotMenuItems and the layout tables. The same text also gives the
// caption's tooltip in BuildSlotRegions.
constexpr std::array<const char*, kSlotCount> kSlotCaptionTexts = {
    "Physique:", "Prowess:", "Mental:", "Psychology:", "Aggressiveness:"};

// BuildRegions adds a colon to this text for the label's first showing; ShowView later sets either
// caption without one.
const QString kDnaViewCaption = QStringLiteral("DNA View");
const QString kPetViewCaption = QStringLiteral("Pet View");

// The parent passed in owns the panel, so callers keep plain pointers. Panel has to offer QFrame's
// setFrameShape and a constructor that takes the parent; the experiment panels use DropFrame, the
// pet panels the default.
template <typename Panel = QFrame>
Panel* MakePanel(const QString& name, QWidget* parent) {
  auto* panel = new Panel(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::Box);
  return panel;
}

// The slot menu's items, in slot order.
struct SlotMenuItem {
  const char* text;
  const char* name;
};
// The position in this table is the slot number that the item's action passes to
// SendCurrentToSlot, so the order matters and not just the texts.
constexpr std::array<SlotMenuItem, kSlotCount> kSlotMenuItems = {{
    {"Send to Physique", "m_phys"},
    {"Send to Prowess", "m_prow"},
    {"Send to Mental", "m_ment"},
    {"Send to Psychology", "m_psych"},
    {"Send to Aggresiveness", "m_aggro"},
}};

// Template names are held as Windows-1252 bytes; they go through here before they enter a status
// line or a question, so that accented letters come out right.
QString TemplateName(const DnaTemplate& tmpl) {
  return FromWindows1252(tmpl.name);
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// settings_ copies program_folder and document_ moves it away, so settings_ has to be declared
// before document_ or it would get an emptied string.
MainWindow::MainWindow(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
                       QString program_folder, std::string start_file,
                       QWidget* parent)
    : QWidget(parent),
      state_(state),
      dialogs_(dialogs),
      sinks_(sinks),
      settings_(program_folder),
      document_(std::make_unique<LibraryDocument>(
          state, dialogs, sinks, std::move(program_folder), this)) {
  setObjectName(QStringLiteral("Form1"));
  // The regions are laid out for a small dialog font.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  UpdateCaption();
  // The designed regions below the menu bar, in a scroll area: every panel
  // stays whole down to the smallest size, and on a screen smaller than
  // that the window fits the screen and the regions scroll.
  fit_ = ScreenFit::Install(this, ScreenFit::Sizing::kResizable);
  content_ = fit_->Content();
  content_->setMinimumSize(layout::SmallestClientSize());

  // Start-up, in the order the rest of the program relies on.
  state_.library.Reset();
  // Both numbers count from 1: the template's index and its row in the list. SelectFromList passes
  // the same pair.
  state_.library.Select(1, 1);
  // BuildPetView needs the list, the pet tree and the experiment display made here, and BuildMenu
  // needs the toolbar, the undo and redo actions, the buttons and the editor. Neither can move
  // ahead of this call.
  BuildRegions();
  BuildPetView();
  BuildMenu();
  // No size the window opens with is larger than the screen.
  fit_->OpenAt({TwipsToPixels(layout::kClientWidth),
                TwipsToPixels(layout::kClientHeight)});
  // The handler uses layout_ and pet_view_, so it is set only once both exist. RegionLayout is not
  // given the pet view, which is why its geometry is copied from the list after each layout.
  content_->on_resized = [this] {
    layout_->LayRegions();
    pet_view_->setGeometry(list_view_->geometry());
  };
  settings_.SetChromeHeight(fit_->ChromeHeight());
  layout_->FoldSlotLists();
  // This comes before any file is loaded, because the settings flags in state_ decide below
  // whether the remembered file is opened.
  settings_.Read(state_, *this, *list_view_, *editor_);
  ConnectFileOpening();
  AttachRecentFiles(RecentFilesMenu());
  // A start file takes precedence over the load flag and becomes the remembered file first, so
  // that kRemembered finds it. Both branches append, which skips the question about unsaved
  // changes that a replacing load asks.
  if (!start_file.empty()) {
    state_.current_file = std::move(start_file);
    LoadDnaFile(LoadMode::kAppend, FileChoice::kRemembered);
  } else if (state_.settings_flags[kFlagLoad]) {
    LoadDnaFile(LoadMode::kAppend, FileChoice::kRemembered);
  }
  ShowStartupNotes();
}

// Runs last in the constructor so that loading a file cannot overwrite the notes. A message
// already in the status bar is kept at the end: settings note A, pets note B and load message C
// give "A; B; C". Without notes the bar is left as it is.
void MainWindow::ShowStartupNotes() {
  QStringList lines = settings_.TakeNotes();
  if (!pets_note_.isEmpty()) lines << pets_note_;
  if (lines.isEmpty()) return;
  if (!status_bar_->currentMessage().isEmpty())
    lines << status_bar_->currentMessage();
  status_bar_->showMessage(lines.join(QStringLiteral("; ")));
}

MainWindow::~MainWindow() {
  // The document's last signals must not reach a window half destroyed.
  document_->blockSignals(true);
}

// ---- Building
// ----------------------------------------------------------------

void MainWindow::BuildRegions() {
  // The braces set every entry to null, so the loop below can leave out a command that got no
  // action.
  ToolbarActions actions{};
  toolbar_ = BuildToolbar(this, actions);
  toolbar_->setParent(content_);
  // BuildMenu later hands out the address of this member, which the local array could not provide
  // beyond this method.
  toolbar_actions_ = actions;
  for (std::size_t command = 0; command < actions.size(); ++command) {
    if (actions[command] != nullptr) {
      connect(actions[command], &QAction::triggered, this,
              kToolbarSlots[command]);
    }
  }
  BuildSlotRegions();

  view_caption_ =
      new ClickableLabel(kDnaViewCaption + QLatin1Char(':'), content_);
  view_caption_->setObjectName(QStringLiteral("Label12"));
  Place(view_caption_, layout::kViewCaption);

  BuildPetTree();

  editor_ = new TemplateEditor(state_.library, content_);
  editor_->resize(TwipsToPixels(layout::kEditorWidth),
                  TwipsToPixels(layout::kUnfoldedPanelHeight[kFoldEditor]));

  status_bar_ = new QStatusBar(content_);
  status_bar_->setObjectName(QStringLiteral("StatusBar1"));
  status_bar_->setSizeGripEnabled(false);

  // The list columns come last.
  BuildTemplateList();
  // The controller takes references, so the list, the status bar and the kFilterOn action must
  // exist by now. Unlike the connecting loop above, this line does not allow for a null action.
  filter_ = std::make_unique<FilterController>(
      state_, *document_, *list_view_, *status_bar_,
      *actions[static_cast<std::size_t>(ToolbarCommand::kFilterOn)], this);
  BuildSlotMenu();
  BuildHistory();
  // Takes the widgets as pointers, so each one listed has to be created above; only then can
  // LayRegions be called.
  layout_ = new RegionLayout(
      state_,
      {toolbar_, status_bar_, list_view_, editor_, slot_captions_, slot_lists_,
       unfold_all_button_, pet_stats_panel_, pet_attributes_panel_},
      content_);
  ConnectRegions();
  ConnectDocument();
  layout_->LayRegions();
  // Finds controls by object name and caption among the window's children, so it follows the
  // building of all regions.
  NameControls();
}

void MainWindow::BuildSlotRegions() {
  ExperimentRegions regions;
  // Panels first, so that an unfolded slot list lies over its panel.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto* panel =
        MakePanel<DropFrame>(QStringLiteral("Picture1_%1").arg(slot), content_);
    Place(panel, layout::kExperimentPanels[static_cast<std::size_t>(slot)]);
    regions.experiment_panels[static_cast<std::size_t>(slot)] = panel;
  }
  // Qt stacks sibling widgets in the order they are created, so the captions and lists made in
  // this second loop lie above the panels of the first. Merging the two loops would put a later
  // slot's panel over an earlier slot's list.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    auto* caption =
        new ClickableLabel(QString::fromLatin1(kSlotCaptionTexts[s]), content_);
    caption->setObjectName(QStringLiteral("Label2_%1").arg(slot));
    // The slot box below reaches over the caption's lower edge.
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->setToolTip(QStringLiteral("Fold or unfold the %1 slot's list")
                            .arg(AccessibleCaption(caption->text())));
    Place(caption, layout::kSlotCaptions[s]);
    slot_captions_[s] = caption;
    auto* list = new SlotBox(content_);
    list->setObjectName(QStringLiteral("List1_%1").arg(slot));
    regions.slot_boxes[s] = list;
    Place(list, layout::kSlotLists[s]);
    slot_lists_[s] = list;
  }

  simulate_button_ =
      new QPushButton(QStringLiteral("Simulate Exp. Session"), content_);
  simulate_button_->setObjectName(QStringLiteral("Command7"));
  // Starts disabled and is handed to ExperimentDisplay below. click() does nothing on a disabled
  // button, so the methods that click it from code depend on its state as much as the user does.
  simulate_button_->setEnabled(false);
  Place(simulate_button_, layout::kSimulateButton);
  unfold_all_button_ = new QPushButton(QStringLiteral("Unfold All"), content_);
  unfold_all_button_->setObjectName(QStringLiteral("Command5"));
  Place(unfold_all_button_, layout::kUnfoldAllButton);
  clear_experiment_button_ =
      new QPushButton(QStringLiteral("Clear Experiment"), content_);
  clear_experiment_button_->setObjectName(QStringLiteral("Command6"));
  clear_experiment_button_->setEnabled(false);
  Place(clear_experiment_button_, layout::kClearExperimentButton);

  pet_stats_panel_ = MakePanel(QStringLiteral("Picture2"), content_);
  // A plain frame takes no keyboard focus; this policy lets the panel be reached by Tab and by a
  // click.
  pet_stats_panel_->setFocusPolicy(Qt::StrongFocus);
  Place(pet_stats_panel_, layout::kPetStatsPanel);
  pet_attributes_panel_ = MakePanel(QStringLiteral("Picture3"), content_);
  Place(pet_attributes_panel_, layout::kPetAttributesPanel);

  regions.simulate_button = simulate_button_;
  regions.clear_experiment_button = clear_experiment_button_;
  regions.pet_stats_panel = pet_stats_panel_;
  regions.pet_attributes_panel = pet_attributes_panel_;
  // regions is passed on complete: the fields are filled throughout this method, and a widget
  // added to the struct after this line would not reach the display.
  experiment_ = new ExperimentDisplay(state_, regions, this);
}

void MainWindow::NameControls() {
  auto* lfocus = editor_->findChild<QCheckBox*>(QStringLiteral("Check1"));
  if (lfocus != nullptr) {
    lfocus->setToolTip(QStringLiteral(
        "Ticked, each field is stored in the template as you leave it; "
        "unticked, \"Edit\" stores them all at once, and values not stored "
        "are dropped when another row is chosen"));
  }
  pet_tree_->setAccessibleName(kPetViewCaption);
  // The editor's pick lists have no caption; they show "Any" at first.
  for (const auto& [list, name] :
       {std::pair{"Combo2", "Planet"}, std::pair{"Combo1", "Quality"}}) {
    auto* pick = editor_->findChild<QWidget*>(QLatin1String(list));
    if (pick != nullptr) pick->setAccessibleName(QLatin1String(name));
  }
  NameControlsByCaptions(this);
}

void MainWindow::BuildMenu() {
  // The undo and redo actions come from BuildHistory, which BuildRegions has already called.
  // Command4 is looked up by name inside the editor, and findChild gives null if no button there
  // has that name.
  menu_ = std::make_unique<MainMenu>(
      this, MainMenu::Given{toolbar_, &toolbar_actions_, undo_action_,
                            redo_action_, simulate_button_, unfold_all_button_,
                            editor_->findChild<QAbstractButton*>(
                                QStringLiteral("Command4"))});
  fit_->SetMenuBar(menu_->Bar());
  connect(menu_->DeleteTemplate(), &QAction::triggered, document_.get(),
          &LibraryDocument::DeleteCurrentTemplate);
  connect(menu_->Command(MenuCommand::kUserGuide), &QAction::triggered, this,
          &MainWindow::OpenUserGuide);
  connect(menu_->Command(MenuCommand::kKeys), &QAction::triggered, this,
          &MainWindow::OpenKeys);
}

// Usable only after BuildMenu has created menu_; the constructor keeps to that order when it
// attaches the recent files.
QMenu* MainWindow::RecentFilesMenu() { return menu_->RecentFiles(); }

void MainWindow::BuildHistory() {
  undo_action_ = document_->CreateUndoAction(this);
  undo_action_->setObjectName(QStringLiteral("UndoLibraryChange"));
  redo_action_ = document_->CreateRedoAction(this);
  redo_action_->setObjectName(QStringLiteral("RedoLibraryChange"));
  // The desktop's keys and those of most programs: on X11 the desktop's
  // Redo is Ctrl+Shift+Z alone, on Windows Ctrl+Y first.
  CommandKeys& keys = CommandKeys::Of(this);
  keys.Add(undo_action_, QKeySequence::Undo,
           {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  keys.Add(redo_action_, QKeySequence::Redo,
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // A text box that has the focus takes Ctrl+Z for its own typing first.
  for (QAction* action : {undo_action_, redo_action_}) {
    // Adding the actions to the window with this context makes their keys work wherever the focus
    // is in it, without depending on a menu that shows them.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  connect(list_view_, &TemplateListView::MenuKeyPressed, this,
          &MainWindow::OnListMenuKey);
  connect(list_view_, &TemplateListView::EnterPressed, this,
          &MainWindow::OnListDoubleClicked);
  connect(list_view_, &TemplateListView::DeleteKeyPressed, this, [this] {
    // While the filter hides rows, the key acts on the selected one alone.
    if (filter_->IsOn() && !SelectFromList()) return;
    // With the filter off, the selection is not consulted and the current template is deleted.
    // With it on, the selected row is made current first, and if no row is selected this line is
    // not reached.
    document_->DeleteCurrentTemplate();
  });
  connect(list_view_, &TemplateListView::SelectedByKey, this,
          &MainWindow::SelectFromListAndFill);
}

// Builds a tree of two levels in a single pass. A node with an empty parent_key becomes a root,
// and each later node with a key hangs under the latest root, whatever the key says. So
// PetTreeNodes must list a root before its children: root, a, b puts a and b under that root.
void MainWindow::BuildPetTree() {
  pet_tree_ = new QTreeWidget(content_);
  pet_tree_->setObjectName(QStringLiteral("TreeView1"));
  pet_tree_->setHeaderHidden(true);
  Place(pet_tree_, layout::kPetTree);
  QTreeWidgetItem* root = nullptr;
  for (const TreeNode& node : PetTreeNodes()) {
    QTreeWidgetItem* item = node.parent_key.empty()
                                ? new QTreeWidgetItem(pet_tree_)
                                : new QTreeWidgetItem(root);
    if (node.parent_key.empty()) root = item;
    item->setText(0, FromAscii(node.text));
    item->setData(0, Qt::UserRole, FromAscii(node.key));
  }
  // The window starts in the DNA view; ShowView shows the tree together with the pet view.
  pet_tree_->hide();
}

void MainWindow::BuildTemplateList() {
  list_view_ = new TemplateListView(content_);
  list_view_->setObjectName(QStringLiteral("ListView1"));
  // The model comes before the widths: the header has no columns until a model is set, and widths
  // set earlier would have no effect.
  list_view_->setModel(&document_->ListModel());
  for (int column = 0; column < kListColumnCount; ++column) {
    list_view_->setColumnWidth(
        column,
        TwipsToPixels(kListColumns[static_cast<std::size_t>(column)].width));
  }
}

void MainWindow::BuildSlotMenu() {
  slot_menu_ = new QMenu(this);
  slot_menu_->setObjectName(QStringLiteral("m_test"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotMenuItem& item = kSlotMenuItems[static_cast<std::size_t>(slot)];
    QAction* action = slot_menu_->addAction(QString::fromLatin1(item.text));
    action->setObjectName(QString::fromLatin1(item.name));
    // The item acts on the template that is current when it is chosen.
    connect(action, &QAction::triggered, this,
            [this, slot] { SendCurrentToSlot(slot); });
    if (slot == 0) slot_menu_->setDefaultAction(action);
  }
  slot_menu_->addSeparator();
  QAction* remove = slot_menu_->addAction(QStringLiteral("Delete Template"));
  remove->setObjectName(QStringLiteral("m_delete"));
  connect(remove, &QAction::triggered, document_.get(),
          &LibraryDocument::DeleteCurrentTemplate);
  // The menu takes the release of the right button that opened it; the
  // editor is filled when it closes, as that release would have done.
  connect(slot_menu_, &QMenu::aboutToHide, this,
          &MainWindow::SelectFromListAndFill);
}

void MainWindow::ConnectRegions() {
  connect(list_view_, &TemplateListView::ButtonPressed, this,
          &MainWindow::OnListPressed);
  connect(list_view_, &TemplateListView::ButtonReleased, this,
          &MainWindow::OnListReleased);
  connect(list_view_, &TemplateListView::DragStarting, this,
          &MainWindow::OnListDragStarting);
  connect(list_view_, &TemplateListView::RowDoubleClicked, this,
          &MainWindow::OnListDoubleClicked);
  connect(experiment_, &ExperimentDisplay::SimulatorRequested, this,
          &MainWindow::OpenSimulator);
  connect(list_view_->header(), &QHeaderView::sectionClicked, document_.get(),
          &LibraryDocument::SortByColumn);

  // Templates dropped on a slot are told in the status bar as sent ones.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    connect(slot_lists_[s], &SlotBox::Dropped, this,
            [this, slot] { ShowSentToSlot(slot); });
    // The panels are found again by the names BuildSlotRegions gave them, "Picture1_0" for slot 0.
    // Those names must stay the same in both places, or the panel is passed over without any
    // message.
    auto* panel = dynamic_cast<DropFrame*>(
        findChild<QFrame*>(QStringLiteral("Picture1_%1").arg(slot)));
    if (panel == nullptr || !panel->on_drop) continue;
    // The capture copies the old handler into send before the new one replaces it; calling
    // panel->on_drop from inside would recurse without end. The old handler runs first because
    // ShowSentToSlot reads the name from the slot it has just filled. A handler assigned after
    // this point would lose the status line.
    panel->on_drop = [this, slot, send = panel->on_drop] {
      send();
      ShowSentToSlot(slot);
    };
  }
}

void MainWindow::ConnectDocument() {
  LibraryDocument* document = document_.get();
  // An editor commit reaches the document as a bracket: BeginEdit, a WriteCell for each
  // CellWritten signal, then FinishEdit. The three connections belong together, since the document
  // relies on them to see where one edit starts and ends.
  connect(editor_, &TemplateEditor::CommitStarting, document,
          &LibraryDocument::BeginEdit);
  connect(editor_, &TemplateEditor::CommitFinished, document,
          &LibraryDocument::FinishEdit);
  connect(editor_, &TemplateEditor::CellWritten, document,
          &LibraryDocument::WriteCell);
  connect(editor_, &TemplateEditor::NewClicked, document,
          &LibraryDocument::NewTemplate);
  connect(editor_, &TemplateEditor::StaleCommitRefused, this,
          &MainWindow::OnStaleCommitRefused);

  // The finder and the other windows follow the main window's signal.
  connect(document, &LibraryDocument::LibraryChanged, this,
          &MainWindow::LibraryChanged);
  connect(document, &LibraryDocument::TemplatePicked, this,
          &MainWindow::ShowPickedTemplate);
  connect(document, &LibraryDocument::StepUndone, this,
          &MainWindow::OnStepUndone);
  connect(document, &LibraryDocument::StepRedone, this,
          &MainWindow::OnStepRedone);
  connect(document, &LibraryDocument::CaptionChanged, this,
          &MainWindow::UpdateCaption);
  connect(document, &LibraryDocument::StatusMessage, this,
          &MainWindow::ShowStatus);
  connect(document, &LibraryDocument::StatusCleared, status_bar_,
          &QStatusBar::clearMessage);
}

// ---- Toolbar ---------------------------------------------------------------

void MainWindow::LoadReplacing() {
  LoadDnaFile(LoadMode::kReplace, FileChoice::kDialog);
}
void MainWindow::LoadAppending() {
  LoadDnaFile(LoadMode::kAppend, FileChoice::kDialog);
}
// The result of saving is dropped here because nothing depends on it; OfferToSaveChanges uses it
// to decide whether to go on.
void MainWindow::Save() { document_->Save(SaveMode::kSave); }
void MainWindow::SaveAs() { document_->Save(SaveMode::kSaveAs); }
void MainWindow::SaveWithData() { document_->Save(SaveMode::kSaveWithData); }
void MainWindow::SaveWysiwyg() { document_->Save(SaveMode::kWysiwyg); }
void MainWindow::ShowLibraryOrder() { document_->ShowLibraryOrder(); }

void MainWindow::ShowDnaView() { ShowView(false); }
void MainWindow::ShowPetView() { ShowView(true); }
void MainWindow::BuildPetView() {
  // The pet view gets the document's own undo history, so both work on one history, and a pets
  // path derived from the place of the settings file. It lies on content_ at the same spot as the
  // template list.
  pet_view_ =
      new PetView(state_, dialogs_, sinks_, PetsPathBeside(settings_.Path()),
                  document_->History(), *experiment_, pet_tree_, content_);
  connect(pet_view_, &PetView::StatusMessage, this, &MainWindow::ShowStatus);
  connect(pet_view_, &PetView::SimulatorWanted, this,
          &MainWindow::PlaySimulatedPet);
  connect(this, &MainWindow::LibraryChanged, pet_view_,
          &PetView::OnLibraryChanged);
  connect(this, &MainWindow::OptionsSaved, pet_view_, &PetView::OnOptionsSaved);
  // Kept rather than shown at once, because the file loaded later in the constructor may put its
  // own message in the status bar; ShowStartupNotes joins the two.
  pets_note_ = pet_view_->ReadPets();
}

void MainWindow::PlaySimulatedPet(const std::vector<int>& runs) {
  // A fresh stage: an open one is closed first, as its own close does.
  if (simulator_ && simulator_->isVisible()) simulator_->close();
  // Clicking the button takes the same path as the user: the experiment display asks for the
  // simulator and OpenSimulator answers. These calls are direct, so that is done before PlayRuns
  // is called.
  simulate_button_->click();
  Simulator().PlayRuns(runs);
}
void MainWindow::OpenFilter() { filter_->OpenWindow(); }
void MainWindow::SwitchFilter() { filter_->SwitchOn(!filter_->IsOn()); }

void MainWindow::ShowView(bool pet_view) {
  // The list may have been laid out anew since the pet view last got its place, so the geometry is
  // copied before the switch. After it, exactly one of the two is set visible, and the tree goes
  // with the pet view.
  pet_view_->setGeometry(list_view_->geometry());
  pet_view_->setVisible(pet_view);
  pet_tree_->setVisible(pet_view);
  list_view_->setVisible(!pet_view);
  view_caption_->setText(pet_view ? kPetViewCaption : kDnaViewCaption);
}

// ---- Size
// --------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored, and changes nothing here. A show made by the program starts a new session, so the
  // next close asks and writes the settings again.
  if (!event->spontaneous()) settings_written_ = false;
  settings_.FitFrameWhenShown(*this);
  layout_->LayRegions();
  pet_view_->setGeometry(list_view_->geometry());
}

// ---- Template list
// -----------------------------------------------------------

bool MainWindow::SelectFromList() {
  // The view counts rows from 0 and the library from 1, so row 0 is selected as row 1. Sorting and
  // filtering make row and template index differ, which is why the model translates between them.
  // With no row selected the current template stays and the result is false.
  const int row = list_view_->SelectedRow();
  if (row < 0) return false;
  return state_.library.Select(document_->ListModel().TemplateOfRow(row),
                               row + 1);
}

void MainWindow::SelectFromListAndFill() {
  if (SelectFromList()) editor_->FillEditor();
}

// A press only makes the row current; the editor is filled on release. After a right press the
// menu takes that release, so the filling happens when the menu closes. A press that selects no
// row opens no menu.
void MainWindow::OnListPressed(Qt::MouseButton button,
                               const QPoint& global_position) {
  if (!SelectFromList()) return;
  if (button == Qt::RightButton) slot_menu_->popup(global_position);
}

// A drag takes the mouse release that would otherwise fill the editor, so it is filled as the drag
// starts.
void MainWindow::OnListDragStarting() { SelectFromListAndFill(); }

void MainWindow::OnListDoubleClicked() {
  if (!SelectFromList()) return;
  // The editor follows the template the double-click made current.
  if (!editor_->ShowsCurrent()) editor_->FillEditor();
  // Enter in the list takes this path too. A negative result means that no slot is free: the
  // template becomes current but nothing is sent and no filled slot is replaced.
  const int slot = experiment_->FirstEmptySlot();
  if (slot >= 0) SendCurrentToSlot(slot);
}

void MainWindow::OnListReleased(Qt::MouseButton /*button*/) {
  SelectFromListAndFill();
}

void MainWindow::OnListMenuKey() {
  if (!SelectFromList()) return;
  // A key press has no mouse position, so the menu opens at the selected row. Closing it fills the
  // editor, just as after a right click.
  slot_menu_->popup(list_view_->SelectedRowMenuPosition());
}

void MainWindow::OnTemplateAdded(int index, const QStringList& cells) {
  document_->AddTemplate(index, cells);
  // The empty editor of an empty library stood for the record just filled.
  if (!editor_->ShowsCurrent()) ShowCurrentTemplate();
}

// ---- Slots
// -------------------------------------------------------------------

void MainWindow::ClearAllSlots() { experiment_->ClearAllSlots(); }

void MainWindow::SendCurrentToSlot(int slot) {
  experiment_->SendToSlot(slot);
  ShowSentToSlot(slot);
}

// Must be called after the slot has been filled, because it names what the slot holds now and not
// the current template; after a drop the two need not be the same.
void MainWindow::ShowSentToSlot(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  status_bar_->showMessage(QStringLiteral("Sent %1 to %2")
                               .arg(TemplateName(state_.slot_templates[s]),
                                    FromAscii(kCategoryNames[s])));
}

void MainWindow::SendCombinationToSlots(
    const std::array<int, kSlotCount>& indices, bool fully_experimented,
    const QString& status_line, bool open_plan) {
  const TemplateLibrary& library = state_.library;
  // Each slot takes its template as the slot menu's items take the current
  // one; the current template and the editor stay as they were.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int index = indices[static_cast<std::size_t>(slot)];
    // Indices run from 1 to TemplateCount. The first one outside ends the whole call, and earlier
    // slots keep what they got: with 10 templates and the indices 3, 7, 11, slots 0 and 1 are
    // filled and slot 2 stops it. The categories, the status line and the simulator are then left
    // alone.
    if (index < 1 || index > library.TemplateCount()) return;
    experiment_->SendTemplateToSlot(slot, library.At(index), index);
  }
  if (fully_experimented) {
    for (int category = 0; category < kCategoryCount; ++category) {
      experiment_->ToggleCategory(category);
    }
  }
  // The slots answer where the user sees them; the simulator, as "Simulate"
  // opens it, then plans the pet with the finder's choices.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  status_bar_->showMessage(status_line);
  // The sends above decide whether the button is enabled; clicking it opens the simulator through
  // the same signal as a click by the user.
  if (open_plan && simulate_button_->isEnabled()) simulate_button_->click();
}

// ---- Following the document
// -----------------------------------------------------------------

void MainWindow::ShowPickedTemplate(int row) {
  list_view_->SelectRow(row);
  editor_->FillEditor();
}

// Unlike ShowPickedTemplate, this refills the editor only when it does not already show the
// current template.
void MainWindow::ShowCurrentTemplate() {
  list_view_->SelectRow(document_->SelectCurrentTemplate());
  if (!editor_->ShowsCurrent()) editor_->FillEditor();
}

void MainWindow::OnStepUndone(const QString& text) {
  ShowCurrentTemplate();
  status_bar_->showMessage(QStringLiteral("Undone: %1").arg(text));
}

void MainWindow::OnStepRedone(const QString& text) {
  ShowCurrentTemplate();
  status_bar_->showMessage(QStringLiteral("Redone: %1").arg(text));
}

// Needs nothing but document_, which lets the constructor call it before any region exists.
void MainWindow::UpdateCaption() { setWindowTitle(document_->Caption()); }

void MainWindow::ShowStatus(const QString& text) {
  status_bar_->showMessage(text);
}

void MainWindow::OnStaleCommitRefused() {
  status_bar_->showMessage(
      QStringLiteral("Nothing stored: the editor showed another template "
                     "than the current one, and now shows %1")
          .arg(TemplateName(state_.library.Current())));
}

// ---- Files and unsaved changes
// -----------------------------------------------------------------

void MainWindow::LoadDnaFile(LoadMode mode, FileChoice choice,
                             const std::string& named) {
  // A replacing load throws the library away: unsaved changes are offered
  // for saving before anything else happens.
  if (mode == LoadMode::kReplace && !OfferToSaveChanges()) return;
  // The slots are emptied before the document chooses or reads a file, so they are empty after
  // kNoFile as well. The question about unsaved changes has to come earlier, since its answer can
  // still stop the load with the slots intact.
  ClearAllSlots();
  const LoadOutcome outcome = document_->Load(mode, choice, named);
  if (outcome == LoadOutcome::kNoFile) return;
  // Everything read before a stop stays listed, the slots empty.
  if (outcome != LoadOutcome::kNotOpened) ShowCurrentTemplate();
  if (outcome != LoadOutcome::kReadWhole) ClearAllSlots();
}

// All three tests are needed: an empty library's editor stands for no stored template, and values
// typed for a template other than the current one cannot be stored into the current one.
bool MainWindow::EditorHoldsUnstoredValues() const {
  return editor_->CurrentInLibrary() && editor_->ShowsCurrent() &&
         editor_->HoldsUnstoredValues();
}

QString MainWindow::SaveChangesQuestion(bool typed) const {
  // The file "Save" would write without a dialog.
  const QString file =
      document_->NamesFile() ? document_->CurrentFileName() : QString();
  QString save = file.isEmpty()
                     ? QStringLiteral("Save changes?")
                     : QStringLiteral("Save changes to %1?").arg(file);
  if (!typed) return save;
  const QString name = TemplateName(state_.library.Current());
  if (!document_->IsModified()) {
    // Reached when only the editor holds changes, so the question speaks of storing first. Passing
    // both arguments in one call fills them in a single pass, so a "%2" inside a template name
    // stays as typed. Without a file name the " to ..." part is left out.
    return QStringLiteral(
               "The values typed in the editor for \"%1\" are not stored. "
               "Store them and save%2?")
        .arg(name, file.isEmpty() ? QString() : QStringLiteral(" to ") + file);
  }
  // arg applies to this literal alone, before the plus, so a "%1" in the file name inside save is
  // not replaced by the template name.
  return save + QStringLiteral(
                    " The values typed in the editor for \"%1\" are not "
                    "stored yet; saving stores them first.")
                    .arg(name);
}

// True means the caller may go on: nothing was pending, the save succeeded or the user chose
// Discard. False means everything must stay as it is: Cancel, a value that does not fit, or a save
// that did not succeed.
bool MainWindow::OfferToSaveChanges() {
  // Values typed over a template and not stored yet count as changes too.
  const bool typed = EditorHoldsUnstoredValues();
  if (!document_->IsModified() && !typed) return true;
  switch (dialogs_.AskToSave(this, QStringLiteral("Unsaved changes"),
                             SaveChangesQuestion(typed))) {
    case SaveChoice::kSave:
      if (typed) {
        editor_->CommitAll();
        // Values still unstored after CommitAll were not accepted by their fields. Stopping here
        // keeps the file from being written without them, and the user can correct them because
        // the window stays open.
        if (editor_->HoldsUnstoredValues()) {
          dialogs_.Warn(
              this, QStringLiteral("Not saved"),
              QStringLiteral("A value typed in the editor for \"%1\" does not "
                             "fit its field and cannot be stored. Correct it, "
                             "or choose Discard.")
                  .arg(TemplateName(state_.library.Current())));
          return false;
        }
      }
      return document_->Save(SaveMode::kSave);
    case SaveChoice::kDiscard:
      return true;
    case SaveChoice::kCancel:
      break;
  }
  return false;
}

// ---- Shutdown
// ----------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  // The flag lets later close events pass without asking or writing twice, until showEvent resets
  // it.
  if (!settings_written_) {
    // Cancel keeps the program open with nothing written; a template half
    // typed in Add DNA is asked about first, as closing that window would.
    if ((add_dna_ && !add_dna_->ConfirmClose()) || !OfferToSaveChanges()) {
      // Refusing in Add DNA gets here without the second question, because the test stops at its
      // first half. If that window was never opened, add_dna_ is null and only the library is
      // asked about.
      event->ignore();
      return;
    }
    // Set before writing, so that a close event arriving during WriteSettings, say while its
    // warning is open, does not start the questions again.
    settings_written_ = true;
    WriteSettings();
  }
  event->accept();
  ExitApp();
}

void MainWindow::WriteSettings() {
  // The Options window's boxes hold the states to keep, unsaved changes
  // included; a window never opened loads hidden to give them.
  const SettingsFlags flags = Options().OptionStatesForShutdown();
  // A settings file that cannot be written must not keep the program open.
  const QString failure =
      settings_.Write(state_, flags, *this, *list_view_, sinks_);
  if (!failure.isEmpty())
    dialogs_.Warn(this, QStringLiteral("Settings not saved"), failure);
}

// By default Qt ends the program when its last visible window closes, so a window left open would
// keep it running. This window is left out because it is already closing and another close() would
// enter closeEvent again; hidden windows do not hold the program open.
void MainWindow::ExitApp() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible()) window->close();
  }
}

}  // namespace crelix::ui
