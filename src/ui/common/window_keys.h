#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QAbstractButton;
class QAction;
class QShortcut;
class QWidget;

namespace crelix::ui {

// What one command of a window asks for: the keys the desktop gives its
// standard key (none for a command the desktop has no standard key for),
// and the program's own keys, which it has on every desktop.
struct KeyRequest {
  QList<QKeySequence> desktop;
  QList<QKeySequence> own;
};

// The keys each command gets, so that no key belongs to two commands or
// twice to one, or it would work for neither: Qt calls a key held twice
// ambiguous and does nothing. Each own key goes to the first command that
// asks for it, and no desktop key takes it from that command; each other
// desktop key goes to the first command whose standard key has it. A
// command's keys start with its desktop keys in the desktop's order, so
// that its tooltip names the key the desktop's other programs use.
std::vector<QList<QKeySequence>> GiveOutKeys(
    const std::vector<KeyRequest>& requests);

// The keys of one window's commands, given out by GiveOutKeys over the
// bindings of the platform the program runs on. Each command added takes its
// keys at once, and those added before it take theirs again, so that no
// order of adding lets an earlier command's desktop key take a later one's
// own key.
class CommandKeys : public QObject {
  Q_OBJECT

 public:
  // The keys of `window`, made the first time they are asked for.
  static CommandKeys& Of(QWidget* window);

  // A non-empty `tip` becomes the command's tooltip, with its first key
  // named.
  void Add(QAction* action, QKeySequence::StandardKey standard,
           const QList<QKeySequence>& own, const QString& tip = {});
  void Add(QShortcut* shortcut, QKeySequence::StandardKey standard,
           const QList<QKeySequence>& own);
  // A button holds one key.
  void Add(QAbstractButton* button, const QKeySequence& own,
           const QString& tip);

 private:
  explicit CommandKeys(QWidget* window);

  struct Command {
    QPointer<QObject> target;
    QKeySequence::StandardKey standard;
    QList<QKeySequence> own;
    QString tip;
  };

  void GiveOut();

  std::vector<Command> commands_;
};

// The keys that close a secondary window: the desktop's Close shortcut, and
// Escape where closing loses nothing the user typed.
void AddCloseKeys(QWidget* window, bool with_escape);

}  // namespace crelix::ui
