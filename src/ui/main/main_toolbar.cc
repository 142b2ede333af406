/*
 * Turns constant tables of buttons and drop-down entries into a QToolBar, and gives the caller the
 * resulting actions in an array indexed by ToolbarCommand. Each row that is no separator becomes
 * an action with a name, keys, a tip and a check state before its tool button is named and given a
 * menu. Drop-down entries take the same route for keys and array slots, so a command is found the
 * same way wherever it sits. The main menu reuses these actions and reads their shortcuts, so it
 * must be built afterwards.
 */
#include "ui/main/main_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "ui/common/lazy_icon.h"
#include "ui/common/window_keys.h"

namespace crelix::ui {
namespace {

// BuildToolbar acts on kCheck, kGroup and kSeparator. Whether a button gets a drop-down is decided
// by its menu pointer, not by kDropDown, so a new drop-down row needs both.
enum class ButtonStyle { kPlain, kDropDown, kCheck, kGroup, kSeparator };

// Separators and the empty places of a menu.
constexpr ToolbarCommand kNoCommand = ToolbarCommand::kCount;

// An entry of a drop-down menu. `key` is the action's object name and not a keyboard key; the keys
// are the last two fields. A null `text` marks an unused place, as each menu has room for three.
struct MenuEntry {
  const char* text;
  const char* key;
  ToolbarCommand command;
  const char* tip;
  QKeySequence::StandardKey standard_key;
  QKeyCombination shortcut;  // its own, on every desktop
};
using Menu = std::array<MenuEntry, 3>;
// "Load DNA" is what "Load" does, and "Load" has the key.
constexpr Menu kLoadMenu = {{
    {"Load DNA",
     "t_dna",
     ToolbarCommand::kLoadDna,
     "Replace the library with the templates of a DNA file, as Load does",
     QKeySequence::UnknownKey,
     {}},
    {"Append DNA", "t_app", ToolbarCommand::kAppendDna,
     "Add the templates of a DNA file to the library", QKeySequence::UnknownKey,
     Qt::CTRL | Qt::SHIFT | Qt::Key_O},
    {nullptr, nullptr, kNoCommand, nullptr, QKeySequence::UnknownKey, {}},
}};
// The button table stores the addresses of both menus as constants, so they must be constexpr at
// namespace scope and stand before it.
constexpr Menu kSaveMenu = {{
    {"Save As", "t_saveas", ToolbarCommand::kSaveAs,
     "Save the library to a file of your choice", QKeySequence::SaveAs,
     Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"Save With Data", "t_savedata", ToolbarCommand::kSaveWithData,
     "Save with the planet, origin and quality in words; loaded again, the "
     "file gives them as \"?\", \"Wild\" and \"Poor\"",
     QKeySequence::UnknownKey, Qt::CTRL | Qt::ALT | Qt::Key_S},
    {"WYSIWYG", "t_wysiwyg", ToolbarCommand::kWysiwyg,
     "What you see is what you get: save the templates in the order the list "
     "shows them",
     QKeySequence::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_W},
}};

// One place on the toolbar. `menu` is null for a button without a drop-down, and `command` is the
// slot its action takes in the caller's array.
struct ToolbarButton {
  const char* caption;
  ButtonStyle style;
  QStyle::StandardPixmap image;
  bool enabled;
  ToolbarCommand command;
  const Menu* menu;  // of a drop-down button
  QKeySequence::StandardKey standard_key;
  QKeyCombination key;  // its own, on every desktop
  const char* tip;
};

// Only the style of this row is used: BuildToolbar moves on to the next row before it looks at the
// image, command or keys, which are there to fill the struct.
constexpr ToolbarButton kSeparator = {"",
                                      ButtonStyle::kSeparator,
                                      QStyle::SP_CustomBase,
                                      true,
                                      kNoCommand,
                                      nullptr,
                                      QKeySequence::UnknownKey,
                                      {},
                                      nullptr};

// The toolbar from left to right; positions count from 1. The keys of
// their own keep clear of the desktop's standard keys.
constexpr std::array<ToolbarButton, 17> kToolbarButtons = {{
    {"Load", ButtonStyle::kDropDown, QStyle::SP_DialogOpenButton, true,
     ToolbarCommand::kLoad, &kLoadMenu, QKeySequence::Open,
     Qt::CTRL | Qt::Key_O,
     "Replace the library with the templates of a DNA file"},
    {"Save", ButtonStyle::kDropDown, QStyle::SP_DialogSaveButton, true,
     ToolbarCommand::kSave, &kSaveMenu, QKeySequence::Save,
     Qt::CTRL | Qt::Key_S, "Save the library to its file"},
    kSeparator,
    {"Clear", ButtonStyle::kPlain, QStyle::SP_DialogResetButton, true,
     ToolbarCommand::kClear, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_L, "Empty the five slots; the library stays"},
    kSeparator,
    {"Filter", ButtonStyle::kPlain, QStyle::SP_FileDialogContentsView, true,
     ToolbarCommand::kFilter, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::SHIFT | Qt::Key_F,
     "Choose which templates the list shows: by name, planet, origin, "
     "quality, level and stats"},
    {"Filter On", ButtonStyle::kCheck, QStyle::SP_FileDialogInfoView, true,
     ToolbarCommand::kFilterOn, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::SHIFT | Qt::Key_L,
     "Show only the templates the filter lets through, or all of them"},
    {"No Sort", ButtonStyle::kPlain, QStyle::SP_BrowserReload, true,
     ToolbarCommand::kNoSort, nullptr, QKeySequence::Refresh, Qt::Key_F5,
     "Show the list in library order again, unsorted"},
    kSeparator,
    {"Add DNA", ButtonStyle::kPlain, QStyle::SP_FileDialogNewFolder, true,
     ToolbarCommand::kAddDna, nullptr, QKeySequence::UnknownKey, Qt::Key_Insert,
     "Type in new templates"},
    kSeparator,
    {"DNA View", ButtonStyle::kGroup, QStyle::SP_FileDialogListView, true,
     ToolbarCommand::kDnaView, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_1, "Show the template list"},
    {"Pet View", ButtonStyle::kGroup, QStyle::SP_FileDialogDetailedView, true,
     ToolbarCommand::kPetView, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_2, "Show the stored pets"},
    kSeparator,
    {"Options", ButtonStyle::kPlain, QStyle::SP_ComputerIcon, true,
     ToolbarCommand::kOptions, nullptr, QKeySequence::Preferences,
     Qt::CTRL | Qt::Key_Comma,
     "The options, the level equations and the experimentation points"},
    {"About", ButtonStyle::kPlain, QStyle::SP_MessageBoxInformation, true,
     ToolbarCommand::kAbout, nullptr, QKeySequence::UnknownKey,
     Qt::SHIFT | Qt::Key_F1, "The program's version and credits"},
    {"Find Pet", ButtonStyle::kPlain, QStyle::SP_DialogApplyButton, true,
     ToolbarCommand::kFindPet, nullptr, QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_F,
     "Find the five templates that make the best pet under a level cap"},
}};

// Gives a command of `window` its keys, the desktop's standard ones and its
// own, and a tooltip that says what the command does and names the key.
void SetKeyAndTip(QWidget* window, QAction* action,
                  QKeySequence::StandardKey standard_key, QKeyCombination key,
                  const char* tip) {
  // An empty pair of braces in the tables means no key of its own and compares equal to the
  // default combination. It is left out here, as it is no real key; "Load DNA", with no standard
  // key either, hands over an empty list.
  QList<QKeySequence> own;
  if (key != QKeyCombination()) own << QKeySequence(key);
  // Without a tip the caption serves, so the text must be set on the action before this call.
  CommandKeys::Of(window).Add(
      action, standard_key, own,
      tip != nullptr ? QString::fromLatin1(tip) : action->text());
}

// Rows without a command are passed over, since their kCount is not a slot to write to. If two
// rows named the same command, the later action would replace the earlier one.
void Keep(ToolbarActions& actions, ToolbarCommand command, QAction* action) {
  if (command != kNoCommand)
    actions[static_cast<std::size_t>(command)] = action;
}

// Makes the drop-down of one button and records its actions beside the toolbar's own. The menu is
// not attached here; the caller does that.
QMenu* BuildMenu(QWidget* window, QToolButton* button, const Menu& entries,
                 ToolbarActions& actions) {
  // QToolButton::setMenu does not take ownership, so the button is made the parent and the menu
  // goes with it.
  auto* menu = new QMenu(button);
  menu->setToolTipsVisible(true);
  for (const MenuEntry& entry : entries) {
    // Skips the unused place, such as the third one of the Load menu.
    if (entry.text == nullptr) continue;
    QAction* item = menu->addAction(QString::fromLatin1(entry.text));
    item->setObjectName(QString::fromLatin1(entry.key));
    SetKeyAndTip(window, item, entry.standard_key, entry.shortcut, entry.tip);
    // The key works with the menu closed too.
    window->addAction(item);
    Keep(actions, entry.command, item);
  }
  return menu;
}

}  // namespace

// The toolbar belongs to `window` as its child, but placing it in the window is left to the
// caller. Slots of `actions` whose command is in no table are left as they were.
QToolBar* BuildToolbar(QWidget* window, ToolbarActions& actions) {
  auto* toolbar = new QToolBar(window);
  toolbar->setObjectName(QStringLiteral("Toolbar1"));
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar->setIconSize(QSize(16, 16));
  // Holds the views so that checking one unchecks the other. It is a child of the toolbar and
  // needs no owner of its own.
  auto* views = new QActionGroup(toolbar);
  views->setExclusive(true);

  for (std::size_t i = 0; i < kToolbarButtons.size(); ++i) {
    const ToolbarButton& button = kToolbarButtons[i];
    // The number counts separators as well, so a row inserted early renames all that follow.
    // MainMenu looks up Toolbar1_6 and Toolbar1_7 by these names.
    const QString name = QStringLiteral("Toolbar1_%1").arg(i + 1);
    if (button.style == ButtonStyle::kSeparator) {
      toolbar->addSeparator()->setObjectName(name);
      continue;
    }
    // This form of addAction makes the toolbar the action's parent, which a search limited to
    // direct children depends on.
    QAction* action = toolbar->addAction(LazyStandardIcon(button.image),
                                         QString::fromLatin1(button.caption));
    action->setObjectName(name);
    action->setEnabled(button.enabled);
    SetKeyAndTip(window, action, button.standard_key, button.key, button.tip);
    if (button.style == ButtonStyle::kCheck) action->setCheckable(true);
    if (button.style == ButtonStyle::kGroup) {
      action->setCheckable(true);
      views->addAction(action);
      // True only for the first action to join: DNA View finds a group of 1 and starts checked,
      // Pet View finds 2 and starts unchecked.
      action->setChecked(views->actions().size() == 1);
    }
    Keep(actions, button.command, action);
    // The toolbar made this widget when the action was added, so it can be fetched only after
    // that. It is used without a null test.
    auto* tool_button =
        qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    // Button and action share the name; a search by type tells them apart.
    tool_button->setObjectName(name);
    if (button.menu != nullptr) {
      tool_button->setMenu(
          BuildMenu(window, tool_button, *button.menu, actions));
      // The button's main part still triggers its own command, Load or Save, and only the arrow
      // beside it opens the menu. With InstantPopup a click would open the menu and not trigger
      // the command.
      tool_button->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  return toolbar;
}

}  // namespace crelix::ui
