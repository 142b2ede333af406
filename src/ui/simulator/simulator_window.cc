#include "simulator_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "best_plan_panel.h"
#include "core/engine/stored_pet_figures.h"
#include "simulator_layout.h"
#include "ui/common/accessible_names.h"
#include "ui/common/always_on_top.h"
#include "ui/common/focus_ring.h"
#include "ui/common/screen_fit.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/window_keys.h"

namespace crelix::ui {

namespace {

namespace layout = simulator_layout;

constexpr QColor kWhite(255, 255, 255);
constexpr QColor kYellow(255, 255, 0);
constexpr QColor kGreen(0, 255, 0);

constexpr std::array<const char*, kPetRowCount> kPetCaptions = {
    "Health:",      "Regen:",        "Armor:",        "To hit:",
    "Defense:",     "State Resist:", "Critical hit:", "Crit save:",
    "Aggro bonus:", "Damage:",       "Level:"};

constexpr std::array<const char*, kCategoryCount> kRowCaptions = {
    "Experimental Physique:", "Experimental Prowess:", "Experimental Mental:",
    "Experimental Psychology:", "Experimental Aggressiveness:"};

// The texts the window shows before its first load, and again once a close
// has dropped the stage.
constexpr char kDesignValueLine[] = "0 [0]";
constexpr char kDesignPetValue[] = "0";
constexpr char kDesignCurrentPercent[] = "10%";
constexpr char kDesignCeilingPercent[] = "100%";
constexpr char kDesignGaugeNumber[] = "0";

void Paint(QWidget* box, const QColor& colour) {
  QPalette shades = box->palette();
  shades.setColor(QPalette::Window, colour);
  box->setPalette(shades);
}

// A small coloured box of the gauge or of a category row, outlined so that a
// white one stands out from the window.
void MakeColourBox(QFrame* box) {
  box->setFrameShape(QFrame::Box);
  box->setLineWidth(1);
  box->setAutoFillBackground(true);
}

// A box of a category row, which the user clicks to place or take back a
// point. Hidden boxes receive no clicks. Tab reaches the shown boxes, row by
// row, and Space clicks the one with the focus; a mouse click leaves the
// focus where it was, so the colours stay as the design paints them.
class PointBox : public QFrame {
 public:
  explicit PointBox(std::function<void()> on_click)
      : on_click_(std::move(on_click)) {
    MakeColourBox(this);
    setFocusPolicy(Qt::TabFocus);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
      on_click_();
      event->accept();
      return;
    }
    QFrame::mouseReleaseEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
      // Held down, the key clicks once.
      if (!event->isAutoRepeat()) on_click_();
      event->accept();
      return;
    }
    QFrame::keyPressEvent(event);
  }

  void focusInEvent(QFocusEvent* event) override {
    QFrame::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QFrame::focusOutEvent(event);
    update();
  }

  // The focus is a ring in the selection colour inside the outline, clear
  // on white, yellow and green alike.
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    // Whole pixels inside the outline.
    const int inset = lineWidth() + kFocusRingWidth / 2;
    if (hasFocus()) PaintFocusRing(*this, inset);
  }

 private:
  std::function<void()> on_click_;
};

// What a screen reader says of a box beside its name.
QString BoxStateText(BoxState state) {
  switch (state) {
    case BoxState::kFilled:
      return QStringLiteral("filled");
    case BoxState::kPending:
      return QStringLiteral("point placed, not yet run");
    case BoxState::kEmpty:
      return QStringLiteral("empty");
    case BoxState::kHidden:
      break;
  }
  return QStringLiteral("beyond the ceiling");
}

QColor BoxColour(BoxState state) {
  switch (state) {
    case BoxState::kFilled:
      return kYellow;
    case BoxState::kPending:
      return kGreen;
    case BoxState::kEmpty:
    case BoxState::kHidden:
      break;
  }
  return kWhite;
}

QString IndexedName(const char* base, int index) {
  return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const TwipsRect& rect) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Place(label, rect);
  return label;
}

}  // namespace

SimulatorWindow::SimulatorWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("Form5"));
  AddCloseKeys(this, true);
  setWindowTitle(QStringLiteral("ExpSim"));
  setFixedSize(TwipsToPixels(layout::kClientWidth),
               TwipsToPixels(layout::kClientHeight));
  BuildControls();
  ShowDesignTexts();
  ScreenFit::Install(this, ScreenFit::Sizing::kFixed);
}

void SimulatorWindow::BuildControls() {
  for (int s = 0; s < kStatCount; ++s) {
    AddLabel(this, QLatin1String(kStatCaptions[AsIndex(s)]),
             layout::ValueCaption(s));
    QLabel* value = AddLabel(this, QString(), layout::ValueLine(s));
    value->setObjectName(IndexedName("Label14", s));
    value_lines_[AsIndex(s)] = value;
  }
  // Power's floor text runs over two lines, from the top.
  value_lines_[kPower]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* pet_panel = new QFrame(this);
  pet_panel->setObjectName(QStringLiteral("PetPanel"));
  pet_panel->setFrameShape(QFrame::StyledPanel);
  Place(pet_panel, layout::kPetPanel);
  for (int row = 0; row < kPetRowCount; ++row) {
    AddLabel(pet_panel, QLatin1String(kPetCaptions[AsIndex(row)]),
             layout::PetCaption(row));
    QLabel* value = AddLabel(pet_panel, QString(), layout::PetValue(row));
    value->setObjectName(IndexedName("Label23", row));
    pet_values_[AsIndex(row)] = value;
  }

  AddLabel(this, QStringLiteral("Points"), layout::kGaugeCaption);
  for (int i = 0; i < kGaugeBoxes; ++i) {
    auto* box = new QFrame(this);
    MakeColourBox(box);
    box->setObjectName(IndexedName("PointsGauge", i));
    Place(box, layout::GaugeBox(i));
    gauge_boxes_[AsIndex(i)] = box;
  }
  gauge_number_ = AddLabel(this, QString(), layout::kGaugeNumber);
  gauge_number_->setObjectName(QStringLiteral("PointsLeft"));

  for (int c = 0; c < kCategoryCount; ++c) {
    AddLabel(this, QLatin1String(kRowCaptions[AsIndex(c)]),
             layout::InRow(layout::kRowCaption, c));
    current_percent_[AsIndex(c)] =
        AddLabel(this, QString(), layout::InRow(layout::kCurrentPercent, c));
    current_percent_[AsIndex(c)]->setObjectName(IndexedName("Label42", c));

    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("Picture%1").arg(5 + c));
    Place(row, layout::InRow(layout::kBoxRow, c));
    // "Experimental Physique, box 1": the row caption, and the box counted
    // from 1 as the user counts the steps.
    const QString row_name =
        AccessibleCaption(QLatin1String(kRowCaptions[AsIndex(c)]));
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      auto* box = new PointBox([this, c, k] { ClickBox(c, k); });
      box->setParent(row);
      box->setObjectName(row->objectName() + QStringLiteral("_%1").arg(k));
      box->setAccessibleName(
          QStringLiteral("%1, box %2").arg(row_name).arg(k + 1));
      Place(box, layout::RowBox(k));
      boxes_[AsIndex(c)][AsIndex(k)] = box;
    }

    ceiling_percent_[AsIndex(c)] =
        AddLabel(this, QString(), layout::InRow(layout::kCeilingPercent, c));
    ceiling_percent_[AsIndex(c)]->setObjectName(IndexedName("Label5", c));
  }

  run_button_ = new QPushButton(QStringLiteral("Run Experiment!"), this);
  run_button_->setObjectName(QStringLiteral("Command2"));
  Place(run_button_, layout::kRunButton);
  reset_button_ = new QPushButton(QStringLiteral("Reset"), this);
  reset_button_->setObjectName(QStringLiteral("Command3"));
  Place(reset_button_, layout::kResetButton);
  done_button_ = new QPushButton(QStringLiteral("Done Experimenting"), this);
  done_button_->setObjectName(QStringLiteral("Command1"));
  Place(done_button_, layout::kDoneButton);
  BuildStoreButton();
  on_top_check_ = new QCheckBox(QStringLiteral("Always on top"), this);
  on_top_check_->setObjectName(QStringLiteral("Check1"));
  Place(on_top_check_, layout::kOnTopCheck);

  plan_panel_ = new BestPlanPanel(state_.finder_choices, this);
  Place(plan_panel_, layout::kPlanSection);
  // Enter on a focused button presses it, as Space does.
  for (QPushButton* button : {run_button_, reset_button_, done_button_}) {
    button->setAutoDefault(true);
  }
  NameControlsByCaptions(this);

  connect(run_button_, &QPushButton::clicked, this,
          &SimulatorWindow::RunExperiment);
  connect(reset_button_, &QPushButton::clicked, this, &SimulatorWindow::Reset);
  connect(done_button_, &QPushButton::clicked, this, &QWidget::close);
  // Only the user's click: a load that checks the box applies it itself.
  connect(on_top_check_, &QCheckBox::clicked, this,
          [this](bool checked) { SetAlwaysOnTop(this, checked); });
  connect(plan_panel_, &BestPlanPanel::ChoicesEdited, this,
          &SimulatorWindow::Replan);
  connect(plan_panel_, &BestPlanPanel::PlayRequested, this,
          &SimulatorWindow::PlayPlan);
}

void SimulatorWindow::BuildStoreButton() {
  store_button_ = new QPushButton(QStringLiteral("Store\nthis pet"), this);
  store_button_->setObjectName(QStringLiteral("StoreSimulatedPet"));
  store_button_->setToolTip(
      QStringLiteral("Keep the pet with the runs played, in the Pet View"));
  store_button_->setEnabled(false);
  Place(store_button_, layout::kStorePetButton);
  connect(store_button_, &QPushButton::clicked, this,
          [this] { emit StoreRequested(runs_); });
}

void SimulatorWindow::ShowDesignTexts() {
  for (QLabel* value : value_lines_) {
    value->setText(QLatin1String(kDesignValueLine));
  }
  for (QLabel* value : pet_values_) {
    value->setText(QLatin1String(kDesignPetValue));
  }
  for (QLabel* percent : current_percent_) {
    percent->setText(QLatin1String(kDesignCurrentPercent));
  }
  for (QLabel* percent : ceiling_percent_) {
    percent->setText(QLatin1String(kDesignCeilingPercent));
  }
  gauge_number_->setText(QLatin1String(kDesignGaugeNumber));
  for (QFrame* box : gauge_boxes_) Paint(box, kWhite);
  for (const auto& row : boxes_) {
    for (QFrame* box : row) {
      Paint(box, kWhite);
      box->setAccessibleDescription(BoxStateText(BoxState::kEmpty));
      box->setVisible(true);
    }
  }
  run_button_->setEnabled(false);
  on_top_check_->setChecked(false);
}

void SimulatorWindow::SetResetEnabled(bool enabled) {
  reset_button_->setEnabled(enabled);
}

void SimulatorWindow::Open() {
  // Opened again while open, the stage stays, but the main window may have
  // changed the records under it.
  if (isVisible()) ReplanIfOutOfDate();
  OpenWindow(this, [this] { Load(); });
}

void SimulatorWindow::OnSharedRecordsChanged() { ReplanIfOutOfDate(); }

void SimulatorWindow::closeEvent(QCloseEvent* event) {
  Unload();
  QWidget::closeEvent(event);
}

void SimulatorWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The user comes back from another window, where the slots, the options
  // or the finder's choices may have changed.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    ReplanIfOutOfDate();
  }
}

void SimulatorWindow::ApplyOpeningSettings() {
  emit Opened();
  if (state_.settings_flags[kFlagOnTop]) {
    on_top_check_->setChecked(true);
    SetAlwaysOnTop(this, true);
  }
}

void SimulatorWindow::Load() {
  ApplyOpeningSettings();
  runs_.clear();
  // Only a stage of the five slots is a pet to store.
  store_button_->setEnabled(reset_button_->isEnabled() &&
                            SlotsHoldAPet(state_));
  ShowView(session_.Load(state_));
  loaded_ = true;
  loaded_budget_ = state_.exp_points;
  plan_panel_->ShowChoices(state_.settings_flags);
  Replan();
}

void SimulatorWindow::Reset() {
  ApplyOpeningSettings();
  runs_.clear();
  ShowView(session_.Reset(state_));
  loaded_budget_ = state_.exp_points;
  plan_panel_->ShowChoices(state_.settings_flags);
  Replan();
}

void SimulatorWindow::RunExperiment() {
  if (session_.PointPending()) runs_.push_back(session_.PendingCategory());
  ShowView(session_.RunExperiment(state_));
  Replan();
}

void SimulatorWindow::ClickBox(int category, int box) {
  session_.ClickBox(category, box);
  PaintPointsGauge(session_.Gauge());
  PaintBoxes(session_.Boxes());
  run_button_->setEnabled(session_.RunEnabled());
  Replan();
}

void SimulatorWindow::Replan() {
  if (!loaded_ || playing_) return;
  plan_ = PlanForSection(state_, session_, loaded_budget_);
  planned_inputs_ = PlanInputsOf(state_);
  BestPlanTexts texts = plan_->texts;
  if (play_stopped_) AddPlayStoppedNote(texts);
  play_stopped_ = false;
  plan_panel_->ShowPlan(texts);
}

void SimulatorWindow::ReplanIfOutOfDate() {
  if (!loaded_ || PlanInputsOf(state_) == planned_inputs_) return;
  // The choices may have been changed in the finder, and the cap equation
  // the user left to Options may follow changed options.
  plan_panel_->ShowChoices(state_.settings_flags);
  Replan();
}

void SimulatorWindow::PlayPlan() {
  ReplanIfOutOfDate();
  if (!plan_ || !plan_->texts.playable) return;
  const ExperimentPlan plan = plan_->plan;
  const std::vector<int>& order = plan.best.order;
  const auto run = [this](int category) {
    if (!session_.PointPending() || session_.PendingCategory() != category ||
        !run_button_->isEnabled()) {
      return false;
    }
    run_button_->click();
    return !session_.PointPending();
  };
  playing_ = true;
  bool played = true;
  std::size_t next = 0;
  if (plan.pending == PendingPoint::kTakenBack) {
    // The placed point is clicked back; the plan counted it among the rest.
    const BoxRow& row = session_.Boxes()[AsIndex(plan.pending_category)];
    const auto pending = std::find(row.begin(), row.end(), BoxState::kPending);
    if (pending != row.end()) {
      ClickBox(plan.pending_category, static_cast<int>(pending - row.begin()));
    }
    played = !session_.PointPending();
  } else if (plan.pending == PendingPoint::kRunFirst) {
    // The last point cannot be taken back: the plan starts with its run.
    played = run(order.front());
    next = 1;
  }
  for (; played && next < order.size(); ++next) {
    const int category = order[next];
    const std::optional<int> box = FirstEmptyBox(session_, category);
    if (!box) {
      played = false;
      break;
    }
    ClickBox(category, *box);
    played = run(category);
  }
  playing_ = false;
  play_stopped_ = !played;
  Replan();
}

void SimulatorWindow::PlayRuns(const std::vector<int>& runs) {
  for (int category : runs) {
    const std::optional<int> box = FirstEmptyBox(session_, category);
    if (!box) return;
    ClickBox(category, *box);
    if (!run_button_->isEnabled()) return;
    run_button_->click();
  }
}

void SimulatorWindow::Unload() {
  emit Closed();
  runs_.clear();
  store_button_->setEnabled(false);

  // The stage ends here; the next opening starts a fresh one.
  session_ = ExperimentSession();
  loaded_ = false;
  plan_.reset();
  plan_panel_->Clear();
  ShowDesignTexts();
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    // Leave the band while hidden, so that nothing is shown again.
    const QRect geometry = this->geometry();
    hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    setGeometry(geometry);
  }
}

void SimulatorWindow::ShowView(const SimulatorView& view) {
  PaintPointsGauge(view.gauge);
  PaintBoxes(view.boxes);
  for (int c = 0; c < kCategoryCount; ++c) {
    current_percent_[AsIndex(c)]->setText(
        FromAscii(view.current_percent[AsIndex(c)]));
    ceiling_percent_[AsIndex(c)]->setText(
        FromAscii(view.ceiling_percent[AsIndex(c)]));
  }
  for (int s = 0; s < kStatCount; ++s) {
    value_lines_[AsIndex(s)]->setText(FromAscii(view.value_lines[AsIndex(s)]));
  }
  for (int row = 0; row < kPetRowCount; ++row) {
    pet_values_[AsIndex(row)]->setText(
        FromAscii(view.attributes[AsIndex(row)]));
  }
  run_button_->setEnabled(view.run_enabled);
}

void SimulatorWindow::PaintPointsGauge(const PointsGauge& gauge) {
  for (int i = 0; i < kGaugeBoxes; ++i) {
    Paint(gauge_boxes_[AsIndex(i)],
          gauge.yellow[AsIndex(i)] ? kYellow : kWhite);
  }
  gauge_number_->setText(FromAscii(gauge.number));
}

void SimulatorWindow::PaintBoxes(
    const std::array<BoxRow, kCategoryCount>& boxes) {
  for (int c = 0; c < kCategoryCount; ++c) {
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      const BoxState box_state = boxes[AsIndex(c)][AsIndex(k)];
      QFrame* box = boxes_[AsIndex(c)][AsIndex(k)];
      Paint(box, BoxColour(box_state));
      box->setAccessibleDescription(BoxStateText(box_state));
      box->setVisible(box_state != BoxState::kHidden);
    }
  }
}

}  // namespace crelix::ui
