#pragma once

#include <QGroupBox>
#include <QString>

#include "core/domain/app_state.h"
#include "core/engine/plan_texts.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace crelix::ui {

// The simulator's "Best plan" section: what to maximise and the level range,
// which it keeps in the choices the finder shares, and the plan the window
// has worked out, beside the pet as it stands. It plans nothing itself: the
// window is told of every change of the choices and asked to play the plan.
class BestPlanPanel : public QGroupBox {
  Q_OBJECT

 public:
  BestPlanPanel(FinderChoices& choices, QWidget* parent);

  // Shows the shared choices, with the cap equation Options give when the
  // user chose none.
  void ShowChoices(const SettingsFlags& flags);
  void ShowPlan(const BestPlanTexts& texts);
  // Empty texts and nothing to play: the window is not open.
  void Clear();

 signals:
  // The user changed what to maximise or the level range; the shared
  // choices hold it already.
  void ChoicesEdited();
  void PlayRequested();

 private:
  void BuildControls();
  // The objective, weights, level range and equation, in two lines.
  QGridLayout* BuildChoices();
  // The pet now and after the plan, side by side.
  void BuildPetTable();
  void ChooseObjective(int index);
  void EditWeights();
  void StoreLevels();
  void ChooseEquation(int index);
  void ShowNote();

  FinderChoices& choices_;
  bool updating_controls_ = false;

  QComboBox* objective_box_ = nullptr;
  QLineEdit* weights_edit_ = nullptr;
  QSpinBox* max_level_box_ = nullptr;
  QSpinBox* min_level_box_ = nullptr;
  QComboBox* equation_box_ = nullptr;
  QLabel* plan_text_ = nullptr;
  QLabel* now_text_ = nullptr;
  QTableWidget* pet_table_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* play_button_ = nullptr;

  // The plan's note, and why typed weights were not taken.
  QString plan_note_;
  QString refusal_;
};

}  // namespace crelix::ui
