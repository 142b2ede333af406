#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

class QWidget;

namespace crelix::ui {

// One key of one window: "Ctrl+S" in the main window saves.
struct KeyEntry {
  QString window;
  QString keys;
  QString command;
};

// Every key `window` answers, under the name `title`: those of its actions,
// shortcuts and buttons and its menus' Alt keys, read from the bindings
// themselves so that the list cannot leave one out or name one that is
// gone, and the keys its controls take in their own hands (Delete on the
// template list, Space on a point box).
QList<KeyEntry> KeysOf(const QWidget* window, const QString& title);

// The keys of several windows, one after the other.
struct TitledWindow {
  const QWidget* window;
  const char* title;
};
QList<KeyEntry> KeysOf(std::initializer_list<TitledWindow> windows);

}  // namespace crelix::ui
