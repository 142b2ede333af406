#include "ui/dialogs/add_dna_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>
#include <utility>

#include "core/domain/reference_tables.h"
#include "core/engine/preview.h"
#include "ui/common/accessible_names.h"
#include "ui/common/always_on_top.h"
#include "ui/common/clickable_label.h"
#include "ui/common/name_validator.h"
#include "ui/common/pick_list.h"
#include "ui/common/screen_fit.h"
#include "ui/common/select_all_edit.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/user_dialogs.h"
#include "ui/common/window_keys.h"
#include "ui/dialogs/add_dna_layout.h"

namespace crelix::ui {
namespace {

using namespace add_dna_layout;

QString IndexedName(const char* base, std::size_t index) {
  return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

// The entry an editable pick list stands for: the selected entry while its
// text is shown, else the entry whose text was typed exactly.
std::optional<int> Chosen(const QComboBox& list) {
  const QString shown = list.currentText();
  const int selected = list.currentIndex();
  if (selected >= 0 && list.itemText(selected) == shown) return selected;
  const int typed =
      list.findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (typed < 0) return std::nullopt;
  return typed;
}

}  // namespace

AddDnaWindow::AddDnaWindow(AppState& state, UserDialogs& dialogs,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form2"));
  AddCloseKeys(this, false);
  setWindowTitle(QStringLiteral("Add DNA"));
  // The controls are placed for a small dialog font; the preview panel has
  // no room to spare in the wide window.
  QFont small = font();
  small.setPointSize(kFontPointSize);
  setFont(small);
  BuildControls();
  ResetControls();
  // Its size, narrow or wide, is that of its content, within the screen.
  ScreenFit::Install(this, ScreenFit::Sizing::kFixed);
}

void AddDnaWindow::BuildControls() {
  // Built in the order the user meets them, which is also the tab order.
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const int row = static_cast<int>(f);
    auto* caption = new QLabel(FromAscii(kAddDnaFieldCaptions[f]), this);
    Place(caption, {kCaptionLeft, RowTop(row), kCaptionWidth, kRowHeight});
    auto* field = new SelectAllEdit(this);
    field->SetTakesEnter(true);
    field->setObjectName(IndexedName("Text1", f));
    const bool wide = f == kAddDnaNameField;
    Place(field, {kFieldLeft, RowTop(row), wide ? kWideFieldWidth : kFieldWidth,
                  kRowHeight});
    if (wide) field->setValidator(new TemplateNameValidator(field));
    fields_[f] = field;
    connect(field, &SelectAllEdit::Entered, this,
            [this, row] { FieldEntered(row); });
    connect(field, &SelectAllEdit::Left, this, &AddDnaWindow::RunPreview);
  }

  Place(new QLabel(QStringLiteral("Planet:"), this), kPlanetCaption);
  planet_list_ = new QComboBox(this);
  planet_list_->setObjectName(QStringLiteral("Combo2"));
  FillPickList(planet_list_, kEditorPlanetItems);
  Place(planet_list_, kPlanetList);

  Place(new QLabel(QStringLiteral("Quality:"), this), kQualityCaption);
  quality_list_ = new QComboBox(this);
  quality_list_->setObjectName(QStringLiteral("Combo1"));
  FillPickList(quality_list_, kAddDnaQualityItems);
  Place(quality_list_, kQualityList);

  wild_ = new QRadioButton(QStringLiteral("Wild"), this);
  wild_->setObjectName(QStringLiteral("Option1_0"));
  Place(wild_, kWild);
  mission_ = new QRadioButton(QStringLiteral("Mission"), this);
  mission_->setObjectName(QStringLiteral("Option1_1"));
  Place(mission_, kMission);

  always_on_top_ = new QCheckBox(QStringLiteral("Always on top"), this);
  always_on_top_->setObjectName(QStringLiteral("Check1"));
  Place(always_on_top_, kAlwaysOnTop);
  connect(always_on_top_, &QCheckBox::clicked, this,
          [this](bool checked) { SetAlwaysOnTop(this, checked); });

  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("Command4"));
  Place(save_, kSave);
  connect(save_, &QPushButton::clicked, this, &AddDnaWindow::Save);

  exit_ = new QPushButton(QStringLiteral("Exit"), this);
  exit_->setObjectName(QStringLiteral("Command1"));
  Place(exit_, kExit);
  connect(exit_, &QPushButton::clicked, this, &QWidget::close);
  // Enter on a focused button presses it, as Space does, so that a template
  // can be typed in and saved without the mouse.
  save_->setAutoDefault(true);
  exit_->setAutoDefault(true);

  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("SaveRefusal"));
  refusal_->setWordWrap(true);
  refusal_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  refusal_->setStyleSheet(QStringLiteral("color: #b00000;"));
  Place(refusal_, kRefusal);

  preview_toggle_ = new ClickableLabel(QStringLiteral(">>"), this);
  preview_toggle_->setObjectName(QStringLiteral("Label1"));
  preview_toggle_->setCursor(Qt::PointingHandCursor);
  preview_toggle_->setToolTip(QStringLiteral("Show or hide the preview"));
  Place(preview_toggle_, kPreviewToggle);
  connect(preview_toggle_, &ClickableLabel::Clicked, this,
          &AddDnaWindow::TogglePreview);

  for (std::size_t r = 0; r < preview_values_.size(); ++r) {
    const int top = RowTop(static_cast<int>(r));
    auto* caption = new QLabel(QLatin1String(kPetRowCaptions[r]), this);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(caption,
          {kPreviewCaptionLeft, top, kPreviewCaptionWidth, kRowHeight});
    auto* value = new QLabel(this);
    value->setObjectName(IndexedName("Label23", r));
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const bool level = r == kRowLevel;
    Place(value, {kPreviewValueLeft, top, kPreviewValueWidth,
                  level ? kLevelValueHeight : kRowHeight});
    preview_values_[r] = value;
  }
  NameControlsByCaptions(this);
}

void AddDnaWindow::Open() {
  OpenWindow(this, [this] {
    Load();
    // The shared routine shows the window as it puts it on top.
    if (always_on_top_->isChecked()) SetAlwaysOnTop(this, true);
  });
}

void AddDnaWindow::ResetControls() {
  ClearForm();
  refusal_->clear();
  for (QLabel* value : preview_values_) value->setText(QStringLiteral("0"));
  ShowAny(planet_list_);
  ShowAny(quality_list_);
  fields_[0]->setFocus();

  // Opens narrow whatever the preview state; ">>" widens it.
  setFixedSize(TwipsToPixels(kNarrowClientWidth), TwipsToPixels(kClientHeight));
  always_on_top_->setChecked(false);
}

void AddDnaWindow::Load() {
  ResetControls();
  const bool on_top = state_.settings_flags[kFlagOnTop];
  always_on_top_->setChecked(on_top);
  // A window closed while on top comes back as a fresh one, not on top. It
  // is hidden here, so the flag changes without rebuilding anything shown.
  if (!on_top && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
  }
  untouched_form_ = FormContents();
  drop_agreed_ = false;
  emit Opened();
}

QStringList AddDnaWindow::FormContents() const {
  QStringList contents;
  for (const SelectAllEdit* field : fields_) contents << field->text();
  contents << planet_list_->currentText() << quality_list_->currentText()
           << (mission_->isChecked() ? QStringLiteral("Mission")
                                     : QStringLiteral("Wild"));
  return contents;
}

bool AddDnaWindow::ConfirmClose() {
  if (drop_agreed_ || !isVisible() || FormContents() == untouched_form_) {
    return true;
  }
  drop_agreed_ = dialogs_.AskSafely(
      this, QStringLiteral("Add DNA"),
      QStringLiteral("The values typed in Add DNA have not been added to the "
                     "library. Close the window and drop them?"));
  return drop_agreed_;
}

void AddDnaWindow::closeEvent(QCloseEvent* event) {
  // Closing a window that is not shown has nothing to unload.
  if (isVisible()) {
    if (!ConfirmClose()) {
      event->ignore();
      return;
    }
    Unload();
  }
  event->accept();
}

void AddDnaWindow::Unload() {
  // Narrow again, so that the next opening is placed beside the main window
  // at the width it opens with.
  setFixedWidth(TwipsToPixels(kNarrowClientWidth));
  emit Closed();
}

void AddDnaWindow::ClearForm() {
  for (SelectAllEdit* field : fields_) field->clear();
  quality_list_->setCurrentIndex(kAddDnaUnknownQualityEntry);
  planet_list_->setCurrentIndex(0);
  wild_->setChecked(true);
}

void AddDnaWindow::TogglePreview() {
  // Nothing is computed here; the next Enter or change of field fills it.
  state_.preview_shown = !state_.preview_shown;
  SetOuterWidth(state_.preview_shown ? kWideOuterWidth : kNarrowOuterWidth);
}

void AddDnaWindow::SetOuterWidth(int twips) {
  const int frame = frameGeometry().width() - geometry().width();
  setFixedWidth(TwipsToPixels(twips) - frame);
}

void AddDnaWindow::RunPreview() {
  if (!state_.preview_shown) return;
  std::array<std::string, kStatCount> stats;
  for (std::size_t s = 0; s < stats.size(); ++s) {
    stats[s] = fields_[s]->text().toStdString();
  }
  const PetTexts texts =
      PreviewTemplate(stats, state_.settings_flags, state_.predicted_level);
  for (std::size_t r = 0; r < texts.size(); ++r) {
    preview_values_[r]->setText(FromAscii(texts[r]));
  }
}

void AddDnaWindow::FieldEntered(int field) {
  if (field == kAddDnaLevelField) return;  // the last field
  RunPreview();
  fields_[static_cast<std::size_t>(field + 1)]->setFocus(Qt::TabFocusReason);
}

void AddDnaWindow::Save() {
  AddDnaInput input;
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (f == kAddDnaNameField) continue;
    input.fields[f] = fields_[f]->text().toStdString();
  }
  const std::optional<std::string> name =
      ToWindows1252(fields_[kAddDnaNameField]->text());
  if (!name) {
    refusal_->setText(
        QStringLiteral("The name holds a character a DNA file cannot store"));
    return;
  }
  input.fields[kAddDnaNameField] = *name;
  input.planet_entry = Chosen(*planet_list_);
  input.quality_entry = Chosen(*quality_list_);
  input.mission = mission_->isChecked();

  const AddDnaResult result = AddDnaTemplate(state_.library, input);
  if (!result.Added()) {
    refusal_->setText(FromAscii(result.refusal));
    return;
  }
  refusal_->clear();
  QStringList cells;
  for (std::size_t c = 0; c < result.cells.size(); ++c) {
    cells << (c == kColName ? FromWindows1252(result.cells[c])
                            : FromAscii(result.cells[c]));
  }
  emit templateAdded(result.index, cells);
  // The preview keeps its values; the next template is typed in at once.
  ClearForm();
  untouched_form_ = FormContents();
  fields_[0]->setFocus(Qt::OtherFocusReason);
}

}  // namespace crelix::ui
