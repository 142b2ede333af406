#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

#include "core/domain/app_state.h"
#include "core/engine/add_dna.h"
#include "core/engine/pet_prediction.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace crelix::ui {

class SelectAllEdit;
class ClickableLabel;
class UserDialogs;

// The Add DNA window (Form2): new templates are typed in one after the other
// and appended to the library, with a live preview of the pet each one alone
// would give. One instance for the whole run; every opening starts afresh.
class AddDnaWindow : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` asks before typed values are thrown away.
  AddDnaWindow(AppState& state, UserDialogs& dialogs,
               QWidget* parent = nullptr);

  // Shows the window, loading it afresh; a window already open is only
  // brought to the front.
  void Open();

  // Before the window closes: true when nothing typed would be lost, or the
  // user agrees to drop it. Asked once for each opening.
  bool ConfirmClose();

 signals:
  // A template was appended at library index `index`; `cells` are the 16
  // texts of its template list row.
  void templateAdded(int index, QStringList cells);
  // An opening has loaded the window afresh; the main window minimises
  // itself when the "Min" option is on.
  void Opened();
  // The window has closed; the main window comes back and its template list
  // takes the focus.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ResetControls();  // the controls as a fresh window shows them
  void Load();
  void Unload();
  void ClearForm();
  void TogglePreview();
  void RunPreview();
  void FieldEntered(int field);
  void Save();
  void SetOuterWidth(int twips);
  // Everything the user can change in the form, to tell typed values from
  // an untouched form.
  QStringList FormContents() const;

  AppState& state_;
  UserDialogs& dialogs_;
  // What the form holds with nothing typed: as it opened, or as the last
  // "Save" cleared it.
  QStringList untouched_form_;
  bool drop_agreed_ = false;

  std::array<SelectAllEdit*, kAddDnaFieldCount> fields_{};
  QComboBox* planet_list_ = nullptr;          // Combo2
  QComboBox* quality_list_ = nullptr;         // Combo1
  QRadioButton* wild_ = nullptr;              // Option1(0)
  QRadioButton* mission_ = nullptr;           // Option1(1)
  QPushButton* save_ = nullptr;               // Command4
  QPushButton* exit_ = nullptr;               // Command1
  QCheckBox* always_on_top_ = nullptr;        // Check1
  ClickableLabel* preview_toggle_ = nullptr;  // Label1
  QLabel* refusal_ = nullptr;  // why the last "Save" stored nothing
  std::array<QLabel*, kPetRowCount> preview_values_{};  // Label23
};

}  // namespace crelix::ui
