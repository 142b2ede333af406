/*
 * Runs the search for the best pets on a background worker and shows what it finds. The user's
 * choices live in state_.finder_choices: ShowChoices writes them into the controls, and the
 * handlers store edits back. Find copies choices and templates into search_, from which the
 * results are shown, so later edits do not alter them. The worker posts back to OnProgress,
 * OnTopFound and OnLevelsFound; a picked row becomes selected_, which SendToSlots and
 * StoreSelected hand on. updating_controls_ and updating_tables_ hold the handlers back while
 * code, not the user, changes a control.
 */
#include "ui/finder/best_pet_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/domain/index.h"
#include "core/engine/objective.h"
#include "core/engine/plan_texts.h"
#include "core/engine/stored_pet_figures.h"
#include "ui/common/accessible_names.h"
#include "ui/common/always_on_top.h"
#include "ui/common/screen_fit.h"
#include "ui/common/tab_leaving_table.h"
#include "ui/common/text_convert.h"
#include "ui/common/window_keys.h"
#include "ui/finder/finder_tool_tips.h"
#include "ui/finder/level_chart.h"
#include "ui/finder/results_model.h"

namespace crelix::ui {
namespace {

// Weights are indexed by figure wherever they are read or written here; a shorter array would be
// overrun.
static_assert(FinderChoices::kFigureCount == kPetFigureCount,
              "the kept choices have a weight for every figure");

// The entry of the objective box after the figures.
constexpr int kWeightedEntry = kPetFigureCount;

// The pet stat panel's captions: the ten stats, then the quality.
constexpr std::array<const char*, kStatCount + 1> kPetStatCaptions = {
    kStatCaptions[0], kStatCaptions[1], kStatCaptions[2], kStatCaptions[3],
    kStatCaptions[4], kStatCaptions[5], kStatCaptions[6], kStatCaptions[7],
    kStatCaptions[8], kStatCaptions[9], "Quality:"};

// The lowest level box's lowest value stands for no lowest level.
constexpr int kNoMinLevel = -1000;
constexpr int kHighestCap = 9999;

// A table of rows picked one at a time, read only. Tab enters and leaves it;
// the arrow keys move within.
void SetUpTable(QTableView* table, const QString& name) {
  table->setObjectName(name);
  table->setTabKeyNavigation(false);
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
}

QTableView* MakeResultsView(const QString& name, ResultsModel* model,
                            QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  SetUpTable(view, name);
  // Wide enough for the headers before there is any row.
  view->resizeColumnsToContents();
  return view;
}

// The weights: each figure's caption, and its weight as it is typed.
QTableWidget* MakeWeightsTable(QWidget* parent) {
  auto* table = new TabLeavingTable(kPetFigureCount, 2, parent);
  SetUpTable(table, QStringLiteral("WeightsTable"));
  table->setHorizontalHeaderLabels(
      {QStringLiteral("Figure"), QStringLiteral("Weight")});
  // These two calls undo what SetUpTable has just set, so they must come after it: here single
  // cells are picked, and typed in.
  table->setSelectionBehavior(QAbstractItemView::SelectItems);
  table->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    auto* caption = new QTableWidgetItem(
        QString::fromLatin1(PetFigureCaption(static_cast<PetFigure>(figure))));
    // The table's edit triggers hold for both columns; the flag keeps the captions out of them.
    caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
    table->setItem(figure, 0, caption);
    // An empty item is needed in every weight cell, as ShowChoices and OnWeightEdited use item()
    // without a test for null.
    table->setItem(figure, 1, new QTableWidgetItem);
  }
  table->horizontalHeader()->setStretchLastSection(true);
  table->resizeColumnToContents(0);
  return table;
}

QLabel* MakeValue(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QComboBox* MakeBox(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

QSpinBox* MakeLevelBox(const QString& name, int lowest, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(lowest, kHighestCap);
  return box;
}

}  // namespace

BestPetWindow::BestPetWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("BestPetWindow"));
  setWindowTitle(QStringLiteral("Find Best Pet"));
  // Escape stays with the weight being typed.
  AddCloseKeys(this, false);
  // Built first and connected last: filling the pet box changes its current index, and
  // StoreChoices would otherwise run before the check boxes it reads exist, and write over the
  // stored choices.
  BuildControls();
  NameControlsByCaptions(this);
  SetFinderToolTips(this);
  ConnectControls();
  // Room for the ten results and the chart, within the screen.
  const QSize room = screen()->availableGeometry().size() * 0.95;
  // An available area of 1000 by 700 gives 950 by 665; a large screen gives the full 1200 by 760.
  resize(QSize(1200, 760).boundedTo(room));
  ScreenFit::Install(this, ScreenFit::Sizing::kResizable);
}

// ---- Controls ------------------------------------------------------------

QFormLayout* BestPetWindow::BuildChoices() {
  auto* choices = new QFormLayout;
  objective_box_ = MakeBox(QStringLiteral("ObjectiveBox"), this);
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const char* caption = PetFigureCaption(static_cast<PetFigure>(figure));
    // Entries go in by figure number, so an entry's index can be cast to a PetFigure and the one
    // added after the loop lands on kWeightedEntry.
    objective_box_->addItem(QString::fromLatin1(caption));
  }
  objective_box_->addItem(QStringLiteral("Weighted score"));
  choices->addRow(QStringLiteral("Maximise:"), objective_box_);
  weights_table_ = MakeWeightsTable(this);
  // The table and the line below it stand for the two kinds of objective; ShowObjectiveControls
  // shows one of them at a time.
  choices->addRow(weights_table_);
  single_figure_line_ = MakeValue(QStringLiteral("SingleFigureLine"), this);
  choices->addRow(single_figure_line_);

  max_level_box_ =
      MakeLevelBox(QStringLiteral("MaxLevelBox"), kNoMinLevel + 1, this);
  choices->addRow(QStringLiteral("Highest level:"), max_level_box_);
  cap_note_ = MakeValue(QStringLiteral("CapNote"), this);
  choices->addRow(cap_note_);
  min_level_box_ =
      MakeLevelBox(QStringLiteral("MinLevelBox"), kNoMinLevel, this);
  // A spin box shows this text in place of its minimum, here kNoMinLevel; ShowChoices and
  // StoreChoices translate that value to and from an empty min_level.
  min_level_box_->setSpecialValueText(QStringLiteral("None"));
  choices->addRow(QStringLiteral("Lowest level:"), min_level_box_);

  equation_box_ = MakeBox(QStringLiteral("EquationBox"), this);
  for (int e = 0; e < kLevelEquationCount; ++e) {
    const char* caption = LevelEquationCaption(static_cast<LevelEquation>(e));
    equation_box_->addItem(QString::fromLatin1(caption));
  }
  choices->addRow(QStringLiteral("Level equation:"), equation_box_);
  pet_choice_box_ = MakeBox(QStringLiteral("PetChoiceBox"), this);
  for (int pet = 0; pet < kPetChoiceCount; ++pet) {
    pet_choice_box_->addItem(
        QString::fromLatin1(PetChoiceCaption(static_cast<PetChoice>(pet))));
  }
  choices->addRow(QStringLiteral("Pet:"), pet_choice_box_);

  used_once_check_ = new QCheckBox(QStringLiteral("Templates used once"), this);
  used_once_check_->setObjectName(QStringLiteral("UsedOnceCheck"));
  choices->addRow(used_once_check_);
  correct_level_check_ =
      new QCheckBox(QStringLiteral("Level prediction must be correct"), this);
  correct_level_check_->setObjectName(QStringLiteral("CorrectLevelCheck"));
  choices->addRow(correct_level_check_);
  scope_box_ = new SearchScopeBox(this);
  choices->addRow(QStringLiteral("Search:"), scope_box_);

  find_button_ = new QPushButton(QStringLiteral("Find"), this);
  find_button_->setObjectName(QStringLiteral("FindButton"));
  // Qt gives default buttons their Enter handling in dialogs, and this is a plain widget: here the
  // flag makes Enter work on the focused button, and keyPressEvent covers the rest of the window.
  find_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("CancelButton"));
  cancel_button_->setEnabled(false);
  // Enter on a focused button presses that button; anywhere else, "Find".
  cancel_button_->setAutoDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find_button_);
  buttons->addWidget(cancel_button_);
  choices->addRow(buttons);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("ProgressBar"));
  progress_bar_->setRange(0, kFinderProgressSteps);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  choices->addRow(progress_bar_);
  progress_label_ = MakeValue(QStringLiteral("ProgressLabel"), this);
  choices->addRow(progress_label_);
  return choices;
}

QGroupBox* BestPetWindow::BuildPetPanel() {
  auto* pet_panel = new QGroupBox(QStringLiteral("Pet"), this);
  pet_panel->setObjectName(QStringLiteral("PetPanel"));
  auto* pet_grid = new QGridLayout(pet_panel);
  for (int row = 0; row < kPetRowCount; ++row) {
    const int column = row < 5 ? 0 : 2;
    const int line = row == kRowLevel ? 5 : row % 5;
    pet_grid->addWidget(
        new QLabel(QString::fromLatin1(kPetRowCaptions[AsIndex(row)]),
                   pet_panel),
        line, column);
    pet_attributes_[AsIndex(row)] =
        MakeValue(QStringLiteral("PetAttribute_%1").arg(row), pet_panel);
    pet_grid->addWidget(pet_attributes_[AsIndex(row)], line, column + 1, 1,
                        row == kRowLevel ? 3 : 1);
  }
  for (int stat = 0; stat <= kStatCount; ++stat) {
    const int column = stat < 5 || stat == kStatCount ? 0 : 2;
    const int line = 6 + (stat == kStatCount ? 5 : stat % 5);
    pet_grid->addWidget(
        new QLabel(QString::fromLatin1(kPetStatCaptions[AsIndex(stat)]),
                   pet_panel),
        line, column);
    pet_stats_[AsIndex(stat)] =
        MakeValue(QStringLiteral("PetStat_%1").arg(stat), pet_panel);
    pet_grid->addWidget(pet_stats_[AsIndex(stat)], line, column + 1, 1,
                        stat == kStatCount ? 3 : 1);
  }
  auto* experiment = new QHBoxLayout;
  experiment->addWidget(new QLabel(QStringLiteral("Exp:"), pet_panel));
  for (int category = 0; category < kCategoryCount; ++category) {
    pet_percentages_[AsIndex(category)] =
        MakeValue(QStringLiteral("PetPercentage_%1").arg(category), pet_panel);
    experiment->addWidget(pet_percentages_[AsIndex(category)]);
  }
  pet_grid->addLayout(experiment, 12, 0, 1, 4);
  // Wrapped, they make the panel no wider.
  pet_templates_ = MakeValue(QStringLiteral("PetTemplates"), pet_panel);
  pet_templates_->setWordWrap(true);
  pet_grid->addWidget(pet_templates_, 13, 0, 1, 4);
  pet_plan_ = MakeValue(QStringLiteral("PetPlan"), pet_panel);
  pet_plan_->setWordWrap(true);
  // Shown by ShowTop once a result of a search with planned pets is there.
  pet_plan_->hide();
  pet_grid->addWidget(pet_plan_, 14, 0, 1, 4);
  // The empty last line takes the spare height, so the lines above stay together at the top.
  pet_grid->setRowStretch(15, 1);
  return pet_panel;
}

// The controls in the order the keyboard's focus goes through them.
void BestPetWindow::BuildControls() {
  QFormLayout* choices = BuildChoices();

  results_caption_ = new QLabel(this);
  results_caption_->setObjectName(QStringLiteral("ResultsCaption"));
  top_model_ = new ResultsModel(TopHeaders(), this);
  results_table_ =
      MakeResultsView(QStringLiteral("ResultsTable"), top_model_, this);
  // Hidden before any search; ShowTop shows it for planned pets.
  results_table_->setColumnHidden(kTopPlanColumn, true);

  QGroupBox* pet_panel = BuildPetPanel();

  level_chart_ = new LevelChart(this);
  level_model_ = new ResultsModel(LevelHeaders(), this);
  level_table_ =
      MakeResultsView(QStringLiteral("PerLevelTable"), level_model_, this);

  send_button_ = new QPushButton(QStringLiteral("Send to slots"), this);
  send_button_->setObjectName(QStringLiteral("SendToSlotsButton"));
  // The send and store buttons act on selected_, so they wait for ShowEntry to enable them.
  send_button_->setEnabled(false);
  send_button_->setAutoDefault(true);
  send_and_plan_button_ =
      new QPushButton(QStringLiteral("Send to slots and plan"), this);
  send_and_plan_button_->setObjectName(QStringLiteral("SendAndPlanButton"));
  send_and_plan_button_->setEnabled(false);
  send_and_plan_button_->setAutoDefault(true);
  send_and_plan_button_->hide();
  store_button_ = new QPushButton(QStringLiteral("Store"), this);
  store_button_->setObjectName(QStringLiteral("StorePetButton"));
  store_button_->setToolTip(
      QStringLiteral("Keep the selected pet in the Pet View"));
  store_button_->setEnabled(false);
  store_button_->setAutoDefault(true);
  message_label_ = new QLabel(this);
  message_label_->setObjectName(QStringLiteral("MessageLabel"));
  message_label_->setWordWrap(true);
  message_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* per_level = new QVBoxLayout;
  levels_caption_ = new QLabel(QStringLiteral("Best per level"), this);
  levels_caption_->setObjectName(QStringLiteral("PerLevelCaption"));
  per_level->addWidget(levels_caption_);
  // Spare height goes to the chart and its table three to two.
  per_level->addWidget(level_chart_, 3);
  per_level->addWidget(level_table_, 2);

  auto* lower = new QHBoxLayout;
  lower->addWidget(pet_panel);
  lower->addLayout(per_level, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(send_button_);
  bottom->addWidget(send_and_plan_button_);
  bottom->addWidget(store_button_);
  bottom->addWidget(message_label_, 1);

  auto* results = new QVBoxLayout;
  results->addWidget(results_caption_);
  results->addWidget(results_table_, 2);
  results->addLayout(lower, 3);
  results->addLayout(bottom);

  auto* whole = new QHBoxLayout(this);
  whole->addLayout(choices);
  whole->addLayout(results, 1);
}

void BestPetWindow::ConnectControls() {
  // activated fires for the user's picks, not for setCurrentIndex. ShowChoices can thus set this
  // box without ChooseObjective overwriting the weights.
  connect(objective_box_, &QComboBox::activated, this,
          &BestPetWindow::ChooseObjective);
  connect(weights_table_, &QTableWidget::cellChanged, this,
          &BestPetWindow::OnWeightEdited);
  // Picking the entry already shown fires too, so the user can make the equation that came from
  // the Options a choice of their own.
  connect(equation_box_, &QComboBox::activated, this, [this](int index) {
    state_.finder_choices.equation = static_cast<LevelEquation>(index);
  });
  // These signals, unlike activated, also fire when ShowChoices sets a value; StoreChoices returns
  // early then.
  connect(max_level_box_, &QSpinBox::valueChanged, this,
          &BestPetWindow::StoreChoices);
  connect(min_level_box_, &QSpinBox::valueChanged, this,
          &BestPetWindow::StoreChoices);
  connect(pet_choice_box_, &QComboBox::currentIndexChanged, this,
          &BestPetWindow::StoreChoices);
  connect(used_once_check_, &QCheckBox::toggled, this,
          &BestPetWindow::StoreChoices);
  connect(correct_level_check_, &QCheckBox::toggled, this,
          &BestPetWindow::StoreChoices);

  connect(find_button_, &QPushButton::clicked, this, &BestPetWindow::Find);
  connect(cancel_button_, &QPushButton::clicked, this, &BestPetWindow::Cancel);
  // The selection model belongs to the view's current model, so this connection holds only because
  // MakeResultsView has set the model already, and it would be lost if another were set.
  connect(results_table_->selectionModel(),
          &QItemSelectionModel::selectionChanged, this,
          &BestPetWindow::SelectResult);
  connect(level_table_->selectionModel(),
          &QItemSelectionModel::selectionChanged, this,
          &BestPetWindow::SelectLevelRow);
  connect(level_chart_, &LevelChart::LevelClicked, this,
          &BestPetWindow::SelectLevel);
  connect(send_button_, &QPushButton::clicked, this,
          [this] { SendToSlots(false); });
  connect(send_and_plan_button_, &QPushButton::clicked, this,
          [this] { SendToSlots(true); });
  connect(store_button_, &QPushButton::clicked, this,
          &BestPetWindow::StoreSelected);
}

// ---- Opening and closing -------------------------------------------------

void BestPetWindow::Open() {
  OpenWindow(this, [this] { Load(); });
}

// What a search found, or a search still running, is shown as it was left.
void BestPetWindow::Load() {
  // Afresh: weight texts that could not be read are dropped for the stored weights.
  ShowChoices(true);
  ShowMessage();
  // A visible window shows the progress itself; the status line speaks for a hidden one.
  SetStatusLine({});
}

void BestPetWindow::closeEvent(QCloseEvent* event) {
  // Only hidden: a search goes on, and the main window tells how it stands.
  refusal_.clear();
  ShowMessage();
  event->accept();
  // Told at once, since the next progress step may be a while away and OnProgress would say
  // nothing before it.
  if (Searching()) {
    SetStatusLine(
        SearchProgressLine(search_.levels, progress_bar_->value(), Activity()));
  }
  emit Closed();
}

// Enter that no control takes, a box's or a table's, presses "Find"; a
// weight being typed takes it to end the typing.
void BestPetWindow::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, which is masked out so that it counts; with Shift
  // or Ctrl held the key goes on to the base class. During a search "Find" is disabled and click()
  // does nothing.
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    find_button_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BestPetWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The Options' equations, or the choices the simulator shares, may have
  // changed while another window was used: results may be out of date, and
  // a cap equation the user did not choose follows the Options.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Not afresh, so a weight text that could not be read survives a change of windows.
    if (!Searching()) ShowChoices(false);
    ShowMessage();
  }
}

// ---- Choices -------------------------------------------------------------

void BestPetWindow::ShowChoices(bool afresh) {
  const FinderChoices& choices = state_.finder_choices;
  // Set for the whole refill: `choices` refers to the live state, and StoreChoices run by the
  // first box set would write the other boxes' old values over it.
  updating_controls_ = true;
  objective_box_->setCurrentIndex(choices.single_figure
                                      ? static_cast<int>(*choices.single_figure)
                                      : kWeightedEntry);
  if (afresh) unread_weights_.fill(std::nullopt);
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    QTableWidgetItem* cell = weights_table_->item(figure, 1);
    const std::int64_t weight = choices.weights[AsIndex(figure)];
    // A cell is left alone if its text was refused, or if it parses to the stored weight though
    // WeightText may spell it otherwise. What the user typed is thus not respelled under their
    // eyes; weights changed elsewhere are rewritten.
    const bool kept = unread_weights_[AsIndex(figure)].has_value() ||
                      ParseWeight(cell->text().toStdString()) == weight;
    if (afresh || !kept) cell->setText(FromAscii(WeightText(weight)));
  }
  max_level_box_->setValue(choices.max_level);
  cap_note_->setText(FromAscii(CapNote(choices.max_level)));
  min_level_box_->setValue(choices.min_level.value_or(kNoMinLevel));
  // Shows the equation in force, which may come from the settings; showing it does not store it as
  // a choice.
  equation_box_->setCurrentIndex(
      static_cast<int>(CapEquationOf(choices, state_.settings_flags)));
  pet_choice_box_->setCurrentIndex(static_cast<int>(choices.pet));
  used_once_check_->setChecked(choices.templates_used_once);
  correct_level_check_->setChecked(choices.level_prediction_correct);
  updating_controls_ = false;
  ShowObjectiveControls();
}

void BestPetWindow::ShowObjectiveControls() {
  const std::optional<PetFigure> single = state_.finder_choices.single_figure;
  // Exactly one of the two is visible, by whether a single figure is chosen.
  weights_table_->setVisible(!single);
  single_figure_line_->setVisible(single.has_value());
  single_figure_line_->setText(single ? FromAscii(SingleFigureLine(*single))
                                      : QString());
}

void BestPetWindow::ChooseObjective(int index) {
  FinderChoices& choices = state_.finder_choices;
  if (index >= 0 && index < kPetFigureCount) {
    choices.weights.fill(0);
    // Picking figure 2 leaves weight 2 at kWeightScale and the others at 0. A later change to the
    // weighted score keeps these weights, so it starts from the same objective.
    choices.weights[AsIndex(index)] = kWeightScale;
    choices.single_figure = static_cast<PetFigure>(index);
  } else {
    choices.single_figure.reset();
  }
  // Afresh, as refused texts belong to the weights just replaced and would otherwise keep blocking
  // Find.
  ShowChoices(true);
}

void BestPetWindow::OnWeightEdited(int row, int column) {
  // The table tells of every cell set, also of those ShowChoices fills in.
  if (updating_controls_ || column != 1) return;
  const QString text = weights_table_->item(row, column)->text();
  const std::optional<std::int64_t> weight = ParseWeight(text.toStdString());
  if (!weight) {
    // The stored weight stays as it was; the text is remembered so that Find refuses to search
    // with a weight other than the one on screen.
    unread_weights_[AsIndex(row)] = text;
    refusal_ = QString::fromStdString(
        WeightRefusal(static_cast<PetFigure>(row), text.toStdString()));
    ShowMessage();
    return;
  }
  unread_weights_[AsIndex(row)].reset();
  FinderChoices& choices = state_.finder_choices;
  choices.weights[AsIndex(row)] = *weight;
  // A typed weight makes the objective a weighted score, even if a single figure was chosen until
  // now.
  choices.single_figure.reset();
  updating_controls_ = true;
  objective_box_->setCurrentIndex(kWeightedEntry);
  updating_controls_ = false;
  refusal_.clear();
  ShowMessage();
}

void BestPetWindow::StoreChoices() {
  if (updating_controls_) return;
  FinderChoices& choices = state_.finder_choices;
  // Whichever control changed, they are all read again; the others hold what is stored already.
  choices.max_level = max_level_box_->value();
  cap_note_->setText(FromAscii(CapNote(choices.max_level)));
  // The box's minimum is the "None" entry, not a level: -1000 empties min_level, -999 is stored.
  if (min_level_box_->value() == kNoMinLevel) {
    choices.min_level.reset();
  } else {
    choices.min_level = min_level_box_->value();
  }
  choices.pet = static_cast<PetChoice>(pet_choice_box_->currentIndex());
  choices.templates_used_once = used_once_check_->isChecked();
  choices.level_prediction_correct = correct_level_check_->isChecked();
}

// ---- The search ----------------------------------------------------------

void BestPetWindow::Find() {
  if (Searching()) return;
  refusal_.clear();
  // What is searched is what the window shows.
  ShowChoices(false);
  // One refusal at a time, in figure order; the next unread weight is told once the first is
  // mended.
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const std::optional<QString>& unread = unread_weights_[AsIndex(figure)];
    if (!unread) continue;
    refusal_ = QString::fromStdString(
        WeightRefusal(static_cast<PetFigure>(figure), unread->toStdString()));
    ShowMessage();
    return;
  }
  // An empty text means that the range can be searched.
  const std::string range_refusal = LevelRangeRefusal(state_.finder_choices);
  if (!range_refusal.empty()) {
    refusal_ = FromAscii(range_refusal);
    ShowMessage();
    return;
  }
  // A new FinderSearch drops the former result, so ShowResult below empties tables, chart and
  // panel before the worker has found anything.
  search_ = FinderSearch();
  search_.options = FinderOptionsOf(state_);
  search_.inputs =
      FinderInputsOf(state_, search_.options.pet, scope_box_->Searched());
  // Goes with the old result; a selection left over would point into templates of another search.
  selected_.reset();

  // The worker reads only its own copies; `this` travels inside the calls
  // it posts back, which run on this thread while the window follows it.
  task_ = BackgroundTask::RunThenCallback(
      this,
      [this, templates = search_.inputs.templates, among = search_.inputs.shown,
       options = search_.options](const BackgroundTask::Link& link) {
        // The last step posted in this pass; -1 is no step, so step 0 is posted as well.
        int shown = -1;
        const FinderProgress progress = [this, &link, &shown](double share) {
          const int step = ProgressStep(share);
          // exchange stores the new step and gives back the old one: shares that fall on steps 3,
          // 3, 4 post twice, not three times. Without it a busy worker would flood the window's
          // event queue.
          if (std::exchange(shown, step) == step) return;
          link.Post([this, step] { OnProgress(step); });
        };
        return SearchInTwoPasses(
            templates, options, link.Cancel(), progress,
            [this, &link, &shown](const FinderResult& top, bool levels_follow) {
              // The second pass counts from 0 again; were its first step equal to the last one
              // posted, it would be skipped.
              shown = -1;
              // The result is copied into the call, as `top` is a reference of the worker's and
              // the call runs later on the window's thread.
              link.Post([this, top, levels_follow] {
                OnTopFound(top, levels_follow);
              });
            },
            among);
      },
      [this](const std::optional<FinderResult>& levels) {
        if (levels) OnLevelsFound(*levels);
      });

  progress_bar_->setValue(0);
  // Times one pass, not the whole search: OnTopFound starts it again for the levels.
  pass_timer_.start();
  progress_label_->setText(FromAscii(ProgressText(search_.levels, 0, 0)));
  find_button_->setEnabled(false);
  cancel_button_->setEnabled(true);
  ShowResult();
}

void BestPetWindow::Cancel() {
  if (!Searching()) return;
  // This asks the worker to stop; the search ends when its result comes in through OnTopFound or
  // OnLevelsFound. Until then "Find" stays disabled, and what was found so far can still be shown.
  task_.Cancel();
  cancel_button_->setEnabled(false);
  ShowMessage();
}

// The search ends here: what its worker still posts is dropped, and the
// worker ends on its own.
void BestPetWindow::EndSearch() {
  task_.Release();
  find_button_->setEnabled(true);
  cancel_button_->setEnabled(false);
  progress_label_->clear();
}

SearchActivity BestPetWindow::Activity() const {
  // A cancelled search still counts as searching until EndSearch, so this test comes first and
  // kCancelling is told apart after it.
  if (!Searching()) return SearchActivity::kIdle;
  return task_.Cancelled() ? SearchActivity::kCancelling
                           : SearchActivity::kSearching;
}

void BestPetWindow::OnProgress(int step) {
  progress_bar_->setValue(step);
  // The timer gives milliseconds and the text takes seconds: 2500 becomes 2.5.
  progress_label_->setText(FromAscii(
      ProgressText(search_.levels, step,
                   static_cast<double>(pass_timer_.elapsed()) / 1000.0)));
  if (!isVisible()) {
    SetStatusLine(SearchProgressLine(search_.levels, step, Activity()));
  }
}

void BestPetWindow::OnTopFound(const FinderResult& result, bool levels_follow) {
  search_.result = result;
  // The levels come with the second pass; until then their table and chart have nothing to show.
  search_.result->per_level.clear();
  if (levels_follow) {
    search_.levels = LevelsPass::kSearching;
    // The bar runs twice, once for each pass, and so goes back to 0 here.
    progress_bar_->setValue(0);
    pass_timer_.start();
    progress_label_->setText(FromAscii(ProgressText(search_.levels, 0, 0)));
    if (!isVisible()) {
      SetStatusLine(SearchProgressLine(search_.levels, 0, Activity()));
    }
  } else {
    EndSearch();
    // A cancelled search leaves the bar where it stopped.
    if (result.complete) progress_bar_->setValue(kFinderProgressSteps);
    if (!isVisible()) SetStatusLine(SearchEndLine(result.complete));
  }
  ShowResult();
  // Done after ShowResult, which has emptied the panel: selecting the row runs SelectResult, which
  // fills it with the best pet and enables the buttons.
  if (!search_.result->top.empty()) results_table_->selectRow(0);
}

void BestPetWindow::OnLevelsFound(const FinderResult& result) {
  // The levels are added to the first pass's result, so without one there is nothing to add to.
  if (!search_.result) return;
  EndSearch();
  // Only the levels are taken over; the top list on screen and a pet picked from it meanwhile stay
  // valid.
  search_.result->per_level = result.per_level;
  search_.levels =
      result.complete ? LevelsPass::kComplete : LevelsPass::kCancelled;
  if (result.complete) progress_bar_->setValue(kFinderProgressSteps);
  // Not ShowResult, which would refill the top table and empty the panel while the user reads it.
  ShowLevels();
  ShowMessage();
  if (!isVisible()) SetStatusLine(SearchEndLine(result.complete));
}

void BestPetWindow::SetStatusLine(const std::string& text) {
  const QString line = FromAscii(text);
  // Progress comes often; listeners hear of a line only when it differs from the last one.
  if (line == status_line_) return;
  status_line_ = line;
  emit SearchStatusChanged(line);
}

void BestPetWindow::OnSearchInputsChanged() {
  // The templates are compared with the copies the worker has: if they differ, its results would
  // be out of date on arrival, so it is stopped. For other changes the search goes on and the
  // message is brought up to date.
  if (Searching() && !task_.Cancelled() &&
      LibraryTemplates(state_.library) != search_.inputs.templates) {
    Cancel();
  }
  ShowMessage();
}

// ---- Results -------------------------------------------------------------

void BestPetWindow::ShowResult() {
  ShowTop();
  ShowLevels();
  ShowMessage();
}

void BestPetWindow::ShowTop() {
  {
    // New rows can change the selection, and SelectResult must not take that for the user's pick.
    // The block ends the guard before the rest runs.
    const QScopedValueRollback<bool> updating(updating_tables_, true);
    top_model_->SetRows(TopRows(search_));
  }
  ClearPetPanel();
  // Asked of the search's own options, as the pet box may have been changed since the search
  // began.
  const bool planned =
      search_.result && search_.options.pet == PetChoice::kPlanned;
  send_and_plan_button_->setVisible(planned);
  pet_plan_->setVisible(planned);
  results_table_->setColumnHidden(kTopPlanColumn, !planned);
  results_table_->resizeColumnsToContents();
}

void BestPetWindow::ShowLevels() {
  {
    const QScopedValueRollback<bool> updating(updating_tables_, true);
    level_model_->SetRows(LevelRows(search_));
  }
  // Cleared before the early returns, so that no points of an earlier search stay when there is no
  // result or no level.
  level_chart_->Clear();
  level_table_->resizeColumnsToContents();
  if (!search_.result) return;
  const LevelChartData chart = LevelChartOf(search_);
  if (chart.points.empty()) return;
  level_chart_->SetTitles(FromAscii(chart.value_title),
                          FromAscii(chart.level_title),
                          FromAscii(chart.cap_caption));
  std::vector<LevelChartPoint> points;
  for (const LevelPoint& point : chart.points) {
    points.push_back({point.level, point.exact, point.at_or_below,
                      FromWindows1252(point.tip)});
  }
  level_chart_->SetPoints(std::move(points), chart.low, chart.high);
}

void BestPetWindow::ClearPetPanel() {
  for (QLabel* label : pet_attributes_) label->clear();
  for (QLabel* label : pet_stats_) label->clear();
  for (QLabel* label : pet_percentages_) label->clear();
  pet_templates_->clear();
  pet_plan_->clear();
  // With the panel empty there is no pet on screen to send or store.
  send_button_->setEnabled(false);
  send_and_plan_button_->setEnabled(false);
  store_button_->setEnabled(false);
}

void BestPetWindow::ShowEntry(const FinderEntry& entry) {
  // A copy, so it outlives the model's rows, which the next SetRows replaces.
  selected_ = entry;
  // A refusal was about an earlier attempt; picking a pet takes it off the message line.
  refusal_.clear();
  const PetPanelTexts texts = EntryPanelTexts(search_, entry);
  for (int row = 0; row < kPetRowCount; ++row) {
    pet_attributes_[AsIndex(row)]->setText(
        FromAscii(texts.attributes[AsIndex(row)]));
  }
  // One line more than there are stats: the last is the quality, as in BuildPetPanel.
  for (int line = 0; line <= kStatCount; ++line) {
    pet_stats_[AsIndex(line)]->setText(
        FromAscii(texts.stat_lines[AsIndex(line)]));
  }
  for (int category = 0; category < kCategoryCount; ++category) {
    pet_percentages_[AsIndex(category)]->setText(
        FromAscii(texts.percentages[AsIndex(category)]));
  }
  pet_templates_->setText(FromWindows1252(EntryTemplatesLine(search_, entry)));
  pet_plan_->setText(FromAscii(EntryPlanLine(search_, entry)));
  // Laid out at once: the window's own layout may be pending already from
  // a change elsewhere, and would otherwise size the panel for its old texts.
  pet_templates_->parentWidget()->layout()->activate();
  layout()->activate();
  send_button_->setEnabled(true);
  send_and_plan_button_->setEnabled(true);
  store_button_->setEnabled(true);
  ShowMessage();
}

void BestPetWindow::SelectResult() {
  if (updating_tables_) return;
  const FinderEntry* entry =
      top_model_->Entry(results_table_->currentIndex().row());
  // Clearing a selection leaves the current index in place, so the row alone does not show that
  // something is picked; both must hold.
  if (entry == nullptr || !results_table_->selectionModel()->hasSelection()) {
    return;
  }
  {
    const QScopedValueRollback<bool> updating(updating_tables_, true);
    // One pick at a time over the two tables. The guard keeps this from being handled as a change
    // made in the level table.
    level_table_->clearSelection();
  }
  level_chart_->SetSelectedLevel(std::nullopt);
  // Counted from 1 for the user: row 0 is told as result 1.
  selected_from_ = {SentFrom::Table::kTop,
                    results_table_->currentIndex().row() + 1};
  ShowEntry(*entry);
}

void BestPetWindow::SelectLevelRow() {
  if (updating_tables_) return;
  const int row = level_table_->currentIndex().row();
  if (level_model_->Entry(row) == nullptr ||
      !level_table_->selectionModel()->hasSelection()) {
    return;
  }
  // Table rows stand in the order of per_level, so the row is its index. Going on by level gives a
  // click in the table and one in the chart the same path.
  SelectLevel(search_.result->per_level[AsIndex(row)].level);
}

void BestPetWindow::SelectLevel(int level) {
  if (!search_.result) return;
  const std::vector<LevelBest>& levels = search_.result->per_level;
  for (int row = 0; row < static_cast<int>(levels.size()); ++row) {
    // A level without a row falls through the loop, and the selection stays as it was.
    if (levels[AsIndex(row)].level != level) continue;
    {
      const QScopedValueRollback<bool> updating(updating_tables_, true);
      results_table_->clearSelection();
      // Unguarded, this would run SelectLevelRow, which would call this method again.
      level_table_->selectRow(row);
    }
    level_chart_->SetSelectedLevel(level);
    selected_from_ = {SentFrom::Table::kLevels, level};
    // The pet found for exactly this level, not the best at or below it.
    ShowEntry(levels[AsIndex(row)].exact);
    return;
  }
}

void BestPetWindow::SendToSlots(bool open_plan) {
  if (!selected_) return;
  // The indices count in the templates as they were searched; in a library changed since then they
  // could name others, so nothing is sent.
  if (!ResultsUpToDate()) {
    refusal_ = FromAscii(NotSentRefusal());
    ShowMessage();
    return;
  }
  refusal_.clear();
  ShowMessage();
  // Planning needs a plan from the search; for other pets the request falls back to sending alone,
  // and SentLine is told so.
  open_plan = open_plan && search_.options.pet == PetChoice::kPlanned;
  emit SendToSlotsRequested(
      selected_->indices, search_.options.pet == PetChoice::kFullyExperimented,
      FromAscii(SentLine(selected_from_, open_plan)), open_plan);
}

void BestPetWindow::StoreSelected() {
  if (!selected_) return;
  if (!ResultsUpToDate()) {
    refusal_ = FromAscii(NotSentRefusal());
    ShowMessage();
    return;
  }
  // Built from the search's copies of the templates, the ones that the indices belong to.
  emit StoreRequested(PetFromFinder(search_.inputs.templates,
                                    selected_->indices, search_.options.pet,
                                    selected_->plan_order));
}

void BestPetWindow::ShowMessage() {
  // The message and both captions are made together from the search, the state and the refusal, so
  // a method that changes one of these calls this afterwards. The refusal stays in refusal_ until
  // something clears it, and so survives repeated calls.
  const FinderTexts texts =
      FinderWindowTexts(search_, state_, Activity(), refusal_.toStdString(),
                        scope_box_->FilterShownNow());
  // Not FromAscii, as for the captions: the message can quote a refused weight just as it was
  // typed, with characters beyond ASCII.
  message_label_->setText(QString::fromStdString(texts.message));
  results_caption_->setText(FromAscii(texts.results_caption));
  levels_caption_->setText(FromAscii(texts.levels_caption));
}

}  // namespace crelix::ui
