#pragma once

#include <array>
#include <cstddef>

class QAction;
class QToolBar;
class QWidget;

namespace crelix::ui {

// The commands of the main window's toolbar and of its buttons' menus.
enum class ToolbarCommand : std::size_t {
  kLoad,
  kLoadDna,
  kAppendDna,
  kSave,
  kSaveAs,
  kSaveWithData,
  kWysiwyg,
  kClear,
  kNoSort,
  kAddDna,
  kDnaView,
  kPetView,
  kOptions,
  kAbout,
  kFindPet,
  kFilter,
  kFilterOn,
  kCount
};
inline constexpr std::size_t kToolbarCommandCount =
    static_cast<std::size_t>(ToolbarCommand::kCount);
using ToolbarActions = std::array<QAction*, kToolbarCommandCount>;

// Builds the toolbar (Toolbar1) of `window`: its buttons "Toolbar1_1" to
// "Toolbar1_17" and the menus of "Load" and "Save", each command with its
// keys and a tooltip that names them; "Pet View" is greyed out. Every
// command's action is put in `actions`, for the window to connect.
QToolBar* BuildToolbar(QWidget* window, ToolbarActions& actions);

}  // namespace crelix::ui
