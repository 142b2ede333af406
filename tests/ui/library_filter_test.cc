// The library filter on the real windows: the list shows what the core's
// match lets through, every command acts on the row the user sees selected,
// and no save drops a hidden template.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/engine/filter_texts.h"
#include "core/engine/template_filter.h"
#include "core/files/dna_file.h"
#include "core/files/dna_reader.h"
#include "save_test_support.h"
#include "ui/common/text_convert.h"
#include "ui/filter/filter_controller.h"
#include "ui/filter/filter_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Drives the program's real windows with templates and filters drawn from fixed seeds, then
// compares the list, the counts and the saved files with what the core functions return. A harness
// loads a generated library, and its helpers type and click a filter into the window and read back
// the rows shown. The first tests check matching, the window with its switch and keys, and saving.
// The last one plays random commands against the program and against a plain model of the expected
// state, and compares the two after every step. Indices of templates start at 1 throughout, so
// vector accesses subtract 1.
constexpr int kFilterButton = 6;
// The same number ends the name of the action "Toolbar1_7", which the key test looks up to see
// whether the switch is down.
constexpr int kFilterOnButton = 7;

// Names with capitals, small letters and Windows-1252 letters.
constexpr std::array<const char*, 6> kNames = {
    "Kaadu", "kwi", "Caf\xe9", "\xc9toile", "Bol \x8a", "Ronto"};

// `n` templates drawn by `random`: every field spread over its range.
std::vector<DnaTemplate> Templates(std::mt19937& random, int n) {
  // The engine comes in by reference and moves on with every draw, so adding or removing a draw
  // here also changes the filters and steps that the same test draws afterwards.
  std::vector<DnaTemplate> templates(static_cast<std::size_t>(n));
  // Both ends are included: draw(0, 5) takes the remainder by 6 and gives 0 to 5, which covers the
  // six names exactly.
  const auto draw = [&](int low, int high) {
    return low +
           static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  for (DnaTemplate& t : templates) {
    t.name = std::string(kNames[static_cast<std::size_t>(draw(0, 5))]) +
             std::to_string(draw(1, 99));
    for (auto& stat : t.stats) stat = static_cast<std::int16_t>(draw(0, 999));
    // Levels reach 40 while a random filter's upper level bound is 35, so that bound can really
    // hide templates.
    t.level = static_cast<std::int16_t>(draw(1, 40));
    t.planet = static_cast<std::int16_t>(draw(0, 11));
    t.origin = static_cast<std::int16_t>(draw(0, 1));
    t.quality = static_cast<float>(draw(0, 6));
  }
  return templates;
}

// Turns the templates into the bytes of a normal save, so a test loads its library through the
// program's own file path instead of filling it directly.
QByteArray FileOf(const std::vector<DnaTemplate>& templates) {
  TemplateLibrary library;
  for (const DnaTemplate& t : templates) library.Append(t);
  const std::string bytes = FormatDnaFile(library, SaveFormat::kNormal, {});
  // The length is passed explicitly, so the copy does not depend on a terminating zero.
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Reads a saved file with the core's reader into a fresh library, independent of the one the
// program holds, so that the comparison tests what was really written.
std::vector<DnaTemplate> ReadBack(const QString& path) {
  TemplateLibrary library;
  DnaReader reader(library, true);
  const QByteArray bytes = ReadBytes(path);
  // The view points into `bytes`, which therefore has to stay alive while it is fed; the whole
  // file goes in as one piece and Finish() ends the input before the library is read.
  reader.Feed(std::string_view(bytes.constData(),
                               static_cast<std::size_t>(bytes.size())));
  reader.Finish();
  std::vector<DnaTemplate> templates;
  for (int i = 1; i <= library.TemplateCount(); ++i)
    templates.push_back(library.At(i));
  return templates;
}

// Types text into a box as the user would, over what it held; any letter,
// not only those of a key's name.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  // An empty text sends no letters, so this Backspace is what clears the box when a bound or a
  // name is open.
  QTest::keyClick(box, Qt::Key_Backspace);
  for (const QChar c : text) {
    // The character travels as the event's text with no key code, which is how a letter such as
    // U+00E9 gets into the box.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

struct FilterHarness {
  Program program;

  MainWindow& Start(const std::vector<DnaTemplate>& templates) {
    MainWindow& window = program.Start();
    // Goes through a real file in the program's own folder; the save test relies on the name
    // "lib.txt" when it checks the mode that writes back to the loaded file.
    program.LoadFile(
        program.WriteDna(QStringLiteral("lib.txt"), FileOf(templates)));
    return window;
  }
  FilterController& Filter() const { return program.window->LibraryFilter(); }
  // Gives null while no such window exists. In() uses the result unchecked, so a test has to open
  // the filter window before it calls In() or Choose().
  FilterWindow* Window() {
    return qobject_cast<FilterWindow*>(
        Program::Window(QStringLiteral("FilterWindow")));
  }
  template <typename T>
  T* In(const QString& name) {
    return Window()->findChild<T*>(name);
  }
  const TemplateLibrary& Library() const { return program.state.library; }

  // Sets the window's boxes to `filter` as the user would.
  void Choose(const TemplateFilter& filter) {
    // Each box is set whatever it held before, so one filter can follow another without clearing
    // the window between them.
    Type(In<QLineEdit>(QStringLiteral("NameContains")),
         QString::fromStdU32String(filter.name));
    for (int p = 0; p < kFilterPlanetCount; ++p) {
      auto* box = In<QCheckBox>(QStringLiteral("Planet_%1").arg(p));
      // A click toggles the box, so it is sent just when the state differs from the wanted one.
      if (box->isChecked() != filter.planets.test(static_cast<std::size_t>(p)))
        box->click();
    }
    In<QComboBox>(QStringLiteral("Origin"))
        ->setCurrentIndex(filter.origin ? *filter.origin + 1 : 0);
    for (int q = 0; q < kFilterQualityCount; ++q) {
      auto* box = In<QCheckBox>(QStringLiteral("Quality_%1").arg(q));
      if (box->isChecked() !=
          filter.qualities.test(static_cast<std::size_t>(q)))
        box->click();
    }
    // An open bound becomes an empty text, which keeps "no bound" apart from a bound of 0.
    const auto bound = [](const std::optional<int>& value) {
      return value ? QString::number(*value) : QString();
    };
    Type(In<QLineEdit>(QStringLiteral("LevelFrom")),
         bound(filter.level.lowest));
    Type(In<QLineEdit>(QStringLiteral("LevelTo")), bound(filter.level.highest));
    for (int s = 0; s < kStatCount; ++s) {
      const Bounds& b = filter.stats[static_cast<std::size_t>(s)];
      Type(In<QLineEdit>(QStringLiteral("StatLowest_%1").arg(s)),
           bound(b.lowest));
      Type(In<QLineEdit>(QStringLiteral("StatHighest_%1").arg(s)),
           bound(b.highest));
    }
  }

  // The library indices the list shows, top row first.
  std::vector<int> Shown() const {
    // Taken from the cells of the index column, so the result names templates and not row
    // positions, whatever the sorting or the filter.
    std::vector<int> shown;
    for (const QString& cell : program.Column(kColIndex))
      shown.push_back(cell.toInt());
    return shown;
  }
  // The document's rows, all of them, in the list's order, kept to `keep`.
  std::vector<int> ListOrderOf(const std::set<int>& keep) const {
    // This model holds the rows before filtering. Taking the order from it means the tests check
    // which rows are listed and that they keep the program's order, but not the sorting itself.
    // With rows 3, 1, 2 and `keep` {1, 3} the result is 3, 1.
    const TemplateListModel& rows = program.window->Document().ListModel();
    std::vector<int> order;
    for (int row = 0; row < rows.rowCount(); ++row) {
      if (keep.count(rows.TemplateOfRow(row)) > 0)
        order.push_back(rows.TemplateOfRow(row));
    }
    return order;
  }
  QString ShownCount() const {
    auto* label = program.Find<QLabel>(QStringLiteral("FilterShownCount"));
    // A hidden label gives an empty text even if it still holds an old count, so one comparison
    // covers both its text and its visibility.
    return label->isVisible() ? label->text() : QString();
  }
};

// Each condition is drawn separately, so a filter may have several conditions at once or none at
// all.
TemplateFilter AnyFilter(std::mt19937& random) {
  TemplateFilter filter;
  const auto chance = [&](int percent) {
    return static_cast<int>(random() % 100) < percent;
  };
  if (chance(30)) filter.name = chance(50) ? U"K" : U"\u00e9";
  if (chance(50)) {
    // Each planet is set with a chance of 60 percent, so several are usually ticked together.
    for (int p = 0; p < kFilterPlanetCount; ++p)
      filter.planets.set(static_cast<std::size_t>(p), chance(60));
  }
  if (chance(30)) filter.origin = static_cast<int>(random() % 2);
  if (chance(40)) {
    for (int q = 0; q < kFilterQualityCount; ++q)
      filter.qualities.set(static_cast<std::size_t>(q), chance(60));
  }
  // The lower bound falls between 1 and 15 and the upper one is 35, so the range is never
  // reversed.
  if (chance(30)) filter.level = {static_cast<int>(random() % 15) + 1, 35};
  if (chance(50)) {
    // At most one stat is bounded. Its lowest value is 0 to 399 and its highest is 900 or open,
    // against template stats of 0 to 999, so a good share of the rows normally passes.
    filter.stats[random() % kStatCount] = {
        static_cast<int>(random() % 400),
        chance(50) ? std::optional<int>(900) : std::nullopt};
  }
  return filter;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared, with initTestCase() before them;
// a slot ending in _data supplies the rows for the test of the same name.
class LibraryFilterTest : public QObject {
  Q_OBJECT

 private slots:
  // Test mode makes the standard paths point to separate test locations, so a run leaves the
  // user's own settings and data alone.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void ListShowsWhatTheFilterMatches();
  void WindowSwitchAndKeys();
  void EverySaveWritesEveryTemplate_data();
  void EverySaveWritesEveryTemplate();
  void CommandsActOnTheSelectedRow_data();
  void CommandsActOnTheSelectedRow();
};

void LibraryFilterTest::ListShowsWhatTheFilterMatches() {
  std::mt19937 random(25);
  for (int library = 0; library < 4; ++library) {
    FilterHarness h;
    // The four libraries have 30, 70, 110 and 150 templates, each in a newly started program.
    h.Start(Templates(random, 30 + 40 * library));
    h.program.ClickToolbar(kFilterButton);
    QVERIFY(h.Window() != nullptr);
    h.program.ClickToolbar(kFilterOnButton);
    QVERIFY(h.Filter().IsOn());
    for (int round = 0; round < 6; ++round) {
      const TemplateFilter filter = AnyFilter(random);
      h.Choose(filter);
      // Reading the filter back first separates a fault in the boxes from a fault in the list: if
      // this fails, the rows below would be compared with the wrong filter.
      QCOMPARE(h.Window()->CurrentFilter(), filter);
      // Sorts by column 5 halfway through, so rounds 0 to 2 run in the order after loading and
      // rounds 3 to 5 in a sorted one.
      if (round == 3) h.program.ClickHeader(2 + round);
      const std::vector<int> matching = MatchingIndices(filter, h.Library());
      const std::set<int> expected(matching.begin(), matching.end());
      // The matching templates, in the order the list sorts its rows.
      QCOMPARE(h.Shown(), h.ListOrderOf(expected));
      QCOMPARE(h.ShownCount(),
               FromAscii(ShownCountText(static_cast<int>(matching.size()),
                                        h.Library().TemplateCount())));
    }
    // Off, the list is the whole library again, no count shown.
    h.program.ClickToolbar(kFilterOnButton);
    QVERIFY(!h.Filter().IsOn());
    QCOMPARE(static_cast<int>(h.Shown().size()), h.Library().TemplateCount());
    QCOMPARE(h.ShownCount(), QString());
    h.Window()->close();
  }
}

void LibraryFilterTest::WindowSwitchAndKeys() {
  std::mt19937 random(3);
  FilterHarness h;
  MainWindow& main = h.Start(Templates(random, 40));
  // Measured before the filter is first switched on, to be compared once the list has gone over to
  // its filtered rows.
  const int widths[] = {h.program.List()->columnWidth(0),
                        h.program.List()->columnWidth(1)};
  // The keys of the two buttons.
  QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  FilterWindow* window = h.Window();
  QVERIFY(window != nullptr && window->isVisible());
  QVERIFY(!h.Filter().IsOn());  // an empty filter switches nothing
  TemplateFilter filter;
  filter.planets.set(3);
  filter.planets.set(6);
  h.Choose(filter);
  // Off, a change shows in the count only.
  QCOMPARE(static_cast<int>(h.Shown().size()), 40);
  const int matching =
      static_cast<int>(MatchingIndices(filter, h.Library()).size());
  // The last argument tells the text whether the filter is on: false here, and true in the later
  // check after the switch.
  QCOMPARE(window->findChild<QLabel*>(QStringLiteral("MatchCount"))->text(),
           FromAscii(MatchCountText(matching, 40, false)));
  // The filter window may hold the activation after the typing, and a shortcut reaches the main
  // window's actions just while that window is active.
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  QTest::keyClick(&main, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(h.Filter().IsOn());
  QVERIFY(h.program.Find<QAction>(QStringLiteral("Toolbar1_7"))->isChecked());
  QCOMPARE(static_cast<int>(h.Shown().size()), matching);
  // A template added that the filter hides is told, and not listed.
  QWidget* add_dna =
      h.program.AddThroughAddDna(QStringLiteral("500"), QStringLiteral("Zed"));
  QVERIFY(add_dna != nullptr);
  // The message is polled for, as it may arrive after the events that the helper has handled.
  QTRY_COMPARE(h.program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
                   ->currentMessage(),
               QStringLiteral("Added \"Zed\"; the filter hides it"));
  // The library has grown to 41 while the list keeps its length, which shows that the new template
  // was stored although it is hidden.
  QCOMPARE(h.Library().TemplateCount(), 41);
  QCOMPARE(static_cast<int>(h.Shown().size()), matching);
  add_dna->close();
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  // The column widths survive the switch, the "#" column's 0 too.
  QCOMPARE(h.program.List()->columnWidth(0), widths[0]);
  QCOMPARE(h.program.List()->columnWidth(1), widths[1]);
  QCOMPARE(window->findChild<QLabel*>(QStringLiteral("MatchCount"))->text(),
           FromAscii(MatchCountText(matching, 41, true)));

  // Closed and opened again with a filter set: one window, and it is on.
  window->close();
  // Closing the window leaves the filter on, so this click switches it off. Opening the window
  // again must then switch it on, because a condition is set; with an empty filter the first
  // opening left it off.
  h.program.ClickToolbar(kFilterOnButton);
  QVERIFY(!h.Filter().IsOn());
  h.program.ClickToolbar(kFilterButton);
  // The same pointer means that closing hid the window and did not destroy it, which is also why
  // its boxes still hold the filter.
  QCOMPARE(h.Window(), window);
  QVERIFY(window->isVisible());
  QVERIFY(h.Filter().IsOn());
  QCOMPARE(window->CurrentFilter(), filter);
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    windows += top->objectName() == QStringLiteral("FilterWindow");
  QCOMPARE(windows, 1);

  // "Clear" empties every box: all shown, the switch still down.
  QTest::mouseClick(
      window->findChild<QPushButton*>(QStringLiteral("ClearFilter")),
      Qt::LeftButton);
  QVERIFY(window->CurrentFilter().IsEmpty());
  QVERIFY(h.Filter().IsOn());
  QCOMPARE(static_cast<int>(h.Shown().size()), 41);
  window->close();
}

void LibraryFilterTest::EverySaveWritesEveryTemplate_data() {
  QTest::addColumn<int>("mode");
  // One row for each entry of kModes, so a mode added to that table is tested without a change
  // here.
  for (int mode = 0; mode < static_cast<int>(std::size(kModes)); ++mode)
    QTest::newRow(kModes[mode].name) << mode;
}

void LibraryFilterTest::EverySaveWritesEveryTemplate() {
  QFETCH(int, mode);
  const ModeEntry& entry = kModes[mode];
  std::mt19937 random(7 + static_cast<unsigned>(mode));
  FilterHarness h;
  h.Start(Templates(random, 60));
  h.program.ClickHeader(3);  // sorted by Fortitude
  h.program.ClickToolbar(kFilterButton);
  TemplateFilter filter;
  // Bounds another column than the one sorted by. The range 300 to 700 takes 401 of the 1000
  // possible values, so about 24 of the 60 templates are expected to pass.
  filter.stats[kHardiness] = {300, 700};
  h.Choose(filter);
  h.program.ClickToolbar(kFilterOnButton);
  const std::vector<int> shown = h.Shown();
  // With nothing hidden, or nothing shown, the saves below would prove little, so both cases fail
  // the test at once.
  QVERIFY(!shown.empty() && shown.size() < 60u);
  h.Window()->close();

  // A file of its own for every mode but "Save", which writes the loaded one.
  const QString target = entry.menu_key == nullptr
                             ? h.program.Path(QStringLiteral("lib.txt"))
                             : h.program.Path(QStringLiteral("saved.txt"));
  SaveIn(h.program, entry, target);
  h.program.dialogs.messages.clear();

  std::vector<int> order;
  if (entry.displayed_order) {
    // The shown rows as listed, then the hidden templates by index.
    order = shown;
    // With 3, 1 shown out of four templates, the expected file order is 3, 1, 2, 4.
    for (int i = 1; i <= 60; ++i) {
      if (std::find(shown.begin(), shown.end(), i) == shown.end())
        order.push_back(i);
    }
    const int hidden = 60 - static_cast<int>(shown.size());
    QVERIFY2(
        h.program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
            ->currentMessage()
            .endsWith(FromAscii(
                HiddenFollowedText(static_cast<int>(shown.size()), hidden))),
        qPrintable(h.program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
                       ->currentMessage()));
  } else {
    for (int i = 1; i <= 60; ++i) order.push_back(i);
  }
  // This format is compared byte by byte with what the core formats from the whole library, and
  // the read-back below is skipped.
  if (entry.format == SaveFormat::kWithData) {
    const std::string bytes =
        FormatDnaFile(h.Library(), SaveFormat::kWithData, {});
    QCOMPARE(ReadBytes(target),
             QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return;
  }
  const std::vector<DnaTemplate> read = ReadBack(target);
  // Comes before the loop because `read` is indexed up to the length of `order`.
  QCOMPARE(read.size(), order.size());
  for (std::size_t line = 0; line < order.size(); ++line)
    QVERIFY(read[line] == h.Library().At(order[line]));
}

namespace {

// What the user did, as the test keeps account of it: the library, the
// filter and the rows kept for an edit, and the history of steps.
struct Account {
  // Holds enough to make the step and to take it back: an edit uses `before` and `after`, a delete
  // uses `before`, and an append uses the list of new templates.
  struct Step {
    enum Kind { kEdit, kDelete, kAppend } kind;
    int index = 0;  // the edited or deleted template, the first appended
    DnaTemplate before;
    DnaTemplate after;
    std::vector<DnaTemplate> appended;
  };
  std::vector<DnaTemplate> library;
  TemplateFilter filter;
  // Indices of templates that stay listed although they fail the filter. One that passes again
  // after a later edit may remain here, so the check for the mark also asks Passes().
  std::set<int> kept;
  // The newest step is at the back, in `undone` too, so undo and redo move steps between the two
  // ends.
  std::vector<Step> done;
  std::vector<Step> undone;

  bool Passes(int index) const {
    return FilterMatches(filter, library[static_cast<std::size_t>(index - 1)]);
  }
  bool Shown(int index) const { return kept.count(index) > 0 || Passes(index); }
  std::set<int> ShownSet() const {
    std::set<int> shown;
    for (int i = 1; i <= static_cast<int>(library.size()); ++i) {
      if (Shown(i)) shown.insert(i);
    }
    return shown;
  }
  // A shown template rewritten to fail stays shown.
  void Rewrite(int index, const DnaTemplate& tmpl) {
    // Has to be read before the template is replaced. With a lower bound of 300, a stat changed
    // from 500 to 100 was shown and now fails, so its index is kept; a template that was already
    // hidden stays hidden.
    const bool shown = Shown(index);
    library[static_cast<std::size_t>(index - 1)] = tmpl;
    if (shown && !Passes(index)) kept.insert(index);
  }
  // Renumbers the kept rows after a delete or an insert at `from`. With {3, 5, 7}, deleting 5
  // gives {3, 6}, as the deleted one drops out; inserting at 5 gives {3, 6, 8}.
  void Shift(int from, int by) {
    std::set<int> moved;
    for (int i : kept) {
      if (by < 0 && i == from) continue;
      moved.insert(i >= from + (by < 0 ? 1 : 0) ? i + by : i);
    }
    kept = moved;
  }
  // Serves both a new step and a redo; the caller moves the step between `done` and `undone`.
  void Make(const Step& step) {
    switch (step.kind) {
      case Step::kEdit:
        Rewrite(step.index, step.after);
        break;
      case Step::kDelete:
        library.erase(library.begin() + step.index - 1);
        Shift(step.index, -1);
        break;
      case Step::kAppend:
        // New templates go to the end, so no kept index has to move.
        library.insert(library.end(), step.appended.begin(),
                       step.appended.end());
        break;
    }
  }
  // Correct just for the newest step made, since the step's index refers to the library as it was
  // at that moment.
  void TakeBack(const Step& step) {
    switch (step.kind) {
      case Step::kEdit:
        Rewrite(step.index, step.before);
        break;
      case Step::kDelete:
        // The returning template is not put into `kept`, so it is listed again just if it passes
        // the filter, even if it was a kept row when deleted.
        library.insert(library.begin() + step.index - 1, step.before);
        Shift(step.index, 1);
        break;
      case Step::kAppend:
        // An append of three to 40 templates has index 41, so the library is cut back to 40 and
        // kept indices from 41 on are dropped.
        library.resize(static_cast<std::size_t>(step.index - 1));
        kept.erase(kept.lower_bound(step.index), kept.end());
        break;
    }
  }
};

}  // namespace

void LibraryFilterTest::CommandsActOnTheSelectedRow_data() {
  QTest::addColumn<unsigned>("seed");
  // Each seed is a row of its own, so a failure names the seed that repeats the run.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void LibraryFilterTest::CommandsActOnTheSelectedRow() {
  QFETCH(unsigned, seed);
  std::mt19937 random(seed);
  const auto pick = [&](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  FilterHarness h;
  Account account;
  account.library = Templates(random, 40);
  MainWindow& main = h.Start(account.library);
  h.program.ClickToolbar(kFilterButton);
  h.program.ClickToolbar(kFilterOnButton);
  // Collects the steps in words; the joined text is printed when a check fails and gives the way
  // to the failing state.
  QStringList steps;
  for (int step = 0; step < 80; ++step) {
    // Gives the library index from the selected row's index cell, or 0 when nothing is selected.
    // It has to be asked before a command, which may change the selection.
    const auto selected = [&]() -> int {
      const QModelIndexList rows =
          h.program.List()->selectionModel()->selectedRows(kColIndex);
      return rows.isEmpty() ? 0 : rows.first().data().toInt();
    };
    switch (pick(8)) {
      case 0: {
        account.filter = AnyFilter(random);
        // A newly chosen filter ends the stay of rows kept for an edit, so the model forgets them
        // as well.
        account.kept.clear();
        h.Choose(account.filter);
        steps << QStringLiteral("filter");
        break;
      }
      case 1:
        if (pick(4) == 0) {
          h.program.ClickToolbar(8);
          steps << QStringLiteral("no sort");
        } else {
          // Starts at 1 because column 0 is the "#" column, whose width is 0 and which cannot be
          // clicked.
          const int column = 1 + pick(kListColumnCount - 1);
          h.program.ClickHeader(column);
          steps << QStringLiteral("sort %1").arg(column);
        }
        break;
      case 2: {
        const int rows = h.program.List()->model()->rowCount();
        if (rows == 0) break;
        const int row = pick(rows);
        // The row may lie outside the visible part of the list, where a click would not reach it.
        h.program.List()->scrollTo(h.program.List()->model()->index(row, 1));
        h.program.ClickRow(row);
        // The click must make the template behind the row current, not the template whose index
        // happens to equal the row number.
        QCOMPARE(h.Library().CurrentTemplate(),
                 h.Shown()[static_cast<std::size_t>(row)]);
        steps << QStringLiteral("select row %1").arg(row);
        break;
      }
      case 3: {
        const int index = selected();
        auto* edit = h.program.Find<QPushButton>(QStringLiteral("Command3"));
        if (index == 0 || !edit->isEnabled()) break;
        // Mostly a stat the filter bounds, so that edits make rows fail.
        int stat = pick(kStatCount);
        // If the filter bounds a stat, that stat replaces the random one three times out of four.
        for (int s = 0; s < kStatCount; ++s) {
          if (!account.filter.stats[static_cast<std::size_t>(s)].IsOpen() &&
              pick(4) > 0)
            stat = s;
        }
        const int value = pick(1000);
        TypeInto(
            h.program.Find<QLineEdit>(QStringLiteral("Text1_%1").arg(stat)),
            QString::number(value));
        QTest::mouseClick(edit, Qt::LeftButton);
        Account::Step made{Account::Step::kEdit,
                           index,
                           account.library[static_cast<std::size_t>(index - 1)],
                           {},
                           {}};
        made.after = made.before;
        made.after.stats[static_cast<std::size_t>(stat)] =
            static_cast<std::int16_t>(value);
        // Typing the value the stat already had is not a step: the model adds no history entry and
        // keeps what can be redone.
        if (!(made.after == made.before)) {
          account.Make(made);
          account.done.push_back(made);
          // A new step after an undo makes the undone ones impossible to redo; deleting and
          // appending do the same.
          account.undone.clear();
        }
        steps << QStringLiteral("edit %1: stat %2 to %3")
                     .arg(index)
                     .arg(stat)
                     .arg(value);
        break;
      }
      case 4: {
        const int index = selected();
        h.program.List()->setFocus();
        // The key is sent even with nothing selected; the checks after the switch then show that
        // the library stayed as it was.
        QTest::keyClick(h.program.List(), Qt::Key_Delete);
        steps << QStringLiteral("delete %1").arg(index);
        if (index == 0) break;
        const Account::Step made{
            Account::Step::kDelete,
            index,
            account.library[static_cast<std::size_t>(index - 1)],
            {},
            {}};
        account.Make(made);
        account.done.push_back(made);
        account.undone.clear();
        break;
      }
      case 5:
        if (account.done.empty()) break;
        TriggerAction(main, "UndoLibraryChange");
        account.TakeBack(account.done.back());
        // Copied over before it is removed from `done`, and taken back in the model before either,
        // as back() refers to the step in place.
        account.undone.push_back(account.done.back());
        account.done.pop_back();
        steps << QStringLiteral("undo");
        break;
      case 6:
        if (account.undone.empty()) break;
        TriggerAction(main, "RedoLibraryChange");
        account.Make(account.undone.back());
        account.done.push_back(account.undone.back());
        account.undone.pop_back();
        steps << QStringLiteral("redo");
        break;
      case 7: {
        if (account.library.size() > 400) break;
        // The first new template's index is one past the present size, taken before Make() adds
        // them.
        Account::Step made{Account::Step::kAppend,
                           static_cast<int>(account.library.size()) + 1,
                           {},
                           {},
                           Templates(random, 1 + pick(4))};
        h.program.LoadFile(h.program.WriteDna(QStringLiteral("more.txt"),
                                              FileOf(made.appended)),
                           true);
        account.Make(made);
        account.done.push_back(made);
        account.undone.clear();
        steps << QStringLiteral("append %1").arg(made.appended.size());
        break;
      }
    }
    const QString trace = steps.join(QStringLiteral(", "));
    // Checked first, so that the loop below reads neither library beyond its end.
    QVERIFY2(
        h.Library().TemplateCount() == static_cast<int>(account.library.size()),
        qPrintable(trace));
    for (int i = 1; i <= h.Library().TemplateCount(); ++i)
      QVERIFY2(
          h.Library().At(i) == account.library[static_cast<std::size_t>(i - 1)],
          qPrintable(trace + QStringLiteral(": template %1").arg(i)));
    QVERIFY2(h.Shown() == h.ListOrderOf(account.ShownSet()), qPrintable(trace));
    // A kept row is marked.
    for (int row = 0; row < h.program.List()->model()->rowCount(); ++row) {
      const QModelIndex cell = h.program.List()->model()->index(row, kColName);
      // Both conditions are needed: a kept row that passes the filter again would be listed anyway
      // and must not be italic.
      const bool kept =
          account.kept.count(h.Shown()[static_cast<std::size_t>(row)]) > 0 &&
          !account.Passes(h.Shown()[static_cast<std::size_t>(row)]);
      // A cell without a font of its own yields a default font here, which counts as not italic.
      QVERIFY2(cell.data(Qt::FontRole).value<QFont>().italic() == kept,
               qPrintable(trace + QStringLiteral(": row %1").arg(row)));
    }
  }
  h.Window()->close();
}

}  // namespace crelix::ui::testing

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(crelix::ui::testing::LibraryFilterTest)
#include "library_filter_test.moc"
