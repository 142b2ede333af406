#include "ui/main/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "domain/reference_tables.h"
#include "engine/window_texts.h"
#include "files/numbers.h"
#include "ui/common/accessible_names.h"
#include "ui/common/lazy_icon.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/window_geometry.h"
#include "ui/common/window_keys.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/add_dna_window.h"
#include "ui/dialogs/options_window.h"
#include "ui/finder/best_pet_window.h"
#include "ui/main/controls.h"
#include "ui/main/experiment_display.h"
#include "ui/main/layout_table.h"
#include "ui/main/template_editor.h"
#include "ui/main/template_list.h"
#include "ui/simulator/simulator_window.h"

namespace crelix::ui {
namespace {

using layout::kFoldedPanelHeight;
using layout::kUnfoldedPanelHeight;

enum class ButtonStyle { kPlain, kDropDown, kCheck, kGroup, kSeparator };

// What a toolbar button or menu entry does; null for the buttons that are
// there but do nothing ("Filter", "Filter On").
using Action = void (MainWindow::*)();

// What the tooltip of a command that cannot be used says.
constexpr char kNotAvailableTip[] = "Not available in this version of Crelix";

struct MenuEntry {
  const char* text;
  const char* key;
  Action action;
  const char* tip;
  QKeySequence::StandardKey standard_key;
  QKeyCombination shortcut;  // its own, on every desktop
};
using Menu = std::array<MenuEntry, 3>;
// "Load DNA" is what "Load" does, and "Load" has the key.
constexpr Menu kLoadMenu = {{
    {"Load DNA",
     "t_dna",
     &MainWindow::LoadReplacing,
     "Replace the library with the templates of a DNA file, as Load does",
     QKeySequence::UnknownKey,
     {}},
    {"Append DNA", "t_app", &MainWindow::LoadAppending,
     "Add the templates of a DNA file to the library", QKeySequence::UnknownKey,
     Qt::CTRL | Qt::SHIFT | Qt::Key_O},
    {nullptr, nullptr, nullptr, nullptr, QKeySequence::UnknownKey, {}},
}};
constexpr Menu kSaveMenu = {{
    {"Save As", "t_saveas", &MainWindow::SaveAs,
     "Save the library to a file of your choice", QKeySequence::SaveAs,
     Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"Save With Data", "t_savedata", &MainWindow::SaveWithData,
     "Save with the planet, origin and quality in words; loaded again, the "
     "file gives them as \"?\", \"Wild\" and \"Poor\"",
     QKeySequence::UnknownKey, Qt::CTRL | Qt::ALT | Qt::Key_S},
    {"WYSIWYG", "t_wysiwyg", &MainWindow::SaveWysiwyg,
     "What you see is what you get: save the templates in the order the list "
     "shows them",
     QKeySequence::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_W},
}};

struct ToolbarButton {
  const char* caption;
  ButtonStyle style;
  QStyle::StandardPixmap image;
  bool enabled;
  Action action;
  const Menu* menu;  // of a drop-down button
  QKeySequence::StandardKey standard_key;
  QKeyCombination key;  // its own, on every desktop
  const char* tip;
};

constexpr ToolbarButton kSeparator = {"",
                                      ButtonStyle::kSeparator,
                                      QStyle::SP_CustomBase,
                                      true,
                                      nullptr,
                                      nullptr,
                                      QKeySequence::UnknownKey,
                                      {},
                                      nullptr};

// The toolbar from left to right; positions count from 1. The keys of
// their own keep clear of the desktop's standard keys.
constexpr std::array<ToolbarButton, 17> kToolbarButtons = {{
    {"Load", ButtonStyle::kDropDown, QStyle::SP_DialogOpenButton, true,
     &MainWindow::LoadReplacing, &kLoadMenu, QKeySequence::Open,
     Qt::CTRL | Qt::Key_O,
     "Replace the library with the templates of a DNA file"},
    {"Save", ButtonStyle::kDropDown, QStyle::SP_DialogSaveButton, true,
     &MainWindow::Save, &kSaveMenu, QKeySequence::Save, Qt::CTRL | Qt::Key_S,
     "Save the library to its file"},
    kSeparator,
    {"Clear", ButtonStyle::kPlain, QStyle::SP_DialogResetButton, true,
     &MainWindow::ClearAllSlots, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_L, "Empty the five slots; the library stays"},
    kSeparator,
    {"Filter",
     ButtonStyle::kPlain,
     QStyle::SP_FileDialogContentsView,
     false,
     nullptr,
     nullptr,
     QKeySequence::UnknownKey,
     {},
     kNotAvailableTip},
    {"Filter On",
     ButtonStyle::kCheck,
     QStyle::SP_FileDialogInfoView,
     false,
     nullptr,
     nullptr,
     QKeySequence::UnknownKey,
     {},
     kNotAvailableTip},
    {"No Sort", ButtonStyle::kPlain, QStyle::SP_BrowserReload, true,
     &MainWindow::ShowLibraryOrder, nullptr, QKeySequence::Refresh, Qt::Key_F5,
     "Show the list in library order again, unsorted"},
    kSeparator,
    {"Add DNA", ButtonStyle::kPlain, QStyle::SP_FileDialogNewFolder, true,
     &MainWindow::OpenAddDna, nullptr, QKeySequence::UnknownKey, Qt::Key_Insert,
     "Type in new templates"},
    kSeparator,
    {"DNA View", ButtonStyle::kGroup, QStyle::SP_FileDialogListView, true,
     &MainWindow::ShowDnaView, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_1, "Show the template list"},
    {"Pet View",
     ButtonStyle::kGroup,
     QStyle::SP_FileDialogDetailedView,
     false,
     &MainWindow::ShowPetView,
     nullptr,
     QKeySequence::UnknownKey,
     {},
     kNotAvailableTip},
    kSeparator,
    {"Options", ButtonStyle::kPlain, QStyle::SP_ComputerIcon, true,
     &MainWindow::OpenOptions, nullptr, QKeySequence::Preferences,
     Qt::CTRL | Qt::Key_Comma,
     "The options, the level equations and the experimentation points"},
    {"About", ButtonStyle::kPlain, QStyle::SP_MessageBoxInformation, true,
     &MainWindow::OpenAbout, nullptr, QKeySequence::HelpContents, Qt::Key_F1,
     "The program's version and credits"},
    {"Find Pet", ButtonStyle::kPlain, QStyle::SP_DialogApplyButton, true,
     &MainWindow::OpenFinder, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_F,
     "Find the five templates that make the best pet under a level cap"},
}};

// Gives a command of `window` its keys, the desktop's standard ones and its
// own, and a tooltip that says what the command does and names the key.
void SetKeyAndTip(QWidget* window, QAction* action,
                  QKeySequence::StandardKey standard_key, QKeyCombination key,
                  const char* tip) {
  QList<QKeySequence> own;
  if (key != QKeyCombination()) own << QKeySequence(key);
  CommandKeys::Of(window).Add(
      action, standard_key, own,
      tip != nullptr ? QString::fromLatin1(tip) : action->text());
}

constexpr std::array<const char*, kSlotCount> kSlotCaptionTexts = {
    "Physique:", "Prowess:", "Mental:", "Psychology:", "Aggressiveness:"};

const QString kDnaViewCaption = QStringLiteral("DNA View");
const QString kPetViewCaption = QStringLiteral("Pet View");
const QString kFreshTemplateName = QStringLiteral("New DNA");

void SetHeightTwips(QWidget* widget, int twips) {
  widget->resize(widget->width(), TwipsToPixels(twips));
}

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
constexpr std::array<SlotMenuItem, kSlotCount> kSlotMenuItems = {{
    {"Send to Physique", "m_phys"},
    {"Send to Prowess", "m_prow"},
    {"Send to Mental", "m_ment"},
    {"Send to Psychology", "m_psych"},
    {"Send to Aggresiveness", "m_aggro"},
}};

const QString kFoldHandleTip = QStringLiteral("Fold or unfold this panel");

ClickableLabel* MakeFoldHandle(const QString& name, QWidget* panel) {
  auto* handle = new ClickableLabel(QStringLiteral("^"), panel);
  handle->setObjectName(name);
  // The handle is smaller than a line: the caret sits at the top of one.
  handle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  handle->setToolTip(kFoldHandleTip);
  Place(handle, layout::kFoldHandle);
  return handle;
}

}  // namespace

MainWindow::MainWindow(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
                       QString program_folder, QWidget* parent)
    : QWidget(parent),
      state_(state),
      dialogs_(dialogs),
      sinks_(sinks),
      program_folder_(std::move(program_folder)) {
  setObjectName(QStringLiteral("Form1"));
  // The regions are laid out for a small dialog font.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  setWindowTitle(FromAscii(CaptionText(state_.current_file, false)));
  // Every panel stays visible down to the smallest size, and no size the
  // window opens with is larger than the screen.
  const OpeningSize opening =
      OpeningSizeOnScreen({TwipsToPixels(layout::kClientWidth),
                           TwipsToPixels(layout::kClientHeight)},
                          layout::SmallestClientSize());
  setMinimumSize(opening.minimum);
  resize(opening.size);
  fit_frame_when_shown_ = FrameFit::kSize;

  // Start-up, in the order the rest of the program relies on.
  state_.library.Reset();
  state_.library.Select(1, 1);
  BuildRegions();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    state_.panel_folded[static_cast<std::size_t>(slot)] = true;
    SetSlotListHeight(slot);
  }
  ReadSettings();
  if (state_.settings_flags[kFlagLoad])
    LoadDnaFile(LoadMode::kAppend, FileChoice::kRemembered);
  ShowStartupNotes();
}

void MainWindow::ShowStartupNotes() {
  if (startup_notes_.isEmpty()) return;
  QStringList lines = startup_notes_;
  if (!status_bar_->currentMessage().isEmpty())
    lines << status_bar_->currentMessage();
  status_bar_->showMessage(lines.join(QStringLiteral("; ")));
  startup_notes_.clear();
}

MainWindow::~MainWindow() {
  // The history's last signals must not reach a window half destroyed.
  history_.blockSignals(true);
}

SimulatorWindow& MainWindow::Simulator() {
  if (!simulator_) {
    simulator_ = std::make_unique<SimulatorWindow>(state_);
    connect(simulator_.get(), &SimulatorWindow::Opened, this,
            &MainWindow::OnSecondaryWindowOpened);
    connect(simulator_.get(), &SimulatorWindow::Closed, this,
            &MainWindow::OnSecondaryWindowClosed);
    // An open simulator plans again when the main window changes what it
    // plans from.
    connect(experiment_, &ExperimentDisplay::RecordsChanged, simulator_.get(),
            &SimulatorWindow::OnSharedRecordsChanged);
    connect(this, &MainWindow::OptionsSaved, simulator_.get(),
            &SimulatorWindow::OnSharedRecordsChanged);
  }
  return *simulator_;
}

AddDnaWindow& MainWindow::AddDna() {
  if (!add_dna_) {
    add_dna_ = std::make_unique<AddDnaWindow>(state_, dialogs_);
    connect(add_dna_.get(), &AddDnaWindow::Opened, this,
            &MainWindow::OnSecondaryWindowOpened);
    connect(add_dna_.get(), &AddDnaWindow::Closed, this,
            &MainWindow::OnSecondaryWindowClosed);
    connect(add_dna_.get(), &AddDnaWindow::templateAdded, this,
            &MainWindow::OnTemplateAdded);
  }
  return *add_dna_;
}

OptionsWindow& MainWindow::Options() {
  if (!options_) {
    options_ = std::make_unique<OptionsWindow>(state_);
    connect(options_.get(), &OptionsWindow::Saved, this,
            &MainWindow::OptionsSaved);
  }
  return *options_;
}

BestPetWindow& MainWindow::Finder() {
  if (!finder_) {
    finder_ = std::make_unique<BestPetWindow>(state_);
    connect(finder_.get(), &BestPetWindow::SendToSlotsRequested, this,
            &MainWindow::SendCombinationToSlots);
    connect(finder_.get(), &BestPetWindow::Closed, this,
            &MainWindow::FocusTemplateList);
    connect(this, &MainWindow::LibraryChanged, finder_.get(),
            &BestPetWindow::OnSearchInputsChanged);
    connect(this, &MainWindow::OptionsSaved, finder_.get(),
            &BestPetWindow::OnSearchInputsChanged);
    // A closed finder's search: its progress, then its end. An empty text
    // takes back the finder's own line, not one said since.
    connect(finder_.get(), &BestPetWindow::SearchStatusChanged, status_bar_,
            [bar = status_bar_, said = QString()](const QString& text) mutable {
              if (!text.isEmpty() || bar->currentMessage() == said)
                bar->showMessage(text);
              said = text;
            });
  }
  return *finder_;
}

AboutWindow& MainWindow::About() {
  if (!about_) {
    about_ = std::make_unique<AboutWindow>();
  }
  return *about_;
}

void MainWindow::FocusTemplateList() {
  if (list_view_->isVisible()) list_view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnSecondaryWindowOpened() {
  // A minimised window still counts as shown.
  if (state_.settings_flags[kFlagMin] && isVisible()) showMinimized();
}

void MainWindow::OnSecondaryWindowClosed() {
  // Restored first: a minimised window cannot take the focus. A main window
  // already hidden on its way out is not brought back.
  if (isVisible()) showNormal();
  FocusTemplateList();
}

void MainWindow::OpenSimulator(bool reset_enabled) {
  SimulatorWindow& simulator = Simulator();
  simulator.SetResetEnabled(reset_enabled);
  PlaceBeside(&simulator, this);
  simulator.Open();
}

void MainWindow::BuildRegions() {
  BuildToolbar();

  ExperimentRegions regions;
  // Panels first, so that an unfolded slot list lies over its panel.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto* panel =
        MakePanel<DropFrame>(QStringLiteral("Picture1_%1").arg(slot), this);
    Place(panel, layout::kExperimentPanels[static_cast<std::size_t>(slot)]);
    regions.experiment_panels[static_cast<std::size_t>(slot)] = panel;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    auto* caption =
        new ClickableLabel(QString::fromLatin1(kSlotCaptionTexts[s]), this);
    caption->setObjectName(QStringLiteral("Label2_%1").arg(slot));
    // The slot box below reaches over the caption's lower edge.
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->setToolTip(QStringLiteral("Fold or unfold the %1 slot's list")
                            .arg(AccessibleCaption(caption->text())));
    Place(caption, layout::kSlotCaptions[s]);
    slot_captions_[s] = caption;
    auto* list = new SlotBox(this);
    list->setObjectName(QStringLiteral("List1_%1").arg(slot));
    regions.slot_boxes[s] = list;
    Place(list, layout::kSlotLists[s]);
    slot_lists_[s] = list;
  }

  simulate_button_ =
      new QPushButton(QStringLiteral("Simulate Exp. Session"), this);
  simulate_button_->setObjectName(QStringLiteral("Command7"));
  simulate_button_->setEnabled(false);
  Place(simulate_button_, layout::kSimulateButton);
  unfold_all_button_ = new QPushButton(QStringLiteral("Unfold All"), this);
  unfold_all_button_->setObjectName(QStringLiteral("Command5"));
  Place(unfold_all_button_, layout::kUnfoldAllButton);
  clear_experiment_button_ =
      new QPushButton(QStringLiteral("Clear Experiment"), this);
  clear_experiment_button_->setObjectName(QStringLiteral("Command6"));
  clear_experiment_button_->setEnabled(false);
  Place(clear_experiment_button_, layout::kClearExperimentButton);

  pet_stats_panel_ = MakePanel(QStringLiteral("Picture2"), this);
  pet_stats_panel_->setFocusPolicy(Qt::StrongFocus);
  Place(pet_stats_panel_, layout::kPetStatsPanel);
  pet_attributes_panel_ = MakePanel(QStringLiteral("Picture3"), this);
  Place(pet_attributes_panel_, layout::kPetAttributesPanel);

  regions.simulate_button = simulate_button_;
  regions.clear_experiment_button = clear_experiment_button_;
  regions.pet_stats_panel = pet_stats_panel_;
  regions.pet_attributes_panel = pet_attributes_panel_;
  experiment_ = new ExperimentDisplay(state_, regions, this);

  view_caption_ = new ClickableLabel(kDnaViewCaption + QLatin1Char(':'), this);
  view_caption_->setObjectName(QStringLiteral("Label12"));
  Place(view_caption_, layout::kViewCaption);

  BuildPetTree();

  editor_ = new TemplateEditor(state_.library, this);
  editor_->resize(TwipsToPixels(layout::kEditorWidth),
                  TwipsToPixels(kUnfoldedPanelHeight[kFoldEditor]));

  status_bar_ = new QStatusBar(this);
  status_bar_->setObjectName(QStringLiteral("StatusBar1"));
  status_bar_->setSizeGripEnabled(false);

  // The list columns come last.
  BuildTemplateList();
  BuildSlotMenu();
  BuildKeys();
  ConnectRegions();
  LayoutRegions();

  // What a newcomer cannot guess from the captions, and the names a screen
  // reader gives the controls.
  editor_->FoldHandle()->setToolTip(kFoldHandleTip);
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

void MainWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar_->setIconSize(QSize(16, 16));
  auto* views = new QActionGroup(toolbar_);
  views->setExclusive(true);

  for (std::size_t i = 0; i < kToolbarButtons.size(); ++i) {
    const ToolbarButton& button = kToolbarButtons[i];
    const QString name = QStringLiteral("Toolbar1_%1").arg(i + 1);
    if (button.style == ButtonStyle::kSeparator) {
      toolbar_->addSeparator()->setObjectName(name);
      continue;
    }
    QAction* action = toolbar_->addAction(LazyStandardIcon(button.image),
                                          QString::fromLatin1(button.caption));
    action->setObjectName(name);
    action->setEnabled(button.enabled);
    SetKeyAndTip(this, action, button.standard_key, button.key, button.tip);
    if (button.style == ButtonStyle::kCheck) action->setCheckable(true);
    if (button.style == ButtonStyle::kGroup) {
      action->setCheckable(true);
      views->addAction(action);
      action->setChecked(views->actions().size() == 1);
    }
    if (button.action != nullptr)
      connect(action, &QAction::triggered, this, button.action);
    auto* tool_button =
        qobject_cast<QToolButton*>(toolbar_->widgetForAction(action));
    tool_button->setObjectName(name);
    if (button.menu != nullptr) {
      auto* menu = new QMenu(tool_button);
      menu->setToolTipsVisible(true);
      for (const MenuEntry& entry : *button.menu) {
        if (entry.text == nullptr) continue;
        QAction* item = menu->addAction(QString::fromLatin1(entry.text));
        item->setObjectName(QString::fromLatin1(entry.key));
        SetKeyAndTip(this, item, entry.standard_key, entry.shortcut, entry.tip);
        // The key works with the menu closed too.
        addAction(item);
        connect(item, &QAction::triggered, this, entry.action);
      }
      tool_button->setMenu(menu);
      tool_button->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
}

void MainWindow::BuildKeys() {
  auto* quit = new QShortcut(this);
  // Desktops of the Windows kind have no standard key for it.
  CommandKeys::Of(this).Add(quit, QKeySequence::Quit,
                            {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  BuildHistory();
}

void MainWindow::BuildPetTree() {
  pet_tree_ = new QTreeWidget(this);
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
  pet_tree_->hide();
}

void MainWindow::BuildTemplateList() {
  list_model_ = new TemplateListModel(this);
  list_view_ = new TemplateListView(this);
  list_view_->setObjectName(QStringLiteral("ListView1"));
  list_view_->setModel(list_model_);
  for (int column = 0; column < kListColumnCount; ++column) {
    list_view_->setColumnWidth(
        column,
        TwipsToPixels(kListColumns[static_cast<std::size_t>(column)].width));
  }
}

void MainWindow::ConnectRegions() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    connect(slot_captions_[static_cast<std::size_t>(slot)],
            &ClickableLabel::Clicked, this,
            [this, slot] { ToggleSlotFold(slot); });
  }
  connect(unfold_all_button_, &QPushButton::clicked, this,
          &MainWindow::ToggleUnfoldAll);
  connect(MakeFoldHandle(QStringLiteral("Fold5"), pet_stats_panel_),
          &ClickableLabel::Clicked, this, &MainWindow::TogglePetStatsFold);
  connect(MakeFoldHandle(QStringLiteral("Fold6"), pet_attributes_panel_),
          &ClickableLabel::Clicked, this, &MainWindow::TogglePetAttributesFold);
  connect(editor_->FoldHandle(), &ClickableLabel::Clicked, this,
          &MainWindow::ToggleEditorFold);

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
  connect(list_view_->header(), &QHeaderView::sectionClicked, this,
          &MainWindow::OnHeaderClicked);
  connect(editor_, &TemplateEditor::CellWritten, this,
          &MainWindow::OnCellWritten);
  connect(editor_, &TemplateEditor::NewClicked, this,
          &MainWindow::OnNewTemplate);
  connect(editor_, &TemplateEditor::StaleCommitRefused, this, [this] {
    status_bar_->showMessage(
        QStringLiteral("Nothing stored: the editor showed another template "
                       "than the current one, and now shows %1")
            .arg(FromWindows1252(state_.library.Current().name)));
  });
}

// ---- Toolbar ---------------------------------------------------------------

void MainWindow::LoadReplacing() {
  LoadDnaFile(LoadMode::kReplace, FileChoice::kDialog);
}
void MainWindow::LoadAppending() {
  LoadDnaFile(LoadMode::kAppend, FileChoice::kDialog);
}
void MainWindow::Save() { SaveDnaFile(SaveMode::kSave); }
void MainWindow::SaveAs() { SaveDnaFile(SaveMode::kSaveAs); }
void MainWindow::SaveWithData() { SaveDnaFile(SaveMode::kSaveWithData); }
void MainWindow::SaveWysiwyg() { SaveDnaFile(SaveMode::kWysiwyg); }

void MainWindow::ShowLibraryOrder() {
  state_.list_sorted = false;
  FillTemplateList();
}

void MainWindow::ShowDnaView() { ShowView(false); }
void MainWindow::ShowPetView() { ShowView(true); }
// Each opens beside the main window, not over it.
void MainWindow::OpenAddDna() {
  PlaceBeside(&AddDna(), this);
  AddDna().Open();
}
void MainWindow::OpenOptions() {
  PlaceBeside(&Options(), this);
  Options().Open();
}
void MainWindow::OpenAbout() {
  PlaceBeside(&About(), this);
  About().Open();
}
void MainWindow::OpenFinder() {
  PlaceBeside(&Finder(), this);
  Finder().Open();
}

void MainWindow::ShowView(bool pet_view) {
  pet_tree_->setVisible(pet_view);
  list_view_->setVisible(!pet_view);
  view_caption_->setText(pet_view ? kPetViewCaption : kDnaViewCaption);
}

// ---- Layout and folds
// --------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutRegions();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) settings_written_ = false;
  if (fit_frame_when_shown_ != FrameFit::kNone) {
    FitFrameOnScreen();
    fit_frame_when_shown_ = FrameFit::kNone;
  }
  LayoutRegions();
}

void MainWindow::LayoutRegions() {
  const int bar = TwipsToPixels(layout::kToolbarHeight);
  toolbar_->setGeometry(0, 0, width(), bar);
  const int status = TwipsToPixels(layout::kStatusBarHeight);
  status_bar_->setGeometry(0, height() - status, width(), status);
  PlaceListAndEditor();
}

void MainWindow::PlaceListAndEditor() {
  using namespace layout;
  // The list takes whatever the window has beyond its margins; the window's
  // minimum keeps that positive, so only a minimised window, whose size
  // means nothing, is left alone.
  const bool folded = state_.panel_folded[kFoldEditor];
  const int list_width = width() - TwipsToPixels(kListWidthMargin);
  const int list_height =
      height() - TwipsToPixels(folded ? kListHeightMarginEditorFolded
                                      : kListHeightMarginEditorOpen);
  if (list_width < 0 || list_height < 0) return;
  list_view_->setGeometry(TwipsToPixels(kListLeft), TwipsToPixels(kListTop),
                          list_width, list_height);
  editor_->move(TwipsToPixels(kEditorLeft),
                height() - TwipsToPixels(folded ? kEditorBottomOffsetFolded
                                                : kEditorBottomOffsetOpen));
}

void MainWindow::SetSlotListHeight(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  SetHeightTwips(slot_lists_[s], state_.panel_folded[s]
                                     ? layout::kSlotListFolded
                                     : layout::kSlotListUnfolded);
}

void MainWindow::ToggleSlotFold(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  state_.panel_folded[s] = !state_.panel_folded[s];
  SetSlotListHeight(slot);
}

void MainWindow::ToggleUnfoldAll() {
  const bool unfold =
      unfold_all_button_->text().compare(QLatin1String("Unfold All"),
                                         Qt::CaseInsensitive) == 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    state_.panel_folded[static_cast<std::size_t>(slot)] = !unfold;
    SetSlotListHeight(slot);
  }
  unfold_all_button_->setText(unfold ? QStringLiteral("Fold all")
                                     : QStringLiteral("Unfold all"));
  pet_stats_panel_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::TogglePetStatsFold() {
  bool& folded = state_.panel_folded[kFoldPetStats];
  folded = !folded;
  SetHeightTwips(pet_stats_panel_, folded
                                       ? kFoldedPanelHeight
                                       : kUnfoldedPanelHeight[kFoldPetStats]);
  const TwipsRect& home = layout::kPetAttributesPanel;
  pet_attributes_panel_->move(
      TwipsToPixels(home.left),
      TwipsToPixels(folded ? layout::kPetAttributesTopUnderFoldedStats
                           : home.top));
}

void MainWindow::TogglePetAttributesFold() {
  bool& folded = state_.panel_folded[kFoldPetAttributes];
  folded = !folded;
  SetHeightTwips(
      pet_attributes_panel_,
      folded ? kFoldedPanelHeight : kUnfoldedPanelHeight[kFoldPetAttributes]);
}

void MainWindow::ToggleEditorFold() {
  bool& folded = state_.panel_folded[kFoldEditor];
  folded = !folded;
  SetHeightTwips(
      editor_, folded ? kFoldedPanelHeight : kUnfoldedPanelHeight[kFoldEditor]);
  PlaceListAndEditor();
}

// ---- Template list
// -----------------------------------------------------------

TemplateListModel::Row MainWindow::ListRow(int library_index,
                                           const ListCells& cells) {
  TemplateListModel::Row row{library_index, {}};
  for (std::size_t column = 0; column < cells.size(); ++column) {
    row.cells[column] = FromWindows1252(cells[column]);
  }
  return row;
}

void MainWindow::FillTemplateList() {
  list_model_->SetSortingOff();
  std::vector<TemplateListModel::Row> rows;
  rows.reserve(static_cast<std::size_t>(state_.library.TemplateCount()));
  for (int index = 1; index <= state_.library.TemplateCount(); ++index) {
    rows.push_back(
        ListRow(index, TemplateRowCells(state_.library.At(index), index)));
  }
  list_model_->ReplaceRows(std::move(rows));
  if (state_.list_sorted) {
    list_model_->SortBy(state_.sort_column, list_model_->SortOrder());
  }
}

void MainWindow::OnHeaderClicked(int column) {
  state_.sort_column = static_cast<std::int16_t>(column);
  const Qt::SortOrder order = list_model_->SortOrder() == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  list_model_->SortBy(column, order);
  state_.list_sorted = true;
}

bool MainWindow::SelectFromList() {
  const int row = list_view_->SelectedRow();
  if (row < 0) return false;
  return state_.library.Select(list_model_->TemplateOfRow(row), row + 1);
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
  connect(remove, &QAction::triggered, this,
          &MainWindow::DeleteCurrentTemplate);
  // The menu takes the release of the right button that opened it; the
  // editor is filled when it closes, as that release would have done.
  connect(slot_menu_, &QMenu::aboutToHide, this, [this] {
    if (SelectFromList()) editor_->FillEditor();
  });
}

void MainWindow::OnListPressed(Qt::MouseButton button,
                               const QPoint& global_position) {
  if (!SelectFromList()) return;
  if (button == Qt::RightButton) slot_menu_->popup(global_position);
}

void MainWindow::OnListDragStarting() {
  if (SelectFromList()) editor_->FillEditor();
}

void MainWindow::OnListDoubleClicked() {
  if (!SelectFromList()) return;
  // The editor follows the template the double-click made current.
  if (!editor_->ShowsCurrent()) editor_->FillEditor();
  const int slot = experiment_->FirstEmptySlot();
  if (slot >= 0) SendCurrentToSlot(slot);
}

void MainWindow::OnListReleased(Qt::MouseButton /*button*/) {
  if (SelectFromList()) editor_->FillEditor();
}

void MainWindow::OnCellWritten(int column, const QString& text) {
  // The row that shows the current template; a commit never moves it.
  const int row = list_model_->RowOfTemplate(state_.library.CurrentTemplate());
  if (row >= 0) list_model_->SetCell(row, column, text);
  emit LibraryChanged();
}

void MainWindow::OnNewTemplate() {
  TemplateLibrary& library = state_.library;
  if (library.IsFull()) {
    status_bar_->showMessage(
        QStringLiteral("The library is full: it holds %1 templates.")
            .arg(TemplateLibrary::kCapacity));
    return;
  }
  DnaTemplate fresh;
  fresh.name = kFreshTemplateName.toStdString();
  library.Append(fresh);
  const int index = library.TemplateCount();
  if (!state_.list_sorted) {
    TemplateListModel::Row row{index, {}};
    row.cells[kColIndex] = QString::number(index);
    row.cells[kColName] = kFreshTemplateName;
    list_model_->AddRow(row);
  } else {
    state_.list_sorted = false;
    FillTemplateList();
  }
  // The new row is the selected one, as the editor shows it.
  ShowTemplate(index);
  RecordAppended(index, QStringLiteral("New template"), std::nullopt, true);
  emit LibraryChanged();
}

// ---- Slots
// -------------------------------------------------------------------

void MainWindow::ClearSlot(int slot) { experiment_->ClearSlot(slot); }
void MainWindow::ClearAllSlots() { experiment_->ClearAllSlots(); }

void MainWindow::SendCombinationToSlots(
    const std::array<int, kSlotCount>& indices, bool fully_experimented) {
  TemplateLibrary& library = state_.library;
  const int current = library.CurrentTemplate();
  const int current_row = library.CurrentRow();
  // Each slot takes the current template, as the slot menu's items do; the
  // editor keeps showing the template it showed, which stays current.
  bool filled = true;
  for (int slot = 0; slot < kSlotCount && filled; ++slot) {
    const int index = indices[static_cast<std::size_t>(slot)];
    filled = library.Select(index, list_model_->RowOfTemplate(index) + 1);
    if (filled) experiment_->SendToSlot(slot);
  }
  library.Select(current, current_row);
  if (filled && fully_experimented) {
    for (int category = 0; category < kCategoryCount; ++category) {
      experiment_->ToggleCategory(category);
    }
  }
}

// ---- Caption and shutdown
// ----------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!settings_written_) {
    // Cancel keeps the program open with nothing written; a template half
    // typed in Add DNA is asked about first, as closing that window would.
    if ((add_dna_ && !add_dna_->ConfirmClose()) || !OfferToSaveChanges()) {
      event->ignore();
      return;
    }
    settings_written_ = true;
    WriteSettings();
  }
  event->accept();
  ExitApp();
}

void MainWindow::ExitApp() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible()) window->close();
  }
}

}  // namespace crelix::ui
