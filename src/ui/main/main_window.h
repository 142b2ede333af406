#pragma once

#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/app_state.h"
#include "files/dna_file.h"
#include "ui/common/disk_files.h"
#include "ui/main/main_settings.h"
#include "ui/main/main_toolbar.h"
#include "ui/main/template_list.h"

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
class ExperimentDisplay;
class OptionsWindow;
class RegionLayout;
class SimulatorWindow;
class SlotBox;
class TemplateEditor;
class TemplateListModel;
class TemplateListView;
class UserDialogs;

enum class SaveMode { kSave, kSaveAs, kSaveWithData, kWysiwyg };
// A load replaces the library or appends to it.
enum class LoadMode { kReplace, kAppend };
// Where a load's file comes from: the open-file dialog, or CurrentFile as it
// stands (the start-up's load of the remembered file).
enum class FileChoice { kDialog, kRemembered };

// The main window (Form1): the program. It routes the user's actions to the
// core and shows what the core computed; the shared state it works on is
// handed to it.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `program_folder` is where the settings file lives (when it is writable)
  // and where the file dialogs start; every save, of DNA files and of the
  // settings file, goes through `sinks`.
  MainWindow(AppState& state, UserDialogs& dialogs, FileSinks& sinks,
             QString program_folder, QWidget* parent = nullptr);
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

  void LoadDnaFile(LoadMode mode, FileChoice choice);
  // True when the library was written.
  bool SaveDnaFile(SaveMode mode);
  void FillTemplateList();
  // Empties slot 0 to 4.
  void ClearSlot(int slot);
  void ShowFileInCaption();

  // "Delete Template" and the Delete key on the list: removes the current
  // template from the library.
  void DeleteCurrentTemplate();
  // Undo and Redo: one library change taken back or made again.
  void UndoLibraryChange();
  void RedoLibraryChange();
  // Whether the library holds changes that no save has written.
  bool HasUnsavedChanges() const { return !history_.isClean(); }
  // Whether the editor holds values typed over the current template that
  // are not stored in it.
  bool EditorHoldsUnstoredValues() const;

  // The other windows, each created on first use and hidden until opened.
  SimulatorWindow& Simulator();
  AddDnaWindow& AddDna();
  OptionsWindow& Options();
  AboutWindow& About();
  BestPetWindow& Finder();

  // Closes every other open window of the program.
  void ExitApp();

  // Where the settings are read and written.
  QString SettingsPath() const { return settings_.Path(); }

 signals:
  // The library may have changed: a template edited or added, or a file
  // loaded.
  void LibraryChanged();
  // The options in memory changed in the Options window.
  void OptionsSaved();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildRegions();
  void ConnectToolbar(const ToolbarActions& actions);
  void BuildTemplateList();
  void BuildPetTree();
  void BuildKeys();
  // Undo and Redo, the caption's "*", the list's keys.
  void BuildHistory();
  void ConnectRegions();

  void ShowView(bool pet_view);

  void OnListPressed(Qt::MouseButton button, const QPoint& global_position);
  void OnListReleased(Qt::MouseButton button);
  void OnListDragStarting();
  void OnListDoubleClicked();
  void BuildSlotMenu();
  void OpenSimulator(bool reset_enabled);
  void FocusTemplateList();
  // Add DNA and the simulator minimise the main window while they are open
  // when the "Min" option is on; when they close it comes back and its
  // template list takes the focus.
  void OnSecondaryWindowOpened();
  void OnSecondaryWindowClosed();
  void OnHeaderClicked(int column);
  void OnCellWritten(int column, const QString& text);
  void OnNewTemplate();
  void OnTemplateAdded(int index, const QStringList& cells);
  bool SelectFromList();
  // The keys on the list that act on its selected row.
  void OnListMenuKey();
  void OnListSelectedByKey();
  // The slot menu's entries and a double-click send the current template.
  void SendCurrentToSlot(int slot);
  // "Sent Kaadu Alpha to Prowess".
  void ShowSentToSlot(int slot);
  // Puts five library templates into the slots as the slot menu does, and
  // for a fully experimented pet presses "+" on all five categories; the
  // current template and its row stay as they were.
  void SendCombinationToSlots(const std::array<int, kSlotCount>& indices,
                              bool fully_experimented);
  // The list row of cells made in core for the template at `library_index`.
  static TemplateListModel::Row ListRow(int library_index,
                                        const ListCells& cells);

  // Before unsaved changes are thrown away: asks whether to save them
  // first. False when the user cancels, or the save did not happen.
  bool OfferToSaveChanges();

  // What the caption shows and which file "Save" writes: given back when an
  // appending load is taken back.
  struct FileState {
    std::string current_file;
    std::string caption_file;
    bool caption_shows_file = false;
    bool current_file_partly_read = false;
  };
  FileState CurrentFileState() const;
  void RestoreFileState(const FileState& file);
  // The caption: the file last shown in it, and a "*" while the library
  // holds unsaved changes.
  void UpdateCaption();

  // Library changes, each one step of the history. A step is pushed once
  // its change is made; `undo` and `redo` take it back and make it again.
  void PushLibraryChange(const QString& text, std::function<void()> undo,
                         std::function<void()> redo);
  // The templates from `first` to the last were just appended (by "New",
  // Add DNA or an appending load): one step that removes them again. With
  // `file_before`, taking it back also gives back the file it replaced;
  // with `show_last`, making it again shows the last as "New" did.
  void RecordAppended(int first, const QString& text,
                      const std::optional<FileState>& file_before,
                      bool show_last);
  void RemoveTemplatesFrom(int first);
  void RemoveTemplate(int index, int row);
  void InsertTemplate(int index, const DnaTemplate& tmpl);
  // Makes `index` current with its row selected, and shows it in the
  // editor; an empty library leaves both selection values at 1.
  void ShowTemplate(int index);
  // After the library changed under the editor (a load, an append, a step of
  // the history): the current template, or the last when the current one
  // left the library, is selected in the list and shown in the editor. An
  // editor still showing it as it is keeps what was typed in it.
  void ShowCurrentTemplate();
  // Keeps the current template's row number right after rows moved; one
  // that left the library gives way to the last template.
  void KeepCurrentTemplate();
  void OnCommitStarting();
  void OnCommitFinished();

  bool WriteDnaFile(SaveFormat format, const std::vector<int>& order);
  // Before a save replaces CurrentFile: a file this run read only in part,
  // or a library that Save With Data would turn into an export, is replaced
  // only once the user says so. False when the user says No.
  bool ConfirmReplacing(SaveMode mode);
  // Notes how much of CurrentFile a load read: up to the line it stopped at
  // (0 when the file could not be read at all), or all of it.
  void NoteFileRead(std::optional<int> stop_line);
  std::vector<int> DisplayedOrder() const;
  QString CurrentFileName() const;
  QString DialogFolder() const;
  // Shows the notes of the start-up's reads before the load's own line.
  void ShowStartupNotes();
  void WriteSettings();

  AppState& state_;
  UserDialogs& dialogs_;
  FileSinks& sinks_;
  const QString program_folder_;
  MainSettings settings_;

  QToolBar* toolbar_ = nullptr;
  std::array<ClickableLabel*, kSlotCount> slot_captions_{};
  std::array<SlotBox*, kSlotCount> slot_lists_{};
  QPushButton* simulate_button_ = nullptr;
  QPushButton* unfold_all_button_ = nullptr;
  QPushButton* clear_experiment_button_ = nullptr;
  QFrame* pet_stats_panel_ = nullptr;
  QFrame* pet_attributes_panel_ = nullptr;
  ClickableLabel* view_caption_ = nullptr;
  TemplateListModel* list_model_ = nullptr;
  TemplateListView* list_view_ = nullptr;
  QTreeWidget* pet_tree_ = nullptr;
  TemplateEditor* editor_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  ExperimentDisplay* experiment_ = nullptr;
  QMenu* slot_menu_ = nullptr;  // m_test
  RegionLayout* layout_ = nullptr;

  std::unique_ptr<SimulatorWindow> simulator_;
  std::unique_ptr<AddDnaWindow> add_dna_;
  std::unique_ptr<OptionsWindow> options_;
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<BestPetWindow> finder_;

  // CurrentFile names a file whose load stopped early: "Save" must not
  // overwrite it without asking.
  bool current_file_partly_read_ = false;
  // The files this run read only in part, by their full names: where a
  // load stopped and how many lines the file had. A file leaves once it is
  // read whole or saved over knowingly.
  struct PartialRead {
    int stop_line = 0;
    long long total_lines = 0;
  };
  std::map<std::string, PartialRead> partly_read_files_;
  bool settings_written_ = false;
  // The file the caption last showed, and whether it shows one.
  std::string caption_file_;
  bool caption_shows_file_ = false;
  // Every library change since the last replacing load; its clean state is
  // the last save.
  QUndoStack history_;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  // While the history takes a step, the editor's commits are not steps.
  bool applying_history_ = false;
  // The template an editor commit works on, as it was before.
  struct PendingEdit {
    int index = 0;
    DnaTemplate before;
    std::optional<TemplateListModel::Cells> cells_before;
  };
  std::optional<PendingEdit> pending_edit_;
};

}  // namespace crelix::ui
