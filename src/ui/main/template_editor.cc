/*
 * Shows one template in text boxes, pick lists and option buttons, and writes what is typed back
 * into the library's current template. FillEditor keeps a snapshot of the template it shows: its
 * index, whether it is in the library, and a copy of the record. A commit first checks that
 * snapshot against the library and, if they differ, refills the boxes instead of storing.
 * Otherwise it writes the field, reports the new list cell, brings the snapshot up to date and
 * signals its end, on which the mark on "Edit" is worked out again.
 */
#include "ui/main/template_editor.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/domain/reference_tables.h"
#include "core/engine/window_texts.h"
#include "ui/common/name_validator.h"
#include "ui/common/pick_list.h"
#include "ui/common/text_convert.h"
#include "ui/main/controls.h"
#include "ui/main/layout_table.h"

namespace crelix::ui {
namespace {

constexpr std::array<const char*, 12> kBoxCaptions = {
    kStatCaptions[0], kStatCaptions[1], kStatCaptions[2], kStatCaptions[3],
    kStatCaptions[4], kStatCaptions[5], kStatCaptions[6], kStatCaptions[7],
    kStatCaptions[8], kStatCaptions[9], "Name:",          "Level:"};

const QString kEditTip =
    QStringLiteral("Stores the values typed in the editor in the template");
const QString kUnstoredTip = QStringLiteral(
    "The typed values are not stored in the template yet: \"Edit\" stores "
    "them, selecting another row drops them");

}  // namespace

// The current index counts only while its text is still the one shown, since typed text can differ
// from the chosen entry. Otherwise the whole text is looked up without regard to case: with an
// entry "Abc" at position 2, "abc" gives 2 and "ab" gives nullopt.
std::optional<int> PickedEntry(const PickList& list) {
  const QString shown = list.currentText();
  if (list.currentIndex() >= 0 && list.itemText(list.currentIndex()) == shown) {
    return list.currentIndex();
  }
  const int found = list.findText(shown, Qt::MatchFixedString);
  if (found >= 0) return found;
  return std::nullopt;
}

TemplateEditor::TemplateEditor(TemplateLibrary& library, QWidget* parent)
    : QFrame(parent), library_(library) {
  setObjectName(QStringLiteral("Picture4"));
  setFrameShape(QFrame::Box);
  BuildControls();
  // Has to follow BuildControls: the connections need the controls, and the texts set while
  // building would otherwise call UpdateUnstoredMark before the pick lists and options exist.
  ConnectControls();
  // The boxes start as an empty template's.
  filled_index_ = library_.CurrentTemplate();
}

void TemplateEditor::BuildControls() {
  using namespace layout;
  fold_handle_ = new ClickableLabel(QStringLiteral("^"), this);
  fold_handle_->setObjectName(QStringLiteral("Fold7"));
  Place(fold_handle_, kFoldHandle);

  for (int box = 0; box < kBoxCount; ++box) {
    auto* caption = new QLabel(
        QString::fromLatin1(kBoxCaptions[static_cast<std::size_t>(box)]), this);
    auto* edit = new SelectAllEdit(this);
    edit->setObjectName(QStringLiteral("Text1_%1").arg(box));
    boxes_[static_cast<std::size_t>(box)] = edit;
    if (box < kStatCount) {
      // Two columns of five rows: box 7 falls in column 1, row 2.
      const int column = box / 5;
      const int top = kEditorRowTop + (box % 5) * kEditorRowPitch;
      Place(caption, {kEditorCaptionLeft[column], top,
                      kEditorCaptionWidth[column], kEditorRowHeight});
      Place(edit, {kEditorStatBoxLeft[column], top, kEditorStatBoxWidth,
                   kEditorRowHeight});
      edit->setText(QStringLiteral("0"));
    } else {
      const TwipsRect& rect =
          box == kNameBox ? kEditorNameBox : kEditorLevelBox;
      Place(caption, {kEditorThirdCaptionLeft, rect.top,
                      kEditorThirdCaptionWidth, kEditorRowHeight});
      Place(edit, rect);
      if (box == kLevelBox) edit->setText(QStringLiteral("0"));
    }
  }
  boxes_[kNameBox]->setValidator(new TemplateNameValidator(boxes_[kNameBox]));

  planet_list_ = new PickList(this);
  planet_list_->setObjectName(QStringLiteral("Combo2"));
  FillPickList(planet_list_, kEditorPlanetItems);
  ShowAny(planet_list_);
  Place(planet_list_, kEditorPlanetList);

  quality_list_ = new PickList(this);
  quality_list_->setObjectName(QStringLiteral("Combo1"));
  FillPickList(quality_list_, kEditorQualityItems);
  ShowAny(quality_list_);
  Place(quality_list_, kEditorQualityList);

  wild_ = new QRadioButton(FromAscii(kOriginNames[0]), this);
  wild_->setObjectName(QStringLiteral("Option1_0"));
  Place(wild_, kEditorWildOption);
  // The two options share a parent, so Qt unticks one when the other is ticked. That lets the rest
  // of the code read the origin from mission_ alone.
  wild_->setChecked(true);
  mission_ = new QRadioButton(FromAscii(kOriginNames[1]), this);
  mission_->setObjectName(QStringLiteral("Option1_1"));
  Place(mission_, kEditorMissionOption);

  lfocus_ = new QCheckBox(QStringLiteral("LFocus"), this);
  lfocus_->setObjectName(QStringLiteral("Check1"));
  Place(lfocus_, kEditorLFocusBox);

  edit_button_ = new QPushButton(QStringLiteral("Edit"), this);
  edit_button_->setObjectName(QStringLiteral("Command3"));
  edit_button_->setToolTip(kEditTip);
  Place(edit_button_, kEditorEditButton);
  new_button_ = new QPushButton(QStringLiteral("New"), this);
  new_button_->setObjectName(QStringLiteral("Command4"));
  Place(new_button_, kEditorNewButton);
}

void TemplateEditor::ConnectControls() {
  for (int box = 0; box < kBoxCount; ++box) {
    SelectAllEdit* edit = boxes_[static_cast<std::size_t>(box)];
    if (box < kLevelBox) {
      // Enter walks the boxes: the stats, then the name, then the level.
      SelectAllEdit* next = boxes_[static_cast<std::size_t>(box + 1)];
      connect(edit, &QLineEdit::returnPressed, next,
              [next] { next->setFocus(Qt::TabFocusReason); });
    }
    connect(edit, &SelectAllEdit::Left, this, [this, box] {
      if (LFocusTicked()) CommitEditorField(box);
    });
    connect(edit, &QLineEdit::textChanged, this,
            &TemplateEditor::UpdateUnstoredMark);
  }
  for (PickList* list : {planet_list_, quality_list_}) {
    connect(list, &PickList::currentTextChanged, this,
            &TemplateEditor::UpdateUnstoredMark);
  }
  connect(mission_, &QRadioButton::toggled, this,
          &TemplateEditor::UpdateUnstoredMark);
  connect(this, &TemplateEditor::CommitFinished, this,
          &TemplateEditor::UpdateUnstoredMark);
  connect(planet_list_, &PickList::Left, this, [this] {
    if (LFocusTicked()) CommitPlanet();
  });
  connect(quality_list_, &PickList::Left, this, [this] {
    if (LFocusTicked()) CommitQuality();
  });
  // Uses clicked, not toggled, so that setChecked() in FillEditor does not commit by itself;
  // FillEditor calls CommitOrigin where that is wanted.
  for (QRadioButton* option : {wild_, mission_}) {
    connect(option, &QRadioButton::clicked, this, [this] {
      if (LFocusTicked()) CommitOrigin();
    });
  }
  connect(lfocus_, &QCheckBox::toggled, edit_button_, [this](bool ticked) {
    edit_button_->setEnabled(!ticked);
    UpdateUnstoredMark();
  });
  connect(edit_button_, &QPushButton::clicked, this,
          &TemplateEditor::CommitAll);
  connect(new_button_, &QPushButton::clicked, this,
          &TemplateEditor::NewClicked);
}

bool TemplateEditor::LFocusTicked() const { return lfocus_->isChecked(); }

void TemplateEditor::SetLFocusTicked(bool ticked) {
  lfocus_->setChecked(ticked);
}

// Counts nested commits so that only the outermost one signals. CommitAll takes the count from 0
// to 1 and emits CommitStarting; each field inside goes to 2 and back to 1 in silence; the end of
// CommitAll reaches 0 and emits CommitFinished. As the destructor does the second half, an early
// return still closes the pair.
TemplateEditor::CommitFrame::CommitFrame(TemplateEditor& editor)
    : editor_(editor) {
  if (editor_.open_commits_++ == 0) emit editor_.CommitStarting();
}

TemplateEditor::CommitFrame::~CommitFrame() {
  if (--editor_.open_commits_ == 0) emit editor_.CommitFinished();
}

// Without this the editor's own write would make the record differ from the snapshot, and the next
// commit would be refused as stale. Outside the library the snapshot stays an empty template.
TemplateEditor::StoredFrom::~StoredFrom() {
  if (editor_.filled_in_library_) {
    editor_.filled_record_ = editor_.library_.Current();
  }
}

// Indices start at 1: with three templates, 1 to 3 are in the library, 0 and 4 are not.
bool TemplateEditor::CurrentInLibrary() const {
  const int index = library_.CurrentTemplate();
  return index >= 1 && index <= library_.TemplateCount();
}

// The index alone is not enough: after a delete or a load, another template may stand at the same
// index, and the record comparison catches that. Outside the library the records are not compared.
bool TemplateEditor::ShowsCurrent() const {
  if (filled_index_ != library_.CurrentTemplate()) return false;
  if (filled_in_library_ != CurrentInLibrary()) return false;
  return !filled_in_library_ || library_.Current() == filled_record_;
}

bool TemplateEditor::RefusedAsStale() {
  if (ShowsCurrent()) return false;
  // What was typed belongs to a template that is no longer the current one
  // as it was: nothing is stored, and the editor shows what is current.
  FillEditor();
  emit StaleCommitRefused();
  return true;
}

// Compares with the snapshot, not with the library. A name that Windows-1252 cannot hold, or a
// text that reads as no number, counts as unstored too.
bool TemplateEditor::HoldsUnstoredValues() const {
  const DnaTemplate& tmpl = filled_record_;
  for (int box = 0; box < kBoxCount; ++box) {
    const QString text = boxes_[static_cast<std::size_t>(box)]->text();
    if (box == kNameBox) {
      const std::optional<std::string> name = ToWindows1252(text);
      if (!name || *name != tmpl.name) return true;
      continue;
    }
    const std::optional<std::int16_t> value =
        ReadEditorNumber(text.toStdString());
    const std::int16_t stored = box == kLevelBox
                                    ? tmpl.level
                                    : tmpl.stats[static_cast<std::size_t>(box)];
    if (!value || *value != stored) return true;
  }
  // A selector showing no entry stores nothing.
  const std::optional<int> planet = PickedEntry(*planet_list_);
  if (planet && *planet != tmpl.planet) return true;
  const std::optional<int> quality = PickedEntry(*quality_list_);
  if (quality && quality != QualityIndex(tmpl.quality)) return true;
  return mission_->isChecked() != (tmpl.origin != 0);
}

void TemplateEditor::UpdateUnstoredMark() {
  const bool marked = !LFocusTicked() && HoldsUnstoredValues();
  // The tooltip changes only together with the default state, so that state tells whether both are
  // already right.
  if (edit_button_->isDefault() == marked) return;
  edit_button_->setDefault(marked);
  edit_button_->setToolTip(marked ? kUnstoredTip : kEditTip);
}

void TemplateEditor::FillEditor() {
  // The snapshot is set before the controls: CommitOrigin below asks RefusedAsStale, which would
  // call FillEditor again if the snapshot were still the old one.
  filled_index_ = library_.CurrentTemplate();
  filled_in_library_ = CurrentInLibrary();
  // A record outside the library may still hold a template that was there.
  filled_record_ = filled_in_library_ ? library_.Current() : DnaTemplate{};
  const EditorView view = FillEditorView(filled_record_);
  for (int s = 0; s < kStatCount; ++s) {
    boxes_[static_cast<std::size_t>(s)]->setText(
        FromAscii(view.stats[static_cast<std::size_t>(s)]));
  }
  boxes_[kNameBox]->setText(FromWindows1252(view.name));
  boxes_[kLevelBox]->setText(FromAscii(view.level));
  // The selectors are filled in the order planet, quality, origin. Where the view ends early,
  // those after it keep what they showed.
  if (!view.Shows(EditorStep::kPlanet)) return;
  planet_list_->setCurrentIndex(view.planet_position);
  if (!view.Shows(EditorStep::kQuality)) return;
  quality_list_->setCurrentIndex(view.quality_position);
  if (!view.Shows(EditorStep::kOrigin)) return;
  (view.mission ? mission_ : wild_)->setChecked(true);
  // Choosing the option counts as a click on it.
  if (LFocusTicked()) CommitOrigin();
  // Needed even though changes to the controls update the mark: a box that already shows the new
  // value emits nothing, yet the record it is compared with has changed.
  UpdateUnstoredMark();
}

bool TemplateEditor::CommitEditorField(int box) {
  if (box < 0 || box >= kBoxCount || RefusedAsStale()) return false;
  // The order of these two matters. They are destroyed in reverse, so the snapshot is brought up
  // to date before CommitFinished makes UpdateUnstoredMark compare the boxes with it.
  const CommitFrame frame(*this);
  const StoredFrom stored(*this);
  DnaTemplate& tmpl = library_.Current();
  const QString text = boxes_[static_cast<std::size_t>(box)]->text();
  if (box == kNameBox) {
    const std::optional<std::string> name = ToWindows1252(text);
    if (!name) return false;
    tmpl.name = *name;
    emit CellWritten(kColName, text);
    return true;
  }
  const std::optional<std::int16_t> value =
      ReadEditorNumber(text.toStdString());
  if (!value) return false;
  if (box == kLevelBox) {
    tmpl.level = *value;
    emit CellWritten(kColLevel, FromAscii(EditorCell(*value)));
    return true;
  }
  // The lower bound holds for the stats only; the level takes whatever ReadEditorNumber accepts.
  if (*value < kLowestStoredStat) return false;
  tmpl.stats[static_cast<std::size_t>(box)] = *value;
  emit CellWritten(kColFirstStat + box, FromAscii(EditorCell(*value)));
  return true;
}

void TemplateEditor::CommitAll() {
  if (RefusedAsStale()) return;
  const CommitFrame frame(*this);
  for (int box = 0; box < kBoxCount; ++box) {
    // Fields stored before the failing one stay stored. If box 4 holds no number, boxes 0 to 3 are
    // written, while the later boxes, planet, quality and origin are left alone.
    if (!CommitEditorField(box)) return;
  }
  CommitPlanet();
  CommitQuality();
  CommitOrigin();
}

void TemplateEditor::CommitPlanet() {
  if (RefusedAsStale()) return;
  const CommitFrame frame(*this);
  const StoredFrom stored(*this);
  const std::optional<int> planet = PickedEntry(*planet_list_);
  if (!planet) return;
  // The entry's position in the list is itself the planet number that is stored.
  library_.Current().planet = static_cast<std::int16_t>(*planet);
  emit CellWritten(kColPlanet, FromAscii(PlanetName(*planet)));
}

void TemplateEditor::CommitQuality() {
  if (RefusedAsStale()) return;
  const CommitFrame frame(*this);
  const StoredFrom stored(*this);
  const std::optional<int> quality = PickedEntry(*quality_list_);
  if (!quality) return;
  // Stores the position of the entry, as a float because the field is one: entry 2 becomes 2.0.
  library_.Current().quality = static_cast<float>(*quality);
  emit CellWritten(kColQuality, FromAscii(QualityName(*quality)));
}

void TemplateEditor::CommitOrigin() {
  if (RefusedAsStale()) return;
  const CommitFrame frame(*this);
  const StoredFrom stored(*this);
  // Unlike the pick lists, the options have no state that names nothing, so there is a value to
  // store each time.
  const int origin = mission_->isChecked() ? 1 : 0;
  library_.Current().origin = static_cast<std::int16_t>(origin);
  emit CellWritten(kColOrigin, FromAscii(OriginName(origin)));
}

}  // namespace crelix::ui
