#include "ui/main/experiment_display.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include "domain/reference_tables.h"
#include "engine/slot_scores.h"
#include "engine/window_texts.h"
#include "ui/main/controls.h"
#include "ui/main/text_convert.h"
#include "ui/main/twips.h"

namespace crelix::ui {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

void Place(QWidget* widget, const TwipsRect& rect) {
  widget->setGeometry(ToPixels(rect));
}

// Inside an experiment panel (1935 x 855).
constexpr TwipsRect kExpCaption = {60, 60, 400, 255};
constexpr TwipsRect kExpPercentage = {480, 60, 960, 255};
constexpr TwipsRect kExpToggle = {1500, 30, 375, 315};
constexpr TwipsRect kExpSeparator = {30, 420, 1875, 15};
constexpr int kContributionTop = 510;
constexpr int kContributionLeft = 60;
constexpr int kContributionPitch = 370;
constexpr int kContributionWidth = 360;
constexpr int kContributionHeight = 255;

// Inside the pet panels (3975 wide); rows below the fold handle.
constexpr int kPetRowTop = 150;
constexpr int kPetRowPitch = 255;
constexpr int kPetRowHeight = 255;
constexpr int kLeftCaption = 180;
constexpr int kLeftCaptionWidth = 900;
constexpr int kLeftValue = 1080;
constexpr int kLeftValueWidth = 900;
constexpr int kRightCaption = 2010;
constexpr int kRightCaptionWidth = 1110;
constexpr int kRightValue = 3120;
constexpr int kRightValueWidth = 840;

constexpr std::array<const char*, kStatCount> kStatCaptions = {
    "Hardiness:", "Fortitude:",     "Dexterity:", "Endurance:", "Intellect:",
    "Cleverness:", "Dependability:", "Courage:",   "Fierceness:", "Power:"};
constexpr std::array<const char*, kPetRowCount> kAttributeCaptions = {
    "Health:",       "Regen:",          "Armor:",       "To hit:",
    "Defense:",      "State Resist:",   "Critical hit:", "Critical save:",
    "Aggro bonus:",  "Damage:",         "Level:"};

constexpr TwipsRect kLevelCaption = {kLeftCaption, kPetRowTop + 5 * kPetRowPitch,
                                     kLeftCaptionWidth, kPetRowHeight};
constexpr TwipsRect kLevelValue = {kLeftValue, kPetRowTop + 5 * kPetRowPitch,
                                   2880, kPetRowHeight};
constexpr TwipsRect kSkinList = {kLeftCaption, 1590, 2340, 300};
constexpr TwipsRect kStoreButton = {2610, 1590, 1260, 300};
constexpr TwipsRect kDropLabel = {kLeftCaption, 1980, 3300, 360};
constexpr TwipsRect kAloneButton = {3510, 1980, 360, 360};
constexpr TwipsRect kQualityCaption = {kLeftCaption,
                                       kPetRowTop + 5 * kPetRowPitch,
                                       kLeftCaptionWidth, kPetRowHeight};
constexpr TwipsRect kQualityValue = {kLeftValue, kPetRowTop + 5 * kPetRowPitch,
                                     kLeftValueWidth, kPetRowHeight};

// Rows 0 to 4 in the left column, 5 to 9 in the right one.
TwipsRect CaptionRect(int index) {
  const int row = index % 5;
  return index < 5 ? TwipsRect{kLeftCaption, kPetRowTop + row * kPetRowPitch,
                               kLeftCaptionWidth, kPetRowHeight}
                   : TwipsRect{kRightCaption, kPetRowTop + row * kPetRowPitch,
                               kRightCaptionWidth, kPetRowHeight};
}
TwipsRect ValueRect(int index) {
  const int row = index % 5;
  return index < 5 ? TwipsRect{kLeftValue, kPetRowTop + row * kPetRowPitch,
                               kLeftValueWidth, kPetRowHeight}
                   : TwipsRect{kRightValue, kPetRowTop + row * kPetRowPitch,
                               kRightValueWidth, kPetRowHeight};
}

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent,
                  const TwipsRect& rect) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  Place(label, rect);
  return label;
}

constexpr char kChooseSkin[] = "Choose Skin";

}  // namespace

SlotBox::SlotBox(QWidget* parent) : QListWidget(parent) {
  // Folded, the box is one line high; a scroll bar would cover that line.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SlotBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // A folded box shows the selected line, the line of the slot's category.
  if (currentItem() != nullptr) scrollToItem(currentItem());
}

void SlotBox::dragEnterEvent(QDragEnterEvent* event) {
  event->acceptProposedAction();
}
void SlotBox::dragMoveEvent(QDragMoveEvent* event) {
  event->acceptProposedAction();
}
void SlotBox::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit Dropped();
}
void SlotBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

template <typename Base>
void DropTarget<Base>::dragEnterEvent(QDragEnterEvent* event) {
  event->acceptProposedAction();
}
template <typename Base>
void DropTarget<Base>::dragMoveEvent(QDragMoveEvent* event) {
  event->acceptProposedAction();
}
template <typename Base>
void DropTarget<Base>::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  if (on_drop) on_drop();
}
template class DropTarget<QFrame>;
template class DropTarget<QLabel>;

ExperimentDisplay::ExperimentDisplay(AppState& state,
                                     const ExperimentRegions& regions,
                                     QObject* parent)
    : QObject(parent), state_(state), regions_(regions) {
  for (int slot = 0; slot < kSlotCount; ++slot) BuildExperimentPanel(slot);
  BuildPetStatsPanel();
  BuildPetAttributesPanel();
  ConnectControls();
}

void ExperimentDisplay::BuildExperimentPanel(int slot) {
  QFrame* panel = regions_.experiment_panels[At(slot)];
  panel->setAcceptDrops(true);
  // A grey ground on which both the black numbers and the slot's own white
  // one can be read.
  panel->setAutoFillBackground(true);
  QPalette ground = panel->palette();
  ground.setColor(QPalette::Window, QColor(150, 150, 150));
  ground.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(ground);

  MakeLabel(QStringLiteral("Label28_%1").arg(slot), QStringLiteral("Exp:"),
            panel, kExpCaption);
  percentages_[At(slot)] =
      MakeLabel(QStringLiteral("Label42_%1").arg(slot),
                QStringLiteral("0%/0%"), panel, kExpPercentage);
  auto* toggle = new QPushButton(QStringLiteral("+"), panel);
  toggle->setObjectName(QStringLiteral("Command2_%1").arg(slot));
  toggle->setEnabled(false);
  Place(toggle, kExpToggle);
  toggles_[At(slot)] = toggle;

  auto* line = new QFrame(panel);
  line->setObjectName(QStringLiteral("Line1_%1").arg(slot));
  line->setFrameShape(QFrame::HLine);
  Place(line, kExpSeparator);

  for (int category = 0; category < kCategoryCount; ++category) {
    const int index = ContributionLabelIndex(slot, category);
    QLabel* number = MakeLabel(
        QStringLiteral("Label43_%1").arg(index), QStringLiteral("0"), panel,
        {kContributionLeft + category * kContributionPitch, kContributionTop,
         kContributionWidth, kContributionHeight});
    number->setAlignment(Qt::AlignCenter);
    if (category == slot) {
      QPalette own = number->palette();
      own.setColor(QPalette::WindowText, Qt::white);
      number->setPalette(own);
    }
    contributions_[At(index)] = number;
  }
}

void ExperimentDisplay::BuildPetStatsPanel() {
  QFrame* panel = regions_.pet_stats_panel;
  for (int stat = 0; stat < kStatCount; ++stat) {
    MakeLabel({}, QString::fromLatin1(kStatCaptions[At(stat)]), panel,
              CaptionRect(stat));
    stat_lines_[At(stat)] =
        MakeLabel(QStringLiteral("Label14_%1").arg(stat),
                  QStringLiteral("0 [0]"), panel, ValueRect(stat));
  }
  // The Power line takes two lines when it shows the floor.
  TwipsRect power = ValueRect(kPower);
  power.height *= 2;
  Place(stat_lines_[kPower], power);
  stat_lines_[kPower]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  MakeLabel({}, QStringLiteral("Quality:"), panel, kQualityCaption);
  stat_lines_[kStatCount] = MakeLabel(QStringLiteral("Label14_%1").arg(kStatCount),
                                      QString(), panel, kQualityValue);
  TwipsRect quality = kQualityValue;
  quality.width = kRightCaption + kRightCaptionWidth - kLeftValue;
  Place(stat_lines_[kStatCount], quality);
}

void ExperimentDisplay::BuildPetAttributesPanel() {
  QFrame* panel = regions_.pet_attributes_panel;
  for (int row = 0; row < kRowLevel; ++row) {
    MakeLabel({}, QString::fromLatin1(kAttributeCaptions[At(row)]), panel,
              CaptionRect(row));
    attributes_[At(row)] = MakeLabel(QStringLiteral("Label23_%1").arg(row),
                                     QStringLiteral("0"), panel, ValueRect(row));
  }
  MakeLabel({}, QString::fromLatin1(kAttributeCaptions[kRowLevel]), panel,
            kLevelCaption);
  attributes_[kRowLevel] = MakeLabel(QStringLiteral("Label23_%1").arg(kRowLevel),
                                     QStringLiteral("0"), panel, kLevelValue);

  skins_ = new PickList(panel);
  skins_->setObjectName(QStringLiteral("Combo3"));
  skins_->setEditable(true);
  skins_->setInsertPolicy(QComboBox::NoInsert);
  for (const SkinEntry& skin : kSkinTable) {
    skins_->addItem(FromAscii(SkinItemText(skin)));
  }
  skins_->setCurrentIndex(-1);
  skins_->lineEdit()->setText(QString::fromLatin1(kChooseSkin));
  Place(skins_, kSkinList);

  store_button_ = new QPushButton(QStringLiteral("Store this pet"), panel);
  store_button_->setObjectName(QStringLiteral("Command1"));
  store_button_->setEnabled(false);
  Place(store_button_, kStoreButton);

  drop_label_ = new DropLabel(
      QStringLiteral("Drop your DNA Template here to predict a pet"), panel);
  drop_label_->setObjectName(QStringLiteral("Label3"));
  drop_label_->setAlignment(Qt::AlignCenter);
  drop_label_->setWordWrap(true);
  drop_label_->setFrameShape(QFrame::StyledPanel);
  drop_label_->setAcceptDrops(true);
  Place(drop_label_, kDropLabel);

  alone_button_ = new QPushButton(QStringLiteral("E"), panel);
  alone_button_->setObjectName(QStringLiteral("Command8"));
  Place(alone_button_, kAloneButton);
}

void ExperimentDisplay::ConnectControls() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    connect(toggles_[At(slot)], &QPushButton::clicked, this,
            [this, slot] { ToggleCategory(slot); });
    regions_.experiment_panels[At(slot)]->on_drop = [this, slot] {
      SendToSlot(slot);
    };
    SlotBox* box = regions_.slot_boxes[At(slot)];
    box->setAcceptDrops(true);
    connect(box, &SlotBox::Dropped, this, [this, slot] { SendToSlot(slot); });
    connect(box, &SlotBox::DoubleClicked, this,
            [this, slot] { ClearSlots(slot); });
  }
  connect(regions_.clear_experiment_button, &QPushButton::clicked, this,
          &ExperimentDisplay::ClearExperiment);
  connect(regions_.simulate_button, &QPushButton::clicked, this,
          &ExperimentDisplay::OnSimulate);
  connect(alone_button_, &QPushButton::clicked, this,
          &ExperimentDisplay::OnSendAloneToSimulator);
  drop_label_->on_drop = [this] { PredictCurrentTemplate(); };

  // Choosing a skin, or moving through the list with the wheel or the keys.
  connect(skins_, &QComboBox::currentIndexChanged, this,
          &ExperimentDisplay::ApplySkin);
  connect(skins_, &QComboBox::activated, this, &ExperimentDisplay::ApplySkin);
  connect(skins_, &PickList::Left, this, &ExperimentDisplay::ApplySkin);
}

void ExperimentDisplay::ResetExperimentButtons() {
  for (int category = 0; category < kCategoryCount; ++category) {
    state_.category_maxed[At(category)] = false;
    toggles_[At(category)]->setText(QStringLiteral("+"));
    toggles_[At(category)]->setEnabled(false);
  }
  regions_.clear_experiment_button->setEnabled(false);
  regions_.simulate_button->setEnabled(false);
}

void ExperimentDisplay::SetContributions(
    int slot, const std::array<std::string, 5>& numbers) {
  for (int category = 0; category < kCategoryCount; ++category) {
    contributions_[At(ContributionLabelIndex(slot, category))]->setText(
        FromAscii(numbers[At(category)]));
  }
}

void ExperimentDisplay::SendToSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  SlotBox* box = regions_.slot_boxes[At(slot)];
  box->clear();
  ResetExperimentButtons();

  const DnaTemplate& source = state_.library.Current();
  DnaTemplate& target = state_.slot_templates[At(slot)];
  target.name = source.name;
  target.stats = source.stats;
  target.quality = source.quality;

  SetContributions(slot, ContributionNumbers(target, slot));
  const auto lines = SlotBoxLines(target);
  box->addItem(FromWindows1252(lines[0]));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    box->addItem(FromAscii(lines[i]));
  }
  box->setCurrentRow(slot + 1);
  RecalculatePet();
}

void ExperimentDisplay::ClearSlots(int slot) {
  if (slot < 0) return;
  if (slot >= kSlotCount) {
    for (QLabel* number : contributions_) number->setText(QStringLiteral("0"));
    for (int s = 0; s < kSlotCount; ++s) {
      regions_.slot_boxes[At(s)]->clear();
      percentages_[At(s)]->setText(QStringLiteral("0%/0%"));
    }
    for (QLabel* line : stat_lines_) line->setText(QStringLiteral("0 [0]"));
    stat_lines_[kStatCount]->clear();
    for (QLabel* value : attributes_) value->setText(QStringLiteral("0"));
    for (int s = 0; s < kSlotCount; ++s) {
      state_.slot_templates[At(s)].name = "-";
    }
    return;
  }

  percentages_[At(slot)]->setText(QStringLiteral("0%/0%"));
  ResetExperimentButtons();
  SetContributions(slot, {"0", "0", "0", "0", "0"});
  regions_.slot_boxes[At(slot)]->clear();
  for (DnaTemplate* record : {&state_.slot_templates[At(slot)], &state_.Pet()}) {
    record->stats.fill(0);
    record->name = "-";
    record->quality = 0.0f;
  }
  RecalculatePet();
}

int ExperimentDisplay::FirstEmptySlot() const {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (state_.slot_templates[At(slot)].name == "-") return slot;
  }
  return -1;
}

std::array<bool, kSlotCount> ExperimentDisplay::SlotBoxesSelected() const {
  std::array<bool, kSlotCount> selected{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotBox* box = regions_.slot_boxes[At(slot)];
    selected[At(slot)] = box->currentItem() != nullptr &&
                         box->currentItem()->isSelected();
  }
  return selected;
}

void ExperimentDisplay::RecalculatePet() {
  const PetPanelTexts texts = crelix::RecalculatePet(state_, SlotBoxesSelected());
  for (int category = 0; category < kCategoryCount; ++category) {
    percentages_[At(category)]->setText(
        FromAscii(texts.percentages[At(category)]));
  }
  for (std::size_t line = 0; line < stat_lines_.size(); ++line) {
    stat_lines_[line]->setText(FromAscii(texts.stat_lines[line]));
  }
  const bool enabled = texts.experiment_controls_enabled;
  for (QPushButton* toggle : toggles_) toggle->setEnabled(enabled);
  regions_.clear_experiment_button->setEnabled(enabled);
  regions_.simulate_button->setEnabled(enabled);
  ShowAttributes(texts.attributes);
}

void ExperimentDisplay::ShowAttributes(const PetTexts& texts) {
  for (std::size_t row = 0; row < attributes_.size(); ++row) {
    attributes_[row]->setText(FromAscii(texts[row]));
  }
}

void ExperimentDisplay::ToggleCategory(int category) {
  if (category < 0 || category >= kCategoryCount) return;
  const auto c = At(category);
  if (!state_.category_maxed[c]) {
    for (int stat : {FirstStatOf(category), SecondStatOf(category)}) {
      state_.Pet().stats[At(stat)] = state_.blended_stats[At(stat)];
    }
    state_.category_maxed[c] = true;
    toggles_[c]->setText(QStringLiteral("-"));
  } else {
    state_.category_maxed[c] = false;
    toggles_[c]->setText(QStringLiteral("+"));
  }
  RecalculatePet();
}

void ExperimentDisplay::ClearExperiment() {
  for (int category = 0; category < kCategoryCount; ++category) {
    state_.category_maxed[At(category)] = true;
    ToggleCategory(category);
  }
  regions_.pet_stats_panel->setFocus(Qt::OtherFocusReason);
}

void ExperimentDisplay::PredictCurrentTemplate() {
  ShowAttributes(PredictPet(state_, false));
}

void ExperimentDisplay::ApplySkin() {
  const int index = skins_->currentIndex();
  // Without a chosen entry (the initial text, or text typed over it) there
  // is no skin to compare with.
  if (index < 0 || index >= kSkinCount ||
      skins_->currentText() != skins_->itemText(index)) {
    return;
  }
  attributes_[kRowLevel]->setText(FromAscii(
      SkinLevelText(state_.predicted_level, kSkinTable[At(index)].min_level)));
}

void ExperimentDisplay::OnSimulate() {
  ClearExperiment();
  emit SimulatorRequested(true);
}

void ExperimentDisplay::OnSendAloneToSimulator() {
  ClearExperiment();
  state_.blended_stats.fill(1000);
  state_.Pet().stats = state_.library.Current().stats;
  emit SimulatorRequested(false);
}

}  // namespace crelix::ui
