/*
 * Turns a set of boxes into a TemplateFilter and back. A change in a box runs TellEdited, which
 * reads the boxes afresh through CurrentFilter and emits the whole filter, so a listener needs no
 * earlier state. SetBoxes is the way back; it raises setting_ so that the changes it makes itself
 * are not emitted. CurrentFilter and SetBoxes must stay mirror images, box for box, or a filter
 * would change by being shown.
 */
#include "ui/filter/filter_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "ui/common/text_convert.h"

namespace crelix::ui {
namespace {

// Origins in the order of the origin list; its first entry lets both by.
constexpr std::array<const char*, 3> kOriginItems = {"Wild or Mission", "Wild",
                                                     "Mission"};

QLineEdit* BoundBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  // The validator lets half-typed text such as "-" stand while the user types, and textChanged
  // tells of it too; BoundOf reads such text as no bound.
  box->setValidator(new QIntValidator(-32768, 32767, box));
  // Wide enough for a sign and five digits, as in -32768, with a little room for the frame.
  box->setMaximumWidth(
      box->fontMetrics().horizontalAdvance(QStringLiteral("-00000")) + 12);
  return box;
}

std::optional<int> BoundOf(const QLineEdit* box) {
  bool ok = false;
  // toInt clears `ok` for an empty box as for a lone "-", so both give nullopt rather than a bound
  // of 0.
  const int value = box->text().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

QString BoundText(const std::optional<int>& bound) {
  return bound ? QString::number(*bound) : QString();
}

}  // namespace

FilterWindow::FilterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FilterWindow"));
  setWindowTitle(QStringLiteral("Filter"));
  BuildControls();
}

void FilterWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* name_row = new QHBoxLayout;
  auto* name_caption = new QLabel(QStringLiteral("Name contains:"), this);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("NameContains"));
  name_caption->setBuddy(name_);
  name_row->addWidget(name_caption);
  name_row->addWidget(name_);
  layout->addLayout(name_row);

  auto* planets =
      new QGroupBox(QStringLiteral("Planets (none ticked: any)"), this);
  planets->setObjectName(QStringLiteral("PlanetBox"));
  auto* planet_grid = new QGridLayout(planets);
  for (int p = 0; p < kFilterPlanetCount; ++p) {
    auto* box = new QCheckBox(FromAscii(kPlanetNames[AsIndex(p)]), planets);
    box->setObjectName(QStringLiteral("Planet_%1").arg(p));
    planet_grid->addWidget(box, p / 4, p % 4);
    planets_[AsIndex(p)] = box;
  }
  layout->addWidget(planets);

  auto* origin_row = new QHBoxLayout;
  auto* origin_caption = new QLabel(QStringLiteral("Origin:"), this);
  origin_ = new QComboBox(this);
  origin_->setObjectName(QStringLiteral("Origin"));
  for (const char* item : kOriginItems)
    origin_->addItem(QString::fromLatin1(item));
  origin_caption->setBuddy(origin_);
  origin_row->addWidget(origin_caption);
  origin_row->addWidget(origin_);
  origin_row->addStretch();
  layout->addLayout(origin_row);

  auto* qualities =
      new QGroupBox(QStringLiteral("Qualities (none ticked: any)"), this);
  qualities->setObjectName(QStringLiteral("QualityBox"));
  auto* quality_row = new QHBoxLayout(qualities);
  for (int q = 0; q < kFilterQualityCount; ++q) {
    auto* box =
        new QCheckBox(FromAscii(kEditorQualityItems[AsIndex(q)]), qualities);
    box->setObjectName(QStringLiteral("Quality_%1").arg(q));
    quality_row->addWidget(box);
    qualities_[AsIndex(q)] = box;
  }
  layout->addWidget(qualities);

  auto* bounds = new QGroupBox(
      QStringLiteral("From the lowest to the highest, both in (empty: no "
                     "bound)"),
      this);
  bounds->setObjectName(QStringLiteral("BoundBox"));
  auto* grid = new QGridLayout(bounds);
  level_from_ = BoundBox(QStringLiteral("LevelFrom"), bounds);
  level_to_ = BoundBox(QStringLiteral("LevelTo"), bounds);
  grid->addWidget(new QLabel(QStringLiteral("Template level:"), bounds), 0, 0);
  grid->addWidget(level_from_, 0, 1);
  grid->addWidget(level_to_, 0, 2);
  for (int s = 0; s < kStatCount; ++s) {
    const auto i = AsIndex(s);
    stat_lowest_[i] = BoundBox(QStringLiteral("StatLowest_%1").arg(s), bounds);
    stat_highest_[i] =
        BoundBox(QStringLiteral("StatHighest_%1").arg(s), bounds);
    grid->addWidget(new QLabel(QString::fromLatin1(kStatCaptions[i]), bounds),
                    s + 1, 0);
    grid->addWidget(stat_lowest_[i], s + 1, 1);
    grid->addWidget(stat_highest_[i], s + 1, 2);
  }
  layout->addWidget(bounds);

  auto* bottom = new QHBoxLayout;
  match_count_ = new QLabel(this);
  match_count_->setObjectName(QStringLiteral("MatchCount"));
  clear_ = new QPushButton(QStringLiteral("Clear"), this);
  clear_->setObjectName(QStringLiteral("ClearFilter"));
  clear_->setToolTip(QStringLiteral("Empty every box: all templates pass"));
  bottom->addWidget(match_count_, 1);
  bottom->addWidget(clear_);
  layout->addLayout(bottom);

  // Connected once the last box is made: adding the first origin item already changes the current
  // index, and TellEdited would then read boxes that do not exist yet. textChanged also fires for
  // setText, which is why SetBoxes needs setting_.
  connect(name_, &QLineEdit::textChanged, this, &FilterWindow::TellEdited);
  for (QCheckBox* box : planets_)
    connect(box, &QCheckBox::toggled, this, &FilterWindow::TellEdited);
  for (QCheckBox* box : qualities_)
    connect(box, &QCheckBox::toggled, this, &FilterWindow::TellEdited);
  connect(origin_, &QComboBox::currentIndexChanged, this,
          &FilterWindow::TellEdited);
  for (QLineEdit* box : {level_from_, level_to_})
    connect(box, &QLineEdit::textChanged, this, &FilterWindow::TellEdited);
  for (int s = 0; s < kStatCount; ++s) {
    for (QLineEdit* box : {stat_lowest_[AsIndex(s)], stat_highest_[AsIndex(s)]})
      connect(box, &QLineEdit::textChanged, this, &FilterWindow::TellEdited);
  }
  connect(clear_, &QPushButton::clicked, this, &FilterWindow::ClearFilter);
}

void FilterWindow::Open(const TemplateFilter& filter) {
  // With the window already open `filter` is not looked at, so what is being typed stays.
  if (!isVisible()) {
    SetBoxes(filter);
    show();
  }
  raise();
  activateWindow();
  name_->setFocus(Qt::OtherFocusReason);
}

TemplateFilter FilterWindow::CurrentFilter() const {
  TemplateFilter filter;
  filter.name = name_->text().toStdU32String();
  for (int p = 0; p < kFilterPlanetCount; ++p)
    filter.planets.set(AsIndex(p), planets_[AsIndex(p)]->isChecked());
  // The first entry leaves the origin unset; "Wild", entry 1, becomes 0 and "Mission", entry 2,
  // becomes 1.
  if (origin_->currentIndex() > 0) filter.origin = origin_->currentIndex() - 1;
  for (int q = 0; q < kFilterQualityCount; ++q)
    filter.qualities.set(AsIndex(q), qualities_[AsIndex(q)]->isChecked());
  filter.level = {BoundOf(level_from_), BoundOf(level_to_)};
  for (int s = 0; s < kStatCount; ++s) {
    filter.stats[AsIndex(s)] = {BoundOf(stat_lowest_[AsIndex(s)]),
                                BoundOf(stat_highest_[AsIndex(s)])};
  }
  return filter;
}

void FilterWindow::SetBoxes(const TemplateFilter& filter) {
  // Without this, the first box set would emit a filter mixed from new and old values, and the
  // others would follow one by one.
  setting_ = true;
  name_->setText(QString::fromStdU32String(filter.name));
  for (int p = 0; p < kFilterPlanetCount; ++p)
    planets_[AsIndex(p)]->setChecked(filter.planets.test(AsIndex(p)));
  // The inverse of CurrentFilter: an origin of 1 picks entry 2, no origin picks entry 0.
  origin_->setCurrentIndex(filter.origin ? *filter.origin + 1 : 0);
  for (int q = 0; q < kFilterQualityCount; ++q)
    qualities_[AsIndex(q)]->setChecked(filter.qualities.test(AsIndex(q)));
  level_from_->setText(BoundText(filter.level.lowest));
  level_to_->setText(BoundText(filter.level.highest));
  for (int s = 0; s < kStatCount; ++s) {
    stat_lowest_[AsIndex(s)]->setText(
        BoundText(filter.stats[AsIndex(s)].lowest));
    stat_highest_[AsIndex(s)]->setText(
        BoundText(filter.stats[AsIndex(s)].highest));
  }
  setting_ = false;
}

void FilterWindow::TellEdited() {
  if (!setting_) emit FilterEdited(CurrentFilter());
}

void FilterWindow::ClearFilter() {
  SetBoxes(TemplateFilter{});
  // SetBoxes emitted nothing, so the emptied filter is told here, once instead of once a box. It
  // is told even if the boxes were empty before.
  TellEdited();
}

void FilterWindow::ShowMatchCount(const QString& text) {
  match_count_->setText(text);
}

void FilterWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The boxes are left as they are; the listener decides what closing means for the list.
  emit Closed();
}

}  // namespace crelix::ui
