#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "ui/common/disk_files.h"
#include "ui/main/library_document.h"
#include "ui/main/main_settings.h"
#include "ui/main/main_toolbar.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QTreeWidget;

namespace crelix::ui {

class AboutWindow;
class AddDnaWindow;
class BestPetWindow;
class ClickableLabel;
class DesignedContent;
class HelpWindow;
class MainMenu;
class ScreenFit;
class ExperimentDisplay;
class FilterController;
class OptionsWindow;
class RecentFiles;
class PetView;
class RegionLayout;
class SimulatorWindow;
class SlotBox;
class TemplateEditor;
class TemplateListView;
class UserDialogs;

// The main window (Form1): the program. It builds the toolbar, the template
// list, the slots, the editor and the pet panels, and routes the user's
// actions to the library document and the core; the shared state it works
// on is handed to it.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `program_folder` is where the settings file lives (when it is writable)
  // and where the file dialogs start; every save, of DNA files and of the
  // settings file, goes through `sinks`. A `start_file` (named on the
  // command line, by the file system's bytes) is loaded at start in place
  // of the settings' "Load" file.
  MainWindow(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
             QString program_folder, std::string start_file = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // The toolbar's actions, one each; the buttons and menu entries (found by
  // their object names, "Toolbar1_1" or "t_app") trigger them.
  void LoadReplacing();     // "Load", "Load DNA"
  void LoadAppending();     // "Append DNA"
  void Save();              // "Save"
  void SaveAs();            // "Save As"
  void SaveWithData();      // "Save With Data"
  void SaveWysiwyg();       // "WYSIWYG"
  void ClearAllSlots();     // "Clear"
  void ShowLibraryOrder();  // "No Sort"
  void ShowDnaView();       // "DNA View"
  void ShowPetView();       // "Pet View"
  void OpenAddDna();        // "Add DNA"
  void OpenOptions();       // "Options"
  void OpenAbout();         // "About"
  void OpenFinder();        // "Find Pet"
  void OpenFilter();        // "Filter"
  void SwitchFilter();      // "Filter On"

  LibraryDocument& Document() { return *document_; }
  // Whether the library holds changes that no save has written.
  bool HasUnsavedChanges() const { return document_->IsModified(); }
  // Whether the editor holds values typed over the current template that
  // are not stored in it.
  bool EditorHoldsUnstoredValues() const;

  // The other windows, each created on first use and hidden until opened.
  SimulatorWindow& Simulator();
  AddDnaWindow& AddDna();
  OptionsWindow& Options();
  AboutWindow& About();
  BestPetWindow& Finder();
  HelpWindow& Help();

  // The menu bar's "Recent Files", in File: the libraries last loaded or
  // saved; choosing one loads it as "Load" does.
  QMenu* RecentFilesMenu();
  // Help's "User Guide" and "Keys".
  void OpenUserGuide();
  void OpenKeys();
  // The library filter: its window, its switch and the list it shows.
  FilterController& LibraryFilter() { return *filter_; }

  // Closes every other open window of the program.
  void ExitApp();

  // Where the settings are read and written.
  QString SettingsPath() const { return settings_.Path(); }

  // The libraries last loaded or saved, newest first.
  RecentFiles& Recent() { return *recent_files_; }

 signals:
  // The library may have changed: a template edited or added, or a file
  // loaded.
  void LibraryChanged();
  // The options in memory changed in the Options window.
  void OptionsSaved();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildRegions();
  void BuildSlotRegions();
  void BuildTemplateList();
  void BuildPetTree();
  // The menu bar, over the toolbar's actions and the buttons' keys.
  void BuildMenu();
  // Undo and Redo, and the list's keys.
  void BuildHistory();
  void BuildSlotMenu();
  void ConnectRegions();
  void ConnectDocument();
  // What a newcomer cannot guess from the captions, and the names a screen
  // reader gives the controls.
  void NameControls();

  void ShowView(bool pet_view);
  // The stored pets: the Pet View over the tree, the pets file read, and
  // the stores of the simulator and the finder.
  void BuildPetView();
  void PlaySimulatedPet(const std::vector<int>& runs);

  void OnListPressed(Qt::MouseButton button, const QPoint& global_position);
  void OnListReleased(Qt::MouseButton button);
  void OnListDragStarting();
  void OnListDoubleClicked();
  // The current template is the one the list's selected row shows; false
  // when no row is selected.
  bool SelectFromList();
  // As a click selects: typed values that were not stored are dropped.
  void SelectFromListAndFill();
  // The keys on the list that act on its selected row.
  void OnListMenuKey();
  void OpenSimulator(bool reset_enabled);
  void FocusTemplateList();
  // Add DNA and the simulator minimise the main window while they are open
  // when the "Min" option is on; when they close it comes back and its
  // template list takes the focus.
  void OnSecondaryWindowOpened();
  void OnSecondaryWindowClosed();
  void OnTemplateAdded(int index, const QStringList& cells);

  // The slot menu's entries and a double-click send the current template.
  void SendCurrentToSlot(int slot);
  // "Sent Kaadu Alpha to Prowess".
  void ShowSentToSlot(int slot);
  // Puts five library templates into the slots as the slot menu does, and
  // for a fully experimented pet presses "+" on all five categories; the
  // current template and its row stay as they were. The window then comes
  // to the front saying `status_line`, and with `open_plan` opens the
  // simulator.
  void SendCombinationToSlots(const std::array<int, kSlotCount>& indices,
                              bool fully_experimented,
                              const QString& status_line, bool open_plan);

  // Following the document.
  // A change made a template current: its row at `row` is selected and the
  // editor shows it afresh.
  void ShowPickedTemplate(int row);
  // After the library changed under the editor (a load, an append, a step of
  // the history): the current template, or the last when the current one
  // left the library, is selected in the list and shown in the editor. An
  // editor still showing it as it is keeps what was typed in it.
  void ShowCurrentTemplate();
  void OnStepUndone(const QString& text);
  void OnStepRedone(const QString& text);
  void UpdateCaption();
  void ShowStatus(const QString& text);
  void OnStaleCommitRefused();

  // With kNamed, `named` is the file, by the file system's bytes.
  void LoadDnaFile(LoadMode mode, FileChoice choice,
                   const std::string& named = {});
  // Opening a library other ways than the dialog (main_window_files.cc):
  // recent files, drops on the list.
  void ConnectFileOpening();
  // Fills `menu` with the recent files and keeps it up to date.
  void AttachRecentFiles(QMenu* menu);
  void RecordRecentFile();
  void OpenRecentFile(const std::string& path);
  void OpenDroppedFile(const QString& path, bool append);
  // Before unsaved changes are thrown away: asks whether to save them
  // first. False when the user cancels, or the save did not happen.
  bool OfferToSaveChanges();
  QString SaveChangesQuestion(bool typed) const;
  // Shows the notes of the start-up's reads before the load's own line.
  void ShowStartupNotes();
  void WriteSettings();

  AppState& state_;
  UserDialogs& dialogs_;
  FileSinks& sinks_;
  MainSettings settings_;
  std::unique_ptr<LibraryDocument> document_;

  ScreenFit* fit_ = nullptr;
  DesignedContent* content_ = nullptr;
  std::unique_ptr<MainMenu> menu_;
  QToolBar* toolbar_ = nullptr;
  ToolbarActions toolbar_actions_{};
  std::array<ClickableLabel*, kSlotCount> slot_captions_{};
  std::array<SlotBox*, kSlotCount> slot_lists_{};
  QPushButton* simulate_button_ = nullptr;
  QPushButton* unfold_all_button_ = nullptr;
  QPushButton* clear_experiment_button_ = nullptr;
  QFrame* pet_stats_panel_ = nullptr;
  QFrame* pet_attributes_panel_ = nullptr;
  ClickableLabel* view_caption_ = nullptr;
  TemplateListView* list_view_ = nullptr;
  QTreeWidget* pet_tree_ = nullptr;
  PetView* pet_view_ = nullptr;
  QString pets_note_;  // what the read of the pets file says at start-up
  TemplateEditor* editor_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  ExperimentDisplay* experiment_ = nullptr;
  QMenu* slot_menu_ = nullptr;  // m_test
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  RegionLayout* layout_ = nullptr;

  std::unique_ptr<SimulatorWindow> simulator_;
  std::unique_ptr<AddDnaWindow> add_dna_;
  std::unique_ptr<OptionsWindow> options_;
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<BestPetWindow> finder_;
  std::unique_ptr<RecentFiles> recent_files_;
  std::unique_ptr<HelpWindow> help_;
  // Before the document it follows goes.
  std::unique_ptr<FilterController> filter_;

  bool settings_written_ = false;
};

}  // namespace crelix::ui
