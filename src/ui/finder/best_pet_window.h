#pragma once

#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "domain/app_state.h"
#include "engine/finder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace crelix::ui {

class LevelChart;

// Library indices of five templates in slot order, Physique first.
using SlotIndices = std::array<int, kSlotCount>;

// "Find Best Pet": the five templates of the library that make the best pet
// under a level cap. The search runs on a worker thread over a copy of the
// library and the options taken at "Find"; the window shows the ten best,
// the best per level, and the pet panel of the combination chosen, and asks
// the main window to put that combination into the slots. One instance for
// the whole run, with the choices of the run. Closing only hides it: a
// search goes on, its progress told through SearchStatusChanged, and an
// opening shows it running or what it found. A search ends early only at
// Cancel, a change of the library, or the window's end; the window never
// waits for its worker.
class BestPetWindow : public QWidget {
  Q_OBJECT

 public:
  // Two workers whatever the machine has, so that the user-interface thread
  // keeps a core of its own on a two-core machine.
  static constexpr int kWorkerThreads = 2;
  static constexpr int kShownResults = 10;

  explicit BestPetWindow(AppState& state, QWidget* parent = nullptr);
  ~BestPetWindow() override;

  // Shows the window, loading it afresh; a window already open is only
  // brought to the front with the focus.
  void Open();

  // The library or the options may have changed: a running search over an
  // older library is cancelled, and results that no longer hold are marked
  // out of date.
  void OnSearchInputsChanged();

  bool Searching() const { return search_ != nullptr; }
  // Whether the results shown were found for the library, the level
  // equations and (for the planned pet) the experimentation points as they
  // are now.
  bool ResultsUpToDate() const;
  // For the planned pet: the experimentation points are still the searched
  // ones.
  bool PointsUpToDate() const;

 signals:
  // "Send to slots": the main window puts these templates into the five
  // slots, and presses "+" on all five categories for a fully experimented
  // pet.
  void SendToSlotsRequested(const crelix::ui::SlotIndices& indices,
                            bool fully_experimented);
  // The window was closed.
  void Closed();
  // While the window is closed: how its search stands, for the main
  // window's status line ("Finding the best pet: 43 %"), then that it has
  // ended. Empty when the window opens again and shows it itself.
  void SearchStatusChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // One search on its worker, shared by the window and the worker: the
  // worker reads nothing but its own copies and this, so that a worker the
  // window has let go winds down on its own, whenever the window ends.
  struct Search {
    int id = 0;
    std::atomic<bool> cancel{false};
    std::atomic<int> shown_progress{-1};
    // The window while it follows the search. The worker posts to it only
    // under the mutex, and the window lets go under it, so that nothing is
    // ever posted to a window destroyed.
    std::mutex mutex;
    BestPetWindow* window = nullptr;

    // Has `call` run on the window's thread, if the window still follows.
    template <typename Call>
    void Post(Call call);
  };

  void BuildControls();
  void ConnectControls();
  void Load();

  void ShowChoices();
  void ChooseObjective(int index);
  void OnWeightEdited(int row, int column);
  void StoreChoices();
  // The options of a search from the choices, or nullopt with the reason
  // shown when a weight cannot be read.
  std::optional<FinderOptions> SearchOptions();

  void Find();
  void Cancel();
  // Lets the search go, told to stop; what it still finds reaches no window.
  void ReleaseSearch();
  void EndSearch();
  void OnProgress(int id, int per_mille);
  void OnTopFound(int id, const FinderResult& result, bool levels_follow);
  void OnLevelsFound(int id, const FinderResult& result);

  void ShowResult();
  void ShowTop();
  void ShowLevels();
  QString TemplateName(int index) const;
  // The combinations the last search was allowed to choose from.
  std::uint64_t CombinationCount() const;
  void ShowEntry(const FinderEntry& entry);
  void ClearPetPanel();
  void SelectResult();
  void SelectLevelRow();
  void SelectLevel(int level);
  void SendToSlots();
  void ShowMessage();
  // The main window's status line while this one is closed: how far the
  // search is, then how it ended.
  QString SearchProgressLine() const;
  static QString SearchEndLine(bool complete);
  void SetStatusLine(const QString& text);

  AppState& state_;

  QComboBox* objective_box_ = nullptr;
  QTableWidget* weights_table_ = nullptr;
  QSpinBox* max_level_box_ = nullptr;
  QSpinBox* min_level_box_ = nullptr;
  QComboBox* equation_box_ = nullptr;
  QComboBox* pet_choice_box_ = nullptr;
  QCheckBox* used_once_check_ = nullptr;
  QCheckBox* correct_level_check_ = nullptr;
  QPushButton* find_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* results_caption_ = nullptr;
  QLabel* levels_caption_ = nullptr;
  QTableWidget* results_table_ = nullptr;
  std::array<QLabel*, kPetRowCount> pet_attributes_{};
  std::array<QLabel*, kStatCount + 1> pet_stats_{};
  std::array<QLabel*, kCategoryCount> pet_percentages_{};
  LevelChart* level_chart_ = nullptr;
  QTableWidget* level_table_ = nullptr;
  QPushButton* send_button_ = nullptr;
  QLabel* message_label_ = nullptr;

  std::shared_ptr<Search> search_;
  int last_search_id_ = 0;
  bool updating_controls_ = false;

  // What the last search was given and what it found: the ten best first,
  // then, in a second pass that takes longer, the best per level.
  std::vector<DnaTemplate> searched_templates_;
  FinderOptions searched_options_;
  std::optional<FinderResult> result_;
  enum class LevelsState { kNone, kSearching, kComplete, kCancelled };
  LevelsState levels_state_ = LevelsState::kNone;
  std::optional<FinderEntry> selected_;
  // Said once at "Send to slots" or "Find" until the next action.
  QString refusal_;
  // What SearchStatusChanged said last.
  QString status_line_;
};

}  // namespace crelix::ui
