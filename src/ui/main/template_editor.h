#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <optional>

#include "core/domain/dna_template.h"
#include "core/domain/template_library.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace crelix::ui {

class ClickableLabel;
class SelectAllEdit;
class PickList;

// The template editor (Picture4): shows the library's current template and
// writes what the user types back into it, one field at a time while
// "LFocus" is ticked, or all at once by "Edit". Each stored field is
// reported with its new list cell, for the list row of the current template,
// and every commit is framed by CommitStarting and CommitFinished, so that
// what it changed can be taken as one step. While "LFocus" is unticked and
// the boxes hold values the template does not, "Edit" is marked as the
// button that would store them.
class TemplateEditor : public QFrame {
  Q_OBJECT

 public:
  // Text boxes 0 to 9 are the stats, 10 the name and 11 the level.
  static constexpr int kNameBox = 10;
  static constexpr int kLevelBox = 11;
  static constexpr int kBoxCount = 12;

  TemplateEditor(TemplateLibrary& library, QWidget* parent);

  // Shows the current template, or an empty one when the current index is
  // outside the library.
  void FillEditor();

  // Whether the boxes were filled from the current template as the library
  // holds it now. Anything else (a load, a delete, a step of the history)
  // calls for FillEditor() first: until then nothing is stored, so that
  // typed values never land in another template than the one they were
  // typed over.
  bool ShowsCurrent() const;
  // Whether the current template is one of the library's.
  bool CurrentInLibrary() const;

  // Stores text box `box` into the current template; false when its number
  // does not fit the field, and then nothing is stored.
  bool CommitEditorField(int box);
  // Stores every field in the order of the "Edit" button, stopping at the
  // first that cannot be stored.
  void CommitAll();

  bool LFocusTicked() const;
  void SetLFocusTicked(bool ticked);

  // Whether "Edit" would store something the current template does not
  // hold yet.
  bool HoldsUnstoredValues() const;
  // Marks "Edit" (the default button, and a tooltip that says so) while
  // "LFocus" is unticked and the editor holds unstored values.
  void UpdateUnstoredMark();

  ClickableLabel* FoldHandle() const { return fold_handle_; }

 signals:
  void CellWritten(int column, const QString& text);
  void NewClicked();
  // Around every commit, however many fields it stores; commits inside
  // another are not framed again.
  void CommitStarting();
  void CommitFinished();
  // A commit found the boxes filled from another template than the current
  // one: it stored nothing, and the boxes now show the current template.
  void StaleCommitRefused();

 private:
  void BuildControls();
  void ConnectControls();
  void CommitPlanet();
  void CommitQuality();
  void CommitOrigin();
  // Whether a commit must store nothing, the boxes being stale.
  bool RefusedAsStale();

  // Frames a commit with CommitStarting and CommitFinished.
  class CommitFrame {
   public:
    explicit CommitFrame(TemplateEditor& editor);
    ~CommitFrame();
    CommitFrame(const CommitFrame&) = delete;
    CommitFrame& operator=(const CommitFrame&) = delete;

   private:
    TemplateEditor& editor_;
  };
  // What a commit stores becomes part of the template the boxes show.
  class StoredFrom {
   public:
    explicit StoredFrom(TemplateEditor& editor) : editor_(editor) {}
    ~StoredFrom();
    StoredFrom(const StoredFrom&) = delete;
    StoredFrom& operator=(const StoredFrom&) = delete;

   private:
    TemplateEditor& editor_;
  };

  TemplateLibrary& library_;
  // The template the boxes were filled from, as the editor's own commits
  // have changed it since.
  int filled_index_ = 0;
  bool filled_in_library_ = false;
  DnaTemplate filled_record_;
  int open_commits_ = 0;
  std::array<SelectAllEdit*, kBoxCount> boxes_{};
  PickList* planet_list_ = nullptr;
  PickList* quality_list_ = nullptr;
  QRadioButton* wild_ = nullptr;
  QRadioButton* mission_ = nullptr;
  QPushButton* edit_button_ = nullptr;
  QPushButton* new_button_ = nullptr;
  QCheckBox* lfocus_ = nullptr;
  ClickableLabel* fold_handle_ = nullptr;
};

// The entry a pick list stands for: the one whose text it shows, letter case
// aside. A text that names no entry (the initial "Any" of the quality list,
// or other typed text) gives nullopt, and a commit leaves the field alone.
std::optional<int> PickedEntry(const PickList& list);

}  // namespace crelix::ui
