/*
 * Builds the controls for choosing what to plan for, shows the plan's texts beside a two-column
 * pet table, and carries edits into the shared choices. A user's edit is stored in choices_ first
 * and announced with ChoicesEdited afterwards, so a listener can read the new values at once.
 * ShowChoices goes the other way, from choices_ to the controls. Setting a control from code emits
 * the same change signals as a user's edit, so updating_controls_ is raised meanwhile and the edit
 * handlers return early.
 */
#include "best_plan_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/domain/index.h"
#include "core/engine/objective.h"
#include "ui/common/text_convert.h"

namespace crelix::ui {

namespace {

// The entry of the objective box after the figures.
constexpr int kWeightedEntry = kPetFigureCount;

// The lowest level box's lowest value stands for no lowest level.
constexpr int kNoMinLevel = -1000;
constexpr int kHighestCap = 9999;

// One caption for each table row, in row order. A caption left out would still compile and leave a
// null pointer at the end.
constexpr std::array<const char*, kPetRowCount> kPetRowCaptions = {
    "Health",      "Regen",        "Armor",        "To hit",
    "Defense",     "State Resist", "Critical hit", "Crit save",
    "Aggro bonus", "Damage",       "Level"};

// The order of the table's header labels has to match these two.
constexpr int kNowColumn = 0;
constexpr int kPlanColumn = 1;

QLabel* MakeText(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

BestPlanPanel::BestPlanPanel(FinderChoices& choices, QWidget* parent)
    : QGroupBox(QStringLiteral("Best plan"), parent), choices_(choices) {
  setObjectName(QStringLiteral("BestPlan"));
  // Comes before Clear, which writes into the labels, the table items and the button made here.
  BuildControls();
  Clear();
}

QGridLayout* BestPlanPanel::BuildChoices() {
  // The choices in two lines across the section: what to maximise, then
  // the level range and its equation.
  auto* choices = new QGridLayout;
  // Each caption and field pair starts at `column` and puts the field one column further. The
  // weights, at column 2 with a span of 3, fill columns 3 to 5 and so end level with the equation
  // box below.
  const auto add = [this, choices](const char* caption, QWidget* field,
                                   int line, int column, int span) {
    choices->addWidget(new QLabel(QLatin1String(caption), this), line, column);
    choices->addWidget(field, line, column + 1, 1, span);
  };
  objective_box_ = new QComboBox(this);
  objective_box_->setObjectName(QStringLiteral("PlanObjectiveBox"));
  // Added in the order of PetFigure, so that an entry's index is the figure's value;
  // ChooseObjective casts it back. The weighted score then lands on kWeightedEntry.
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    objective_box_->addItem(
        QString::fromLatin1(PetFigureCaption(static_cast<PetFigure>(figure))));
  }
  objective_box_->addItem(QStringLiteral("Weighted score"));
  add("Maximise:", objective_box_, 0, 0, 1);

  weights_edit_ = new QLineEdit(this);
  weights_edit_->setObjectName(QStringLiteral("PlanWeightsEdit"));
  weights_edit_->setPlaceholderText(QStringLiteral("health=1,armor=0.5"));
  weights_edit_->setToolTip(QStringLiteral(
      "The weighted score's weights, as health=1,to-hit=-0.5: the names are "
      "health, regen, armor, to-hit, defense, state-resist, critical-hit, "
      "critical-save, aggro-bonus, damage-low, damage-high and the ten stats "
      "(hardiness ... power)."));
  add("Weights:", weights_edit_, 0, 2, 3);

  max_level_box_ = new QSpinBox(this);
  max_level_box_->setObjectName(QStringLiteral("PlanMaxLevelBox"));
  // A highest level is always set, so the range starts at -999, one above the value that means
  // "none" in the other box.
  max_level_box_->setRange(kNoMinLevel + 1, kHighestCap);
  add("Highest level:", max_level_box_, 1, 0, 1);

  min_level_box_ = new QSpinBox(this);
  min_level_box_->setObjectName(QStringLiteral("PlanMinLevelBox"));
  min_level_box_->setRange(kNoMinLevel, kHighestCap);
  // The spin box shows this text in place of its minimum, so -1000 itself is not seen.
  min_level_box_->setSpecialValueText(QStringLiteral("None"));
  add("Lowest level:", min_level_box_, 1, 2, 1);

  equation_box_ = new QComboBox(this);
  equation_box_->setObjectName(QStringLiteral("PlanEquationBox"));
  // As with the figures, the entry's index is the equation's value, which ChooseEquation relies
  // on.
  for (int e = 0; e < kLevelEquationCount; ++e) {
    equation_box_->addItem(QString::fromLatin1(
        LevelEquationCaption(static_cast<LevelEquation>(e))));
  }
  add("Level equation:", equation_box_, 1, 4, 1);
  choices->setColumnStretch(3, 1);
  choices->setColumnStretch(5, 1);
  return choices;
}

void BestPlanPanel::BuildPetTable() {
  pet_table_ = new QTableWidget(kPetRowCount, 2, this);
  pet_table_->setObjectName(QStringLiteral("PlanPetTable"));
  pet_table_->setHorizontalHeaderLabels(
      {QStringLiteral("Now"), QStringLiteral("Plan")});
  QStringList rows;
  for (const char* caption : kPetRowCaptions) rows << QLatin1String(caption);
  pet_table_->setVerticalHeaderLabels(rows);
  pet_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pet_table_->setSelectionMode(QAbstractItemView::NoSelection);
  pet_table_->setFocusPolicy(Qt::NoFocus);
  pet_table_->setWordWrap(true);
  pet_table_->setTextElideMode(Qt::ElideNone);
  pet_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  pet_table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  const int line = pet_table_->fontMetrics().lineSpacing();
  // Row heights follow the font: a line spacing of 16 pixels gives rows of 22 and a level row of
  // 38.
  pet_table_->verticalHeader()->setDefaultSectionSize(line + 6);
  // The levels of three equations may take a second line.
  pet_table_->setRowHeight(kRowLevel, 2 * line + 6);
  // Every cell gets its item now, because ShowPlan sets texts through item(), which returns null
  // for a cell without one.
  for (int row = 0; row < kPetRowCount; ++row) {
    for (int column : {kNowColumn, kPlanColumn}) {
      pet_table_->setItem(row, column, new QTableWidgetItem);
    }
  }
}

void BestPlanPanel::BuildControls() {
  QGridLayout* choices = BuildChoices();
  plan_text_ = MakeText(QStringLiteral("PlanText"), this);
  now_text_ = MakeText(QStringLiteral("PlanNowText"), this);
  note_ = MakeText(QStringLiteral("PlanNote"), this);
  BuildPetTable();

  play_button_ = new QPushButton(QStringLiteral("Play plan"), this);
  play_button_->setObjectName(QStringLiteral("PlayPlanButton"));
  play_button_->setToolTip(QStringLiteral(
      "Places and runs the plan's points one by one, as clicks on the boxes "
      "and on \"Run Experiment!\" would."));

  auto* left = new QVBoxLayout;
  left->addWidget(plan_text_);
  left->addWidget(now_text_);
  left->addWidget(note_);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(pet_table_, 1);
  right->addWidget(play_button_);

  auto* plan = new QHBoxLayout;
  plan->addLayout(left, 2);
  plan->addLayout(right, 3);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(choices);
  whole->addLayout(plan, 1);

  // Connected only after the boxes are filled: the first entry added to an empty combo box moves
  // its index from -1 to 0, and that signal would overwrite the shared choices.
  connect(objective_box_, &QComboBox::currentIndexChanged, this,
          &BestPlanPanel::ChooseObjective);
  connect(weights_edit_, &QLineEdit::editingFinished, this,
          &BestPlanPanel::EditWeights);
  connect(max_level_box_, &QSpinBox::valueChanged, this,
          &BestPlanPanel::StoreLevels);
  connect(min_level_box_, &QSpinBox::valueChanged, this,
          &BestPlanPanel::StoreLevels);
  connect(equation_box_, &QComboBox::currentIndexChanged, this,
          &BestPlanPanel::ChooseEquation);
  connect(play_button_, &QPushButton::clicked, this,
          &BestPlanPanel::PlayRequested);
}

void BestPlanPanel::ShowChoices(const SettingsFlags& flags) {
  updating_controls_ = true;
  objective_box_->setCurrentIndex(
      choices_.single_figure ? static_cast<int>(*choices_.single_figure)
                             : kWeightedEntry);
  weights_edit_->setText(FromAscii(WeightsText(choices_)));
  // A level outside a box's range is shown clamped, while choices_ keeps its own value.
  max_level_box_->setValue(choices_.max_level);
  min_level_box_->setValue(choices_.min_level.value_or(kNoMinLevel));
  // Only shown, not stored: an equation the user has not chosen goes on following the options.
  equation_box_->setCurrentIndex(
      static_cast<int>(CapEquationOf(choices_, flags)));
  updating_controls_ = false;
}

void BestPlanPanel::ChooseObjective(int index) {
  if (updating_controls_) return;
  // As in the finder: one figure is a weight of 1 on it alone; the weighted
  // score keeps the weights as they are.
  if (index >= 0 && index < kPetFigureCount) {
    // The weights begin with the figures in the box's order, so the entry's index picks the
    // weight. Entry 2 leaves weight 2 at kWeightScale and the rest, the stats' included, at 0.
    choices_.weights.fill(0);
    choices_.weights[AsIndex(index)] = kWeightScale;
    choices_.single_figure = static_cast<PetFigure>(index);
  } else {
    choices_.single_figure.reset();
  }
  // The refusal spoke of typed text that is replaced just below.
  refusal_.clear();
  updating_controls_ = true;
  weights_edit_->setText(FromAscii(WeightsText(choices_)));
  updating_controls_ = false;
  emit ChoicesEdited();
}

void BestPlanPanel::EditWeights() {
  if (updating_controls_) return;
  QString typed = weights_edit_->text();
  // Without blanks, "health = 1, armor = 0.5" compares and parses as "health=1,armor=0.5".
  typed.remove(QLatin1Char(' '));
  typed.remove(QLatin1Char('\t'));
  // editingFinished also comes when the field merely loses the focus. Unchanged text must stop
  // here, or tabbing through would turn a single figure into the weighted score and ask for a new
  // plan.
  if (typed == FromAscii(WeightsText(choices_))) return;
  std::optional<Objective> objective = Objective();
  std::string error;
  // An empty field is no error: it skips the parser and takes the weights of a default Objective.
  if (!typed.isEmpty()) objective = ParseWeights(typed.toStdString(), error);
  if (!objective) {
    // The choices and the typed text both stay as they are, so the text can be corrected, and no
    // signal asks for a plan.
    refusal_ =
        QStringLiteral("The weights were not taken: %1.").arg(FromAscii(error));
    ShowNote();
    return;
  }
  refusal_.clear();
  choices_.weights = objective->weights;
  // Typed weights count as a weighted score even when they name one figure alone, such as
  // "health=1".
  choices_.single_figure.reset();
  updating_controls_ = true;
  objective_box_->setCurrentIndex(kWeightedEntry);
  // Put back in the form WeightsText gives, which the next comparison above expects.
  weights_edit_->setText(FromAscii(WeightsText(choices_)));
  updating_controls_ = false;
  emit ChoicesEdited();
}

// Serves both level boxes and stores both values, whichever of them changed. A lowest level of
// -1000 is stored as no value, so the number does not leave this panel.
void BestPlanPanel::StoreLevels() {
  if (updating_controls_) return;
  choices_.max_level = max_level_box_->value();
  if (min_level_box_->value() == kNoMinLevel) {
    choices_.min_level.reset();
  } else {
    choices_.min_level = min_level_box_->value();
  }
  emit ChoicesEdited();
}

void BestPlanPanel::ChooseEquation(int index) {
  if (updating_controls_) return;
  // From here on the equation is the user's own choice and no longer the one from the options.
  choices_.equation = static_cast<LevelEquation>(index);
  emit ChoicesEdited();
}

void BestPlanPanel::ShowPlan(const BestPlanTexts& texts) {
  plan_text_->setText(FromAscii(texts.plan));
  now_text_->setText(FromAscii(texts.now));
  for (int row = 0; row < kPetRowCount; ++row) {
    pet_table_->item(row, kNowColumn)
        ->setText(FromAscii(texts.current[AsIndex(row)]));
    pet_table_->item(row, kPlanColumn)
        ->setText(FromAscii(texts.planned[AsIndex(row)]));
  }
  // Held apart from the refusal, so that a new plan replaces its own note and leaves the refusal
  // standing.
  plan_note_ = FromAscii(texts.note);
  ShowNote();
  play_button_->setEnabled(texts.playable);
}

void BestPlanPanel::Clear() {
  ShowPlan(BestPlanTexts());
  // ShowPlan has just drawn the note with the old refusal still in it, hence the second ShowNote.
  refusal_.clear();
  ShowNote();
}

// The refusal goes above the plan's note, each on its own line; with neither, the label is
// emptied.
void BestPlanPanel::ShowNote() {
  QStringList lines;
  if (!refusal_.isEmpty()) lines << refusal_;
  if (!plan_note_.isEmpty()) lines << plan_note_;
  note_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace crelix::ui
