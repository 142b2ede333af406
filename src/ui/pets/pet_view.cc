/*
 * Shows the stored pets as a tree beside a panel for the selected one, and turns clicks and keys
 * into commands. Changes go to document_, which answers with PetsChanged; the tree is then made
 * anew from the document rather than edited in place. Tree items carry indices into the document,
 * so they hold good only until its next change. While the view is hidden, a change just sets
 * tree_out_of_date_, and the next showing or SelectPet does the work. Storing also starts from
 * outside the view, so its button and prompt are not children of this widget.
 */
#include "ui/pets/pet_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/domain/index.h"
#include "core/engine/slots.h"
#include "core/engine/stored_pet_figures.h"
#include "core/files/pets_file.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/experiment_display.h"
#include "ui/pets/name_prompt.h"
#include "ui/pets/pet_compare_window.h"

namespace crelix::ui {
namespace {

// Item data: the pet's index, and the slot of a child (-1 on a pet's node).
constexpr int kPetRole = Qt::UserRole + 1;
// Children carry their pet's index as well, so a selected or double-clicked slot leads to its pet
// without a look at the parent.
constexpr int kSlotRole = Qt::UserRole + 2;

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a changed or missing template's child shows in front of its text.
const QString kChangedMark = QStringLiteral("\u26a0 ");

QPushButton* MakeButton(const QString& text, const QString& name,
                        QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // With autoDefault set, Enter presses the focused button just as Space does.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

// document_ keeps a reference to store_, so store_ has to stay declared before it: it is then
// built first and destroyed last.
PetView::PetView(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
                 const QString& pets_path, QUndoStack& history,
                 ExperimentDisplay& experiment, QTreeWidget* tree,
                 QWidget* window)
    : QWidget(window),
      state_(state),
      dialogs_(dialogs),
      experiment_(experiment),
      store_(pets_path, sinks),
      document_(state, dialogs, window, store_, history),
      tree_(tree) {
  setObjectName(QStringLiteral("PetView"));
  BuildControls();
  // The explicit hide keeps the view hidden when the window around it is shown; it appears once
  // someone shows it.
  hide();
}

PetView::~PetView() {
  // The document's last signals must not reach a view half destroyed.
  document_.blockSignals(true);
}

void PetView::BuildControls() {
  // The tree comes from the caller. Changing a widget's parent hides it, which is why show()
  // follows below.
  tree_->setParent(this);
  tree_->clear();
  // Extended selection lets Ctrl+click pick the two pets that Compare takes.
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->show();

  auto* side = new QWidget(this);
  side->setObjectName(QStringLiteral("PetDetailsPanel"));
  details_ = new QLabel(side);
  details_->setObjectName(QStringLiteral("PetDetails"));
  details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text keeps a name or note with characters such as "<" from being read as markup.
  details_->setTextFormat(Qt::PlainText);
  details_->setWordWrap(true);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_ = new QPlainTextEdit(side);
  note_->setObjectName(QStringLiteral("PetNoteEdit"));
  note_->setPlaceholderText(QStringLiteral("Note"));
  // Tab moves on to the buttons instead of going into the note.
  note_->setTabChangesFocus(true);
  note_->setMaximumHeight(80);
  put_back_button_ = MakeButton(QStringLiteral("Put back"),
                                QStringLiteral("PutBackPet"), side);
  put_back_button_->setToolTip(
      QStringLiteral("Fill the slots with the pet's templates (Enter)"));
  compare_button_ = MakeButton(QStringLiteral("Compare"),
                               QStringLiteral("ComparePets"), side);
  compare_button_->setToolTip(QStringLiteral(
      "Two pets side by side: two selected (Ctrl+click), or one and the pet "
      "in the slots"));
  rename_button_ =
      MakeButton(QStringLiteral("Rename"), QStringLiteral("RenamePet"), side);
  rename_button_->setToolTip(QStringLiteral("Rename the pet (F2)"));
  note_button_ = MakeButton(QStringLiteral("Keep note"),
                            QStringLiteral("KeepPetNote"), side);
  note_button_->setToolTip(QStringLiteral("Keep the note typed above"));
  delete_button_ =
      MakeButton(QStringLiteral("Delete"), QStringLiteral("DeletePet"), side);
  delete_button_->setToolTip(QStringLiteral("Delete the pet (Delete)"));

  rename_prompt_ = new NamePrompt(this);
  rename_prompt_->setObjectName(QStringLiteral("PetRenamePrompt"));
  rename_prompt_->hide();

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {put_back_button_, compare_button_, rename_button_,
                              note_button_, delete_button_}) {
    buttons->addWidget(button);
  }
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(0, 0, 0, 0);
  side_layout->addWidget(details_, 1);
  side_layout->addWidget(note_);
  side_layout->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tree_column = new QVBoxLayout;
  tree_column->addWidget(rename_prompt_);
  tree_column->addWidget(tree_, 1);
  layout->addLayout(tree_column, 1);
  layout->addWidget(side, 1);

  // The inline prompt of "Store this pet", over the skin selector and the
  // button in the pet panel.
  QPushButton* store = experiment_.StoreButton();
  // A child of the window, over the panel only while it asks.
  store_prompt_ = new NamePrompt(parentWidget());
  // The prompt belongs to the window because a child of this view would be invisible while the
  // view is hidden, and the store button can be used then.
  store_prompt_->setObjectName(QStringLiteral("PetNamePrompt"));
  store_prompt_->setAccessibleName(QStringLiteral("Name of the pet to store"));
  store_prompt_->hide();
  store->setToolTip(QStringLiteral(
      "Keep the pet the slots make, under a name, in the Pet View (Ctrl+2)"));
  // The signals tell only of later changes, so the two calls after this one set the first state of
  // the buttons and the panel.
  ConnectControls();
  UpdateStoreButton();
  ShowSelected();
}

void PetView::ConnectControls() {
  QPushButton* store = experiment_.StoreButton();
  connect(store, &QPushButton::clicked, this, &PetView::AskNameAndStore);
  connect(store_prompt_, &NamePrompt::Accepted, this, &PetView::StoreFromSlots);
  // The prompt hands over only the text, so the pet is looked up from the selection when Enter is
  // pressed. Nothing is renamed unless exactly one pet is selected then.
  connect(rename_prompt_, &NamePrompt::Accepted, this,
          [this](const QString& name) {
            const std::vector<int> selected = SelectedPets();
            if (selected.size() == 1) document_.Rename(selected.front(), name);
          });
  connect(&experiment_, &ExperimentDisplay::RecordsChanged, this,
          &PetView::UpdateStoreButton);
  connect(&document_, &PetsDocument::PetsChanged, this, &PetView::Rebuild);
  connect(&document_, &PetsDocument::StatusMessage, this,
          &PetView::StatusMessage);
  connect(tree_, &QTreeWidget::itemSelectionChanged, this,
          &PetView::ShowSelected);
  connect(tree_, &QTreeWidget::itemExpanded, this, &PetView::AddChildren);
  // A double click on a slot puts back the whole pet, as the slot's item holds the pet's index
  // too.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) {
            PutBack(item->data(0, kPetRole).toInt());
          });
  connect(put_back_button_, &QPushButton::clicked, this,
          &PetView::PutBackSelected);
  connect(compare_button_, &QPushButton::clicked, this,
          &PetView::CompareSelected);
  connect(rename_button_, &QPushButton::clicked, this,
          &PetView::RenameSelected);
  connect(note_button_, &QPushButton::clicked, this,
          &PetView::StoreNoteOfSelected);
  connect(delete_button_, &QPushButton::clicked, this,
          &PetView::DeleteSelected);

  // The keys of the tree, while it has the focus.
  struct TreeKey {
    QKeySequence key;
    void (PetView::*action)();
    const char* command;  // as the Keys list names it
  };
  // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad, so both are listed.
  const TreeKey keys[] = {
      {QKeySequence(Qt::Key_Return), &PetView::PutBackSelected,
       "Pet View: put the selected pet back into the slots"},
      {QKeySequence(Qt::Key_Enter), &PetView::PutBackSelected,
       "Pet View: put the selected pet back into the slots"},
      {QKeySequence(Qt::Key_F2), &PetView::RenameSelected,
       "Pet View: rename the selected pet"},
      {QKeySequence(Qt::Key_Delete), &PetView::DeleteSelected,
       "Pet View: delete the selected pet"},
  };
  for (const TreeKey& key : keys) {
    // Qt::WidgetShortcut fires only while the tree itself has the focus, so Delete and Return
    // typed into the note or the rename prompt stay there.
    auto* shortcut =
        new QShortcut(key.key, tree_, nullptr, nullptr, Qt::WidgetShortcut);
    shortcut->setWhatsThis(QString::fromLatin1(key.command));
    connect(shortcut, &QShortcut::activated, this, key.action);
  }
}

QString PetView::ReadPets() { return document_.Read(); }

PetCompareWindow& PetView::CompareWindow() {
  // Made at the first call. It has no parent, so it is a window of its own, and the unique_ptr
  // destroys it with the view.
  if (!compare_) compare_ = std::make_unique<PetCompareWindow>();
  return *compare_;
}

// ---- Storing ---------------------------------------------------------------

void PetView::UpdateStoreButton() {
  experiment_.StoreButton()->setEnabled(SlotsHoldAPet(state_));
}

StoredPet PetView::SlotsPet() const {
  return PetFromSlots(state_, experiment_.SlotLibraryIndices(),
                      experiment_.ChosenSkin());
}

void PetView::AskNameAndStore() {
  // The button is disabled without a pet, but this method is public and can be called without it.
  if (!SlotsHoldAPet(state_)) return;
  const StoredPet pet = SlotsPet();
  QPushButton* store = experiment_.StoreButton();
  // Over the skin selector and the button: room for a long name.
  QWidget* panel = store->parentWidget();
  // The button's position is relative to its panel while the prompt is a child of the window, so
  // the point is mapped from one to the other.
  const QPoint left = panel->mapTo(parentWidget(), QPoint(2, store->y()));
  // The prompt starts 2 pixels into the panel and reaches to the button's right edge. For a button
  // at x 150 that is 100 wide, right() is 249 and the prompt becomes 247 wide.
  store_prompt_->setGeometry(left.x(), left.y(), store->geometry().right() - 2,
                             store->height());
  store_prompt_->Ask(
      Utf8(DefaultPetName(pet, FiguresOf(pet, state_.settings_flags))));
}

// StoreFromSlots, StoreSimulated and StoreFound all end here, so the check, the warning and the
// date are the same for each. The pet is checked before it gets its name and date; an empty
// problem text means it can be stored.
void PetView::StoreNamed(StoredPet pet, const std::string& name) {
  const std::string problem = PetFileProblem(pet);
  if (!problem.empty()) {
    dialogs_.Warn(parentWidget(), QStringLiteral("Pet not stored"),
                  QStringLiteral("This pet cannot be stored: %1.")
                      .arg(QString::fromLatin1(problem.c_str())));
    return;
  }
  pet.name = name;
  pet.date = QDateTime::currentDateTime()
                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                 .toStdString();
  document_.Store(std::move(pet));
}

void PetView::StoreFromSlots(const QString& name) {
  if (!SlotsHoldAPet(state_)) return;
  // The slots are read again when the name is accepted; the pet that AskNameAndStore looked at
  // served only for the default name.
  const StoredPet pet = SlotsPet();
  // The name loses the spaces around it: "  Rex " is stored as "Rex", and a name of spaces alone
  // gives the default name.
  const std::string chosen =
      name.trimmed().isEmpty()
          ? DefaultPetName(pet, FiguresOf(pet, state_.settings_flags))
          : name.trimmed().toStdString();
  StoreNamed(pet, chosen);
}

void PetView::StoreSimulated(const std::vector<int>& runs) {
  if (!SlotsHoldAPet(state_)) return;
  StoredPet pet = SlotsPet();
  // Held categories and the skin are dropped before the name is made, because the default name is
  // built from the pet and its figures. PutBack later reads the simulated flag and the runs set
  // here.
  pet.held.fill(false);
  pet.skin = -1;
  pet.simulated = true;
  pet.runs = runs;
  const std::string name =
      DefaultPetName(pet, FiguresOf(pet, state_.settings_flags)) +
      ", simulated";
  StoreNamed(std::move(pet), name);
}

void PetView::StoreFound(StoredPet pet) {
  // The pet comes complete from the caller, so unlike the other two ways of storing this one does
  // not look at the slots.
  const std::string name =
      DefaultPetName(pet, FiguresOf(pet, state_.settings_flags)) + ", found";
  StoreNamed(std::move(pet), name);
}

// ---- The tree
// ----------------------------------------------------------------

QTreeWidgetItem* PetView::MakeItem(int index) const {
  // Asking for the figures here makes the document work them out if it has not yet, so a rebuild
  // is where that time is spent.
  const StoredPet& pet = document_.Pet(index);
  auto* item =
      new QTreeWidgetItem({Utf8(PetNodeText(pet, document_.Figures(index)))});
  item->setData(0, kPetRole, index);
  item->setData(0, kSlotRole, -1);
  // Its five children are made when it is first opened.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

void PetView::AddChildren(QTreeWidgetItem* item) const {
  // itemExpanded comes at every opening. The guard skips slot items, which have a parent, and pets
  // whose children were made at an earlier opening.
  if (item->parent() != nullptr || item->childCount() > 0) return;
  const int index = item->data(0, kPetRole).toInt();
  const StoredPet& pet = document_.Pet(index);
  QList<QTreeWidgetItem*> children;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The mark is taken from the library as it is now. OnLibraryChanged rebuilds the tree, which
    // throws these children away, so the next opening marks them afresh.
    const TemplateMark mark = MarkOf(pet, slot, state_.library);
    QString text = Utf8(SlotNodeText(pet, slot));
    if (mark != TemplateMark::kSame) {
      text = kChangedMark + text + Utf8(MarkText(mark));
    }
    auto* child = new QTreeWidgetItem({text});
    child->setData(0, kPetRole, index);
    child->setData(0, kSlotRole, slot);
    children.append(child);
  }
  item->addChildren(children);
}

void PetView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The flag starts as true, so the first showing builds the tree.
  if (tree_out_of_date_) RebuildNow(-1);
}

// `shown` is the pet to select afterwards, or -1 to keep the selection. While hidden, -1 leaves an
// earlier pending pet in place, so it is still selected at the next showing.
void PetView::Rebuild(int shown) {
  if (isVisible()) {
    RebuildNow(shown);
    return;
  }
  tree_out_of_date_ = true;
  // Shown once the view is: the pet the change was about.
  if (shown >= 0) pending_selection_ = shown;
}

void PetView::RebuildNow(int shown) {
  tree_out_of_date_ = false;
  // Takes the pet remembered while hidden and clears it, so it is selected once and not again at
  // later rebuilds.
  if (shown < 0) shown = std::exchange(pending_selection_, -1);
  // The selection is read as indices before clear() destroys the items. A pet to show replaces it.
  std::vector<int> selected = SelectedPets();
  if (shown >= 0) selected = {shown};
  // Keeps ShowSelected quiet while the tree is emptied and filled, as a selection signal in
  // between would find it half made.
  rebuilding_ = true;
  tree_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(document_.Count());
  for (int index = 0; index < document_.Count(); ++index) {
    items.append(MakeItem(index));
  }
  tree_->addTopLevelItems(items);
  rebuilding_ = false;
  for (int index : selected) {
    // An old selection may point past the end: after the only pet is deleted, index 0 can still be
    // in the list and is skipped here.
    if (index >= 0 && index < document_.Count()) {
      tree_->topLevelItem(index)->setSelected(true);
      // NoUpdate moves the keyboard position without touching the selection, so several pets can
      // stay selected.
      tree_->setCurrentItem(tree_->topLevelItem(index), 0,
                            QItemSelectionModel::NoUpdate);
    }
  }
  // If nothing was selected again, no selection signal comes, and the panel would go on showing
  // the old pet.
  ShowSelected();
}

std::vector<int> PetView::SelectedPets() const {
  std::vector<int> pets;
  for (const QTreeWidgetItem* item : tree_->selectedItems()) {
    const int index = item->data(0, kPetRole).toInt();
    // Several selected items can belong to one pet. Two slots of pet 3 together with the node of
    // pet 1 give {1, 3}.
    if (std::find(pets.begin(), pets.end(), index) == pets.end()) {
      pets.push_back(index);
    }
  }
  std::sort(pets.begin(), pets.end());
  return pets;
}

void PetView::SelectPet(int index) {
  // A change made while hidden may have left the tree without this pet's item, so the tree is
  // brought up to date first.
  if (tree_out_of_date_) RebuildNow(-1);
  tree_->clearSelection();
  // An index out of range leaves nothing selected.
  if (index < 0 || index >= tree_->topLevelItemCount()) return;
  tree_->setCurrentItem(tree_->topLevelItem(index));
  tree_->topLevelItem(index)->setSelected(true);
}

void PetView::ShowSelected() {
  if (rebuilding_) return;
  const std::vector<int> selected = SelectedPets();
  const bool one = selected.size() == 1;
  put_back_button_->setEnabled(one);
  rename_button_->setEnabled(one);
  note_button_->setEnabled(one);
  note_->setEnabled(one);
  delete_button_->setEnabled(one);
  // Two pets are compared with each other; a single one needs a pet in the slots as its partner.
  compare_button_->setEnabled(selected.size() == 2 ||
                              (one && SlotsHoldAPet(state_)));
  if (!one) {
    details_->setText(
        selected.empty()
            ? QStringLiteral("No pet selected")
            : QStringLiteral("%1 pets selected").arg(selected.size()));
    note_->clear();
    return;
  }
  const int index = selected.front();
  QStringList lines;
  for (const std::string& line : PetPanelLines(
           document_.Pet(index), document_.Figures(index), state_.library)) {
    lines << Utf8(line);
  }
  details_->setText(lines.join(QLatin1Char('\n')));
  // The box is filled from the stored pet; typed text reaches the document only through
  // StoreNoteOfSelected.
  note_->setPlainText(Utf8(document_.Pet(index).note));
}

void PetView::OnLibraryChanged() {
  // The marks and the details panel both read the library, so the rebuild renews them. Without
  // pets there is nothing to mark.
  if (document_.Count() > 0) Rebuild(-1);
}

// Drops the cached figures, which depend on the settings flags; the document's signal then leads
// back to Rebuild.
void PetView::OnOptionsSaved() { document_.RecomputeFigures(); }

// ---- Commands
// ----------------------------------------------------------------

void PetView::PutBack(int index) {
  if (index < 0 || index >= document_.Count()) return;
  // A copy, so the steps below keep working on the same pet whatever the calls and signals between
  // them set off.
  const StoredPet pet = document_.Pet(index);
  // The slot menu's path: each copy sent to its slot, the held categories
  // toggled; the library and its list are not touched.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The stored library index is passed only if the library still has the same template there;
    // for a changed or missing one 0 goes with the pet's own copy.
    const bool same = MarkOf(pet, slot, state_.library) == TemplateMark::kSame;
    experiment_.SendTemplateToSlot(
        slot, pet.templates[AsIndex(slot)],
        same ? pet.library_indices[AsIndex(slot)] : 0);
  }
  // A simulated pet was stored without held categories or skin, so it brings back its runs
  // instead.
  if (pet.simulated) {
    experiment_.ChooseSkin(-1);
    emit SimulatorWanted(pet.runs);
  } else {
    for (int category = 0; category < kCategoryCount; ++category) {
      if (pet.held[AsIndex(category)]) experiment_.ToggleCategory(category);
    }
    experiment_.ChooseSkin(pet.skin);
  }
  emit StatusMessage(QStringLiteral("Put back \"%1\"").arg(Utf8(pet.name)));
}

void PetView::PutBackSelected() {
  const std::vector<int> selected = SelectedPets();
  // The shortcuts reach this method even when the button is disabled, so the count is checked
  // again.
  if (selected.size() == 1) PutBack(selected.front());
}

void PetView::CompareSelected() {
  const std::vector<int> selected = SelectedPets();
  if (selected.size() == 2) {
    // SelectedPets sorts, so the pet higher in the tree is the first column, whichever was clicked
    // first.
    const int a = selected[0];
    const int b = selected[1];
    CompareWindow().Show(Utf8(document_.Pet(a).name), document_.Pet(a),
                         document_.Figures(a), Utf8(document_.Pet(b).name),
                         document_.Pet(b), document_.Figures(b));
    return;
  }
  if (selected.size() != 1 || !SlotsHoldAPet(state_)) return;
  // The pet in the slots is not in the document, so its figures are worked out here. It takes the
  // first column, and the difference is the stored pet's value minus its value.
  const StoredPet in_slots = SlotsPet();
  const int b = selected.front();
  CompareWindow().Show(QStringLiteral("In the slots"), in_slots,
                       FiguresOf(in_slots, state_.settings_flags),
                       Utf8(document_.Pet(b).name), document_.Pet(b),
                       document_.Figures(b));
}

void PetView::RenameSelected() {
  const std::vector<int> selected = SelectedPets();
  if (selected.size() != 1) return;
  // Only opens the prompt with the present name; the rename happens when the prompt's Accepted
  // signal arrives.
  rename_prompt_->Ask(Utf8(document_.Pet(selected.front()).name));
}

void PetView::StoreNoteOfSelected() {
  const std::vector<int> selected = SelectedPets();
  if (selected.size() == 1) {
    document_.SetNote(selected.front(), note_->toPlainText());
  }
}

void PetView::DeleteSelected() {
  const std::vector<int> selected = SelectedPets();
  // Deletes without asking; the step goes on the undo history, from which the pet can be brought
  // back.
  if (selected.size() == 1) document_.Delete(selected.front());
}

}  // namespace crelix::ui
