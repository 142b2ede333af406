#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/domain/app_state.h"
#include "core/engine/experiment_session.h"
#include "core/engine/pet_prediction.h"
#include "core/engine/plan_texts.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace crelix::ui {

class BestPlanPanel;

// The experimentation simulator, "ExpSim" (Form5). It plays one stage of
// experimentation on the pet the main window has put together: the pet's
// stats are the current values, the blended stats the ceilings and the
// experimentation points the budget. Each opening starts a fresh stage; each
// close ends it and hands the focus back to the main window. Beside the
// stage, the best plan for the points left is worked out after every change
// and can be played through the window's own clicks and runs.
class SimulatorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SimulatorWindow(AppState& state, QWidget* parent = nullptr);

  // Set by the main window before it opens the simulator: a stage from the
  // five slots can be reset to their start values, one from a single
  // template cannot.
  void SetResetEnabled(bool enabled);

  // Shows the window and starts a fresh stage; a window already showing is
  // only brought to the front with the keyboard focus.
  void Open();

  // The shared records, the options or the shared choices may have changed
  // while the window is open: the plan is worked out again if they did.
  void OnSharedRecordsChanged();

  // The runs of the stage so far, in order, as "Run Experiment!" ran them.
  const std::vector<int>& Runs() const { return runs_; }
  // Plays `runs` through the window's own box clicks and runs, as a stored
  // pet was made; stops at the first point the stage refuses.
  void PlayRuns(const std::vector<int>& runs);

 signals:
  // "Store this pet": the pet of the main window's slots after `runs`.
  void StoreRequested(const std::vector<int>& runs);
  // An opening has started a fresh stage; the main window minimises itself
  // when the "Min" option is on.
  void Opened();
  // The window has closed; the main window comes back and its template list
  // takes the focus.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  // "Store this pet", enabled on a stage of the five slots.
  void BuildStoreButton();
  void ShowDesignTexts();

  // The opening settings: "Min" and "OnTop".
  void ApplyOpeningSettings();
  void Load();
  void Reset();
  void RunExperiment();
  void ClickBox(int category, int box);
  void Unload();

  // The best plan for the stage as it stands, after a change in this
  // window; and after changes elsewhere, when there were any.
  void Replan();
  void ReplanIfOutOfDate();
  // "Play plan": the plan's clicks and runs, through ClickBox and "Run
  // Experiment!".
  void PlayPlan();

  void ShowView(const SimulatorView& view);
  void PaintPointsGauge(const PointsGauge& gauge);
  void PaintBoxes(const std::array<BoxRow, kCategoryCount>& boxes);

  AppState& state_;
  ExperimentSession session_;

  std::array<QLabel*, kStatCount> value_lines_{};   // Label14
  std::array<QLabel*, kPetRowCount> pet_values_{};  // Label23
  std::array<QFrame*, kGaugeBoxes> gauge_boxes_{};
  QLabel* gauge_number_ = nullptr;
  std::array<QLabel*, kCategoryCount> current_percent_{};  // Label42
  std::array<QLabel*, kCategoryCount> ceiling_percent_{};  // Label5
  std::array<std::array<QFrame*, kBoxesPerCategory>, kCategoryCount>
      boxes_{};                          // Picture5 to Picture9
  QPushButton* run_button_ = nullptr;    // Command2
  QPushButton* reset_button_ = nullptr;  // Command3
  QPushButton* done_button_ = nullptr;   // Command1
  QPushButton* store_button_ = nullptr;  // stores the pet with its runs
  std::vector<int> runs_;
  QCheckBox* on_top_check_ = nullptr;  // Check1
  BestPlanPanel* plan_panel_ = nullptr;

  // Whether a stage is open (between load and unload), and its budget.
  bool loaded_ = false;
  int loaded_budget_ = 0;
  // The plan shown and what it was worked out from; none while closed.
  std::optional<BestPlan> plan_;
  PlanInputs planned_inputs_;
  // While "Play plan" clicks and runs, the plan is worked out once at the end.
  bool playing_ = false;
  // Said once after a play that stopped short, until the next plan.
  bool play_stopped_ = false;
};

}  // namespace crelix::ui
