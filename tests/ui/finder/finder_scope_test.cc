// The finder's "Search:" choice: all templates, or only those the library
// filter shows, through the real finder and filter windows.

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>
#include <vector>

#include "core/engine/filtered_search.h"
#include "core/engine/finder_texts.h"
#include "finder_rig.h"
#include "ui/filter/filter_controller.h"
#include "ui/main/main_window.h"

namespace crelix::ui::testing {
namespace {

constexpr int kFilterButton = 6;
constexpr int kFilterOnButton = 7;
constexpr int kAllTemplates = 0;
constexpr int kShownTemplates = 1;

// Types text into a box as the user would, over what it held.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

struct ScopeRig : FinderRig {
  FilterController& Filter() const { return program.window->LibraryFilter(); }
  QComboBox* Scope() const {
    return Control<QComboBox>(QStringLiteral("SearchScopeBox"));
  }
  bool ShownEntryOffered() const {
    auto* entries = qobject_cast<QStandardItemModel*>(Scope()->model());
    return entries->item(kShownTemplates)->isEnabled();
  }
  // The filter's name field typed as the user types it, in the "Filter"
  // window, with "Filter On" down.
  void FilterByName(const QString& text) const {
    program.ClickToolbar(kFilterButton);
    Type(Program::Window(QStringLiteral("FilterWindow"))
             ->findChild<QLineEdit*>(QStringLiteral("NameContains")),
         text);
    if (!Filter().IsOn()) SwitchFilter();
  }
  void SwitchFilter() const { program.ClickToolbar(kFilterOnButton); }
  bool ResultsUpToDate() const { return Window()->ResultsUpToDate(); }
  QString Message() const { return Text(QStringLiteral("MessageLabel")); }
  QString Caption() const { return Text(QStringLiteral("ResultsCaption")); }

  // The ten best as the table shows them.
  std::vector<std::vector<QString>> Shown() const {
    std::vector<std::vector<QString>> rows;
    for (int row = 0; row < Rows(Results()); ++row) {
      std::vector<QString> cells;
      cells.reserve(static_cast<std::size_t>(Columns(Results())));
      for (int column = 0; column < Columns(Results()); ++column)
        cells.push_back(Cell(Results(), row, column));
      rows.push_back(cells);
    }
    return rows;
  }

  // The ten best of a search of `shown` (all templates when unset) in
  // core, as the table would show them.
  std::vector<std::vector<QString>> Expected(
      const std::optional<std::vector<int>>& shown) const {
    FinderSearch search;
    search.options = FinderOptionsOf(program.state);
    search.options.per_level = false;
    search.inputs = FinderInputsOf(program.state, search.options.pet, shown);
    const std::vector<DnaTemplate> templates =
        LibraryTemplates(program.state.library);
    search.result = shown ? FindBestPetsAmong(templates, *shown, search.options)
                          : FindBestPets(templates, search.options);
    std::vector<std::vector<QString>> rows;
    for (const ResultRow& row : TopRows(search)) {
      std::vector<QString> cells;
      for (const std::string& cell : row.cells)
        cells.push_back(QString::fromLatin1(cell));
      rows.push_back(cells);
    }
    return rows;
  }
};

}  // namespace

class FinderScopeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void OfferedOnlyWhileTheFilterIsOn();
  void SearchesWhatTheFilterShows();
  void FilterChangesOutdateOnlyFilteredResults();
};

void FinderScopeTest::OfferedOnlyWhileTheFilterIsOn() {
  ScopeRig rig;
  rig.Start(GeneratedLibrary(20, 3));
  rig.Open();
  QVERIFY(rig.Scope() != nullptr);
  QCOMPARE(rig.Scope()->currentIndex(), kAllTemplates);
  QVERIFY(!rig.ShownEntryOffered());

  rig.SwitchFilter();
  QVERIFY(rig.Filter().IsOn());
  QVERIFY(rig.ShownEntryOffered());
  rig.Scope()->setCurrentIndex(kShownTemplates);

  // Off, the choice falls back and the message line says so.
  rig.SwitchFilter();
  QVERIFY(!rig.Filter().IsOn());
  QVERIFY(!rig.ShownEntryOffered());
  QCOMPARE(rig.Scope()->currentIndex(), kAllTemplates);
  QVERIFY2(rig.Message().contains(QStringLiteral("The filter is off")),
           qPrintable(rig.Message()));

  // A filter set while the finder is closed is offered at its opening.
  FinderRig::Window()->close();
  rig.FilterByName(QStringLiteral("1"));
  QVERIFY(rig.Filter().IsOn());
  rig.Open();
  QVERIFY(rig.Scope() != nullptr);
  QVERIFY(rig.ShownEntryOffered());
}

void FinderScopeTest::SearchesWhatTheFilterShows() {
  ScopeRig rig;
  rig.Start(GeneratedLibrary(60, 31));
  rig.FilterByName(QStringLiteral("1"));
  QVERIFY(rig.Filter().IsOn());
  const std::vector<int> shown = rig.Filter().ShownLibraryIndices();
  QCOMPARE(static_cast<int>(shown.size()), 15);
  rig.Open();
  QVERIFY(rig.Scope() != nullptr);
  rig.Scope()->setCurrentIndex(kShownTemplates);
  rig.RunSearch();

  const std::vector<std::vector<QString>> expected = rig.Expected(shown);
  QVERIFY(!expected.empty());
  // The shown templates make other pets than the whole library.
  QVERIFY(expected != rig.Expected(std::nullopt));
  QVERIFY(rig.Shown() == expected);
  QVERIFY2(
      rig.Message().contains(QStringLiteral("Searched 15 of 60 templates")),
      qPrintable(rig.Message()));
  QVERIFY(rig.ResultsUpToDate());

  // Library indices go to the slots: the names there are the result's.
  rig.SelectResult(0);
  rig.ClickSend();
  QStringList names;
  for (int slot = 0; slot < kSlotCount; ++slot)
    names << expected[0][static_cast<std::size_t>(kTopFirstNameColumn + slot)];
  QCOMPARE(rig.SlotNames(), names);

  // All templates again: the message says nothing of the filter.
  rig.Scope()->setCurrentIndex(kAllTemplates);
  rig.RunSearch();
  QVERIFY(rig.Shown() == rig.Expected(std::nullopt));
  QVERIFY(!rig.Message().contains(QStringLiteral("Searched")));
}

void FinderScopeTest::FilterChangesOutdateOnlyFilteredResults() {
  ScopeRig rig;
  rig.Start(GeneratedLibrary(30, 5));
  rig.FilterByName(QStringLiteral("1"));
  rig.Open();
  QVERIFY(rig.Scope() != nullptr);

  // All templates: no filter change touches the results.
  rig.RunSearch();
  QVERIFY(rig.ResultsUpToDate());
  rig.FilterByName(QStringLiteral("2"));
  QVERIFY(rig.ResultsUpToDate());
  rig.SwitchFilter();
  QVERIFY(!rig.Filter().IsOn());
  QVERIFY(rig.ResultsUpToDate());
  QVERIFY(!rig.Caption().contains(QStringLiteral("out of date")));

  // What the filter shows: another filter, then the switch, outdate them.
  rig.SwitchFilter();
  QVERIFY(rig.Filter().IsOn());
  rig.Scope()->setCurrentIndex(kShownTemplates);
  rig.RunSearch();
  QVERIFY(rig.ResultsUpToDate());
  rig.FilterByName(QStringLiteral("1"));
  QVERIFY(!rig.ResultsUpToDate());
  QVERIFY2(rig.Caption().contains(QStringLiteral("out of date")),
           qPrintable(rig.Caption()));
  QVERIFY2(rig.Message().contains(QStringLiteral("the filter shows other")),
           qPrintable(rig.Message()));
  // The same templates shown again: the results hold again.
  rig.FilterByName(QStringLiteral("2"));
  QVERIFY(rig.ResultsUpToDate());

  rig.SwitchFilter();
  QVERIFY(!rig.ResultsUpToDate());
  QCOMPARE(rig.Scope()->currentIndex(), kAllTemplates);
  QVERIFY2(rig.Message().contains(QStringLiteral("switched off")),
           qPrintable(rig.Message()));
  // Out of date, a result is not sent.
  const QStringList before = rig.SlotNames();
  rig.SelectResult(0);
  rig.ClickSend();
  QCOMPARE(rig.SlotNames(), before);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::FinderScopeTest)
#include "finder_scope_test.moc"
