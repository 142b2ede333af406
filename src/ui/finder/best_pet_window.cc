#include "ui/finder/best_pet_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "engine/objective.h"
#include "files/numbers.h"
#include "ui/common/accessible_names.h"
#include "ui/common/always_on_top.h"
#include "ui/common/text_convert.h"
#include "ui/common/window_keys.h"
#include "ui/finder/level_chart.h"

namespace crelix::ui {
namespace {

static_assert(FinderChoices::kFigureCount == kPetFigureCount,
              "the kept choices have a weight for every figure");

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The entry of the objective box after the figures.
constexpr int kWeightedEntry = kPetFigureCount;

// The pet stat panel's captions: the ten stats, then the quality.
constexpr std::array<const char*, kStatCount + 1> kPetStatCaptions = {
    kStatCaptions[0], kStatCaptions[1], kStatCaptions[2], kStatCaptions[3],
    kStatCaptions[4], kStatCaptions[5], kStatCaptions[6], kStatCaptions[7],
    kStatCaptions[8], kStatCaptions[9], "Quality:"};
constexpr std::array<const char*, kSlotCount> kSlotCaptions = {
    "Physique", "Prowess", "Mental", "Psychology", "Aggressiveness"};
constexpr std::array<const char*, 3> kPetCaptions = {
    "As it comes", "Fully experimented", "With my experimentation points"};

// Results table: rank, value, level, the five names, the pet's attributes
// but its level, then the plan (shown for the planned pet only).
constexpr int kRankColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kLevelColumn = 2;
constexpr int kFirstNameColumn = 3;
constexpr int kFirstAttributeColumn = kFirstNameColumn + kSlotCount;
constexpr int kPlanColumn = kFirstAttributeColumn + kRowLevel;

// Per-level table: the level, the two bests, the names behind the first.
constexpr int kLevelBestColumns = 3;

// The lowest level box's lowest value stands for no lowest level.
constexpr int kNoMinLevel = -1000;
constexpr int kHighestCap = 9999;

constexpr int kProgressSteps = 1000;

// A weight in millionths as it is typed: "1", "-0.5", "0.000001".
QString WeightText(std::int64_t millionths) {
  const std::int64_t size = millionths < 0 ? -millionths : millionths;
  QString text = QString::number(size / kWeightScale);
  std::int64_t fraction = size % kWeightScale;
  if (fraction != 0) {
    QString digits =
        QString::number(fraction).rightJustified(6, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return millionths < 0 ? QLatin1Char('-') + text : text;
}

QString WeightRefusal(int figure, const QString& text) {
  return QStringLiteral(
             "The weight of %1, \"%2\", is not a number with at most six "
             "decimals between -1000 and 1000.")
      .arg(
          QString::fromLatin1(PetFigureCaption(static_cast<PetFigure>(figure))),
          text);
}

QString ScoreString(std::int64_t score) { return FromAscii(ScoreText(score)); }

double ScoreValue(std::int64_t score) {
  return static_cast<double>(score) / static_cast<double>(kScoreScale);
}

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QTableWidget* MakeTable(const QString& name, const QStringList& headers,
                        QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  return table;
}

QLabel* MakeValue(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

BestPetWindow::BestPetWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("BestPetWindow"));
  setWindowTitle(QStringLiteral("Find Best Pet"));
  // Escape stays with the weight being typed.
  AddCloseKeys(this, false);
  BuildControls();
  NameControlsByCaptions(this);
  ConnectControls();
  // Room for the ten results and the chart, within the screen.
  const QSize room = screen()->availableGeometry().size() * 0.95;
  resize(QSize(1200, 760).boundedTo(room));
}

// A search still running is let go: told to stop, its worker ends on its own
// soon after.
BestPetWindow::~BestPetWindow() { ReleaseSearch(); }

template <typename Call>
void BestPetWindow::Search::Post(Call call) {
  const std::lock_guard<std::mutex> lock(mutex);
  if (window == nullptr) return;
  // Qt drops what is posted to a window destroyed before it is delivered.
  BestPetWindow* target = window;
  QMetaObject::invokeMethod(
      target, [target, call = std::move(call)] { call(*target); },
      Qt::QueuedConnection);
}

void BestPetWindow::BuildControls() {
  auto* choices = new QFormLayout;
  objective_box_ = new QComboBox(this);
  objective_box_->setObjectName(QStringLiteral("ObjectiveBox"));
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const char* caption = PetFigureCaption(static_cast<PetFigure>(figure));
    objective_box_->addItem(QString::fromLatin1(caption));
  }
  objective_box_->addItem(QStringLiteral("Weighted score"));
  choices->addRow(QStringLiteral("Maximise:"), objective_box_);

  weights_table_ =
      MakeTable(QStringLiteral("WeightsTable"),
                {QStringLiteral("Figure"), QStringLiteral("Weight")}, this);
  weights_table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  weights_table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  weights_table_->setRowCount(kPetFigureCount);
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    weights_table_->setItem(figure, 0,
                            ReadOnlyItem(QString::fromLatin1(PetFigureCaption(
                                static_cast<PetFigure>(figure)))));
    weights_table_->setItem(figure, 1, new QTableWidgetItem);
  }
  weights_table_->horizontalHeader()->setStretchLastSection(true);
  weights_table_->resizeColumnToContents(0);
  choices->addRow(weights_table_);

  max_level_box_ = new QSpinBox(this);
  max_level_box_->setObjectName(QStringLiteral("MaxLevelBox"));
  max_level_box_->setRange(kNoMinLevel + 1, kHighestCap);
  choices->addRow(QStringLiteral("Highest level:"), max_level_box_);

  min_level_box_ = new QSpinBox(this);
  min_level_box_->setObjectName(QStringLiteral("MinLevelBox"));
  min_level_box_->setRange(kNoMinLevel, kHighestCap);
  min_level_box_->setSpecialValueText(QStringLiteral("None"));
  choices->addRow(QStringLiteral("Lowest level:"), min_level_box_);

  equation_box_ = new QComboBox(this);
  equation_box_->setObjectName(QStringLiteral("EquationBox"));
  for (int e = 0; e < kLevelEquationCount; ++e) {
    const char* caption = LevelEquationCaption(static_cast<LevelEquation>(e));
    equation_box_->addItem(QString::fromLatin1(caption));
  }
  choices->addRow(QStringLiteral("Level equation:"), equation_box_);

  pet_choice_box_ = new QComboBox(this);
  pet_choice_box_->setObjectName(QStringLiteral("PetChoiceBox"));
  for (const char* caption : kPetCaptions) {
    pet_choice_box_->addItem(QString::fromLatin1(caption));
  }
  choices->addRow(QStringLiteral("Pet:"), pet_choice_box_);

  used_once_check_ = new QCheckBox(QStringLiteral("Templates used once"), this);
  used_once_check_->setObjectName(QStringLiteral("UsedOnceCheck"));
  choices->addRow(used_once_check_);
  correct_level_check_ =
      new QCheckBox(QStringLiteral("Level prediction must be correct"), this);
  correct_level_check_->setObjectName(QStringLiteral("CorrectLevelCheck"));
  choices->addRow(correct_level_check_);

  find_button_ = new QPushButton(QStringLiteral("Find"), this);
  find_button_->setObjectName(QStringLiteral("FindButton"));
  find_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("CancelButton"));
  cancel_button_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find_button_);
  buttons->addWidget(cancel_button_);
  choices->addRow(buttons);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("ProgressBar"));
  progress_bar_->setRange(0, kProgressSteps);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  choices->addRow(progress_bar_);

  results_caption_ = new QLabel(this);
  results_caption_->setObjectName(QStringLiteral("ResultsCaption"));
  QStringList result_headers = {QStringLiteral("#"), QStringLiteral("Value"),
                                QStringLiteral("Level")};
  for (const char* caption : kSlotCaptions)
    result_headers << QString::fromLatin1(caption);
  for (int row = 0; row < kRowLevel; ++row) {
    QString caption = QString::fromLatin1(kPetRowCaptions[At(row)]);
    caption.chop(1);
    result_headers << caption;
  }
  result_headers << QStringLiteral("Plan");
  results_table_ =
      MakeTable(QStringLiteral("ResultsTable"), result_headers, this);
  results_table_->setColumnHidden(kPlanColumn, true);

  auto* pet_panel = new QGroupBox(QStringLiteral("Pet"), this);
  pet_panel->setObjectName(QStringLiteral("PetPanel"));
  auto* pet_grid = new QGridLayout(pet_panel);
  for (int row = 0; row < kPetRowCount; ++row) {
    const int column = row < 5 ? 0 : 2;
    const int line = row == kRowLevel ? 5 : row % 5;
    pet_grid->addWidget(
        new QLabel(QString::fromLatin1(kPetRowCaptions[At(row)]), pet_panel),
        line, column);
    pet_attributes_[At(row)] =
        MakeValue(QStringLiteral("PetAttribute_%1").arg(row), pet_panel);
    pet_grid->addWidget(pet_attributes_[At(row)], line, column + 1, 1,
                        row == kRowLevel ? 3 : 1);
  }
  for (int stat = 0; stat <= kStatCount; ++stat) {
    const int column = stat < 5 || stat == kStatCount ? 0 : 2;
    const int line = 6 + (stat == kStatCount ? 5 : stat % 5);
    pet_grid->addWidget(
        new QLabel(QString::fromLatin1(kPetStatCaptions[At(stat)]), pet_panel),
        line, column);
    pet_stats_[At(stat)] =
        MakeValue(QStringLiteral("PetStat_%1").arg(stat), pet_panel);
    pet_grid->addWidget(pet_stats_[At(stat)], line, column + 1, 1,
                        stat == kStatCount ? 3 : 1);
  }
  auto* experiment = new QHBoxLayout;
  experiment->addWidget(new QLabel(QStringLiteral("Exp:"), pet_panel));
  for (int category = 0; category < kCategoryCount; ++category) {
    pet_percentages_[At(category)] =
        MakeValue(QStringLiteral("PetPercentage_%1").arg(category), pet_panel);
    experiment->addWidget(pet_percentages_[At(category)]);
  }
  pet_grid->addLayout(experiment, 12, 0, 1, 4);
  pet_grid->setRowStretch(13, 1);

  level_chart_ = new LevelChart(this);
  QStringList level_headers = {QStringLiteral("Level"),
                               QStringLiteral("Best at this level"),
                               QStringLiteral("Best at or below")};
  for (const char* caption : kSlotCaptions)
    level_headers << QString::fromLatin1(caption);
  level_table_ =
      MakeTable(QStringLiteral("PerLevelTable"), level_headers, this);

  send_button_ = new QPushButton(QStringLiteral("Send to slots"), this);
  send_button_->setObjectName(QStringLiteral("SendToSlotsButton"));
  send_button_->setEnabled(false);
  message_label_ = new QLabel(this);
  message_label_->setObjectName(QStringLiteral("MessageLabel"));
  message_label_->setWordWrap(true);
  message_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* per_level = new QVBoxLayout;
  levels_caption_ = new QLabel(QStringLiteral("Best per level"), this);
  levels_caption_->setObjectName(QStringLiteral("PerLevelCaption"));
  per_level->addWidget(levels_caption_);
  per_level->addWidget(level_chart_, 3);
  per_level->addWidget(level_table_, 2);

  auto* lower = new QHBoxLayout;
  lower->addWidget(pet_panel);
  lower->addLayout(per_level, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(send_button_);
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
  connect(objective_box_, &QComboBox::activated, this,
          &BestPetWindow::ChooseObjective);
  connect(weights_table_, &QTableWidget::cellChanged, this,
          &BestPetWindow::OnWeightEdited);
  connect(equation_box_, &QComboBox::activated, this, [this](int index) {
    state_.finder_choices.equation = static_cast<LevelEquation>(index);
  });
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
  connect(results_table_, &QTableWidget::itemSelectionChanged, this,
          &BestPetWindow::SelectResult);
  connect(level_table_, &QTableWidget::itemSelectionChanged, this,
          &BestPetWindow::SelectLevelRow);
  connect(level_chart_, &LevelChart::LevelClicked, this,
          &BestPetWindow::SelectLevel);
  connect(send_button_, &QPushButton::clicked, this,
          &BestPetWindow::SendToSlots);
}

// ---- Opening and closing -------------------------------------------------

void BestPetWindow::Open() {
  OpenWindow(this, [this] { Load(); });
}

// What a search found, or a search still running, is shown as it was left.
void BestPetWindow::Load() {
  ShowChoices();
  ShowMessage();
  SetStatusLine(QString());
}

void BestPetWindow::closeEvent(QCloseEvent* event) {
  // Only hidden: a search goes on, and the main window tells how it stands.
  refusal_.clear();
  ShowMessage();
  event->accept();
  if (search_) SetStatusLine(SearchProgressLine());
  emit Closed();
}

void BestPetWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The Options' equations may have changed while another window was used:
  // results may be out of date, and a cap equation the user did not choose
  // follows them.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (!state_.finder_choices.equation && !Searching()) {
      equation_box_->setCurrentIndex(
          static_cast<int>(DefaultCapEquation(state_.settings_flags)));
    }
    ShowMessage();
  }
}

// ---- Choices -------------------------------------------------------------

void BestPetWindow::ShowChoices() {
  const FinderChoices& choices = state_.finder_choices;
  updating_controls_ = true;
  objective_box_->setCurrentIndex(choices.single_figure
                                      ? static_cast<int>(*choices.single_figure)
                                      : kWeightedEntry);
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    weights_table_->item(figure, 1)->setText(
        WeightText(choices.weights[At(figure)]));
  }
  max_level_box_->setValue(choices.max_level);
  min_level_box_->setValue(choices.min_level.value_or(kNoMinLevel));
  equation_box_->setCurrentIndex(static_cast<int>(
      choices.equation.value_or(DefaultCapEquation(state_.settings_flags))));
  pet_choice_box_->setCurrentIndex(static_cast<int>(choices.pet));
  used_once_check_->setChecked(choices.templates_used_once);
  correct_level_check_->setChecked(choices.level_prediction_correct);
  updating_controls_ = false;
}

void BestPetWindow::ChooseObjective(int index) {
  FinderChoices& choices = state_.finder_choices;
  if (index >= 0 && index < kPetFigureCount) {
    choices.weights.fill(0);
    choices.weights[At(index)] = kWeightScale;
    choices.single_figure = static_cast<PetFigure>(index);
  } else {
    choices.single_figure.reset();
  }
  ShowChoices();
}

void BestPetWindow::OnWeightEdited(int row, int column) {
  if (updating_controls_ || column != 1) return;
  const QString text = weights_table_->item(row, column)->text();
  const std::optional<std::int64_t> weight = ParseWeight(text.toStdString());
  if (!weight) {
    refusal_ = WeightRefusal(row, text);
    ShowMessage();
    return;
  }
  FinderChoices& choices = state_.finder_choices;
  choices.weights[At(row)] = *weight;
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
  choices.max_level = max_level_box_->value();
  if (min_level_box_->value() == kNoMinLevel) {
    choices.min_level.reset();
  } else {
    choices.min_level = min_level_box_->value();
  }
  choices.pet = static_cast<PetChoice>(pet_choice_box_->currentIndex());
  choices.templates_used_once = used_once_check_->isChecked();
  choices.level_prediction_correct = correct_level_check_->isChecked();
}

std::optional<FinderOptions> BestPetWindow::SearchOptions() {
  const FinderChoices& choices = state_.finder_choices;
  FinderOptions options;
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const QString text = weights_table_->item(figure, 1)->text();
    const std::optional<std::int64_t> weight = ParseWeight(text.toStdString());
    if (!weight) {
      refusal_ = WeightRefusal(figure, text);
      return std::nullopt;
    }
    options.objective.SetWeight(static_cast<PetFigure>(figure), *weight);
  }
  options.equation = static_cast<LevelEquation>(equation_box_->currentIndex());
  options.max_level = choices.max_level;
  options.min_level = choices.min_level;
  options.pet = choices.pet;
  options.exp_points = state_.exp_points;
  options.templates_used_once = choices.templates_used_once;
  options.allow_unsure_quality = !choices.level_prediction_correct;
  options.top = kShownResults;
  options.per_level = true;
  options.flags = state_.settings_flags;
  options.threads = kWorkerThreads;
  return options;
}

// ---- The search ----------------------------------------------------------

void BestPetWindow::Find() {
  if (Searching()) return;
  refusal_.clear();
  const std::optional<FinderOptions> options = SearchOptions();
  if (!options) {
    ShowMessage();
    return;
  }
  searched_templates_ = LibraryTemplates(state_.library);
  searched_options_ = *options;
  result_.reset();
  selected_.reset();

  levels_state_ = LevelsState::kNone;

  const auto search = std::make_shared<Search>();
  search->id = ++last_search_id_;
  search->window = this;
  search_ = search;
  const int id = search->id;
  // The worker owns all it reads: its copies and the search. It is never
  // waited for; let go, it ends on its own and what it posts is dropped.
  std::thread([search, id, templates = searched_templates_,
               options = *options] {
    const FinderProgress progress = [search, id](double share) {
      const int per_mille = static_cast<int>(
          std::lround(std::clamp(share, 0.0, 1.0) * kProgressSteps));
      if (search->shown_progress.exchange(per_mille) == per_mille) return;
      search->Post([id, per_mille](BestPetWindow& window) {
        window.OnProgress(id, per_mille);
      });
    };
    // The ten best come in a fraction of the time the best per level takes,
    // so they are searched and shown first.
    FinderOptions top_options = options;
    top_options.per_level = false;
    FinderResult top =
        FindBestPets(templates, top_options, &search->cancel, progress);
    const bool levels_follow = top.complete && !top.top.empty();
    search->Post(
        [id, levels_follow, top = std::move(top)](BestPetWindow& window) {
          window.OnTopFound(id, top, levels_follow);
        });
    if (!levels_follow) return;
    search->shown_progress = -1;
    FinderResult levels =
        FindBestPets(templates, options, &search->cancel, progress);
    search->Post([id, levels = std::move(levels)](BestPetWindow& window) {
      window.OnLevelsFound(id, levels);
    });
  }).detach();

  progress_bar_->setValue(0);
  find_button_->setEnabled(false);
  cancel_button_->setEnabled(true);
  ShowResult();
}

void BestPetWindow::Cancel() {
  if (!search_) return;
  search_->cancel = true;
  cancel_button_->setEnabled(false);
  ShowMessage();
}

void BestPetWindow::ReleaseSearch() {
  if (!search_) return;
  search_->cancel = true;
  {
    const std::lock_guard<std::mutex> lock(search_->mutex);
    search_->window = nullptr;
  }
  search_.reset();
}

// The worker has posted its last: it ends on its own.
void BestPetWindow::EndSearch() {
  ReleaseSearch();
  find_button_->setEnabled(true);
  cancel_button_->setEnabled(false);
}

void BestPetWindow::OnProgress(int id, int per_mille) {
  if (!search_ || search_->id != id) return;
  progress_bar_->setValue(per_mille);
  if (!isVisible()) SetStatusLine(SearchProgressLine());
}

void BestPetWindow::OnTopFound(int id, const FinderResult& result,
                               bool levels_follow) {
  if (!search_ || search_->id != id) return;
  result_ = result;
  result_->per_level.clear();
  if (levels_follow) {
    levels_state_ = LevelsState::kSearching;
    progress_bar_->setValue(0);
    if (!isVisible()) SetStatusLine(SearchProgressLine());
  } else {
    EndSearch();
    if (result.complete) progress_bar_->setValue(kProgressSteps);
    if (!isVisible()) SetStatusLine(SearchEndLine(result.complete));
  }
  ShowResult();
  if (!result_->top.empty()) results_table_->selectRow(0);
}

void BestPetWindow::OnLevelsFound(int id, const FinderResult& result) {
  if (!search_ || search_->id != id || !result_) return;
  EndSearch();
  result_->per_level = result.per_level;
  levels_state_ =
      result.complete ? LevelsState::kComplete : LevelsState::kCancelled;
  if (result.complete) progress_bar_->setValue(kProgressSteps);
  ShowLevels();
  ShowMessage();
  if (!isVisible()) SetStatusLine(SearchEndLine(result.complete));
}

QString BestPetWindow::SearchProgressLine() const {
  if (search_ && search_->cancel)
    return QStringLiteral("Cancelling the best pet search...");
  const int percent = progress_bar_->value() * 100 / kProgressSteps;
  return (levels_state_ == LevelsState::kSearching
              ? QStringLiteral("Finding the best pet per level: %1 %")
              : QStringLiteral("Finding the best pet: %1 %"))
      .arg(percent);
}

QString BestPetWindow::SearchEndLine(bool complete) {
  return complete ? QStringLiteral(
                        "Best pet search done: Find Pet shows the results.")
                  : QStringLiteral(
                        "Best pet search cancelled: Find Pet shows the best "
                        "found so far.");
}

void BestPetWindow::SetStatusLine(const QString& text) {
  if (text == status_line_) return;
  status_line_ = text;
  emit SearchStatusChanged(text);
}

void BestPetWindow::OnSearchInputsChanged() {
  if (search_ && !search_->cancel &&
      LibraryTemplates(state_.library) != searched_templates_) {
    Cancel();
  }
  ShowMessage();
}

bool BestPetWindow::ResultsUpToDate() const {
  if (!result_) return false;
  for (SettingsFlag flag : {kFlagOld, kFlagNew1, kFlagNew2}) {
    if (state_.settings_flags[At(flag)] != searched_options_.flags[At(flag)]) {
      return false;
    }
  }
  if (!PointsUpToDate()) return false;
  return LibraryTemplates(state_.library) == searched_templates_;
}

bool BestPetWindow::PointsUpToDate() const {
  return searched_options_.pet != PetChoice::kPlanned ||
         state_.exp_points == searched_options_.exp_points;
}

// ---- Results -------------------------------------------------------------

void BestPetWindow::ShowResult() {
  ShowTop();
  ShowLevels();
  ShowMessage();
}

void BestPetWindow::ShowTop() {
  const QSignalBlocker block(results_table_);
  results_table_->setRowCount(0);
  ClearPetPanel();
  if (!result_) return;
  const std::vector<FinderEntry>& top = result_->top;
  const bool planned = searched_options_.pet == PetChoice::kPlanned;
  results_table_->setColumnHidden(kPlanColumn, !planned);
  results_table_->setRowCount(static_cast<int>(top.size()));
  for (int rank = 0; rank < static_cast<int>(top.size()); ++rank) {
    const FinderEntry& entry = top[At(rank)];
    const PetPanelTexts texts = CombinationPanelTexts(
        searched_templates_, entry.indices, searched_options_.pet,
        searched_options_.flags, entry.plan_order);
    if (planned) {
      results_table_->setItem(
          rank, kPlanColumn,
          ReadOnlyItem(FromAscii(PlanOrderText(entry.plan_order))));
    }
    results_table_->setItem(rank, kRankColumn,
                            ReadOnlyItem(QString::number(rank + 1)));
    results_table_->setItem(rank, kValueColumn,
                            ReadOnlyItem(ScoreString(entry.score)));
    results_table_->setItem(rank, kLevelColumn,
                            ReadOnlyItem(FromAscii(FormatSingle(entry.level))));
    for (int slot = 0; slot < kSlotCount; ++slot) {
      results_table_->setItem(
          rank, kFirstNameColumn + slot,
          ReadOnlyItem(TemplateName(entry.indices[At(slot)])));
    }
    for (int row = 0; row < kRowLevel; ++row) {
      results_table_->setItem(
          rank, kFirstAttributeColumn + row,
          ReadOnlyItem(FromAscii(texts.attributes[At(row)])));
    }
  }
  results_table_->resizeColumnsToContents();
}

void BestPetWindow::ShowLevels() {
  const QSignalBlocker block(level_table_);
  level_table_->setRowCount(0);
  level_chart_->Clear();
  if (!result_) return;
  const std::vector<LevelBest>& levels = result_->per_level;
  level_table_->setRowCount(static_cast<int>(levels.size()));
  std::vector<LevelChartPoint> points;
  for (int row = 0; row < static_cast<int>(levels.size()); ++row) {
    const LevelBest& best = levels[At(row)];
    QStringList names;
    for (int index : best.exact.indices) names << TemplateName(index);
    QString plan;
    if (searched_options_.pet == PetChoice::kPlanned) {
      plan = QStringLiteral("\nPlan: ") +
             FromAscii(PlanOrderText(best.exact.plan_order));
    }
    level_table_->setItem(row, 0, ReadOnlyItem(QString::number(best.level)));
    level_table_->setItem(row, 1, ReadOnlyItem(ScoreString(best.exact.score)));
    level_table_->setItem(row, 2,
                          ReadOnlyItem(ScoreString(best.at_or_below.score)));
    for (int slot = 0; slot < kSlotCount; ++slot) {
      level_table_->setItem(row, kLevelBestColumns + slot,
                            ReadOnlyItem(names[slot]));
    }
    points.push_back(
        {best.level, ScoreValue(best.exact.score),
         ScoreValue(best.at_or_below.score),
         QStringLiteral(
             "Level %1\nBest at this level: %2\n%3%4\nBest at or below: %5")
             .arg(best.level)
             .arg(ScoreString(best.exact.score),
                  names.join(QStringLiteral(", ")), plan,
                  ScoreString(best.at_or_below.score))});
  }
  level_table_->resizeColumnsToContents();
  if (!levels.empty()) {
    level_chart_->SetPoints(
        std::move(points),
        searched_options_.min_level.value_or(levels.front().level),
        searched_options_.max_level);
  }
}

std::uint64_t BestPetWindow::CombinationCount() const {
  const auto n = static_cast<std::uint64_t>(searched_templates_.size());
  std::uint64_t count = 1;
  for (std::uint64_t slot = 0; slot < kSlotCount; ++slot) {
    const bool once = searched_options_.templates_used_once;
    if (once && n < slot) return 0;
    count *= once ? n - slot : n;
  }
  return count;
}

QString BestPetWindow::TemplateName(int index) const {
  return FromWindows1252(searched_templates_[At(index - 1)].name);
}

void BestPetWindow::ClearPetPanel() {
  for (QLabel* label : pet_attributes_) label->clear();
  for (QLabel* label : pet_stats_) label->clear();
  for (QLabel* label : pet_percentages_) label->clear();
  send_button_->setEnabled(false);
}

void BestPetWindow::ShowEntry(const FinderEntry& entry) {
  selected_ = entry;
  refusal_.clear();
  const PetPanelTexts texts = CombinationPanelTexts(
      searched_templates_, entry.indices, searched_options_.pet,
      searched_options_.flags, entry.plan_order);
  for (int row = 0; row < kPetRowCount; ++row) {
    pet_attributes_[At(row)]->setText(FromAscii(texts.attributes[At(row)]));
  }
  for (int line = 0; line <= kStatCount; ++line) {
    pet_stats_[At(line)]->setText(FromAscii(texts.stat_lines[At(line)]));
  }
  for (int category = 0; category < kCategoryCount; ++category) {
    pet_percentages_[At(category)]->setText(
        FromAscii(texts.percentages[At(category)]));
  }
  send_button_->setEnabled(true);
  ShowMessage();
}

void BestPetWindow::SelectResult() {
  if (!result_) return;
  const int row = results_table_->currentRow();
  if (row < 0 || row >= static_cast<int>(result_->top.size()) ||
      results_table_->selectedItems().isEmpty()) {
    return;
  }
  {
    const QSignalBlocker block(level_table_);
    level_table_->clearSelection();
  }
  level_chart_->SetSelectedLevel(std::nullopt);
  ShowEntry(result_->top[At(row)]);
}

void BestPetWindow::SelectLevelRow() {
  if (!result_) return;
  const int row = level_table_->currentRow();
  if (row < 0 || row >= static_cast<int>(result_->per_level.size()) ||
      level_table_->selectedItems().isEmpty()) {
    return;
  }
  SelectLevel(result_->per_level[At(row)].level);
}

void BestPetWindow::SelectLevel(int level) {
  if (!result_) return;
  const std::vector<LevelBest>& levels = result_->per_level;
  for (int row = 0; row < static_cast<int>(levels.size()); ++row) {
    if (levels[At(row)].level != level) continue;
    {
      const QSignalBlocker block_levels(level_table_);
      const QSignalBlocker block_results(results_table_);
      results_table_->clearSelection();
      level_table_->selectRow(row);
    }
    level_chart_->SetSelectedLevel(level);
    ShowEntry(levels[At(row)].exact);
    return;
  }
}

void BestPetWindow::SendToSlots() {
  if (!selected_) return;
  if (!ResultsUpToDate()) {
    refusal_ = QStringLiteral(
        "Not sent: the library or the level equations have changed since this "
        "search. Search again first.");
    ShowMessage();
    return;
  }
  refusal_.clear();
  ShowMessage();
  emit SendToSlotsRequested(
      selected_->indices,
      searched_options_.pet == PetChoice::kFullyExperimented);
}

void BestPetWindow::ShowMessage() {
  QStringList lines;
  if (!refusal_.isEmpty()) lines << refusal_;
  const bool cancelling = search_ && search_->cancel;
  if (!result_) {
    if (search_) {
      lines << (cancelling ? QStringLiteral("Cancelling the search...")
                           : QStringLiteral("Searching the ten best..."));
    }
  } else {
    if (searched_options_.pet == PetChoice::kPlanned &&
        searched_options_.exp_points <= 0) {
      lines << QStringLiteral(
          "No experimentation points to plan (they are set in Options): each "
          "pet is as it comes.");
    }
    if (!PointsUpToDate()) {
      lines << QStringLiteral(
          "Out of date: the experimentation points have changed in Options "
          "since this search.");
    } else if (!ResultsUpToDate()) {
      lines << QStringLiteral(
          "Out of date: the library or the level equations have changed since "
          "this search.");
    }
    if (!result_->message.empty()) lines << FromAscii(result_->message);
    if (result_->complete) {
      lines << QStringLiteral("All %1 combinations searched, %2 pets computed.")
                   .arg(CombinationCount())
                   .arg(result_->evaluated);
    }
    if (levels_state_ == LevelsState::kSearching) {
      lines << (cancelling
                    ? QStringLiteral(
                          "Cancelling the search of the best per level...")
                    : QStringLiteral("Searching the best per level..."));
    } else if (levels_state_ == LevelsState::kCancelled) {
      lines << QStringLiteral(
          "The search of the best per level was cancelled: it shows the best "
          "found so far.");
    }
  }
  message_label_->setText(lines.join(QLatin1Char('\n')));

  QString caption;
  if (result_) {
    caption = result_->complete
                  ? QStringLiteral("The ten best")
                  : QStringLiteral("The best found so far (not complete)");
    if (!ResultsUpToDate()) caption += QStringLiteral(", out of date");
  }
  results_caption_->setText(caption);
  QString levels = QStringLiteral("Best per level");
  if (levels_state_ == LevelsState::kSearching) {
    levels += QStringLiteral(" (searching)");
  } else if (levels_state_ == LevelsState::kCancelled) {
    levels += QStringLiteral(" (not complete)");
  }
  levels_caption_->setText(levels);
}

}  // namespace crelix::ui
