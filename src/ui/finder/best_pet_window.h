#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "core/domain/app_state.h"
#include "core/domain/stored_pet.h"
#include "core/engine/finder.h"
#include "core/engine/finder_texts.h"
#include "ui/common/background_task.h"
#include "ui/finder/search_scope_box.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace crelix::ui {

class LevelChart;
class ResultsModel;

// Library indices of five templates in slot order, Physique first.
using SlotIndices = std::array<int, kSlotCount>;

// "Find Best Pet": the five templates of the library that make the best pet
// under a level cap. The search runs on a worker thread over a copy of the
// library and the options the choices give at "Find"; the window shows the
// ten best, the best per level, and the pet panel of the combination
// chosen, and asks the main window to put that combination into the slots.
// Core words every text (engine/finder_texts); the window routes events and
// puts the texts into its controls. One instance for the whole run, with
// the choices of the run. Closing only hides it: a search goes on, its
// progress told through SearchStatusChanged, and an opening shows it
// running or what it found. A search ends early only at Cancel, a change of
// the library, or the window's end; the window never waits for its worker.
class BestPetWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWorkerThreads = kFinderWorkerThreads;
  static constexpr int kShownResults = kFinderShownResults;

  explicit BestPetWindow(AppState& state, QWidget* parent = nullptr);
  // A search still running is let go with the task: told to stop, its
  // worker ends on its own soon after.
  ~BestPetWindow() override = default;

  // Shows the window, loading it afresh; a window already open is only
  // brought to the front with the focus.
  void Open();

  // The library or the options may have changed: a running search over an
  // older library is cancelled, and results that no longer hold are marked
  // out of date.
  void OnSearchInputsChanged();

  // What the main window's library filter shows, asked at each use.
  void FollowFilter(SearchScopeBox::FilterShown filter_shown);
  // The filter shows other templates, or was switched on or off: results
  // of a search over what it showed go out of date, and with the filter off
  // the search goes back to all templates.
  void OnFilterChanged();

  bool Searching() const { return task_.Running(); }
  // Whether the results shown were found for the library, the level
  // equations, (for the planned pet) the experimentation points and (for a
  // search of what the filter shows) the filter as they are now.
  bool ResultsUpToDate() const;

 signals:
  // "Send to slots": the main window puts these templates into the five
  // slots, and presses "+" on all five categories for a fully experimented
  // pet; it then comes to the front and says `status_line` ("Sent result 3
  // to the slots."). With `open_plan` ("Send to slots and plan", the planned
  // pet), it also opens the simulator, whose best plan is then the one the
  // finder found, ready to play.
  void SendToSlotsRequested(const crelix::ui::SlotIndices& indices,
                            bool fully_experimented, const QString& status_line,
                            bool open_plan);
  // "Store": the selected result, as a pet to keep.
  void StoreRequested(const crelix::StoredPet& pet);
  // The window was closed.
  void Closed();
  // While the window is closed: how its search stands, for the main
  // window's status line ("Finding the best pet: 43 %"), then that it has
  // ended. Empty when the window opens again and shows it itself.
  void SearchStatusChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QFormLayout* BuildChoices();
  QGroupBox* BuildPetPanel();
  void BuildControls();
  void ConnectControls();
  void Load();

  // Shows the shared choices. Afresh, every weight is written anew;
  // otherwise a weight as typed that reads as the one held, and one that
  // was not taken, stay as they are.
  void ShowChoices(bool afresh);
  void ChooseObjective(int index);
  void OnWeightEdited(int row, int column);
  void StoreChoices();
  // The weights table for a weighted score; one line for a single figure.
  void ShowObjectiveControls();

  void Find();
  void Cancel();
  void EndSearch();
  SearchActivity Activity() const;
  void OnProgress(int step);
  void OnTopFound(const FinderResult& result, bool levels_follow);
  void OnLevelsFound(const FinderResult& result);

  void ShowResult();
  void ShowTop();
  void ShowLevels();
  void ShowEntry(const FinderEntry& entry);
  void ClearPetPanel();
  void SelectResult();
  void SelectLevelRow();
  void SelectLevel(int level);
  void SendToSlots(bool open_plan);
  void StoreSelected();
  void ShowMessage();
  // The main window's status line while this one is closed.
  void SetStatusLine(const std::string& text);

  AppState& state_;

  QComboBox* objective_box_ = nullptr;
  QTableWidget* weights_table_ = nullptr;
  QSpinBox* max_level_box_ = nullptr;
  QSpinBox* min_level_box_ = nullptr;
  QComboBox* equation_box_ = nullptr;
  QComboBox* pet_choice_box_ = nullptr;
  QCheckBox* used_once_check_ = nullptr;
  QCheckBox* correct_level_check_ = nullptr;
  SearchScopeBox* scope_box_ = nullptr;
  QPushButton* find_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* results_caption_ = nullptr;
  QLabel* levels_caption_ = nullptr;
  ResultsModel* top_model_ = nullptr;
  QTableView* results_table_ = nullptr;
  std::array<QLabel*, kPetRowCount> pet_attributes_{};
  std::array<QLabel*, kStatCount + 1> pet_stats_{};
  std::array<QLabel*, kCategoryCount> pet_percentages_{};
  LevelChart* level_chart_ = nullptr;
  ResultsModel* level_model_ = nullptr;
  QTableView* level_table_ = nullptr;
  QPushButton* send_button_ = nullptr;
  QPushButton* send_and_plan_button_ = nullptr;
  QPushButton* store_button_ = nullptr;
  QLabel* message_label_ = nullptr;
  QLabel* single_figure_line_ = nullptr;
  QLabel* cap_note_ = nullptr;
  QLabel* progress_label_ = nullptr;
  QLabel* pet_templates_ = nullptr;
  QLabel* pet_plan_ = nullptr;

  bool updating_controls_ = false;
  // The window itself changes what the tables show or select.
  bool updating_tables_ = false;
  // Weights typed that could not be read, by figure: each stays in its cell,
  // and "Find" is refused, until the cell is typed anew or the choices are
  // shown afresh.
  std::array<std::optional<QString>, kPetFigureCount> unread_weights_;

  // What the last search was given and what it has found; its worker, while
  // the window follows it.
  FinderSearch search_;
  BackgroundTask task_;
  std::optional<FinderEntry> selected_;
  // Where the combination shown was picked, for the main window's line.
  SentFrom selected_from_;
  // Since the start of the search's pass now running: the time left is
  // told from its pace.
  QElapsedTimer pass_timer_;
  // Said once at "Send to slots" or "Find" until the next action.
  QString refusal_;
  // What SearchStatusChanged said last.
  QString status_line_;
};

}  // namespace crelix::ui
