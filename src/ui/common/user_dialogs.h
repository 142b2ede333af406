#pragma once

#include <QString>

class QWidget;

namespace crelix::ui {

// The answers to "Save changes?".
enum class SaveChoice { kSave, kDiscard, kCancel };

// The file dialogs and message boxes the windows need. The program uses the
// standard dialogs; tests script the answers.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The chosen DNA file, or an empty name when the user cancels. The open
  // dialog starts in `folder`; the save dialog starts at `start`, a folder
  // or the path of a file whose name it fills in.
  virtual QString OpenFileName(QWidget* parent, const QString& folder) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& start) = 0;

  // A message with an OK button.
  virtual void Inform(QWidget* parent, const QString& title,
                      const QString& text) = 0;
  // A message about something that went wrong, with an OK button.
  virtual void Warn(QWidget* parent, const QString& title,
                    const QString& text) = 0;
  // A question with Yes and No buttons; true for Yes.
  virtual bool Ask(QWidget* parent, const QString& title,
                   const QString& text) = 0;
  // A question with Yes and No buttons whose default is No, asked before
  // something the user may not mean would lose data; true for Yes.
  virtual bool AskSafely(QWidget* parent, const QString& title,
                         const QString& text) {
    return Ask(parent, title, text);
  }
  // A question with Save, Discard and Cancel buttons, asked before unsaved
  // changes would be thrown away.
  virtual SaveChoice AskToSave(QWidget* parent, const QString& title,
                               const QString& text) = 0;
};

// The standard dialogs of the desktop.
class StandardDialogs : public UserDialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& folder) override;
  QString SaveFileName(QWidget* parent, const QString& start) override;
  void Inform(QWidget* parent, const QString& title,
              const QString& text) override;
  void Warn(QWidget* parent, const QString& title,
            const QString& text) override;
  bool Ask(QWidget* parent, const QString& title, const QString& text) override;
  bool AskSafely(QWidget* parent, const QString& title,
                 const QString& text) override;
  SaveChoice AskToSave(QWidget* parent, const QString& title,
                       const QString& text) override;
};

}  // namespace crelix::ui
