/*
 * Shares out keyboard shortcuts among the commands of a window so that no two hold the same key.
 * Add records a command and runs GiveOut, which asks Qt for the platform's bindings, lets
 * GiveOutKeys settle who owns what, and sets the result on every live action, shortcut and button.
 * The order of adding matters only between commands that compete for the same kind of key, where
 * the earlier one wins.
 */
#include "window_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QShortcut>
#include <QWidget>
#include <map>

namespace crelix::ui {

std::vector<QList<QKeySequence>> GiveOutKeys(
    const std::vector<KeyRequest>& requests) {
  // Own keys are all claimed before any desktop key is looked at. If command 0 has Ctrl+W from the
  // desktop and command 1 has it as its own, the map already names 1, so command 0 goes without.
  std::map<QKeySequence, std::size_t> owner;
  for (std::size_t command = 0; command < requests.size(); ++command) {
    for (const QKeySequence& key : requests[command].own) {
      // emplace leaves an existing entry alone, which is what makes the first asker the owner.
      if (!key.isEmpty()) owner.emplace(key, command);
    }
  }
  std::vector<QList<QKeySequence>> keys(requests.size());
  for (std::size_t command = 0; command < requests.size(); ++command) {
    QList<QKeySequence>& given = keys[command];
    for (const QKeySequence& key : requests[command].desktop) {
      if (key.isEmpty()) continue;
      // `at` is the key's owner whether or not it was just added; a key that is also this
      // command's own passes by the second test.
      const auto [at, fresh] = owner.emplace(key, command);
      if ((fresh || at->second == command) && !given.contains(key))
        given << key;
    }
    // An own key already given as a desktop key is not added again, and empty ones drop out
    // because they were never entered in the map.
    for (const QKeySequence& key : requests[command].own) {
      const auto at = owner.find(key);
      if (at != owner.end() && at->second == command && !given.contains(key))
        given << key;
    }
  }
  return keys;
}

CommandKeys::CommandKeys(QWidget* window) : QObject(window) {}

CommandKeys& CommandKeys::Of(QWidget* window) {
  // Only direct children are searched, so the keys of a window nested in this one are not taken
  // for its own. The object is a child of the window and is deleted with it.
  auto* keys =
      window->findChild<CommandKeys*>(QString(), Qt::FindDirectChildrenOnly);
  if (keys == nullptr) keys = new CommandKeys(window);
  return *keys;
}

void CommandKeys::Add(QAction* action, QKeySequence::StandardKey standard,
                      const QList<QKeySequence>& own, const QString& tip) {
  commands_.push_back({action, standard, own, tip});
  GiveOut();
}

void CommandKeys::Add(QShortcut* shortcut, QKeySequence::StandardKey standard,
                      const QList<QKeySequence>& own) {
  commands_.push_back({shortcut, standard, own, {}});
  GiveOut();
}

void CommandKeys::Add(QAbstractButton* button, const QKeySequence& own,
                      const QString& tip) {
  commands_.push_back({button, QKeySequence::UnknownKey, {own}, tip});
  GiveOut();
}

// Keys of a destroyed control are passed on at the next Add, not at the moment it goes.
void CommandKeys::GiveOut() {
  // A command whose control is gone leaves its keys to the others.
  std::erase_if(commands_,
                [](const Command& command) { return command.target.isNull(); });
  std::vector<KeyRequest> requests;
  requests.reserve(commands_.size());
  for (const Command& command : commands_) {
    requests.push_back({command.standard == QKeySequence::UnknownKey
                            ? QList<QKeySequence>()
                            : QKeySequence::keyBindings(command.standard),
                        command.own});
  }
  const std::vector<QList<QKeySequence>> keys = GiveOutKeys(requests);
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const Command& command = commands_[i];
    // Starts from the stored tip each time, so that repeated runs do not pile up key names.
    QString tip = command.tip;
    if (!tip.isEmpty() && !keys[i].isEmpty()) {
      tip += QStringLiteral(" (%1)").arg(
          keys[i].front().toString(QKeySequence::NativeText));
    }
    if (auto* action = qobject_cast<QAction*>(command.target)) {
      action->setShortcuts(keys[i]);
      if (!tip.isEmpty()) action->setToolTip(tip);
    } else if (auto* shortcut = qobject_cast<QShortcut*>(command.target)) {
      shortcut->setKeys(keys[i]);
    } else if (auto* button = qobject_cast<QAbstractButton*>(command.target)) {
      // value(0) is an empty sequence when no key was won, which clears one set by an earlier run.
      button->setShortcut(keys[i].value(0));
      if (!tip.isEmpty()) button->setToolTip(tip);
    }
  }
}

void AddCloseKeys(QWidget* window, bool with_escape) {
  auto* shortcut = new QShortcut(window);
  // What the key list says of it.
  shortcut->setWhatsThis(QStringLiteral("Close the window"));
  QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
  QList<QKeySequence> own;
  if (with_escape) own << QKeySequence(Qt::Key_Escape);
  CommandKeys::Of(window).Add(shortcut, QKeySequence::Close, own);
}

}  // namespace crelix::ui
