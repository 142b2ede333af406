/*
 * Makes the menu bar in two stages: first an action for each row of a constant table, with its
 * keys registered at the window's CommandKeys, then the five menus that place those actions among
 * ones the window already had. Toolbar commands appear as the toolbar's own QAction, so the
 * toolbar must be built and its action array filled before the constructor runs. Entries that
 * stand for a button or a key held elsewhere only show the key and pass the click on. Their text
 * and enabled state are copied when their menu is about to open.
 */
#include "ui/main/main_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include "ui/common/window_keys.h"

namespace crelix::ui {
namespace {

// One row of the table below. A row's position is its MenuCommand value, which is how Command()
// finds the action, so rows and enum must be reordered together. Texts are read as Latin-1.
struct OwnCommand {
  const char* text;
  const char* name;
  QKeySequence::StandardKey standard_key;
  QKeyCombination key;  // its own, on every desktop
  const char* tip;
};
// In the order of MenuCommand. F1 is the desktop's key for a program's
// help; About, which had it, keeps its toolbar button.
constexpr std::array<OwnCommand, kMenuCommandCount> kOwnCommands = {{
    {"Quit", "QuitAction", QKeySequence::Quit, Qt::CTRL | Qt::Key_Q,
     "Close Crelix, asking first about unsaved changes"},
    {"New Template", "NewTemplateAction", QKeySequence::New,
     Qt::CTRL | Qt::Key_N, "Add a template to the library, as \"New\" does"},
    {"Unfold all", "FoldAllAction", QKeySequence::UnknownKey,
     Qt::CTRL | Qt::Key_U, "Fold or unfold the five slot lists"},
    {"User Guide", "UserGuideAction", QKeySequence::HelpContents, Qt::Key_F1,
     "How to use Crelix"},
    {"Keys", "KeysAction", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_F1,
     "Every key of every window"},
}};

// The enum value is the index into the array, so kCount must not be passed. The array pointer is
// followed unchecked.
QAction* ToolbarAction(const MainMenu::Given& given, ToolbarCommand command) {
  return (*given.toolbar_actions)[static_cast<std::size_t>(command)];
}

// "Filter" and "Filter On" have no command yet; their actions are the
// toolbar's all the same.
QAction* ToolbarButtonAction(const MainMenu::Given& given, int position) {
  // Finds the action by the name BuildToolbar gave it. Positions count from 1 and include
  // separators: Load 1, Save 2, separator 3, Clear 4, separator 5, Filter 6. Null when no such
  // action exists, which the caller has to test.
  return given.toolbar->findChild<QAction*>(
      QStringLiteral("Toolbar1_%1").arg(position), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Qt draws what follows a tab in the shortcut column of a menu but binds no key for it. An empty
// key returns the text without a tab.
QString WithKeyShown(const QString& text, const QKeySequence& key) {
  if (key.isEmpty()) return text;
  return text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

MainMenu::MainMenu(QWidget* window, const Given& given) {
  bar_ = new QMenuBar(window);
  bar_->setObjectName(QStringLiteral("MainMenuBar"));
  CommandKeys& keys = CommandKeys::Of(window);
  for (std::size_t i = 0; i < kOwnCommands.size(); ++i) {
    const OwnCommand& own = kOwnCommands[i];
    auto* action = new QAction(QString::fromLatin1(own.text), window);
    action->setObjectName(QString::fromLatin1(own.name));
    keys.Add(action, own.standard_key, {QKeySequence(own.key)},
             QString::fromLatin1(own.tip));
    // The key works with the menu closed too.
    window->addAction(action);
    commands_[i] = action;
  }
  const auto command = [this](MenuCommand which) { return Command(which); };
  // Desktops of the Windows kind have no standard key for Quit; Ctrl+Q is
  // its own.
  QObject::connect(command(MenuCommand::kQuit), &QAction::triggered, window,
                   &QWidget::close);
  // The click goes through the button, so whatever is connected to "New" runs unchanged and a
  // disabled button ignores it. Without a button the entry is still made but not connected here.
  if (given.new_template != nullptr) {
    QObject::connect(command(MenuCommand::kNewTemplate), &QAction::triggered,
                     given.new_template, &QAbstractButton::click);
  }

  QMenu* file = AddMenu(QStringLiteral("&File"), "FileMenu");
  file->addAction(ToolbarAction(given, ToolbarCommand::kLoad));
  file->addAction(ToolbarAction(given, ToolbarCommand::kAppendDna));
  recent_files_ = file->addMenu(QStringLiteral("Recent Files"));
  recent_files_->setObjectName(QStringLiteral("RecentFilesMenu"));
  // Greyed out while it has no entries; the code that fills it must enable it too.
  recent_files_->setEnabled(false);
  file->addSeparator();
  file->addAction(ToolbarAction(given, ToolbarCommand::kSave));
  file->addAction(ToolbarAction(given, ToolbarCommand::kSaveAs));
  file->addAction(ToolbarAction(given, ToolbarCommand::kSaveWithData));
  file->addAction(ToolbarAction(given, ToolbarCommand::kWysiwyg));
  file->addSeparator();
  file->addAction(command(MenuCommand::kQuit));

  QMenu* edit = AddMenu(QStringLiteral("&Edit"), "EditMenu");
  edit->addAction(given.undo);
  edit->addAction(given.redo);
  edit->addSeparator();
  edit->addAction(command(MenuCommand::kNewTemplate));
  // The key is the list's: Delete in a text box deletes a character.
  delete_template_ = edit->addAction(WithKeyShown(
      QStringLiteral("Delete Template"), QKeySequence(Qt::Key_Delete)));
  delete_template_->setObjectName(QStringLiteral("DeleteTemplateAction"));
  edit->addSeparator();
  edit->addAction(ToolbarAction(given, ToolbarCommand::kAddDna));

  QMenu* view = AddMenu(QStringLiteral("&View"), "ViewMenu");
  view->addAction(ToolbarAction(given, ToolbarCommand::kDnaView));
  view->addAction(ToolbarAction(given, ToolbarCommand::kPetView));
  view->addSeparator();
  // Places of Filter and Filter On in the toolbar, separators counted. Adding a toolbar row before
  // them means changing these numbers.
  for (int position : {6, 7}) {
    if (QAction* filter = ToolbarButtonAction(given, position))
      view->addAction(filter);
  }
  view->addSeparator();
  view->addAction(ToolbarAction(given, ToolbarCommand::kNoSort));
  QAction* fold_all = command(MenuCommand::kFoldAll);
  view->addAction(fold_all);
  QObject::connect(fold_all, &QAction::triggered, given.fold_all,
                   &QAbstractButton::click);
  // Named as the button is now: "Unfold All" or "Fold all".
  QAbstractButton* fold_button = given.fold_all;
  // The action is the context object, so the connection ends with it. The button is captured as a
  // plain pointer and has to live as long.
  QObject::connect(view, &QMenu::aboutToShow, fold_all,
                   [fold_all, fold_button] {
                     fold_all->setText(fold_button->text());
                     fold_all->setEnabled(fold_button->isEnabled());
                   });

  QMenu* tools = AddMenu(QStringLiteral("&Tools"), "ToolsMenu");
  QAction* find = ToolbarAction(given, ToolbarCommand::kFindPet);
  // A second action with the same shortcut in one window would make the key ambiguous, and Qt
  // would then trigger neither. So this entry shows the key as text only, read once here, after
  // the toolbar has set it.
  QAction* find_entry = tools->addAction(
      WithKeyShown(QStringLiteral("Find Best Pet"), find->shortcut()));
  find_entry->setObjectName(QStringLiteral("FindBestPetAction"));
  QObject::connect(find_entry, &QAction::triggered, find, &QAction::trigger);
  AddButtonEntry(tools, given.simulate, QStringLiteral("Simulate Exp. Session"),
                 "SimulateAction");
  tools->addSeparator();
  tools->addAction(ToolbarAction(given, ToolbarCommand::kOptions));

  QMenu* help = AddMenu(QStringLiteral("&Help"), "HelpMenu");
  help->addAction(command(MenuCommand::kUserGuide));
  help->addAction(command(MenuCommand::kKeys));
  help->addSeparator();
  help->addAction(ToolbarAction(given, ToolbarCommand::kAbout));
}

// Menus hide the tooltips of their actions by default; without the switch the tips given to
// CommandKeys would not show here.
QMenu* MainMenu::AddMenu(const QString& title, const char* name) {
  QMenu* menu = bar_->addMenu(title);
  menu->setObjectName(QString::fromLatin1(name));
  menu->setToolTipsVisible(true);
  return menu;
}

QAction* MainMenu::AddButtonEntry(QMenu* menu, QAbstractButton* button,
                                  const QString& text, const char* name) {
  QAction* entry = menu->addAction(text);
  entry->setObjectName(QString::fromLatin1(name));
  QObject::connect(entry, &QAction::triggered, button, &QAbstractButton::click);
  // Captured by value, since it runs long after this call has returned. `text` stays the plain
  // name, so the key is appended afresh each time rather than to a text that already has one.
  const auto follow = [entry, button, text] {
    entry->setText(WithKeyShown(text, button->shortcut()));
    entry->setEnabled(button->isEnabled());
  };
  // Run once now, so that the entry is right even before its menu has been opened.
  follow();
  QObject::connect(menu, &QMenu::aboutToShow, entry, follow);
  return entry;
}

}  // namespace crelix::ui
