// The other windows the main window opens: each is made on first use,
// opens beside the main window and reports back to it.

#include <QStatusBar>
#include <QTreeWidget>

#include "ui/common/window_placement.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/add_dna_window.h"
#include "ui/dialogs/options_window.h"
#include "ui/filter/filter_controller.h"
#include "ui/finder/best_pet_window.h"
#include "ui/help/help_window.h"
#include "ui/help/key_list.h"
#include "ui/main/experiment_display.h"
#include "ui/main/main_window.h"
#include "ui/main/template_list.h"
#include "ui/pets/pet_view.h"
#include "ui/simulator/simulator_window.h"

namespace crelix::ui {

SimulatorWindow& MainWindow::Simulator() {
  if (!simulator_) {
    simulator_ = std::make_unique<SimulatorWindow>(state_);
    connect(simulator_.get(), &SimulatorWindow::Opened, this,
            &MainWindow::OnSecondaryWindowOpened);
    connect(simulator_.get(), &SimulatorWindow::Closed, this,
            &MainWindow::OnSecondaryWindowClosed);
    // An open simulator plans again when the main window changes what it
    // plans from.
    connect(experiment_, &ExperimentDisplay::RecordsChanged, simulator_.get(),
            &SimulatorWindow::OnSharedRecordsChanged);
    connect(this, &MainWindow::OptionsSaved, simulator_.get(),
            &SimulatorWindow::OnSharedRecordsChanged);
    connect(simulator_.get(), &SimulatorWindow::StoreRequested, pet_view_,
            &PetView::StoreSimulated);
  }
  return *simulator_;
}

AddDnaWindow& MainWindow::AddDna() {
  if (!add_dna_) {
    add_dna_ = std::make_unique<AddDnaWindow>(state_, dialogs_);
    connect(add_dna_.get(), &AddDnaWindow::Opened, this,
            &MainWindow::OnSecondaryWindowOpened);
    connect(add_dna_.get(), &AddDnaWindow::Closed, this,
            &MainWindow::OnSecondaryWindowClosed);
    connect(add_dna_.get(), &AddDnaWindow::templateAdded, this,
            &MainWindow::OnTemplateAdded);
  }
  return *add_dna_;
}

OptionsWindow& MainWindow::Options() {
  if (!options_) {
    options_ = std::make_unique<OptionsWindow>(state_);
    connect(options_.get(), &OptionsWindow::Saved, this,
            &MainWindow::OptionsSaved);
  }
  return *options_;
}

BestPetWindow& MainWindow::Finder() {
  if (!finder_) {
    finder_ = std::make_unique<BestPetWindow>(state_);
    connect(finder_.get(), &BestPetWindow::SendToSlotsRequested, this,
            &MainWindow::SendCombinationToSlots);
    connect(finder_.get(), &BestPetWindow::Closed, this,
            &MainWindow::FocusTemplateList);
    connect(finder_.get(), &BestPetWindow::StoreRequested, pet_view_,
            &PetView::StoreFound);
    connect(this, &MainWindow::LibraryChanged, finder_.get(),
            &BestPetWindow::OnSearchInputsChanged);
    connect(this, &MainWindow::OptionsSaved, finder_.get(),
            &BestPetWindow::OnSearchInputsChanged);
    // "Search: the templates the filter shows" asks the filter at each use.
    finder_->FollowFilter([this]() -> std::optional<std::vector<int>> {
      if (!filter_ || !filter_->IsOn()) return std::nullopt;
      return filter_->ShownLibraryIndices();
    });
    connect(filter_.get(), &FilterController::ShownChanged, finder_.get(),
            &BestPetWindow::OnFilterChanged);
    // A closed finder's search: its progress, then its end. An empty text
    // takes back the finder's own line, not one said since.
    connect(finder_.get(), &BestPetWindow::SearchStatusChanged, status_bar_,
            [bar = status_bar_, said = QString()](const QString& text) mutable {
              if (!text.isEmpty() || bar->currentMessage() == said)
                bar->showMessage(text);
              said = text;
            });
  }
  return *finder_;
}

AboutWindow& MainWindow::About() {
  if (!about_) {
    about_ = std::make_unique<AboutWindow>();
  }
  return *about_;
}

void MainWindow::FocusTemplateList() {
  if (list_view_->isVisible()) list_view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnSecondaryWindowOpened() {
  // A minimised window still counts as shown.
  if (state_.settings_flags[kFlagMin] && isVisible()) showMinimized();
}

void MainWindow::OnSecondaryWindowClosed() {
  // Restored first: a minimised window cannot take the focus. A main window
  // already hidden on its way out is not brought back.
  if (isVisible()) showNormal();
  FocusTemplateList();
}

void MainWindow::OpenSimulator(bool reset_enabled) {
  SimulatorWindow& simulator = Simulator();
  simulator.SetResetEnabled(reset_enabled);
  PlaceBeside(&simulator, this);
  simulator.Open();
}

HelpWindow& MainWindow::Help() {
  if (!help_) help_ = std::make_unique<HelpWindow>();
  return *help_;
}

void MainWindow::OpenUserGuide() {
  PlaceBeside(&Help(), this);
  Help().ShowGuide();
}

void MainWindow::OpenKeys() {
  // Every window of the program, each made if it was not yet.
  const QList<KeyEntry> keys = KeysOf({{this, "Main window"},
                                       {&AddDna(), "Add DNA"},
                                       {&Simulator(), "ExpSim"},
                                       {&Finder(), "Find Best Pet"},
                                       {&Options(), "Options"},
                                       {&About(), "About"},
                                       {&Help(), "Help"}});
  PlaceBeside(&Help(), this);
  Help().ShowKeys(keys);
}

// Each opens beside the main window, not over it.
void MainWindow::OpenAddDna() {
  PlaceBeside(&AddDna(), this);
  AddDna().Open();
}
void MainWindow::OpenOptions() {
  PlaceBeside(&Options(), this);
  Options().Open();
}
void MainWindow::OpenAbout() {
  PlaceBeside(&About(), this);
  About().Open();
}
void MainWindow::OpenFinder() {
  PlaceBeside(&Finder(), this);
  Finder().Open();
}

}  // namespace crelix::ui
