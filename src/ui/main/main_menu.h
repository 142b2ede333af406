#pragma once

#include <QKeySequence>
#include <QString>
#include <array>

#include "ui/main/main_toolbar.h"

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace crelix::ui {

// The commands the menu bar has beyond the toolbar's.
enum class MenuCommand : std::size_t {
  kQuit,
  kNewTemplate,
  kFoldAll,
  kUserGuide,
  kKeys,
  kCount
};
inline constexpr std::size_t kMenuCommandCount =
    static_cast<std::size_t>(MenuCommand::kCount);

// The main window's menu bar (File, Edit, View, Tools, Help). An entry for
// a toolbar command is the toolbar's own action, so that its key is bound
// once and its state (Pet View, Filter and Filter On greyed out) is the
// button's; an entry for a key a control holds (Delete on the list, the
// buttons' keys) names that key and leaves it with the control.
class MainMenu {
 public:
  // What the menu shows that the window already has.
  struct Given {
    QToolBar* toolbar = nullptr;
    const ToolbarActions* toolbar_actions = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAbstractButton* simulate = nullptr;      // Command7
    QAbstractButton* fold_all = nullptr;      // Command5
    QAbstractButton* new_template = nullptr;  // the editor's Command4
  };

  // Builds the menu bar of `window`; the commands of its own get their keys
  // from the window's CommandKeys. Quit closes the window, New Template
  // presses "New"; the window connects the rest.
  MainMenu(QWidget* window, const Given& given);

  QMenuBar* Bar() const { return bar_; }
  // File's "Recent Files", which the main window fills with its recent files.
  QMenu* RecentFiles() const { return recent_files_; }
  QAction* Command(MenuCommand command) const {
    return commands_[static_cast<std::size_t>(command)];
  }
  // Edit's "Delete Template", whose key is the list's Delete.
  QAction* DeleteTemplate() const { return delete_template_; }

 private:
  QMenu* AddMenu(const QString& title, const char* name);
  // An entry that presses `button`, greyed out when it is, named as the
  // button is now.
  QAction* AddButtonEntry(QMenu* menu, QAbstractButton* button,
                          const QString& text, const char* name);

  QMenuBar* bar_ = nullptr;
  QMenu* recent_files_ = nullptr;
  QAction* delete_template_ = nullptr;
  std::array<QAction*, kMenuCommandCount> commands_{};
};

// A key shown beside a menu entry's text, for an entry that does not hold
// the key itself.
QString WithKeyShown(const QString& text, const QKeySequence& key);

}  // namespace crelix::ui
