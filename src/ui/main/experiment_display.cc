/*
 * Builds the controls of the five experiment slots and the two pet panels, and keeps them in step
 * with the shared AppState. A drop, double-click or button press changes that state through a
 * function of the core, then RecalculatePet rewrites the labels, sets which buttons are enabled
 * and emits RecordsChanged. A slot counts as filled while its box has a selected line, so boxes
 * must be filled or emptied before a recalculation. The constructor builds everything, with fonts
 * fitted to the widest expected texts, before it connects any signal.
 */
#include "ui/main/experiment_display.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/slot_scores.h"
#include "core/engine/slots.h"
#include "core/engine/window_texts.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/window_keys.h"
#include "ui/main/controls.h"
#include "ui/main/template_list.h"

namespace crelix::ui {

// A text that must fit a place of the layout, and the room it has there.
struct FitSample {
  QString text;
  // In pixels, as QFontMetrics measures, while the layout tables are in twips.
  int pixels;
};

namespace {

// Inside an experiment panel (1935 x 855).
constexpr TwipsRect kExpCaption = {60, 60, 405, 255};
constexpr TwipsRect kExpPercentage = {480, 60, 960, 255};
constexpr TwipsRect kExpToggle = {1500, 30, 375, 315};
constexpr TwipsRect kExpSeparator = {30, 420, 1875, 15};
// The five numbers stand side by side without a gap, since pitch and width are equal. The last
// starts at 15 + 4 x 375 = 1515 and ends at 1890, within the panel's 1935.
constexpr int kContributionTop = 510;
constexpr int kContributionLeft = 15;
constexpr int kContributionPitch = 375;
constexpr int kContributionWidth = 375;
constexpr int kContributionHeight = 255;

// A pet panel's rows: captions and values in a left and a right column,
// below the fold handle.
struct PanelGrid {
  // All in twips from the panel's corner; element 0 of each array is the left column, element 1
  // the right.
  int row_top;
  int row_pitch;
  std::array<int, 2> caption_left;
  std::array<int, 2> caption_width;
  std::array<int, 2> value_left;
  std::array<int, 2> value_width;

  TwipsRect Caption(int column, int row) const {
    // A cell is one pitch tall, so rows touch without overlapping. In kStatGrid, column 1 and row
    // 2 give left 1920, top 150 + 2 x 210 = 570, width 1035 and height 210.
    return {caption_left[AsIndex(column)], row_top + row * row_pitch,
            caption_width[AsIndex(column)], row_pitch};
  }
  TwipsRect Value(int column, int row) const {
    return {value_left[AsIndex(column)], row_top + row * row_pitch,
            value_width[AsIndex(column)], row_pitch};
  }
  // A value that runs from the left value column to the panel's right edge.
  TwipsRect WideValue(int row) const {
    // For kStatGrid the width is 3015 + 930 - 900 = 3045, so the value ends at 3945, where the
    // right column ends.
    return {value_left[0], row_top + row * row_pitch,
            value_left[1] + value_width[1] - value_left[0], row_pitch};
  }
};

// The pet stat panel (3975 x 1695): the stats in two columns of five, the
// Power line two rows tall for its floor, the quality on a row of its own so
// that its longest text has room.
constexpr PanelGrid kStatGrid = {150,         210,         {45, 1920},
                                 {855, 1035}, {900, 3015}, {945, 930}};
// The stats fill rows 0 to 4, and row 5 has no caption or value of its own. Row 6 starts at 150 +
// 6 x 210 = 1410 and ends at 1620, within the panel's 1695.
constexpr int kQualityRow = 6;

// The pet attribute panel (3975 x 2415): the attributes in two columns of
// five, the level across the row below them, then the skin selector, the
// drop label and their buttons.
constexpr PanelGrid kAttributeGrid = {150,         240,         {45, 1995},
                                      {750, 1095}, {855, 3150}, {1020, 795}};
// Row 5 runs from 150 + 5 x 240 = 1350 to 1590, which leaves 30 twips above the skin list at 1620.
// A larger pitch would push it into the list.
constexpr int kLevelRow = 5;
constexpr TwipsRect kSkinList = {45, 1620, 2415, 300};
constexpr TwipsRect kStoreButton = {2520, 1620, 1425, 300};
constexpr TwipsRect kDropLabel = {45, 1950, 3450, 420};
constexpr TwipsRect kAloneButton = {3540, 1950, 405, 420};

// The tables above are drawn for a narrow dialog font. With a wider one the
// font is made smaller until the widest texts fit their places: the texts of
// the strongest pet, made from five templates with every stat at 1000 and an
// unknown quality, with every level equation on.
constexpr std::int16_t kStrongestStat = 1000;
constexpr float kUnknownQuality = 6.0f;

DnaTemplate StrongestTemplate() {
  DnaTemplate strongest;
  strongest.stats.fill(kStrongestStat);
  strongest.quality = kUnknownQuality;
  return strongest;
}

// Runs the same core function as the live panels, so the texts measured have the form of those
// shown later. The scratch AppState keeps the user's slots and settings out of it.
PetPanelTexts StrongestPetTexts() {
  auto scratch = std::make_unique<AppState>();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    scratch->slot_templates[AsIndex(slot)] = StrongestTemplate();
  }
  for (SettingsFlag equation : {kFlagOld, kFlagNew1, kFlagNew2}) {
    scratch->settings_flags[AsIndex(equation)] = true;
  }
  // Takes the place of SlotBoxesSelected(), as no box holds anything to select while the panels
  // are being built.
  std::array<bool, kSlotCount> filled{};
  filled.fill(true);
  return crelix::RecalculatePet(*scratch, filled);
}

constexpr double kSmallestPointSize = 6.5;
constexpr double kPointSizeStep = 0.5;

// `font`, made smaller in half points until every sample fits its room.
QFont FittingFont(QFont font, const std::vector<FitSample>& samples) {
  // pointSizeF() is -1 for a font set in pixels, which leaves nothing to step down from.
  if (font.pointSizeF() <= 0) return font;  // a pixel-sized font stays
  for (;;) {
    const QFontMetrics metrics(font);
    const bool fits = std::all_of(
        samples.begin(), samples.end(), [&metrics](const FitSample& sample) {
          return metrics.horizontalAdvance(sample.text) <= sample.pixels;
        });
    // The next size is tested before it is set, which also ends the loop. From 9 points the font
    // goes down to 6.5 at the lowest, since 6.0 would be below the limit; it is then returned even
    // if a text is still too wide.
    if (fits || font.pointSizeF() - kPointSizeStep < kSmallestPointSize) {
      return font;
    }
    font.setPointSizeF(font.pointSizeF() - kPointSizeStep);
  }
}

FitSample Fit(const char* text, int twips) {
  return {QString::fromLatin1(text), TwipsToPixels(twips)};
}
FitSample Fit(const std::string& text, int twips) {
  return {FromAscii(text), TwipsToPixels(twips)};
}

// The parent owns the label. An empty name leaves the object name unset, as for the captions,
// which are not changed after they are built.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent,
                  const TwipsRect& rect) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  Place(label, rect);
  return label;
}

constexpr char kChooseSkin[] = "Choose Skin";

// Category c's name and its two stats, as "Physique (Hardiness and
// Fortitude)".
QString CategoryWithStats(int category) {
  // Category c owns the stats 2c and 2c + 1, so category 2 takes captions 4 and 5.
  QString first = QString::fromLatin1(kStatCaptions[AsIndex(2 * category)]);
  QString second =
      QString::fromLatin1(kStatCaptions[AsIndex(2 * category + 1)]);
  // Each caption ends in a character that has no place inside a sentence.
  first.chop(1);
  second.chop(1);
  return QStringLiteral("%1 (%2 and %3)")
      .arg(FromAscii(kCategoryNames[AsIndex(category)]), first, second);
}

// The keys of the two commands that open the simulator.
const QKeySequence kSimulateKey(Qt::CTRL | Qt::Key_E);
const QKeySequence kAloneKey(Qt::CTRL | Qt::SHIFT | Qt::Key_E);

const QString kNotAvailable =
    QStringLiteral("Not available in this version of Crelix");

// The slots take rows dragged from the template list, whose current
// template is what counts; a file or a text from elsewhere is refused.
bool TakeTemplateDrop(QDropEvent* event) {
  // Used for entering, moving and dropping alike: Qt delivers no drop to a widget that refused the
  // drag on its way in.
  if (!CarriesTemplateRows(event->mimeData())) {
    event->ignore();
    return false;
  }
  event->acceptProposedAction();
  return true;
}

}  // namespace

SlotBox::SlotBox(QWidget* parent) : QListWidget(parent) {
  // Folded, the box is one line high; a scroll bar would cover that line.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SlotBox::resizeEvent(QResizeEvent* event) {
  // The base class goes first, so that the scrolling below works with the new size.
  QListWidget::resizeEvent(event);
  // A folded box shows the selected line, the line of the slot's category.
  if (currentItem() != nullptr) scrollToItem(currentItem());
}

// The three drag handlers do not call those of QListWidget, so the list never inserts the dragged
// rows itself. A drop only emits Dropped, and the display then fills the box through SendToSlot.
void SlotBox::dragEnterEvent(QDragEnterEvent* event) {
  TakeTemplateDrop(event);
}
void SlotBox::dragMoveEvent(QDragMoveEvent* event) { TakeTemplateDrop(event); }
void SlotBox::dropEvent(QDropEvent* event) {
  if (TakeTemplateDrop(event)) emit Dropped();
}
void SlotBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // Like a double-click on a list row, only the left button empties a slot.
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

// A class template cannot have Qt signals of its own, so a drop is reported through the on_drop
// callback, which may be unset.
template <typename Base>
void DropTarget<Base>::dragEnterEvent(QDragEnterEvent* event) {
  TakeTemplateDrop(event);
}
template <typename Base>
void DropTarget<Base>::dragMoveEvent(QDragMoveEvent* event) {
  TakeTemplateDrop(event);
}
template <typename Base>
void DropTarget<Base>::dropEvent(QDropEvent* event) {
  if (!TakeTemplateDrop(event)) return;
  if (on_drop) on_drop();
}
// The member bodies are visible only here, so each base class in use has to be instantiated here;
// another one would fail to link.
template class DropTarget<QFrame>;
template class DropTarget<QLabel>;

ExperimentDisplay::ExperimentDisplay(AppState& state,
                                     const ExperimentRegions& regions,
                                     QObject* parent)
    : QObject(parent), state_(state), regions_(regions) {
  // Building comes before ConnectControls, which uses the toggles, the skin list, the drop label
  // and the button made along the way.
  BuildSlotBoxes();
  for (int slot = 0; slot < kSlotCount; ++slot) BuildExperimentPanel(slot);
  // Both pet panels in one font, small enough for the widest texts of each.
  const PetPanelTexts strongest = StrongestPetTexts();
  std::vector<FitSample> widest = BuildPetStatsPanel(strongest);
  const std::vector<FitSample> attributes = BuildPetAttributesPanel(strongest);
  widest.insert(widest.end(), attributes.begin(), attributes.end());
  // One font for both panels, measured from that of the stats panel. The labels have no font of
  // their own and inherit what is set on their panel.
  const QFont font = FittingFont(regions_.pet_stats_panel->font(), widest);
  regions_.pet_stats_panel->setFont(font);
  regions_.pet_attributes_panel->setFont(font);
  ConnectControls();
}

// One index serves for two things: the panel of slot n also carries the percentage and the toggle
// of category n.
void ExperimentDisplay::BuildExperimentPanel(int slot) {
  QFrame* panel = regions_.experiment_panels[AsIndex(slot)];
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
  percentages_[AsIndex(slot)] =
      MakeLabel(QStringLiteral("Label42_%1").arg(slot), QStringLiteral("0%/0%"),
                panel, kExpPercentage);
  percentages_[AsIndex(slot)]->setToolTip(
      QStringLiteral("%1 of the pet now / fully experimented, in percent")
          .arg(FromAscii(kCategoryNames[AsIndex(slot)])));
  auto* toggle = new QPushButton(QStringLiteral("+"), panel);
  toggle->setObjectName(QStringLiteral("Command2_%1").arg(slot));
  // Stays disabled until RecalculatePet reports that there is something to experiment on.
  toggle->setEnabled(false);
  toggle->setAutoDefault(true);
  toggle->setToolTip(
      QStringLiteral("\"+\": count %1 as fully experimented, so that the pet "
                     "takes the blended values; \"-\": back to the start "
                     "values.")
          .arg(CategoryWithStats(slot)));
  Place(toggle, kExpToggle);
  toggles_[AsIndex(slot)] = toggle;

  auto* line = new QFrame(panel);
  line->setObjectName(QStringLiteral("Line1_%1").arg(slot));
  line->setFrameShape(QFrame::HLine);
  Place(line, kExpSeparator);

  std::vector<FitSample> widest;
  // The widest numbers depend on the slot as well, so each panel gets a number font of its own.
  for (const std::string& number :
       ContributionNumbers(StrongestTemplate(), slot)) {
    widest.push_back(Fit(number, kContributionWidth));
  }
  const QFont numbers_font = FittingFont(panel->font(), widest);
  for (int category = 0; category < kCategoryCount; ++category) {
    // The labels of all slots lie in one flat array. SetContributions finds them through the same
    // function, so the two always agree on the place.
    const int index = ContributionLabelIndex(slot, category);
    QLabel* number = MakeLabel(
        QStringLiteral("Label43_%1").arg(index), QStringLiteral("0"), panel,
        {kContributionLeft + category * kContributionPitch, kContributionTop,
         kContributionWidth, kContributionHeight});
    number->setAlignment(Qt::AlignCenter);
    number->setFont(numbers_font);
    number->setToolTip(
        QStringLiteral("What this slot's template gives the blend of %1")
            .arg(CategoryWithStats(category)));
    // The number of the slot's own category stands out in white.
    if (category == slot) {
      QPalette own = number->palette();
      own.setColor(QPalette::WindowText, Qt::white);
      number->setPalette(own);
    }
    contributions_[AsIndex(index)] = number;
  }
}

void ExperimentDisplay::BuildSlotBoxes() {
  const auto lines = SlotBoxLines(StrongestTemplate());
  for (SlotBox* box : regions_.slot_boxes) {
    // The room a line has inside the frame and the line's own margins.
    const int margins = 2 * box->frameWidth() +
                        2 * (box->style()->pixelMetric(
                                 QStyle::PM_FocusFrameHMargin, nullptr, box) +
                             1);
    std::vector<FitSample> samples;
    // The name is left out: a long one is cut short.
    for (std::size_t line = 1; line < lines.size(); ++line) {
      // The box's width is read here, so the boxes must have their final size before the display
      // is made. With a frame of 1 and a focus margin of 2, the margins take 2 x 1 + 2 x (2 + 1) =
      // 8 pixels.
      samples.push_back({FromAscii(lines[line]), box->width() - margins});
    }
    box->setFont(FittingFont(box->font(), samples));
  }
}

std::vector<FitSample> ExperimentDisplay::BuildPetStatsPanel(
    const PetPanelTexts& strongest) {
  QFrame* panel = regions_.pet_stats_panel;
  std::vector<FitSample> widest;
  for (int stat = 0; stat < kStatCount; ++stat) {
    // Stats 0 to 4 go down the left column and 5 to 9 down the right: stat 7 lands in column 1,
    // row 2.
    const int column = stat < 5 ? 0 : 1;
    const int row = stat % 5;
    const char* caption = kStatCaptions[AsIndex(stat)];
    MakeLabel({}, QString::fromLatin1(caption), panel,
              kStatGrid.Caption(column, row));
    widest.push_back(Fit(caption, kStatGrid.caption_width[AsIndex(column)]));
    stat_lines_[AsIndex(stat)] =
        MakeLabel(QStringLiteral("Label14_%1").arg(stat),
                  QStringLiteral("0 [0]"), panel, kStatGrid.Value(column, row));
    widest.push_back(Fit(strongest.stat_lines[AsIndex(stat)],
                         kStatGrid.value_width[AsIndex(column)]));
  }
  // The Power line takes two lines when it shows the floor.
  TwipsRect power = kStatGrid.Value(1, kPower % 5);
  // Places the label a second time, over the single row the loop gave it.
  power.height *= 2;
  Place(stat_lines_[kPower], power);
  // Keeps a one-line text level with its caption; centred, it would sink to the middle of the two
  // rows.
  stat_lines_[kPower]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  MakeLabel({}, QStringLiteral("Quality:"), panel,
            kStatGrid.Caption(0, kQualityRow));
  widest.push_back(Fit("Quality:", kStatGrid.caption_width[0]));
  const TwipsRect quality = kStatGrid.WideValue(kQualityRow);
  // stat_lines_ has one entry more than there are stats, and the last is the quality. Unlike the
  // others it starts empty.
  stat_lines_[kStatCount] = MakeLabel(
      QStringLiteral("Label14_%1").arg(kStatCount), QString(), panel, quality);
  widest.push_back(Fit(strongest.stat_lines[kStatCount], quality.width));
  return widest;
}

std::vector<FitSample> ExperimentDisplay::BuildPetAttributesPanel(
    const PetPanelTexts& strongest) {
  QFrame* panel = regions_.pet_attributes_panel;
  std::vector<FitSample> widest;
  // The rows before kRowLevel are the attributes, split five to a column; the level follows
  // separately because its value spans both.
  for (int row = 0; row < kRowLevel; ++row) {
    const int column = row < 5 ? 0 : 1;
    const char* caption = kPetRowCaptions[AsIndex(row)];
    MakeLabel({}, QString::fromLatin1(caption), panel,
              kAttributeGrid.Caption(column, row % 5));
    widest.push_back(
        Fit(caption, kAttributeGrid.caption_width[AsIndex(column)]));
    attributes_[AsIndex(row)] =
        MakeLabel(QStringLiteral("Label23_%1").arg(row), QStringLiteral("0"),
                  panel, kAttributeGrid.Value(column, row % 5));
    widest.push_back(Fit(strongest.attributes[AsIndex(row)],
                         kAttributeGrid.value_width[AsIndex(column)]));
  }

  MakeLabel({}, QString::fromLatin1(kPetRowCaptions[kRowLevel]), panel,
            kAttributeGrid.Caption(0, kLevelRow));
  const TwipsRect level = kAttributeGrid.WideValue(kLevelRow);
  attributes_[kRowLevel] =
      MakeLabel(QStringLiteral("Label23_%1").arg(kRowLevel),
                QStringLiteral("0"), panel, level);
  widest.push_back(Fit(strongest.attributes[kRowLevel], level.width));

  skins_ = new PickList(panel);
  skins_->setObjectName(QStringLiteral("Combo3"));
  // Editable so that a prompt can stand there without an entry being chosen. NoInsert keeps typed
  // text from becoming an entry, so that entry i remains row i of kSkinTable, which ApplySkin
  // relies on.
  skins_->setEditable(true);
  skins_->setInsertPolicy(QComboBox::NoInsert);
  for (const SkinEntry& skin : kSkinTable) {
    skins_->addItem(FromAscii(SkinItemText(skin)));
  }
  // Adding the first entry selects it, so the choice is taken back, which also empties the edit
  // field; the prompt is therefore written afterwards. No signal is connected yet, so ApplySkin
  // does not run.
  skins_->setCurrentIndex(-1);
  skins_->lineEdit()->setText(QString::fromLatin1(kChooseSkin));
  skins_->setAccessibleName(QStringLiteral("Skin"));
  skins_->setToolTip(
      QStringLiteral("A skin's lowest level: a pet predicted below it shows "
                     "that level"));
  Place(skins_, kSkinList);

  store_button_ = new QPushButton(QStringLiteral("Store this pet"), panel);
  store_button_->setObjectName(QStringLiteral("Command1"));
  store_button_->setEnabled(false);
  store_button_->setToolTip(kNotAvailable);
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
  alone_button_->setAutoDefault(true);
  // window() is asked now, so the panel must already sit in its top-level window.
  CommandKeys::Of(alone_button_->window())
      .Add(alone_button_, kAloneKey,
           QStringLiteral("Experiment on the selected template alone: opens "
                          "the simulator with every ceiling at 1000"));
  Place(alone_button_, kAloneButton);
  return widest;
}

void ExperimentDisplay::ConnectControls() {
  QPushButton* simulate = regions_.simulate_button;
  CommandKeys::Of(simulate->window())
      .Add(simulate, kSimulateKey,
           QStringLiteral("Play an experimentation session on the pet of the "
                          "five slots, in the simulator"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    connect(toggles_[AsIndex(slot)], &QPushButton::clicked, this,
            [this, slot] { ToggleCategory(slot); });
    // The callback holds a plain pointer to this display and, unlike a connection, does not end
    // with it; the display has to outlive the last drop on the panel.
    regions_.experiment_panels[AsIndex(slot)]->on_drop = [this, slot] {
      SendToSlot(slot);
    };
    SlotBox* box = regions_.slot_boxes[AsIndex(slot)];
    box->setAcceptDrops(true);
    connect(box, &SlotBox::Dropped, this, [this, slot] { SendToSlot(slot); });
    connect(box, &SlotBox::DoubleClicked, this,
            [this, slot] { ClearSlot(slot); });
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
  // activated also fires when the entry already chosen is picked again. That applies the skin anew
  // after a recalculation has rewritten the level.
  connect(skins_, &QComboBox::activated, this, &ExperimentDisplay::ApplySkin);
  // Covers a name typed by hand, once the user leaves the field.
  connect(skins_, &PickList::Left, this, &ExperimentDisplay::ApplySkin);
}

// Must run before RecalculatePet, not after it: the recalculation enables the buttons again when
// the pet allows it, and this would switch them off.
void ExperimentDisplay::ResetExperimentButtons() {
  for (int category = 0; category < kCategoryCount; ++category) {
    toggles_[AsIndex(category)]->setText(QStringLiteral("+"));
    toggles_[AsIndex(category)]->setEnabled(false);
  }
  regions_.clear_experiment_button->setEnabled(false);
  regions_.simulate_button->setEnabled(false);
}

void ExperimentDisplay::SetContributions(
    int slot, const std::array<std::string, 5>& numbers) {
  for (int category = 0; category < kCategoryCount; ++category) {
    contributions_[AsIndex(ContributionLabelIndex(slot, category))]->setText(
        FromAscii(numbers[AsIndex(category)]));
  }
}

void ExperimentDisplay::SendToSlot(int slot) {
  // Current() is the template itself, CurrentTemplate() its index in the library, which the slot
  // remembers.
  SendTemplateToSlot(slot, state_.library.Current(),
                     state_.library.CurrentTemplate());
}

void ExperimentDisplay::SendTemplateToSlot(int slot, const DnaTemplate& tmpl,
                                           int library_index) {
  if (slot < 0 || slot >= kSlotCount) return;
  slot_indices_[AsIndex(slot)] = library_index;
  SlotBox* box = regions_.slot_boxes[AsIndex(slot)];
  box->clear();
  // Puts the template into the state and returns the texts for the box and the contribution row.
  const SlotContents contents = PlaceInSlot(state_, slot, tmpl);
  ResetExperimentButtons();
  SetContributions(slot, contents.contributions);
  const auto& lines = contents.box_lines;
  // Only the first line, the name, can hold characters beyond ASCII.
  box->addItem(FromWindows1252(lines[0]));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    box->addItem(FromAscii(lines[i]));
  }
  // Row 0 is the name, so the line of category n is row n + 1: slot 2 selects row 3. The selection
  // also marks the slot as filled, so it has to be made before RecalculatePet.
  box->setCurrentRow(slot + 1);
  RecalculatePet();
}

void ExperimentDisplay::ClearAllSlots() {
  // The starting texts are written directly, without a recalculation, so RecordsChanged is emitted
  // here as well.
  for (QLabel* number : contributions_) number->setText(QStringLiteral("0"));
  for (int s = 0; s < kSlotCount; ++s) {
    regions_.slot_boxes[AsIndex(s)]->clear();
    percentages_[AsIndex(s)]->setText(QStringLiteral("0%/0%"));
  }
  for (QLabel* line : stat_lines_) line->setText(QStringLiteral("0 [0]"));
  // The loop above also wrote to the quality line, whose starting text is empty.
  stat_lines_[kStatCount]->clear();
  for (QLabel* value : attributes_) value->setText(QStringLiteral("0"));
  crelix::ClearAllSlots(state_);
  slot_indices_.fill(0);
  emit RecordsChanged();
}

void ExperimentDisplay::ClearSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;

  percentages_[AsIndex(slot)]->setText(QStringLiteral("0%/0%"));
  // The namespace is needed: inside the class a bare ClearSlot would find this method instead.
  crelix::ClearSlot(state_, slot);
  slot_indices_[AsIndex(slot)] = 0;
  ResetExperimentButtons();
  SetContributions(slot, {"0", "0", "0", "0", "0"});
  // An emptied box has no selected line, which is how the recalculation below learns that the slot
  // is gone.
  regions_.slot_boxes[AsIndex(slot)]->clear();
  RecalculatePet();
}

int ExperimentDisplay::FirstEmptySlot() const {
  return crelix::FirstEmptySlot(state_);
}

// Reads from the boxes which slots take part: SendTemplateToSlot selects a line and clearing a box
// leaves none. An empty box has no current item, hence the null check.
std::array<bool, kSlotCount> ExperimentDisplay::SlotBoxesSelected() const {
  std::array<bool, kSlotCount> selected{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotBox* box = regions_.slot_boxes[AsIndex(slot)];
    selected[AsIndex(slot)] =
        box->currentItem() != nullptr && box->currentItem()->isSelected();
  }
  return selected;
}

void ExperimentDisplay::RecalculatePet() {
  // The core computes all the texts in one go from the state and the filled slots; the rest only
  // copies them to the labels. It must run after every change to a slot or a held category.
  const PetPanelTexts texts =
      crelix::RecalculatePet(state_, SlotBoxesSelected());
  for (int category = 0; category < kCategoryCount; ++category) {
    percentages_[AsIndex(category)]->setText(
        FromAscii(texts.percentages[AsIndex(category)]));
  }
  // Runs one past the stats, so the quality is written too.
  for (std::size_t line = 0; line < stat_lines_.size(); ++line) {
    stat_lines_[line]->setText(FromAscii(texts.stat_lines[line]));
  }
  const bool enabled = texts.experiment_controls_enabled;
  for (QPushButton* toggle : toggles_) toggle->setEnabled(enabled);
  regions_.clear_experiment_button->setEnabled(enabled);
  regions_.simulate_button->setEnabled(enabled);
  ShowAttributes(texts.attributes);
  // Emitted last, when the labels already show the new pet.
  emit RecordsChanged();
}

void ExperimentDisplay::ShowAttributes(const PetTexts& texts) {
  for (std::size_t row = 0; row < attributes_.size(); ++row) {
    attributes_[row]->setText(FromAscii(texts[row]));
  }
}

void ExperimentDisplay::ToggleCategory(int category) {
  if (category < 0 || category >= kCategoryCount) return;
  // Returns the new condition: a held category offers "-" to go back, a free one "+".
  const bool held = crelix::ToggleCategory(state_, category);
  toggles_[AsIndex(category)]->setText(held ? QStringLiteral("-")
                                            : QStringLiteral("+"));
  RecalculatePet();
}

void ExperimentDisplay::ClearExperiment() {
  ReleaseCategories(state_);
  // The state has just released all categories, so the captions follow by hand; RecalculatePet
  // changes only whether the toggles are enabled.
  for (QPushButton* toggle : toggles_) toggle->setText(QStringLiteral("+"));
  RecalculatePet();
  regions_.pet_stats_panel->setFocus(Qt::OtherFocusReason);
}

void ExperimentDisplay::PredictCurrentTemplate() {
  // Only the attribute panel changes: the stat lines and percentages keep showing the pet of the
  // slots, and RecordsChanged is not emitted.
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
  // Starts from the predicted level in the state, not from the label, so a level raised by one
  // skin does not carry over to the next.
  attributes_[kRowLevel]->setText(FromAscii(SkinLevelText(
      state_.predicted_level, kSkinTable[AsIndex(index)].min_level)));
}

int ExperimentDisplay::ChosenSkin() const {
  const int index = skins_->currentIndex();
  // The same test as in ApplySkin: typing over an entry can leave the index where it was, so the
  // text has to match too. Otherwise -1 stands for no skin.
  if (index < 0 || index >= kSkinCount ||
      skins_->currentText() != skins_->itemText(index)) {
    return -1;
  }
  return index;
}

void ExperimentDisplay::ChooseSkin(int index) {
  // An index outside the table clears the choice and brings the prompt back.
  skins_->setCurrentIndex(index >= 0 && index < kSkinCount ? index : -1);
  if (skins_->currentIndex() < 0) {
    skins_->lineEdit()->setText(QString::fromLatin1(kChooseSkin));
  }
  // setCurrentIndex() signals only a change, so choosing the same skin again needs this call.
  // Without a choice it leaves the level alone.
  ApplySkin();
}

void ExperimentDisplay::OnSimulate() {
  // Releases held categories first, so that the session starts from the pet's start values.
  ClearExperiment();
  // True asks for the pet of the five slots, false for the selected template alone.
  emit SimulatorRequested(true);
}

void ExperimentDisplay::OnSendAloneToSimulator() {
  ClearExperiment();
  // Comes after ClearExperiment, whose recalculation works on the same state and has to be
  // finished before the single template is prepared there.
  PrepareSingleTemplateSimulation(state_);
  emit SimulatorRequested(false);
}

}  // namespace crelix::ui
