// A long random session on the real windows: loads, appends, sorts, edits,
// new templates, slots, experiments, the simulator, Add DNA, Options, saves
// in every mode, reloads and restarts, in an order a fixed seed chooses. The
// test keeps its own account of what the user did and checks the program
// against it after every action.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/engine/add_dna.h"
#include "core/files/dna_file.h"
#include "ui/common/text_convert.h"
#include "ui/main/template_list.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// The model uses this limit in three places: ExpectedLoad stops adding templates at it, the "New"
// and Add DNA actions expect nothing to be added once it is reached, and Invariants rejects a
// larger count.
constexpr int kCapacity = TemplateLibrary::kCapacity;

// What a DNA file of the session holds, as a load reads it: templates with
// their names as written (an empty one takes its library index), and
// whether a line that stops a load follows them.
struct FileContent {
  std::vector<DnaTemplate> templates;
  bool stops = false;
};

// Used in the trail and in problem texts. The last arg() chain works on the new literal alone,
// before it is joined to `text`, so a name that is already in `text` is not searched for place
// markers.
QString Describe(const DnaTemplate& t) {
  QString text = QStringLiteral("'%1'").arg(FromWindows1252(t.name));
  for (std::int16_t stat : t.stats) text += QStringLiteral(",%1").arg(stat);
  return text + QStringLiteral(" L%1 P%2 O%3 Q%4")
                    .arg(t.level)
                    .arg(t.planet)
                    .arg(t.origin)
                    .arg(static_cast<double>(t.quality));
}

// Writes one line in the field order ten stats, name, level, planet, origin, quality, so a quality
// of 3.0 becomes "3". The name goes in byte for byte and unquoted, so a comma in it would shift
// the fields after it. The letters RandomName draws from hold no comma.
QByteArray FileLine(const DnaTemplate& t) {
  QByteArray line;
  for (std::int16_t stat : t.stats) line += QByteArray::number(stat) + ',';
  line += QByteArray::fromStdString(t.name) + ',' +
          QByteArray::number(t.level) + ',' + QByteArray::number(t.planet) +
          ',' + QByteArray::number(t.origin) + ',' +
          QByteArray::number(static_cast<int>(t.quality)) + "\r\n";
  return line;
}

// The six lines a slot box shows for a template.
QStringList SlotLines(const DnaTemplate& t) {
  // Joins stat i and stat i + 1 on one line, so the calls below with 0, 2, 4, 6 and 8 cover the
  // ten stats. With stats 5 and 7 in front, the first call gives "Hrd:5  |  Frt:7".
  const auto pair = [&t](const char* a, int i, const char* b) {
    return QStringLiteral("%1%2  |  %3%4")
        .arg(QLatin1String(a))
        .arg(t.stats[static_cast<std::size_t>(i)])
        .arg(QLatin1String(b))
        .arg(t.stats[static_cast<std::size_t>(i + 1)]);
  };
  // Invariants compares this list with the box line by line, so the order, the captions and the
  // two spaces on each side of the bar must match what the box shows.
  return {FromWindows1252(t.name), pair("Hrd:", 0, "Frt:"),
          pair("Dex:", 2, "End:"), pair("Int:", 4, "Clv:"),
          pair("Dpn:", 6, "Crg:"), pair("Frc:", 8, "Pwr:")};
}

// Types text into a line edit as the user would, over what it held.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  // Clearing is a step of its own, so an empty `text` still leaves the box empty instead of
  // keeping its old value.
  QTest::keyClick(box, Qt::Key_Backspace);
  for (const QChar c : text) {
    // The character travels as the text of the key event, which is what a line edit inserts.
    // Letters such as an accented e therefore need no key code of their own.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

// A click on a check box or option button itself: a click past the end of
// its caption misses.
void ClickTick(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton, {},
                    QPoint(6, button->height() / 2));
}

// The entry a pick list's text names, letter case aside, or -1.
int PickedIndex(const QComboBox* list) {
  return list->findText(list->currentText(), Qt::MatchFixedString);
}

// A drag of the list's rows that enters `target`, moves over it and drops
// there.
bool Drop(QWidget* target) {
  // The events keep a pointer to `data`, not a copy, so it has to live until the drop has been
  // delivered.
  QMimeData data;
  data.setData(QString::fromLatin1(kTemplateRowsFormat), "1");
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // sendEvent returns after the target has handled the event, so the flags can be read here. A
  // target that takes the drag but refuses the drop counts as a refusal.
  return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

// Each action works out from the account below what the program should do, drives the real
// controls, and returns an empty string or a text that tells the problem. Actions that cannot
// apply at the moment return an empty string too and still count as a step. What an action does
// not check itself, Dialogs and Invariants catch right after it.
class UserSession {
 public:
  // The program is held by reference and must outlive the session.
  UserSession(unsigned seed, Program& program)
      : random_(seed), program_(program) {}

  // Runs up to `actions` actions; the first problem found ends it.
  QString Run(int actions, qint64 budget_ms) {
    // The files draw from the same random engine as the actions, so a change to what is written
    // here also changes the actions a seed leads to.
    WriteFiles();
    program_.Start();
    QElapsedTimer clock;
    clock.start();
    for (step_ = 1; step_ <= actions; ++step_) {
      // The budget is looked at between actions, so one slow action can run past it. Running out
      // of time is no problem: the loop ends and Run returns an empty string, as after a full
      // session.
      if (clock.elapsed() > budget_ms) {
        qInfo("time budget spent after %d actions", step_ - 1);
        break;
      }
      // The action's own finding comes first, as it is the most exact. Dialogs runs before
      // Invariants, and either is skipped once a problem is known, so the report names the first
      // thing that went wrong.
      QString problem = OneAction();
      if (problem.isEmpty()) problem = Dialogs();
      if (problem.isEmpty()) problem = Invariants();
      // A failed QtTest check in a helper marks the test as failed without returning a text here.
      // Without this test the session would go on after the failure.
      if (QTest::currentTestFailed() && problem.isEmpty()) {
        problem = QStringLiteral("a check failed");
      }
      if (!problem.isEmpty()) {
        // Shows the last 20 trail entries: with 57 of them, mid() starts at 37, and with fewer
        // than 20 it starts at 0. The last three values are put in by one arg() call, so a place
        // marker inside a problem text is not filled in by mistake.
        return QStringLiteral("action %1 (%2): %3\nlast actions:\n  %4")
            .arg(step_)
            .arg(trail_.isEmpty() ? QString() : trail_.last(), problem,
                 trail_.mid(std::max<qsizetype>(0, trail_.size() - 20))
                     .join("\n  "));
      }
    }
    return QString();
  }

 private:
  // ---- Randomness ----------------------------------------------------------

  int Pick(int n) {
    // Gives 0 to n - 1 and needs n of at least 1, which is why actions that pick a row return
    // first when the list is empty. The standard leaves the distribution's method to the library,
    // so a seed repeats its session with the same standard library but perhaps not with another.
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }
  int Between(int lo, int hi) {
    // Both ends are included.
    return std::uniform_int_distribution<int>(lo, hi)(random_);
  }
  // Chance(30) holds for the draws 0 to 29 out of 0 to 99. It consumes a draw whatever the result,
  // so adding or removing a call shifts the choices that follow.
  bool Chance(int percent) { return Pick(100) < percent; }

  // Favours two awkward names. "-" is also the mark of a free slot in names_, and an empty name
  // takes its library index when a file is loaded.
  std::string RandomName() {
    if (Chance(3)) return "-";
    if (Chance(2)) return std::string();
    // The two accented letters at the end have codes above 127 in Windows-1252, so names go
    // through the real conversion and not just through ASCII. A letter without a Windows-1252 form
    // must not be added, because the converted result is dereferenced below without a test.
    static const QString kLetters = QString::fromUtf8(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
        "-.\u00E9\u00C4");
    QString name;
    const int length = Between(1, 12);
    for (int i = 0; i < length; ++i)
      name += kLetters.at(Pick(static_cast<int>(kLetters.size())));
    return *ToWindows1252(name);
  }

  std::int16_t RandomStat() {
    // One stat in ten comes from the whole range that BoxNumber accepts for a stat, -9999 to
    // 32767. The others stay between 0 and 1000.
    if (Chance(10)) return static_cast<std::int16_t>(Between(-9999, 32767));
    return static_cast<std::int16_t>(Between(0, 1000));
  }

  DnaTemplate RandomTemplate() {
    DnaTemplate t;
    t.name = RandomName();
    for (std::int16_t& stat : t.stats) stat = RandomStat();
    // One level in twenty covers the full 16-bit range. Planet, origin and quality below are
    // indices: 0 to 11, 0 or 1, and 0 to 6.
    t.level = static_cast<std::int16_t>(Chance(5) ? Between(-32768, 32767)
                                                  : Between(0, 60));
    t.planet = static_cast<std::int16_t>(Pick(12));
    t.origin = static_cast<std::int16_t>(Pick(2));
    t.quality = static_cast<float>(Pick(7));
    return t;
  }

  // ---- Files ---------------------------------------------------------------

  void WriteFiles() {
    // Builds the bytes on disk and the expected content from the same templates, so the two cannot
    // drift apart. The full path is the key in files_, as the loads look it up by that.
    const auto write = [this](const QString& name, int count, bool stops) {
      FileContent content;
      QByteArray bytes;
      for (int i = 0; i < count; ++i) {
        content.templates.push_back(RandomTemplate());
        bytes += FileLine(content.templates.back());
      }
      // The first extra line has planet 12, one past the indices 0 to 11 that RandomTemplate uses,
      // and is the line that stops the load. The good line after it is left out of `content`, so a
      // load that skipped the bad line and went on would show up as one template too many.
      if (stops)
        bytes +=
            "1,2,3,4,5,6,7,8,9,10,a,1,12,0,2\r\n" + FileLine(RandomTemplate());
      content.stops = stops;
      WriteBytes(program_.Path(name), bytes);
      files_[program_.Path(name)] = content;
      loadable_ << program_.Path(name);
    };
    write(QStringLiteral("small.txt"), 6, false);
    write(QStringLiteral("medium.txt"), 40, false);
    write(QStringLiteral("large.txt"), 230, false);
    write(QStringLiteral("empty.txt"), 0, false);
    write(QStringLiteral("stops.txt"), 5, true);
    // Offered to the loads but not entered in files_, which is how ExpectedLoad knows a file that
    // cannot be opened. That differs from empty.txt, which opens, has an entry, and leaves an
    // empty library after a replacing load.
    loadable_ << program_.Path(QStringLiteral("missing.txt"));
    // Save reads this text back to see that a failed save beneath this path left the file alone.
    WriteBytes(program_.Path(QStringLiteral("plain.txt")), "not a folder");
    for (int i = 1; i <= 3; ++i)
      save_targets_ << program_.Path(QStringLiteral("saved%1.txt").arg(i));
    // Two that cannot be written: a regular file in the place of the
    // folder, and a folder that does not exist.
    save_targets_ << program_.Path(QStringLiteral("plain.txt/saved.txt"))
                  << program_.Path(QStringLiteral("gone/saved.txt"));
  }

  // ---- Controls ------------------------------------------------------------

  MainWindow& Main() const { return *program_.window; }
  template <typename T>
  T* Control(const QString& name) {
    // Finds a control by its object name. Callers use the result without a null test, so a renamed
    // control ends in a crash and not in a reported problem.
    return program_.Find<T>(name);
  }
  template <typename T>
  static T* In(const char* window, const QString& name) {
    // Searches one window alone, because names such as "Text1_10" and "Command4" occur both in the
    // main window and in Form2. Gives null when the window does not exist.
    QWidget* top = Program::Window(QString::fromLatin1(window));
    return top == nullptr ? nullptr : top->findChild<T*>(name);
  }
  static bool Showing(const char* window) {
    // False both for a window that is hidden and for one that was never created.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QLatin1String(window))
        return widget->isVisible();
    }
    return false;
  }
  int Rows() { return program_.List()->model()->rowCount(); }
  int IndexAtRow(int row) {
    // The index column holds the template's 1-based place in the library, whatever the sort order.
    // A row that does not exist gives 0, which is no valid index and so fails the comparisons made
    // with it.
    return program_.List()->model()->index(row, kColIndex).data().toInt();
  }
  TemplateLibrary& Library() { return program_.state.library; }

  void Note(const QString& what) {
    // Actions note what they do before they check the result, so when a problem is reported the
    // last entry is the action that caused it.
    trail_ << QStringLiteral("%1 %2").arg(step_).arg(what);
  }

  // Stands for the user choosing a row with any button, and records the choice for Invariants.
  // `row` counts from 0, while current_row_ counts from 1.
  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton,
                bool twice = false) {
    QTreeView* list = program_.List();
    const QModelIndex index = list->model()->index(row, kColName);
    // A row scrolled out of sight has its rectangle outside the viewport, and a click there would
    // miss it.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    if (twice) {
      QTest::mouseDClick(list->viewport(), button, {}, at);
    } else {
      QTest::mouseClick(list->viewport(), button, {}, at);
    }
    current_ = IndexAtRow(row);
    current_row_ = row + 1;
  }

  // A load keeps the current template, or the last one when the current one
  // is gone, and selects its row.
  void FollowCurrentAfterLoad() {
    // With current_ at 9, a load that leaves 6 templates gives 6. An empty library gives 1,
    // because the upper bound is kept at 1 or more; clamp needs a lower bound that is not above
    // the upper one.
    const int count = Library().TemplateCount();
    current_ = std::clamp(current_, 1, std::max(count, 1));
    // Stays 1 when no row matches, as with an empty list. The search goes by index because the
    // rows may be sorted and the template need not sit at its library position.
    current_row_ = 1;
    for (int row = 0; row < Rows(); ++row) {
      if (IndexAtRow(row) == current_) current_row_ = row + 1;
    }
  }

  // A user reaches for the main window again after it was minimised.
  void BringBackMain() {
    if (Main().isMinimized()) Main().showNormal();
  }

  // ---- Actions -------------------------------------------------------------

  QString OneAction() {
    struct Entry {
      int weight;
      QString (UserSession::*act)();
    };
    // The weights add up to 82, so a load comes in about 5 of 82 actions. A roll of 8 passes Load
    // (8 - 5 = 3), passes Append (3 - 3 = 0) and lands on CancelLoad, as 0 is below its weight of
    // 1. Changing a weight or the order changes the session of every seed.
    static const Entry kActions[] = {
        {5, &UserSession::Load},           {3, &UserSession::Append},
        {1, &UserSession::CancelLoad},     {6, &UserSession::SortByHeader},
        {2, &UserSession::NoSort},         {8, &UserSession::SelectRow},
        {5, &UserSession::EditWithButton}, {1, &UserSession::ToggleLFocus},
        {4, &UserSession::EditWithLFocus}, {2, &UserSession::NewTemplate},
        {6, &UserSession::SendByMenu},     {4, &UserSession::SendByDoubleClick},
        {3, &UserSession::FillAllSlots},   {2, &UserSession::SendByDrop},
        {2, &UserSession::EmptySlot},      {1, &UserSession::ClearAll},
        {3, &UserSession::ToggleCategory}, {1, &UserSession::ClearExperiment},
        {2, &UserSession::OpenSimulator},  {8, &UserSession::SimulatorStep},
        {3, &UserSession::AddDna},         {1, &UserSession::Options},
        {5, &UserSession::Save},           {3, &UserSession::Reload},
        {1, &UserSession::Restart},
    };
    int total = 0;
    for (const Entry& entry : kActions) total += entry.weight;
    int roll = Pick(total);
    for (const Entry& entry : kActions) {
      if (roll < entry.weight) return (this->*entry.act)();
      roll -= entry.weight;
    }
    return QString();
  }

  // The library after loading `path`, and whether the load stops early.
  std::pair<std::vector<DnaTemplate>, bool> ExpectedLoad(const QString& path,
                                                         bool replace) {
    // Must be called before the real load, because an append starts from the library as it is at
    // this moment. Works by the session's own record of the file, not by reading it.
    std::vector<DnaTemplate> library;
    const auto file = files_.find(path);
    // A file that cannot be opened leaves the library alone.
    if (!replace || file == files_.end()) {
      for (int i = 1; i <= Library().TemplateCount(); ++i)
        library.push_back(Library().At(i));
    }
    if (file == files_.end()) return {library, true};
    for (DnaTemplate t : file->second.templates) {
      // Tested before a template is added, so a file that fills the library exactly does not count
      // as stopped. With two places left and a file of six, two templates are added and the third
      // stops the load.
      if (static_cast<int>(library.size()) == kCapacity) return {library, true};
      // The name comes from the place in the library, not from the line in the file: the first
      // template appended to a library of 40 is named "41" if its name is empty.
      if (t.name.empty()) t.name = std::to_string(library.size() + 1);
      library.push_back(t);
    }
    return {library, file->second.stops};
  }

  QString LoadAndCheck(const QString& path, bool replace) {
    BringBackMain();
    // Expected library, caption and unsaved mark are all taken before LoadFile, which changes
    // them.
    const auto [expected, stops] = ExpectedLoad(path, replace);
    const int before = Library().TemplateCount();
    // The star is cut off so that the bare caption can be compared after a load that stops, which
    // leaves the old caption in place. The star is added again below from the expected state.
    QString caption = Main().windowTitle();
    if (caption.endsWith(QLatin1Char('*'))) caption.chop(1);
    const bool unsaved_before = Main().HasUnsavedChanges();
    Note(QStringLiteral("%1 %2").arg(replace ? "load" : "append",
                                     QFileInfo(path).fileName()));
    // The user lets a replacing load throw the changes away.
    if (replace) DiscardChangesIfAsked();
    program_.LoadFile(path, !replace);
    // Either kind of load empties the slots, even when the file could not be opened. The path also
    // becomes the file in use in that case, but marked as partly read, so that the next plain save
    // is expected to ask.
    ForgetSlots();
    current_file_ = path;
    partly_read_ = stops;
    // A file that could not be opened has no entry here. It moves neither the current template nor
    // its row, and it is not remembered as read in part.
    if (files_.count(path) != 0) {
      FollowCurrentAfterLoad();
      if (stops) {
        partial_files_.insert(path);
      } else {
        partial_files_.erase(path);
      }
    }
    // The count comes first, so that the loop below does not ask the library for templates it does
    // not hold.
    if (Library().TemplateCount() != static_cast<int>(expected.size())) {
      return QStringLiteral("%1 templates after the load, expected %2")
          .arg(Library().TemplateCount())
          .arg(expected.size());
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!(Library().At(static_cast<int>(i) + 1) == expected[i])) {
        return QStringLiteral("template %1 is %2, expected %3")
            .arg(i + 1)
            .arg(Describe(Library().At(static_cast<int>(i) + 1)),
                 Describe(expected[i]));
      }
    }
    // New rows come last, in file order.
    const int first_new = files_.count(path) == 0 ? Rows()
                          : replace               ? 0
                                                  : before;
    // After an append of 6 to a library of 40, rows 40 to 45 must show templates 41 to 46. The
    // rows before them may be sorted and are not checked. For a file that could not be opened the
    // loop starts at Rows() and does nothing.
    for (int row = first_new; row < Rows(); ++row) {
      if (IndexAtRow(row) != row + 1) {
        return QStringLiteral("row %1 shows template %2 after the load")
            .arg(row + 1)
            .arg(IndexAtRow(row));
      }
    }
    // A replacing load that read the file leaves nothing to save; an append
    // that added templates is a change.
    const bool unsaved =
        replace ? unsaved_before && files_.count(path) == 0
                : unsaved_before || Library().TemplateCount() > before;
    if (Main().HasUnsavedChanges() != unsaved) {
      return QStringLiteral("unsaved changes %1 after the load")
          .arg(unsaved ? "missing" : "marked");
    }
    const QString want =
        (stops ? caption : QStringLiteral("Crelix v0.55 [%1]").arg(path)) +
        (unsaved ? QStringLiteral("*") : QString());
    if (Main().windowTitle() != want) {
      return QStringLiteral("caption '%1', expected '%2'")
          .arg(Main().windowTitle(), want);
    }
    return QString();
  }

  // The list starts with the files from WriteFiles and the missing one, and grows by each new file
  // Save writes.
  QString Load() {
    return LoadAndCheck(loadable_.at(Pick(static_cast<int>(loadable_.size()))),
                        true);
  }
  QString Append() {
    return LoadAndCheck(loadable_.at(Pick(static_cast<int>(loadable_.size()))),
                        false);
  }

  QString CancelLoad() {
    BringBackMain();
    Note(QStringLiteral("load, dialog cancelled"));
    const int count = Library().TemplateCount();
    DiscardChangesIfAsked();
    // An empty name stands for the cancelled dialog. The library must stay, yet the slots are
    // emptied and no file is in use afterwards, so the next plain save is expected to ask for a
    // name.
    program_.LoadFile(QString());
    ForgetSlots();
    current_file_.clear();
    if (Library().TemplateCount() != count)
      return QStringLiteral("a cancelled load changed the library");
    return QString();
  }

  QString SortByHeader() {
    BringBackMain();
    // Column 0 is left out of the draw. The order that results is not judged here; Invariants
    // checks that the sorted rows still name each template once and show its name.
    const int column = Between(1, kListColumnCount - 1);
    Note(QStringLiteral("header %1").arg(column));
    program_.ClickHeader(column);
    return QString();
  }

  QString NoSort() {
    BringBackMain();
    Note(QStringLiteral("No Sort"));
    program_.ClickToolbar(8);
    for (int row = 0; row < Rows(); ++row) {
      if (IndexAtRow(row) != row + 1)
        return QStringLiteral("\"No Sort\" left row %1 out of library order")
            .arg(row + 1);
    }
    return QString();
  }

  // Has no check of its own: ClickRow records the choice, and Invariants then compares it with the
  // library's current template and row.
  QString SelectRow() {
    if (Rows() == 0) return QString();
    BringBackMain();
    const int row = Pick(Rows());
    Note(QStringLiteral("click row %1").arg(row + 1));
    ClickRow(row);
    return QString();
  }

  // Types into a few editor boxes; returns the boxes typed into.
  std::vector<int> TypeIntoEditor(int boxes) {
    // Boxes 0 to 9 are the stats, 10 is the name and 11 the level. The same box can be drawn
    // twice, in which case the later text replaces the earlier one, so callers read the boxes
    // afterwards and do not rely on what was typed.
    std::vector<int> typed;
    for (int i = 0; i < boxes; ++i) {
      const int box = Pick(12);
      QString text;
      if (box == 10) {
        text = FromWindows1252(RandomName());
      } else if (box == 11) {
        // Now and then a level that does not fit its field.
        text = QString::number(Chance(8) ? (Chance(50) ? 32768 : -32769)
                                         : Between(-32768, 32767));
      } else {
        // Now and then a stat a file cannot hold.
        text = QString::number(Chance(8) ? (Chance(50) ? 32768 : -10000)
                                         : RandomStat());
      }
      Type(Control<QLineEdit>(QStringLiteral("Text1_%1").arg(box)), text);
      typed.push_back(box);
    }
    return typed;
  }

  // The number in an editor box, when its field can hold it.
  std::optional<std::int16_t> BoxNumber(int box) {
    // Text that is no number reads as 0. The value is held in an int, so that 32768 can be seen as
    // too big before it is narrowed to 16 bits.
    const int value =
        Control<QLineEdit>(QStringLiteral("Text1_%1").arg(box))->text().toInt();
    // The lower limit depends on the field: -10000 fits in 16 bits and is a valid level, but it is
    // refused as a stat. The upper limit is 32767 for both.
    const int lowest = box == 11 ? -32768 : -9999;
    if (value < lowest || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
  }

  // What the editor stores into `base`, field by field in the order of
  // "Edit", up to a number its field cannot hold; fields without an entry
  // keep their values.
  DnaTemplate EditorTemplate(const DnaTemplate& base) {
    // Returning early keeps what was taken so far. With 32768 in stat box 3, stats 0 to 2 come
    // from the editor, while the other stats, the name, the level and the lists keep the values of
    // `base`.
    DnaTemplate t = base;
    for (int s = 0; s < kStatCount; ++s) {
      const std::optional<std::int16_t> stat = BoxNumber(s);
      if (!stat) return t;
      t.stats[static_cast<std::size_t>(s)] = *stat;
    }
    // The name is taken before the level is tested, so a level out of range still lets the new
    // name through but keeps the old level, planet, quality and origin.
    t.name =
        *ToWindows1252(Control<QLineEdit>(QStringLiteral("Text1_10"))->text());
    const std::optional<std::int16_t> level = BoxNumber(11);
    if (!level) return t;
    t.level = *level;
    const int planet =
        PickedIndex(Control<QComboBox>(QStringLiteral("Combo2")));
    if (planet >= 0) t.planet = static_cast<std::int16_t>(planet);
    const int quality =
        PickedIndex(Control<QComboBox>(QStringLiteral("Combo1")));
    if (quality >= 0) t.quality = static_cast<float>(quality);
    t.origin =
        Control<QRadioButton>(QStringLiteral("Option1_1"))->isChecked() ? 1 : 0;
    return t;
  }

  QString EditWithButton() {
    auto* edit = Control<QPushButton>(QStringLiteral("Command3"));
    if (!edit->isEnabled()) return QString();
    BringBackMain();
    // In the other cases the edit goes to the template that was current already, perhaps one
    // chosen many actions ago.
    if (Rows() > 0 && Chance(60)) ClickRow(Pick(Rows()));
    const std::vector<int> typed = TypeIntoEditor(Between(1, 4));
    if (Chance(30))
      Control<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(Pick(12));
    if (Chance(30))
      Control<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(Pick(7));
    if (Chance(30)) {
      ClickTick(Control<QRadioButton>(
          QString::fromLatin1(Chance(50) ? "Option1_0" : "Option1_1")));
    }
    // Read from the boxes after the typing and before the click, so it holds what "Edit" has in
    // front of it, including boxes that this action did not touch.
    const DnaTemplate expected = EditorTemplate(Library().At(current_));
    Note(QStringLiteral("Edit of template %1 to %2")
             .arg(current_)
             .arg(Describe(expected)));
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!(Library().At(current_) == expected)) {
      return QStringLiteral("\"Edit\" stored %1")
          .arg(Describe(Library().At(current_)));
    }
    return QString();
  }

  QString ToggleLFocus() {
    BringBackMain();
    Note(QStringLiteral("LFocus"));
    ClickTick(Control<QCheckBox>(QStringLiteral("Check1")));
    return QString();
  }

  QString EditWithLFocus() {
    if (!Control<QCheckBox>(QStringLiteral("Check1"))->isChecked())
      return QString();
    BringBackMain();
    // Qt gives keyboard focus to widgets in the active window, and this edit depends on a box
    // losing focus. Without an active window nothing would be stored and the check would fail for
    // the wrong reason.
    Main().activateWindow();
    if (!QTest::qWaitForWindowActive(&Main()))
      return QStringLiteral("main window not active");
    if (Rows() > 0 && Chance(60)) ClickRow(Pick(Rows()));
    // Copied after the row click, since that decides which template is edited.
    const DnaTemplate before = Library().At(current_);
    const int box = TypeIntoEditor(1).front();
    // Only the box left is stored, and only a number its field can hold.
    DnaTemplate expected = before;
    // Unlike "Edit", one field changes here at most. A number out of range gives no value from
    // BoxNumber, so `expected` stays equal to `before`. The conditional on the left of the
    // assignment picks the field itself, not a copy, which works because both have the same type.
    if (box == 10) {
      expected.name = *ToWindows1252(
          Control<QLineEdit>(QStringLiteral("Text1_10"))->text());
    } else if (const std::optional<std::int16_t> number = BoxNumber(box)) {
      (box == 11 ? expected.level
                 : expected.stats[static_cast<std::size_t>(box)]) = *number;
    }
    Note(QStringLiteral("LFocus edit of box %1 of template %2")
             .arg(box)
             .arg(current_));
    // Leaving the box for the pet panel stores it.
    QWidget* panel = Control<QWidget>(QStringLiteral("Picture2"));
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
    if (!(Library().At(current_) == expected)) {
      return QStringLiteral("leaving the box stored %1, expected %2")
          .arg(Describe(Library().At(current_)), Describe(expected));
    }
    return QString();
  }

  QString NewTemplate() {
    BringBackMain();
    Note(QStringLiteral("New"));
    const int count = Library().TemplateCount();
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command4")),
                      Qt::LeftButton);
    // In a full library the button must add nothing, and the current template stays as it was, so
    // the account is not touched.
    if (count == kCapacity) {
      return Library().TemplateCount() == kCapacity
                 ? QString()
                 : QStringLiteral("\"New\" passed the capacity");
    }
    // Apart from its name, a new template must equal a default one. It has to come last in the
    // list even when the list is sorted, and it becomes the current template.
    DnaTemplate fresh;
    fresh.name = "New DNA";
    if (Library().TemplateCount() != count + 1 ||
        !(Library().At(count + 1) == fresh)) {
      return QStringLiteral("\"New\" gave %1 templates, the last %2")
          .arg(Library().TemplateCount())
          .arg(Describe(Library().At(Library().TemplateCount())));
    }
    if (IndexAtRow(Rows() - 1) != count + 1)
      return QStringLiteral("the new row is not the last");
    current_ = count + 1;
    current_row_ = count + 1;
    return QString();
  }

  // Takes a copy of the template as it is now. Invariants compares the slot box with this copy, so
  // a later edit in the library is expected to leave the slot as it was sent.
  void Sent(int slot, int index) {
    slots_[static_cast<std::size_t>(slot)] = Library().At(index);
    names_[static_cast<std::size_t>(slot)] = Library().At(index).name;
  }

  QString SendByMenu() {
    if (Rows() == 0) return QString();
    BringBackMain();
    const int row = Pick(Rows());
    const int slot = Pick(kSlotCount);
    Note(QStringLiteral("right click row %1, send to slot %2")
             .arg(row + 1)
             .arg(slot));
    // The right click both chooses the row and opens the menu, so ClickRow has already set
    // current_ by the time Sent uses it.
    ClickRow(row, Qt::RightButton);
    auto* menu = Control<QMenu>(QStringLiteral("m_test"));
    if (!menu->isVisible()) return QStringLiteral("no slot menu");
    // The menu's entries stand in slot order, so the entry at position 2 sends to slot 2.
    QAction* item = menu->actions().at(slot);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(item).center());
    if (menu->isVisible()) {
      menu->hide();
      return QStringLiteral("the slot menu stayed open");
    }
    Sent(slot, current_);
    return QString();
  }

  QString SendByDoubleClick() {
    if (Rows() == 0) return QString();
    BringBackMain();
    const int row = Pick(Rows());
    Note(QStringLiteral("double click row %1").arg(row + 1));
    ClickRow(row, Qt::LeftButton, true);
    // The first slot whose name is "-" takes the template. With the names a, -, b, -, c that is
    // slot 1, and with no "-" nothing is sent. The name decides, not whether the slot is filled: a
    // template that is itself called "-" leaves its slot looking free, and the next double click
    // goes there again.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (names_[static_cast<std::size_t>(slot)] == "-") {
        Sent(slot, current_);
        break;
      }
    }
    return QString();
  }

  // A whole pet put together at once, so that the experiment buttons come
  // into play.
  QString FillAllSlots() {
    if (Rows() == 0) return QString();
    BringBackMain();
    Note(QStringLiteral("five rows to the five slots"));
    // The same row may be drawn for more than one slot. The templates already sent are kept as
    // copies, so moving the current row along does not disturb them.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const int row = Pick(Rows());
      ClickRow(row, Qt::RightButton);
      auto* menu = Control<QMenu>(QStringLiteral("m_test"));
      if (!menu->isVisible()) return QStringLiteral("no slot menu");
      QAction* item = menu->actions().at(slot);
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(item).center());
      Sent(slot, current_);
    }
    if (!Control<QPushButton>(QStringLiteral("Command7"))->isEnabled()) {
      return QStringLiteral(
          "five filled slots leave \"Simulate Exp. Session\" disabled");
    }
    return QString();
  }

  QString SendByDrop() {
    if (Rows() == 0) return QString();
    BringBackMain();
    const int slot = Pick(kSlotCount);
    const bool on_box = Chance(50);
    Note(QStringLiteral("drop on %1 %2")
             .arg(on_box ? "slot box" : "experiment panel")
             .arg(slot));
    // The press that starts a drag selects the row.
    const int row = Pick(Rows());
    ClickRow(row);
    // Both targets belong to the same slot and must act alike. For the list box the events go to
    // its viewport, the widget that receives mouse and drag events in an item view.
    QWidget* target =
        on_box ? Control<QListWidget>(QStringLiteral("List1_%1").arg(slot))
                     ->viewport()
               : Control<QWidget>(QStringLiteral("Picture1_%1").arg(slot));
    if (!Drop(target)) return QStringLiteral("the drop was refused");
    Sent(slot, current_);
    return QString();
  }

  QString EmptySlot() {
    BringBackMain();
    const int slot = Pick(kSlotCount);
    Note(QStringLiteral("double click slot %1").arg(slot));
    QTest::mouseDClick(
        Control<QListWidget>(QStringLiteral("List1_%1").arg(slot))->viewport(),
        Qt::LeftButton);
    // The outcome is the same for a slot that was empty already. The "-" makes the slot free again
    // for SendByDoubleClick.
    slots_[static_cast<std::size_t>(slot)].reset();
    names_[static_cast<std::size_t>(slot)] = "-";
    return QString();
  }

  // Leaves every slot empty and marked free, unlike a start without the load option, where Restart
  // leaves the names empty and no slot counts as free.
  void ForgetSlots() {
    for (auto& slot : slots_) slot.reset();
    names_.fill("-");
  }

  QString ClearAll() {
    BringBackMain();
    Note(QStringLiteral("Clear"));
    // The library, the sort order and the current template are not part of this. Invariants would
    // report a changed current template, as the account keeps the old one.
    program_.ClickToolbar(4);
    ForgetSlots();
    return QString();
  }

  QString ToggleCategory() {
    const int category = Pick(kCategoryCount);
    auto* toggle =
        Control<QPushButton>(QStringLiteral("Command2_%1").arg(category));
    if (!toggle->isEnabled()) return QString();
    BringBackMain();
    // The caption is the visible state of the toggle, so any change counts. It must be read before
    // the click.
    const QString caption = toggle->text();
    Note(QStringLiteral("category %1").arg(category));
    QTest::mouseClick(toggle, Qt::LeftButton);
    if (toggle->text() == caption)
      return QStringLiteral("the toggle kept its caption %1").arg(caption);
    return QString();
  }

  QString ClearExperiment() {
    auto* button = Control<QPushButton>(QStringLiteral("Command6"));
    if (!button->isEnabled()) return QString();
    BringBackMain();
    Note(QStringLiteral("Clear Experiment"));
    QTest::mouseClick(button, Qt::LeftButton);
    // A "+" caption means that the category is not experimented, and after the clear that must
    // hold for all of them.
    for (int c = 0; c < kCategoryCount; ++c) {
      if (Control<QPushButton>(QStringLiteral("Command2_%1").arg(c))->text() !=
          QLatin1String("+")) {
        return QStringLiteral("category %1 still experimented").arg(c);
      }
    }
    return QString();
  }

  QString OpenSimulator() {
    BringBackMain();
    auto* simulate = Control<QPushButton>(QStringLiteral("Command7"));
    // The chance is drawn only when the button is enabled. When it is not, the simulator is opened
    // with the other button, which does not need filled slots.
    const bool from_slots = simulate->isEnabled() && Chance(70);
    Note(from_slots ? QStringLiteral("Simulate Exp. Session")
                    : QStringLiteral("E"));
    QTest::mouseClick(from_slots
                          ? simulate
                          : Control<QPushButton>(QStringLiteral("Command8")),
                      Qt::LeftButton);
    if (!Showing("Form5")) return QStringLiteral("the simulator did not open");
    return QString();
  }

  QString SimulatorStep() {
    if (!Showing("Form5")) return QString();
    // Six rolls in ten click a box, two run the experiment, one resets and one closes the window.
    const int roll = Pick(10);
    if (roll < 6) {
      const int category = Pick(kCategoryCount);
      const int box = Pick(10);
      // The boxes of category 2 are named "Picture7_0" to "Picture7_9", as the number starts at 5.
      // A box that is hidden or missing is passed over, as a user could not click it.
      auto* target = In<QWidget>(
          "Form5", QStringLiteral("Picture%1_%2").arg(5 + category).arg(box));
      if (target == nullptr || target->isHidden()) return QString();
      Note(QStringLiteral("simulator box %1 of row %2").arg(box).arg(category));
      QTest::mouseClick(target, Qt::LeftButton);
      auto* run = In<QPushButton>("Form5", QStringLiteral("Command2"));
      // The button is on after a click that left a box pending, the rule Invariants checks. Not
      // pressing it every time lets a pending box last into later steps.
      if (run->isEnabled() && Chance(60)) {
        Note(QStringLiteral("Run Experiment!"));
        QTest::mouseClick(run, Qt::LeftButton);
      }
    } else if (roll < 8) {
      auto* run = In<QPushButton>("Form5", QStringLiteral("Command2"));
      if (!run->isEnabled()) return QString();
      Note(QStringLiteral("Run Experiment!"));
      QTest::mouseClick(run, Qt::LeftButton);
    } else if (roll < 9) {
      auto* reset = In<QPushButton>("Form5", QStringLiteral("Command3"));
      if (!reset->isEnabled()) return QString();
      Note(QStringLiteral("Reset"));
      QTest::mouseClick(reset, Qt::LeftButton);
    } else {
      Note(QStringLiteral("Done Experimenting"));
      // Closing the simulator must also bring the main window back, which is why this is checked
      // here and not left to BringBackMain, which would hide the failure.
      QTest::mouseClick(In<QPushButton>("Form5", QStringLiteral("Command1")),
                        Qt::LeftButton);
      if (Showing("Form5")) return QStringLiteral("the simulator stayed open");
      if (Main().isMinimized())
        return QStringLiteral("the main window stayed minimised");
    }
    return QString();
  }

  // Drives the form through several saves in one visit. current_ is left alone, unlike in
  // NewTemplate, so Invariants reports it if adding from the form moves the user's selection.
  QString AddDna() {
    BringBackMain();
    program_.ClickToolbar(10);
    if (!Showing("Form2")) return QStringLiteral("Add DNA did not open");
    const int saves = Between(1, 3);
    // A refused template stays typed in the form.
    bool form_typed = false;
    for (int i = 0; i < saves; ++i) {
      DnaTemplate t = RandomTemplate();
      // Every field is set anew in each round, which also overwrites whatever a refused save or an
      // earlier visit left in the form.
      for (int s = 0; s < kStatCount; ++s) {
        Type(In<QLineEdit>("Form2", QStringLiteral("Text1_%1").arg(s)),
             QString::number(t.stats[static_cast<std::size_t>(s)]));
      }
      Type(In<QLineEdit>("Form2", QStringLiteral("Text1_10")),
           FromWindows1252(t.name));
      Type(In<QLineEdit>("Form2", QStringLiteral("Text1_11")),
           QString::number(t.level));
      In<QComboBox>("Form2", QStringLiteral("Combo2"))
          ->setCurrentIndex(t.planet);
      // The form's quality list is not the list of stored values: the table turns the chosen entry
      // into the quality a template holds. This replaces the quality RandomTemplate drew.
      const int quality_entry = Pick(kAddDnaQualityCount);
      In<QComboBox>("Form2", QStringLiteral("Combo1"))
          ->setCurrentIndex(quality_entry);
      t.quality = static_cast<float>(
          kAddDnaQualityIndices[static_cast<std::size_t>(quality_entry)]);
      ClickTick(In<QRadioButton>(
          "Form2",
          QString::fromLatin1(t.origin == 1 ? "Option1_1" : "Option1_0")));
      // Now and then a number its field cannot hold: nothing may be added.
      const bool refused = Chance(10);
      // Set in each round, so after the loop it tells about the last save alone: a later save that
      // succeeds clears what an earlier refusal left.
      form_typed = refused;
      if (refused) {
        // Spoils one field by a single step past its range: 32768 for the level, -10000 or 32768
        // for a stat. `t` keeps the valid number, which is what the trail then shows.
        const int field = Chance(50) ? Pick(kStatCount) : 11;
        Type(In<QLineEdit>("Form2", QStringLiteral("Text1_%1").arg(field)),
             QString::number(field == 11 ? 32768
                                         : (Chance(50) ? -10000 : 32768)));
      }
      Note(QStringLiteral("Add DNA save %1%2")
               .arg(Describe(t), refused ? ", one number too big" : ""));
      const int count = Library().TemplateCount();
      QTest::mouseClick(In<QPushButton>("Form2", QStringLiteral("Command4")),
                        Qt::LeftButton);
      if (refused) {
        if (Library().TemplateCount() != count || Rows() != count) {
          return QStringLiteral(
              "Add DNA added a template with a number too big");
        }
        continue;
      }
      if (count == kCapacity) {
        if (Library().TemplateCount() != kCapacity)
          return QStringLiteral("Add DNA passed the capacity");
        form_typed = true;  // nothing was added, nothing cleared
        continue;
      }
      if (Library().TemplateCount() != count + 1 ||
          !(Library().At(count + 1) == t)) {
        return QStringLiteral("Add DNA stored %1")
            .arg(Describe(Library().At(count + 1)));
      }
    }
    // In one case of five the form stays open for later actions. add_dna_typed_ then remembers
    // whether it still holds a template, as Restart must know if closing will ask about it.
    if (Chance(80)) {
      Note(QStringLiteral("Add DNA Exit"));
      // The user drops what is still typed.
      if (form_typed) program_.dialogs.answers.push_back(true);
      QTest::mouseClick(In<QPushButton>("Form2", QStringLiteral("Command1")),
                        Qt::LeftButton);
      if (Showing("Form2")) return QStringLiteral("Add DNA stayed open");
      form_typed = false;
    }
    add_dna_typed_ = form_typed;
    return QString();
  }

  QString Options() {
    BringBackMain();
    // Must be read before the toolbar click, which opens the window.
    const bool open_before = Showing("Form3");
    program_.ClickToolbar(15);
    if (!Showing("Form3")) return QStringLiteral("Options did not open");
    // A window left open keeps the changes not saved yet.
    SettingsFlags flags =
        open_before ? OptionBoxes() : program_.state.settings_flags;
    for (int i = 0; i < kSettingsFlagCount; ++i) {
      auto* box = In<QCheckBox>("Form3", QStringLiteral("Check1_%1").arg(i));
      // Compared before the box may be clicked, so the check covers what the window showed on
      // opening. `flags` then follows each click and becomes the expected result of a save.
      if (box->isChecked() != flags[static_cast<std::size_t>(i)]) {
        return QStringLiteral("option box %1 does not show its setting").arg(i);
      }
      if (Chance(25)) {
        ClickTick(box);
        flags[static_cast<std::size_t>(i)] =
            !flags[static_cast<std::size_t>(i)];
      }
    }
    const int points = Between(1, 12);
    In<QScrollBar>("Form3", QStringLiteral("HScroll1"))->setValue(points);
    if (Chance(15)) {
      Note(QStringLiteral("Options left open with changes"));
      return QString();
    }
    const bool save = Chance(80);
    Note(QStringLiteral("Options %1, %2 points")
             .arg(save ? "saved" : "cancelled")
             .arg(points));
    QTest::mouseClick(
        In<QPushButton>("Form3",
                        QString::fromLatin1(save ? "Command4" : "Command1")),
        Qt::LeftButton);
    if (Showing("Form3")) return QStringLiteral("Options stayed open");
    // After a cancel nothing is compared here. The next time the window opens, its boxes are
    // checked against the program's flags.
    if (!save) return QString();
    if (program_.state.settings_flags != flags)
      return QStringLiteral("the options were not kept");
    if (program_.state.exp_points != points)
      return QStringLiteral("the points were not kept");
    return QString();
  }

  // Needs the Form3 window to exist, as the boxes are used without a null test. Both callers make
  // sure it is showing first.
  SettingsFlags OptionBoxes() {
    SettingsFlags boxes{};
    for (int i = 0; i < kSettingsFlagCount; ++i) {
      boxes[static_cast<std::size_t>(i)] =
          In<QCheckBox>("Form3", QStringLiteral("Check1_%1").arg(i))
              ->isChecked();
    }
    return boxes;
  }

  // What loading the file just written must give, from the library it was
  // written from.
  FileContent Written(SaveFormat format, const std::vector<int>& order) {
    // `order` holds 1-based library indices in the order the lines are written. An empty name
    // stays empty in the content; ExpectedLoad gives it its index when the file is read back.
    FileContent content;
    for (int index : order) {
      DnaTemplate t = Library().At(index);
      if (format == SaveFormat::kWithData) {
        // Names in the place of numbers read as 0.
        t.planet = 0;
        t.origin = 0;
        t.quality = 0.0f;
      }
      content.templates.push_back(t);
    }
    return content;
  }

  QString Save() {
    BringBackMain();
    // Mode 0 is the toolbar's plain save and has no action name, hence the null in the table. Mode
    // 2 writes the export with data, and mode 3 writes the rows in the order the list shows them.
    const int mode = Pick(4);
    static const char* const kKeys[] = {nullptr, "t_saveas", "t_savedata",
                                        "t_wysiwyg"};
    // A plain save writes without asking only when a file is in use and was read in full.
    const bool asks = mode != 0 || current_file_.isEmpty() || partly_read_;
    QString target = current_file_;
    bool yes = true;
    if (asks) {
      target =
          Chance(5)
              ? QString()
              : save_targets_.at(Pick(static_cast<int>(save_targets_.size())));
      yes = Chance(90);
      // The answers must be queued before the save starts, because the dialogs take them while the
      // click is handled. An empty name is a cancelled dialog, after which no question follows, so
      // none is queued. An answer too many is reported by Dialogs.
      program_.dialogs.save_names.push_back(target);
      if (!target.isEmpty()) program_.dialogs.answers.push_back(yes);
    }
    // Replacing a file read only in part, or a library by an export, is
    // asked again; the user agrees.
    int safe_questions = 0;
    // These questions come after a "yes" to the first one. An export over a file that was read in
    // part and also holds a library needs two of them. Both conditions must be tested before the
    // save rewrites the target.
    if (!target.isEmpty() && yes) {
      if (partial_files_.count(target) != 0) ++safe_questions;
      if (mode == 2 && HoldsLibrary(target)) ++safe_questions;
    }
    for (int q = 0; q < safe_questions; ++q) {
      program_.dialogs.answers.push_back(true);
    }
    std::vector<int> order;
    // The sorted view matters in this mode alone: if the list shows templates 3, 1, 2, the file
    // gets them in that order. The other modes write in library order.
    if (mode == 3) {
      for (int row = 0; row < std::min(Rows(), Library().TemplateCount());
           ++row)
        order.push_back(IndexAtRow(row));
    } else {
      for (int i = 1; i <= Library().TemplateCount(); ++i) order.push_back(i);
    }
    const SaveFormat format =
        mode == 2 ? SaveFormat::kWithData : SaveFormat::kNormal;
    // Worked out before the save, as are the target's old bytes, which show later whether an
    // unconfirmed save wrote anything.
    const FileContent content = Written(format, order);
    const QByteArray before =
        target.isEmpty() ? QByteArray() : ReadBytes(target);
    Note(QStringLiteral("save mode %1 to '%2'%3")
             .arg(mode)
             .arg(QFileInfo(target).fileName(), yes ? "" : ", answered No"));
    program_.dialogs.messages.clear();
    const bool unsaved_before = Main().HasUnsavedChanges();
    if (mode == 0) {
      program_.ClickToolbar(2);
    } else {
      Control<QAction>(QString::fromLatin1(kKeys[mode]))->trigger();
    }
    // The chosen name becomes the file in use even when the question was answered No, and a
    // cancelled dialog leaves no file in use. What the next plain save is expected to do depends
    // on this.
    if (asks) current_file_ = target;
    const QList<ScriptedDialogs::Message> messages = program_.dialogs.messages;
    // Cleared here because a failed save is meant to warn, while Dialogs treats a warning that is
    // still in the list as a problem.
    program_.dialogs.messages.clear();
    const QString told = messages.isEmpty() ? QString() : messages.last().kind;
    if (target.isEmpty() || !yes) {
      if (!target.isEmpty() && ReadBytes(target) != before) {
        return QStringLiteral("a save that was not confirmed wrote");
      }
      return told == QLatin1String("warn")
                 ? QStringLiteral("a warning without a write")
                 : QString();
    }
    const bool writable = !target.contains(QLatin1String("plain.txt/")) &&
                          !target.contains(QLatin1String("gone/"));
    if (!writable) {
      if (told != QLatin1String("warn"))
        return QStringLiteral("a failed save told nothing");
      // The failure must leave no trace: the regular file keeps its text and the missing folder is
      // not created.
      if (ReadBytes(program_.Path(QStringLiteral("plain.txt"))) !=
              "not a folder" ||
          QFileInfo::exists(program_.Path(QStringLiteral("gone")))) {
        return QStringLiteral("a failed save changed the folder");
      }
      return QString();
    }
    const QLatin1String last_question(safe_questions > 0 ? "ask safely"
                                                         : "ask");
    // The last message differs by path: a save that asked ends with its last question, which is of
    // the safe kind if there was one, and a save that did not ask ends by informing the user.
    if (told != (asks ? last_question : QLatin1String("inform"))) {
      return QStringLiteral("the save ended with a message of kind '%1'")
          .arg(told);
    }
    // A file with data does not save the library.
    const bool unsaved = mode == 2 && unsaved_before;
    if (Main().windowTitle() !=
        QStringLiteral("Crelix v0.55 [%1]%2")
            .arg(target, unsaved ? QStringLiteral("*") : QString())) {
      return QStringLiteral("caption '%1' after the save")
          .arg(Main().windowTitle());
    }
    // The target now holds a complete file, so neither a plain save nor a save over it needs the
    // extra question. The new content replaces the old record, which later loads are checked
    // against.
    partly_read_ = false;
    partial_files_.erase(target);
    files_[target] = content;
    if (!loadable_.contains(target)) loadable_ << target;
    // The file loads back to the library it was written from.
    TemplateLibrary reread;
    const QByteArray bytes = ReadBytes(target);
    // Read into a library of its own, so the check does not disturb the one the user works with.
    const LoadResult result =
        LoadDnaBytes(reread,
                     std::string_view(bytes.constData(),
                                      static_cast<std::size_t>(bytes.size())),
                     true);
    if (result.stop != LineStop::kNone)
      return QStringLiteral("the saved file stops a load");
    // Uses the record stored just above, which also gives empty names their index, as a real load
    // does.
    const auto [expected, stops] = ExpectedLoad(target, true);
    if (reread.TemplateCount() != static_cast<int>(expected.size())) {
      return QStringLiteral("the saved file holds %1 templates, not %2")
          .arg(reread.TemplateCount())
          .arg(expected.size());
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!(reread.At(static_cast<int>(i) + 1) == expected[i])) {
        return QStringLiteral("the saved file's line %1 reads %2, expected %3")
            .arg(i + 1)
            .arg(Describe(reread.At(static_cast<int>(i) + 1)),
                 Describe(expected[i]));
      }
    }
    return QString();
  }

  // Loads only files that the session has written itself, replacing the library four times in five
  // and appending otherwise. Until a save has succeeded there is nothing to do.
  QString Reload() {
    QStringList saved;
    for (const QString& target : save_targets_) {
      if (files_.count(target) != 0) saved << target;
    }
    if (saved.isEmpty()) return QString();
    return LoadAndCheck(saved.at(Pick(static_cast<int>(saved.size()))),
                        Chance(80));
  }

  QString Restart() {
    Note(QStringLiteral("restart"));
    // An Options window still open gives the options its boxes show.
    const SettingsFlags flags =
        Showing("Form3") ? OptionBoxes() : program_.state.settings_flags;
    // The size the window returns to, kept when the option says so.
    const QSize size =
        Main().isMinimized() ? Main().normalGeometry().size() : Main().size();
    // A start loads the last file only if the option is on and a file is in use. Otherwise
    // `expected` stays empty, and so must the library.
    const bool load = flags[kFlagLoad] && !current_file_.isEmpty();
    std::vector<DnaTemplate> expected;
    bool stops = false;
    // Appended into the empty library of the new start.
    if (load && files_.count(current_file_) != 0) {
      std::tie(expected, stops) = ExpectedLoad(current_file_, true);
    } else {
      // With the option on but a file that cannot be opened, the start counts as a load that
      // stopped, and the next plain save is expected to ask.
      stops = load;
    }
    // All answers are queued before Restart, since closing the windows is what asks for them.
    DiscardChangesIfAsked();
    // What is still typed in an open Add DNA is dropped too.
    if (Showing("Form2") && add_dna_typed_) {
      program_.dialogs.answers.push_back(true);
    }
    add_dna_typed_ = false;
    program_.Restart();
    // The program remembers for one run which files it read in part. After the restart only the
    // file loaded at the start can be among them, if its load stopped.
    partial_files_.clear();
    if (load && stops && files_.count(current_file_) != 0) {
      partial_files_.insert(current_file_);
    }
    current_ = 1;
    current_row_ = 1;
    for (auto& slot : slots_) slot.reset();
    // Without a load at the start the names are empty, not "-", so a double click finds no free
    // slot until a load or a clear has marked the slots, or one slot has been emptied.
    names_.fill(flags[kFlagLoad] ? "-" : "");
    if (!flags[kFlagLoad]) current_file_.clear();
    partly_read_ = load && stops;
    // The checks from here on compare the new start with values taken before the old one ended.
    if (program_.state.settings_flags != flags)
      return QStringLiteral("the options were not remembered");
    if (flags[kFlagSize] && Main().size() != size) {
      return QStringLiteral("the window came back %1 x %2, it was %3 x %4")
          .arg(Main().width())
          .arg(Main().height())
          .arg(size.width())
          .arg(size.height());
    }
    if (Control<QCheckBox>(QStringLiteral("Check1"))->isChecked() !=
        flags[kFlagLFocus]) {
      return QStringLiteral("LFocus does not follow its option");
    }
    if (Library().TemplateCount() != static_cast<int>(expected.size())) {
      return QStringLiteral("%1 templates after the start, expected %2")
          .arg(Library().TemplateCount())
          .arg(expected.size());
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!(Library().At(static_cast<int>(i) + 1) == expected[i])) {
        return QStringLiteral("template %1 after the start is %2")
            .arg(i + 1)
            .arg(Describe(Library().At(static_cast<int>(i) + 1)));
      }
    }
    return QString();
  }

  // Closing and replacing loads ask before unsaved changes go.
  void DiscardChangesIfAsked() {
    // Call this just before the action that may ask. The editor counts too, as values typed but
    // not stored are also lost. An answer queued without a question coming is reported by Dialogs.
    if (Main().HasUnsavedChanges() || Main().EditorHoldsUnstoredValues())
      program_.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  }

  // ---- Checks after every action --------------------------------------------

  QString Dialogs() {
    ScriptedDialogs& dialogs = program_.dialogs;
    // Anything left in the queues means that an action expected a question which was never put. It
    // would otherwise answer a later, unrelated dialog.
    if (!dialogs.save_names.empty() || !dialogs.answers.empty() ||
        !dialogs.open_names.empty() || !dialogs.save_choices.empty()) {
      return QStringLiteral("a dialog the user expected did not come");
    }
    for (const ScriptedDialogs::Message& message : dialogs.messages) {
      if (message.kind == QLatin1String("warn"))
        return QStringLiteral("unexpected warning: ") + message.text;
    }
    // Emptied so that the next action is judged by its own messages.
    dialogs.messages.clear();
    return QString();
  }

  QString Invariants() {
    const int count = Library().TemplateCount();
    if (count < 0 || count > kCapacity)
      return QStringLiteral("TemplateCount %1").arg(count);
    if (Rows() != count)
      return QStringLiteral("%1 rows for %2 templates").arg(Rows()).arg(count);
    // The current template is at least 1 even in an empty library, which agrees with the account
    // starting at 1.
    const int current = Library().CurrentTemplate();
    if (current < 1 || current > kCapacity)
      return QStringLiteral("CurrentTemplate %1").arg(current);
    if (current != current_ || Library().CurrentRow() != current_row_) {
      return QStringLiteral(
                 "CurrentTemplate %1 at row %2, the user chose %3 at row %4")
          .arg(current)
          .arg(Library().CurrentRow())
          .arg(current_)
          .arg(current_row_);
    }
    // Indices count from 1, so the vector has one entry more than there are templates. With as
    // many rows as templates, each index in range and none repeated, the list must show every
    // template exactly once, in whatever order.
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1);
    const QAbstractItemModel* model = program_.List()->model();
    for (int row = 0; row < count; ++row) {
      const int index = IndexAtRow(row);
      if (index < 1 || index > count || seen[static_cast<std::size_t>(index)]) {
        return QStringLiteral("row %1 names template %2")
            .arg(row + 1)
            .arg(index);
      }
      seen[static_cast<std::size_t>(index)] = true;
      const QString name = model->index(row, kColName).data().toString();
      if (name != FromWindows1252(Library().At(index).name)) {
        return QStringLiteral("row %1 shows '%2' for template %3 named '%4'")
            .arg(row + 1)
            .arg(name)
            .arg(index)
            .arg(FromWindows1252(Library().At(index).name));
      }
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
      auto* box = Control<QListWidget>(QStringLiteral("List1_%1").arg(slot));
      QStringList shown;
      for (int i = 0; i < box->count(); ++i) shown << box->item(i)->text();
      const auto& sent = slots_[static_cast<std::size_t>(slot)];
      // An empty slot must show no lines at all. The lines of a filled one come from the copy made
      // when it was sent, not from the library as it is now.
      const QStringList expected = sent ? SlotLines(*sent) : QStringList();
      if (shown != expected) {
        return QStringLiteral("slot %1 shows [%2], the user sent [%3]")
            .arg(slot)
            .arg(shown.join(" / "), expected.join(" / "));
      }
    }
    if (Showing("Form5")) {
      QWidget* simulator = Program::Window(QStringLiteral("Form5"));
      int pending = 0;
      for (int c = 0; c < kCategoryCount; ++c) {
        for (int k = 0; k < 10; ++k) {
          auto* box = simulator->findChild<QWidget*>(
              QStringLiteral("Picture%1_%2").arg(5 + c).arg(k));
          // Pure green marks a box chosen but not yet run. Hidden boxes are not counted, whatever
          // their colour.
          if (!box->isHidden() &&
              box->palette().color(QPalette::Window) == QColor(0, 255, 0))
            ++pending;
        }
      }
      const bool run =
          In<QPushButton>("Form5", QStringLiteral("Command2"))->isEnabled();
      // At most one box may be pending, and the button must be on exactly when there is one.
      if (pending > 1 || run != (pending == 1)) {
        return QStringLiteral("%1 pending boxes with \"Run Experiment!\" %2")
            .arg(pending)
            .arg(run ? "on" : "off");
      }
      const int left =
          In<QLabel>("Form5", QStringLiteral("PointsLeft"))->text().toInt();
      // 12 is also the highest number of points the Options action sets.
      if (left < 0 || left > 12)
        return QStringLiteral("%1 points left").arg(left);
    }
    return QString();
  }

  // The one source of choices, for the files as well as the actions, so the seed fixes them all.
  std::mt19937 random_;
  Program& program_;
  int step_ = 0;
  QStringList trail_;
  // What the files on disk hold, by full path. It survives Restart, as the files do.
  std::map<QString, FileContent> files_;
  QStringList loadable_;
  QStringList save_targets_;
  // The user's account: the template chosen last and its row, what each
  // slot was sent, the names the slot records hold, the file in use.
  int current_ = 1;
  // Counts from 1 like the library's own row, while the rows of the list model count from 0.
  int current_row_ = 1;
  std::array<std::optional<DnaTemplate>, kSlotCount> slots_{};
  // Kept apart from slots_ because an empty slot can be recorded in two ways: "-" is free for a
  // double click, an empty string is not. At first the strings are empty, as after a start that
  // loads nothing.
  std::array<std::string, kSlotCount> names_{};
  QString current_file_;
  // The files this run read only in part, as saves over them ask.
  std::set<QString> partial_files_;
  // Whether an Add DNA left open holds a template typed and not added.
  bool add_dna_typed_ = false;
  // Whether the file in use was read only in part or not at all. Loads and restarts set it anew,
  // and a completed save clears it.
  bool partly_read_ = false;
};

}  // namespace

class RandomSessionTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the sessions and sends Qt's standard paths to test locations, so that they do
  // not touch the user's own settings.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void Session_data();
  void Session();
};

void RandomSessionTest::Session_data() {
  QTest::addColumn<unsigned>("seed");
  QTest::addColumn<int>("actions");
  // One test row for each seed, so that a failure names its seed and that session can be run
  // alone.
  for (unsigned seed : {1u, 7u, 2026u, 90210u}) {
    QTest::addRow("seed %u", seed) << seed << 500;
  }
}

void RandomSessionTest::Session() {
  QFETCH(unsigned, seed);
  QFETCH(int, actions);
  // Each seed gets a program of its own, declared before the session because the session refers to
  // it.
  Program program;
  UserSession session(seed, program);
  // Bounded in time as well, for slow machines and sanitizer builds.
  const QString problem = session.Run(actions, 9000);
  if (!problem.isEmpty())
    QFAIL(qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(problem)));
}

}  // namespace crelix::ui::testing

// Stands outside the namespaces because the macro defines main(). The moc output is included after
// it because the class with Q_OBJECT lives in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::RandomSessionTest)
#include "random_session_test.moc"
