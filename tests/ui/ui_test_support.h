#pragma once

// What the window tests share: dialogs whose answers a test scripts, and a
// main window started in its own temporary program folder.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <memory>

#include "core/domain/app_state.h"
#include "core/files/dna_file.h"
#include "core/files/line_splitter.h"
#include "ui/common/twips.h"
#include "ui/common/user_dialogs.h"
#include "ui/main/main_window.h"

namespace crelix::ui::testing {

// Answers the dialogs from queues and records every message shown. A dialog
// that a test did not expect fails the test.
class ScriptedDialogs : public UserDialogs {
 public:
  struct Message {
    // "inform", "warn", "ask", "ask safely" or "save changes"
    QString kind;
    QString title;
    QString text;
  };

  std::deque<QString> open_names;
  std::deque<QString> save_names;
  std::deque<bool> answers;
  // The answers to "Save changes?", Save, Discard or Cancel.
  std::deque<SaveChoice> save_choices;
  QList<Message> messages;
  // Where each file dialog started: a folder, or for a save the path whose
  // name it filled in.
  QStringList dialog_folders;

  QString OpenFileName(QWidget*, const QString& folder) override {
    dialog_folders << folder;
    return Take(open_names, "open-file dialog");
  }
  QString SaveFileName(QWidget*, const QString& start) override {
    dialog_folders << start;
    return Take(save_names, "save-file dialog");
  }
  void Inform(QWidget*, const QString& title, const QString& text) override {
    messages.append({QStringLiteral("inform"), title, text});
  }
  void Warn(QWidget*, const QString& title, const QString& text) override {
    messages.append({QStringLiteral("warn"), title, text});
  }
  bool Ask(QWidget*, const QString& title, const QString& text) override {
    return Answer(QStringLiteral("ask"), title, text);
  }
  // Answered from `answers` as Ask() is.
  bool AskSafely(QWidget*, const QString& title, const QString& text) override {
    return Answer(QStringLiteral("ask safely"), title, text);
  }
  SaveChoice AskToSave(QWidget*, const QString& title,
                       const QString& text) override {
    messages.append({QStringLiteral("save changes"), title, text});
    if (save_choices.empty()) {
      QTest::qFail("unexpected \"Save changes?\"", __FILE__, __LINE__);
      return SaveChoice::kDiscard;
    }
    const SaveChoice choice = save_choices.front();
    save_choices.pop_front();
    return choice;
  }

 private:
  bool Answer(const QString& kind, const QString& title, const QString& text) {
    messages.append({kind, title, text});
    if (answers.empty()) {
      QTest::qFail("unexpected question", __FILE__, __LINE__);
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  static QString Take(std::deque<QString>& queue, const char* what) {
    if (queue.empty()) {
      QTest::qFail(what, __FILE__, __LINE__);
      return QString();
    }
    QString name = queue.front();
    queue.pop_front();
    return name;
  }
};

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

// Whether the file at `path` starts with a line as Save writes it, so that
// Save With Data asks before replacing it.
inline bool HoldsLibrary(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const std::vector<std::string> lines = SplitLines(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return !lines.empty() && IsLibraryLine(lines.front());
}

// One DNA file line: ten stats, the name and level 1, planet 1, origin 0,
// quality 2.
inline QByteArray DnaLine(const QString& name, int hardiness, int fortitude) {
  return QStringLiteral("%1,%2,100,100,100,100,100,100,100,100,%3,1,1,0,2\r\n")
      .arg(hardiness)
      .arg(fortitude)
      .arg(name)
      .toLatin1();
}

// Triggers the toolbar button or menu entry of `window` whose object name is
// `name` ("Toolbar1_10", "t_saveas"), as a click or a key would.
inline void TriggerAction(QWidget& window, const char* name) {
  QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
  if (action == nullptr) qFatal("no action named %s", name);
  action->trigger();
}

// The area of a window's designed content, below the main window's menu
// bar: what the layout's twips and the settings file's size measure.
inline QWidget* ContentArea(const QWidget& window) {
  return window.findChild<QWidget*>(QStringLiteral("DesignedContent"));
}
inline QSize ContentSize(const QWidget& window) {
  const QWidget* content = ContentArea(window);
  return content != nullptr ? content->size() : QSize();
}
// What a window has above its content: the main window's menu bar.
inline QSize Chrome(const QWidget& window) {
  const QWidget* bar =
      window.findChild<QWidget*>(QStringLiteral("MainMenuBar"));
  return {0, bar != nullptr ? bar->height() : 0};
}
// Resizes `window` so that its content area is `size`.
inline void ResizeContent(QWidget& window, const QSize& size) {
  window.resize(size + Chrome(window));
}

// The state, the dialogs and a main window in a fresh program folder.
struct Program {
  QTemporaryDir folder;
  AppState state;
  ScriptedDialogs dialogs;
  AtomicFileSinks desktop_sinks;
  // Where the window's saves go; a test may put its own in before Start().
  FileSinks* sinks = &desktop_sinks;
  std::unique_ptr<MainWindow> window;

  QString Path(const QString& name) const { return folder.filePath(name); }

  MainWindow& Start() {
    window =
        std::make_unique<MainWindow>(state, dialogs, *sinks, folder.path());
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
      qWarning("window not active");
    return *window;
  }

  // Closes the window as the user would, and starts it again on fresh state.
  MainWindow& Restart() {
    window->close();
    window.reset();
    state = AppState();
    return Start();
  }

  template <typename T>
  T* Find(const QString& name) const {
    T* found = window->findChild<T*>(name);
    if (found == nullptr) qWarning("no control named %s", qPrintable(name));
    return found;
  }

  QTreeView* List() const {
    return Find<QTreeView>(QStringLiteral("ListView1"));
  }

  // One of the program's other windows, which are windows of their own.
  static QWidget* Window(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == name) return widget;
    }
    qWarning("no window named %s", qPrintable(name));
    return nullptr;
  }

  // A click on the toolbar button at `position` (1 to 16).
  void ClickToolbar(int position) const {
    QTest::mouseClick(
        Find<QWidget>(QStringLiteral("Toolbar1_%1").arg(position)),
        Qt::LeftButton, {}, QPoint(4, 4));
  }

  // The cell texts of one column, top row first.
  QStringList Column(int column) const {
    QStringList texts;
    const QAbstractItemModel* model = List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      texts << model->index(row, column).data().toString();
    }
    return texts;
  }

  // Writes a DNA file into the program folder and returns its path.
  QString WriteDna(const QString& name, const QByteArray& bytes) const {
    QString path = Path(name);
    WriteBytes(path, bytes);
    return path;
  }

  // "Load" (or "Append DNA") with the file chosen in the dialog.
  void LoadFile(const QString& path, bool append = false) {
    dialogs.open_names.push_back(path);
    if (append) {
      Find<QAction>(QStringLiteral("t_app"))->trigger();
    } else {
      QTest::mouseClick(Find<QWidget>(QStringLiteral("Toolbar1_1")),
                        Qt::LeftButton, {}, QPoint(4, 4));
    }
  }

  void ClickHeader(int column) const {
    QHeaderView* header = List()->header();
    const QPoint at(header->sectionViewportPosition(column) +
                        header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  // A click on the row at `row`, as the user selects a template.
  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton) const {
    QTreeView* list = List();
    const QRect rect = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), button, {}, rect.center());
  }

  // Opens Add DNA from the toolbar, types every stat as `stat` and the name,
  // and presses "Save"; the window stays open and is returned.
  QWidget* AddThroughAddDna(const QString& stat, const QString& name) const {
    ClickToolbar(10);
    QWidget* add_dna = Window(QStringLiteral("Form2"));
    if (add_dna == nullptr) return nullptr;
    for (int field = 0; field < kStatCount; ++field) {
      QTest::keyClicks(
          add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(field)),
          stat);
    }
    QTest::keyClicks(add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_10")),
                     name);
    QTest::mouseClick(
        add_dna->findChild<QPushButton*>(QStringLiteral("Command4")),
        Qt::LeftButton);
    return add_dna;
  }
};

// Replaces the text of a text box as the user would: focus, select all,
// then one typed key per character.
inline void TypeInto(QWidget* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

// The caption of a main window that shows `path`, with or without the mark
// of unsaved changes.
inline QString CaptionWith(const QString& path, bool unsaved = false) {
  return QStringLiteral("Crelix v0.55 [%1]%2")
      .arg(path, unsaved ? QStringLiteral("*") : QString());
}

// A region's geometry in twips, as the layout tables give it.
inline QRect Twips(int left, int top, int width, int height) {
  return ToPixels({left, top, width, height});
}

}  // namespace crelix::ui::testing
