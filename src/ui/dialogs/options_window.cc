#include "ui/dialogs/options_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "ui/common/always_on_top.h"
#include "ui/common/twips.h"
#include "ui/common/window_keys.h"

namespace crelix::ui {
namespace {

// Experimentation points a session may spend.
constexpr int kFewestExpPoints = 1;
constexpr int kMostExpPoints = 12;

// Where the controls sit, in twips of the client area.
constexpr int kClientWidth = 5400;
constexpr int kClientHeight = 4260;

struct OptionBox {
  const char* caption;
  TwipsRect rect;
};
constexpr std::array<OptionBox, kSettingsFlagCount> kOptionBoxes = {{
    {"Minimize when I open the Exp./Add DNA window", {120, 120, 5160, 285}},
    {"Use Always on top as default", {120, 405, 5160, 285}},
    {"LostFocus edit function on by default", {120, 690, 5160, 285}},
    {"Load last used DNA file when I start the Crelix", {120, 975, 5160, 285}},
    {"Remember column width", {120, 1260, 5160, 285}},
    {"Remember window size and position", {120, 1545, 5160, 285}},
    // The three level equations share one line.
    {"Old", {120, 2580, 1440, 285}},
    {"New 1", {1680, 2580, 1440, 285}},
    {"New 2", {3240, 2580, 1440, 285}},
}};

constexpr std::array<TwipsRect, 3> kSeparators = {{
    {120, 1905, 5160, 30},
    {120, 2940, 5160, 30},
    {120, 3480, 5160, 30},
}};
constexpr TwipsRect kEquationNote = {120, 1980, 5160, 570};
constexpr TwipsRect kExpCaption = {120, 3060, 1140, 285};
constexpr TwipsRect kExpScrollBar = {1320, 3060, 3240, 285};
constexpr TwipsRect kExpNumber = {4680, 3060, 600, 285};
constexpr TwipsRect kSave = {1320, 3660, 1335, 435};
constexpr TwipsRect kCancel = {2880, 3660, 1335, 435};

}  // namespace

OptionsWindow::OptionsWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("Form3"));
  AddCloseKeys(this, true);
  setWindowTitle(QStringLiteral("Options"));
  setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  BuildControls();
}

void OptionsWindow::BuildControls() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    auto* box = new QCheckBox(QLatin1String(kOptionBoxes[i].caption), this);
    box->setObjectName(QStringLiteral("Check1_%1").arg(i));
    Place(box, kOptionBoxes[i].rect);
    boxes_[i] = box;
    connect(box, &QCheckBox::toggled, this,
            [this, i](bool on) { shown_[i] = on; });
  }

  for (const TwipsRect& rect : kSeparators) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Place(line, rect);
  }

  auto* note = new QLabel(
      QStringLiteral("The creature level (CL) can be predicted by three "
                     "different equations. Which of them shall Crelix show?"),
      this);
  note->setWordWrap(true);
  Place(note, kEquationNote);

  Place(new QLabel(QStringLiteral("Exp points:"), this), kExpCaption);
  exp_points_ = new QScrollBar(Qt::Horizontal, this);
  exp_points_->setObjectName(QStringLiteral("HScroll1"));
  exp_points_->setRange(kFewestExpPoints, kMostExpPoints);
  exp_points_->setSingleStep(1);
  exp_points_->setPageStep(1);
  Place(exp_points_, kExpScrollBar);
  exp_points_number_ = new QLabel(QString::number(exp_points_->value()), this);
  exp_points_number_->setObjectName(QStringLiteral("ExpPointsNumber"));
  Place(exp_points_number_, kExpNumber);
  connect(exp_points_, &QScrollBar::valueChanged, exp_points_number_,
          [this](int value) { exp_points_number_->setNum(value); });

  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("Command4"));
  Place(save, kSave);
  connect(save, &QPushButton::clicked, this, &OptionsWindow::Save);

  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command1"));
  Place(cancel, kCancel);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void OptionsWindow::Open() {
  OpenWindow(this, [this] { Load(); });
}

std::array<bool, kSettingsFlagCount> OptionsWindow::OptionStatesForShutdown() {
  if (!isVisible()) Load();
  return shown_;
}

void OptionsWindow::Load() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setChecked(state_.settings_flags[i]);
  }
  // Held at once, so the budget stays within range even after "Cancel".
  state_.exp_points = std::clamp<std::int16_t>(
      state_.exp_points, kFewestExpPoints, kMostExpPoints);
  exp_points_->setValue(state_.exp_points);
  exp_points_number_->setNum(exp_points_->value());
}

void OptionsWindow::Save() {
  state_.settings_flags = shown_;
  state_.exp_points = static_cast<std::int16_t>(exp_points_->value());
  close();
  emit Saved();
}

}  // namespace crelix::ui
