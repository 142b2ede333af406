/*
 * Builds the key list of a window by walking its live objects: actions first, then shortcuts,
 * buttons and menu bar titles, and last a fixed table for keys that have no such object. Every
 * entry passes through one helper that drops commands without a key, so the collecting loops need
 * not check for it. The overload for several windows joins their lists in the order given.
 */
#include "ui/help/key_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>
#include <array>
#include <set>

namespace crelix::ui {
namespace {

// The keys that controls handle in their own key handlers, by the object
// name of their window; they are bound to nothing that could be read.
struct ControlKey {
  // Compared with the window's objectName(), not with the title shown in the list.
  const char* window;
  const char* keys;
  const char* command;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {"Form1", "Del", "Delete the template selected in the list"},
    {"Form1", "Return, Enter",
     "Send the template selected in the list to the first empty slot, as a "
     "double-click does"},
    {"Form1", "Menu, Shift+F10", "Open the slot menu at the selected row"},
    {"Form1", "Tab, Shift+Tab", "Go from control to control"},
    {"Form5", "Space", "Click the point box that has the focus"},
}};

QString Keys(const QList<QKeySequence>& keys) {
  QStringList names;
  // Empty sequences are skipped so that they leave no stray comma, and a command without any key
  // yields an empty string, which KeysOf reads as unbound.
  for (const QKeySequence& key : keys) {
    if (!key.isEmpty()) names << key.toString(QKeySequence::NativeText);
  }
  return names.join(QStringLiteral(", "));
}

// A caption as a sentence names it: no "&", no key shown after a tab.
QString Plain(QString text) {
  // "&Open\tCtrl+O" becomes "Open".
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QLatin1Char('&'));
  return text.trimmed();
}

// A tooltip without the key it names at its end: "Save the library (Ctrl+S)".
QString TipWithoutKey(const QString& tip, const QString& keys) {
  // Only the first key is looked for: with the keys "Ctrl+S, F2" the ending removed is "
  // (Ctrl+S)". A tip that ends otherwise comes back whole.
  const QString first = keys.section(QStringLiteral(", "), 0, 0);
  const QString suffix = QStringLiteral(" (%1)").arg(first);
  return tip.endsWith(suffix) ? tip.chopped(suffix.size()) : tip;
}

}  // namespace

QList<KeyEntry> KeysOf(const QWidget* window, const QString& title) {
  QList<KeyEntry> entries;
  const auto add = [&](const QString& keys, const QString& command) {
    if (!keys.isEmpty()) entries.append({title, keys, command});
  };

  // An action can be both attached to the window and a child of it, and would then be listed
  // twice. The set only filters; the order stays that of the list.
  std::set<const QAction*> seen;
  QList<QAction*> actions = window->actions();
  actions << window->findChildren<QAction*>();
  for (const QAction* action : actions) {
    if (!seen.insert(action).second) continue;
    const QString keys = Keys(action->shortcuts());
    const QString text = Plain(action->text());
    add(keys, text.isEmpty() ? TipWithoutKey(action->toolTip(), keys) : text);
  }
  for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    // A shortcut has no caption, so its What's This text serves as the command.
    add(Keys(shortcut->keys()), shortcut->whatsThis());
  }
  for (const QAbstractButton* button :
       window->findChildren<QAbstractButton*>()) {
    const QString keys = Keys({button->shortcut()});
    if (keys.isEmpty()) continue;
    // Buttons prefer the tip and fall back on the caption, the other way round from actions.
    const QString tip = TipWithoutKey(button->toolTip(), keys);
    add(keys, tip.isEmpty() ? Plain(button->text()) : tip);
  }
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    for (const QAction* menu : bar->actions()) {
      // mnemonic() makes Alt+F of "&File"; a title without "&" gives an empty sequence, which add
      // drops.
      add(Keys({QKeySequence::mnemonic(menu->text())}),
          QStringLiteral("Open the %1 menu").arg(Plain(menu->text())));
    }
  }
  for (const ControlKey& key : kControlKeys) {
    if (window->objectName() == QLatin1String(key.window)) {
      add(QString::fromLatin1(key.keys), QString::fromLatin1(key.command));
    }
  }
  return entries;
}

QList<KeyEntry> KeysOf(std::initializer_list<TitledWindow> windows) {
  QList<KeyEntry> entries;
  for (const TitledWindow& window : windows) {
    // The titles are read as Latin-1.
    entries << KeysOf(window.window, QLatin1String(window.title));
  }
  return entries;
}

}  // namespace crelix::ui
