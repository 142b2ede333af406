#include "ui/dialogs/options_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

#include "core/domain/exp_points.h"
#include "ui/common/accessible_names.h"
#include "ui/common/always_on_top.h"
#include "ui/common/focus_ring.h"
#include "ui/common/screen_fit.h"
#include "ui/common/twips.h"
#include "ui/common/window_keys.h"
#include "ui/dialogs/options_layout.h"

namespace crelix::ui {
namespace {

using namespace options_layout;

std::optional<QAbstractSlider::SliderAction> ActionOf(const QKeyEvent& key) {
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return {};
  switch (key.key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
      return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_Left:
    case Qt::Key_Down:
      return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_PageUp:
      return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_PageDown:
      return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_Home:
      return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End:
      return QAbstractSlider::SliderToMaximum;
    default:
      return {};
  }
}

// The experimentation points' scroll bar, which the keyboard sets as well:
// Tab reaches it; Right, Up and Page Up add a point, Left, Down and Page Down
// take one off, as the bar's arrows do; Home and End go to the ends. The
// style draws no focus on a scroll bar, so it shows a ring in the selection
// colour while it has the focus.
class PointsScrollBar : public QScrollBar {
 public:
  explicit PointsScrollBar(QWidget* parent)
      : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // A scroll bar's own keys run as a page scrolls (Left adds there); these
  // run as a number counts.
  void keyPressEvent(QKeyEvent* event) override {
    const std::optional<SliderAction> action = ActionOf(*event);
    if (!action) {
      QScrollBar::keyPressEvent(event);
      return;
    }
    triggerAction(*action);
    event->accept();
  }

  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    if (hasFocus()) PaintFocusRing(*this, kFocusRingWidth / 2.0);
  }
};

}  // namespace

OptionsWindow::OptionsWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("Form3"));
  AddCloseKeys(this, true);
  setWindowTitle(QStringLiteral("Options"));
  setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  BuildControls();
  ScreenFit::Install(this, ScreenFit::Sizing::kFixed);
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
  exp_points_ = new PointsScrollBar(this);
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
  // Enter on a focused button presses it, as Space does.
  save->setAutoDefault(true);
  cancel->setAutoDefault(true);
  NameControlsByCaptions(this);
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
  state_.exp_points = ExpPointsInOptionsRange(state_.exp_points);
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
