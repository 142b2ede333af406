#pragma once

#include <QWidget>
#include <array>

#include "core/domain/app_state.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace crelix::ui {

// The Options window (Form3): the nine options and the experimentation point
// budget, changed in memory; the settings file is written at the end of the
// run. One instance for the whole run; every opening reads them afresh.
class OptionsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit OptionsWindow(AppState& state, QWidget* parent = nullptr);

  // Shows the window, loading it afresh; a window already open is only
  // brought to the front.
  void Open();

  // The nine option states to write to the settings file at the end of the
  // run, in the order of SettingsFlags. An open window contributes what its
  // boxes show, saved or not; a window not open is loaded hidden first,
  // which also brings ExpPoints into 1 to 12.
  std::array<bool, kSettingsFlagCount> OptionStatesForShutdown();

 signals:
  // The options in memory changed: "Save" was pressed.
  void Saved();

 private:
  void BuildControls();
  void Load();
  void Save();

  AppState& state_;
  std::array<QCheckBox*, kSettingsFlagCount> boxes_{};  // Check1
  // The options as the boxes show them, saved or not.
  SettingsFlags shown_{};
  QScrollBar* exp_points_ = nullptr;  // HScroll1
  QLabel* exp_points_number_ = nullptr;
};

}  // namespace crelix::ui
