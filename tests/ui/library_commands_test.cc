// The library document's commands without any window: each change made by
// pushing it, taken back and made again on the library, its list rows, the
// selection and the file, with the history's actions and saved mark.

#include <QAction>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/domain/reference_tables.h"
#include "ui/main/library_document.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// What a change and its undo must bring back: the templates, the rows by
// the templates they show (the list's sort orders them as it will) and the
// file. The current template is not part of it: after a step it follows
// rules of its own.
struct Snapshot {
  std::vector<DnaTemplate> templates;
  std::vector<TemplateListModel::Row> rows;
  std::string current_file;
  QString caption;
  bool modified = false;

  bool operator==(const Snapshot& other) const {
    const auto same_rows = [](const std::vector<TemplateListModel::Row>& a,
                              const std::vector<TemplateListModel::Row>& b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].library_index != b[i].library_index ||
            a[i].cells != b[i].cells) {
          return false;
        }
      }
      return true;
    };
    return templates == other.templates && same_rows(rows, other.rows) &&
           current_file == other.current_file && caption == other.caption &&
           modified == other.modified;
  }
};

QString Describe(const Snapshot& s) {
  QStringList rows;
  for (const TemplateListModel::Row& row : s.rows) {
    rows << QStringLiteral("%1:%2").arg(row.library_index).arg(row.cells[1]);
  }
  return QStringLiteral("%1 templates, rows %2, %3")
      .arg(s.templates.size())
      .arg(rows.join(QLatin1Char(' ')), s.caption);
}

// A document over its own state, as the main window holds one, but with no
// window: the dialogs have no parent.
struct Library {
  QTemporaryDir folder;
  AppState state;
  ScriptedDialogs dialogs;
  AtomicFileSinks sinks;
  LibraryDocument document{state, dialogs, sinks, folder.path(), nullptr};

  QString Write(const QString& name, const QByteArray& bytes) const {
    QString path = folder.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }

  // Replaces the library with A, B and C, read whole from abc.txt, their
  // rows as the list makes them again after a delete ("No Sort").
  void LoadAbc() {
    state.current_file = Write(QStringLiteral("abc.txt"),
                               DnaLine(QStringLiteral("A"), 300, 1) +
                                   DnaLine(QStringLiteral("B"), 100, 2) +
                                   DnaLine(QStringLiteral("C"), 200, 3))
                             .toStdString();
    document.Load(LoadMode::kReplace, FileChoice::kRemembered);
    document.ShowLibraryOrder();
  }

  Snapshot Take() {
    Snapshot s;
    for (int i = 1; i <= state.library.TemplateCount(); ++i) {
      s.templates.push_back(state.library.At(i));
    }
    const TemplateListModel& model = document.ListModel();
    for (int row = 0; row < model.rowCount(); ++row) {
      s.rows.push_back({model.TemplateOfRow(row), model.RowCells(row)});
    }
    std::sort(
        s.rows.begin(), s.rows.end(),
        [](const TemplateListModel::Row& a, const TemplateListModel::Row& b) {
          return a.library_index < b.library_index;
        });
    s.current_file = state.current_file;
    s.caption = document.Caption();
    s.modified = document.IsModified();
    return s;
  }

  QStringList Names() const {
    QStringList names;
    for (int i = 1; i <= state.library.TemplateCount(); ++i) {
      names << QString::fromStdString(state.library.At(i).name);
    }
    return names;
  }
};

// One kind of change, as the window's routes make it.
struct Change {
  const char* name;
  // What the user did before, which is no step.
  std::function<void(Library&)> prepare;
  // The step's name in the history.
  QString text;
  std::function<void(Library&)> make;
  // What the library holds once it is made.
  QStringList names;
  // The current template it leaves, 0 for the one before (A).
  int current;
};

std::vector<Change> Changes() {
  return {
      {"New",
       nullptr,
       QStringLiteral("New template"),
       [](Library& library) { library.document.NewTemplate(); },
       {"A", "B", "C", "New DNA"},
       4},
      {"New in a sorted list",
       [](Library& library) { library.document.SortByColumn(kColFirstStat); },
       QStringLiteral("New template"),
       [](Library& library) { library.document.NewTemplate(); },
       {"A", "B", "C", "New DNA"},
       4},
      {"Add",
       nullptr,
       QStringLiteral("Add Added"),
       [](Library& library) {
         // Add DNA stores its template in the shared library first.
         DnaTemplate added;
         added.name = "Added";
         added.stats.fill(50);
         library.state.library.Append(added);
         QStringList cells(kListColumnCount, QStringLiteral("   50"));
         cells[kColIndex] = QStringLiteral("4");
         cells[kColName] = QStringLiteral("Added");
         library.document.AddTemplate(4, cells);
       },
       {"A", "B", "C", "Added"},
       0},
      {"Delete",
       nullptr,
       QStringLiteral("Delete B"),
       [](Library& library) {
         library.state.library.Select(2, 2);
         library.document.DeleteCurrentTemplate();
       },
       {"A", "C"},
       2},
      {"Delete the last",
       nullptr,
       QStringLiteral("Delete C"),
       [](Library& library) {
         library.state.library.Select(3, 3);
         library.document.DeleteCurrentTemplate();
       },
       {"A", "B"},
       2},
      {"Edit",
       nullptr,
       QStringLiteral("Edit C"),
       [](Library& library) {
         // The editor writes the current template between the two.
         library.state.library.Select(3, 3);
         library.document.BeginEdit();
         library.state.library.Current().name = "Cee";
         library.document.WriteCell(kColName, QStringLiteral("Cee"));
         library.state.library.Current().stats[0] = 7;
         library.document.WriteCell(kColFirstStat, QStringLiteral("   7"));
         library.document.FinishEdit();
       },
       {"A", "B", "Cee"},
       3},
      {"Append",
       nullptr,
       QStringLiteral("Append de.txt"),
       [](Library& library) {
         library.dialogs.open_names.push_back(library.Write(
             QStringLiteral("de.txt"), DnaLine(QStringLiteral("D"), 5, 5) +
                                           DnaLine(QStringLiteral("E"), 6, 6)));
         library.document.Load(LoadMode::kAppend, FileChoice::kDialog);
       },
       {"A", "B", "C", "D", "E"},
       0},
  };
}

}  // namespace

class LibraryCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void EachChangeIsMadeTakenBackAndMadeAgain_data();
  void EachChangeIsMadeTakenBackAndMadeAgain();
  void RowsFollowEachChange();
  void AppendGivesBackTheFileItReplaced();
  void UndoAndRedoActionsFollowTheStack();
  void EditorCommitsWhileAStepIsTakenAreNoSteps();
  void OnlyAnAppendTheUserChoseIsAStep();
  void SavedMarkFollowsTheHistory();
};

void LibraryCommandsTest::EachChangeIsMadeTakenBackAndMadeAgain_data() {
  QTest::addColumn<int>("change");
  const std::vector<Change> changes = Changes();
  for (std::size_t i = 0; i < changes.size(); ++i) {
    QTest::newRow(changes[i].name) << static_cast<int>(i);
  }
}

void LibraryCommandsTest::EachChangeIsMadeTakenBackAndMadeAgain() {
  QFETCH(int, change);
  const Change made = Changes()[static_cast<std::size_t>(change)];
  Library library;
  library.LoadAbc();
  library.state.library.Select(1, 1);
  if (made.prepare) made.prepare(library);
  const Snapshot before = library.Take();
  QVERIFY(!before.modified);
  QSignalSpy changed(&library.document, &LibraryDocument::LibraryChanged);

  // Pushed, the command has made the change.
  made.make(library);
  QCOMPARE(library.document.History().count(), 1);
  QCOMPARE(library.document.History().undoText(), made.text);
  QCOMPARE(library.Names(), made.names);
  QCOMPARE(library.state.library.CurrentTemplate(),
           made.current == 0 ? 1 : made.current);
  QVERIFY(!changed.isEmpty());
  const Snapshot after = library.Take();
  QVERIFY(after.modified);
  QVERIFY(after.caption.endsWith(QLatin1Char('*')));
  // Every template has its one row.
  QCOMPARE(after.rows.size(), after.templates.size());

  changed.clear();
  library.document.History().undo();
  QVERIFY2(library.Take() == before, qPrintable(Describe(library.Take())));
  QVERIFY(!changed.isEmpty());

  changed.clear();
  library.document.History().redo();
  QVERIFY2(library.Take() == after,
           qPrintable(Describe(library.Take()) + QStringLiteral(" vs ") +
                      Describe(after)));
  QVERIFY(!changed.isEmpty());
}

void LibraryCommandsTest::RowsFollowEachChange() {
  Library library;
  library.LoadAbc();
  const TemplateListModel& rows = library.document.ListModel();
  QSignalSpy picked(&library.document, &LibraryDocument::TemplatePicked);

  // "New" at the end of the list in library order: its "#" and name cells
  // and nothing else, its row the one picked.
  library.document.NewTemplate();
  QCOMPARE(rows.rowCount(), 4);
  QCOMPARE(rows.Cell(3, kColIndex), QStringLiteral("4"));
  QCOMPARE(rows.Cell(3, kColName), QStringLiteral("New DNA"));
  QCOMPARE(rows.Cell(3, kColFirstStat), QString());
  QCOMPARE(picked.count(), 1);
  QCOMPARE(picked.takeFirst().at(0).toInt(), 3);
  library.document.History().undo();

  // In a list sorted by Hardiness (B 100, C 200, A 300: the second click
  // sorts rising), "New" turns the sort off: library order, the new row
  // with every cell.
  library.document.SortByColumn(kColFirstStat);
  library.document.SortByColumn(kColFirstStat);
  QCOMPARE(rows.Cell(0, kColName), QStringLiteral("B"));
  library.document.NewTemplate();
  QVERIFY(!library.state.list_sorted);
  QCOMPARE(rows.Cell(0, kColName), QStringLiteral("A"));
  QCOMPARE(rows.Cell(3, kColFirstStat), QStringLiteral("    0"));
  library.document.History().undo();

  // Delete in a sorted list: the list is made again in the same sort, and
  // the row that took the deleted row's place is picked.
  library.document.SortByColumn(kColFirstStat);
  library.document.SortByColumn(kColFirstStat);
  QCOMPARE(rows.Cell(1, kColName), QStringLiteral("C"));
  library.state.library.Select(3, 2);
  picked.clear();
  library.document.DeleteCurrentTemplate();
  QCOMPARE(rows.rowCount(), 2);
  QCOMPARE(rows.Cell(1, kColName), QStringLiteral("A"));
  QCOMPARE(rows.Cell(1, kColIndex), QStringLiteral("1"));
  QCOMPARE(picked.count(), 1);
  QCOMPARE(picked.takeFirst().at(0).toInt(), 1);
  QCOMPARE(library.state.library.CurrentTemplate(), 1);
  // Taken back, C is in its place again, shown.
  library.document.History().undo();
  QCOMPARE(rows.Cell(1, kColName), QStringLiteral("C"));
  QCOMPARE(library.state.library.CurrentTemplate(), 3);
  QCOMPARE(picked.takeFirst().at(0).toInt(), 1);

  // An edit taken back from another template brings its template back into
  // view; its cells are the ones the row showed before.
  library.state.library.Select(2, 1);  // B
  library.document.BeginEdit();
  library.state.library.Current().stats[0] = 900;
  library.document.WriteCell(kColFirstStat, QStringLiteral("   900"));
  library.document.FinishEdit();
  QCOMPARE(rows.Cell(0, kColFirstStat), QStringLiteral("   900"));
  library.state.library.Select(1, 3);  // A
  picked.clear();
  library.document.History().undo();
  QCOMPARE(library.state.library.At(2).stats[0], 100);
  QCOMPARE(rows.Cell(rows.RowOfTemplate(2), kColFirstStat),
           QStringLiteral("  100"));
  QCOMPARE(library.state.library.CurrentTemplate(), 2);
  QCOMPARE(picked.count(), 1);
}

void LibraryCommandsTest::AppendGivesBackTheFileItReplaced() {
  Library library;
  library.LoadAbc();
  const QString abc = library.document.CurrentFileName();
  const QString stops = library.Write(
      QStringLiteral("stops.txt"),
      DnaLine(QStringLiteral("D"), 5, 5) + QByteArray("not a line\r\n"));
  library.dialogs.open_names.push_back(stops);
  QCOMPARE(library.document.Load(LoadMode::kAppend, FileChoice::kDialog),
           LoadOutcome::kStopped);
  // A file read in part becomes CurrentFile, but not the caption's, and
  // "Save" asks for a name.
  QCOMPARE(library.document.CurrentFileName(), stops);
  QCOMPARE(library.document.Caption(), CaptionWith(abc, true));
  QVERIFY(!library.document.NamesFile());

  library.document.History().undo();
  QCOMPARE(library.Names(), (QStringList{"A", "B", "C"}));
  QCOMPARE(library.document.CurrentFileName(), abc);
  QCOMPARE(library.document.Caption(), CaptionWith(abc));
  QVERIFY(library.document.NamesFile());
  library.document.History().redo();
  QCOMPARE(library.document.CurrentFileName(), stops);
  QVERIFY(!library.document.NamesFile());
}

void LibraryCommandsTest::UndoAndRedoActionsFollowTheStack() {
  Library library;
  library.LoadAbc();
  QObject owner;
  QAction* undo = library.document.CreateUndoAction(&owner);
  QAction* redo = library.document.CreateRedoAction(&owner);
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  QSignalSpy undone(&library.document, &LibraryDocument::StepUndone);
  QSignalSpy redone(&library.document, &LibraryDocument::StepRedone);
  // What the windows do to follow a step happens while it is taken.
  bool taking_step = false;
  connect(&library.document, &LibraryDocument::StepUndone, &owner,
          [&] { taking_step = library.document.TakingStep(); });

  library.state.library.Select(1, 1);
  library.document.DeleteCurrentTemplate();
  QVERIFY(undo->isEnabled());
  QVERIFY2(undo->text().contains(QLatin1String("Delete A")),
           qPrintable(undo->text()));

  undo->trigger();
  QCOMPARE(library.Names(), (QStringList{"A", "B", "C"}));
  QCOMPARE(undone.count(), 1);
  QCOMPARE(undone.at(0).at(0).toString(), QStringLiteral("Delete A"));
  QVERIFY(taking_step);
  QVERIFY(!library.document.TakingStep());
  QVERIFY(!undo->isEnabled());
  QVERIFY(redo->isEnabled());

  redo->trigger();
  QCOMPARE(library.Names(), (QStringList{"B", "C"}));
  QCOMPARE(redone.count(), 1);
  QCOMPARE(redone.at(0).at(0).toString(), QStringLiteral("Delete A"));
  QVERIFY(!redo->isEnabled());
  // A disabled action takes no step and tells none.
  redo->trigger();
  QCOMPARE(redone.count(), 1);
}

void LibraryCommandsTest::EditorCommitsWhileAStepIsTakenAreNoSteps() {
  Library library;
  library.LoadAbc();
  QObject owner;
  QAction* undo = library.document.CreateUndoAction(&owner);
  // A window that fills its editor anew after a step, and whose editor
  // stores what it shows.
  connect(&library.document, &LibraryDocument::StepUndone, &owner, [&] {
    library.document.BeginEdit();
    library.state.library.Current().level = 42;
    library.document.FinishEdit();
  });
  library.state.library.Select(2, 2);
  library.document.NewTemplate();
  undo->trigger();
  QCOMPARE(library.document.History().count(), 1);
  QVERIFY(library.document.History().canRedo());

  // Outside a step the same commit is one.
  library.document.BeginEdit();
  library.state.library.Current().level = 43;
  library.document.FinishEdit();
  QCOMPARE(library.document.History().count(), 1);
  QCOMPARE(library.document.History().undoText(),
           QStringLiteral("Edit %1").arg(
               QString::fromStdString(library.state.library.Current().name)));
  // A commit that changed nothing is no step.
  library.document.BeginEdit();
  library.document.FinishEdit();
  QCOMPARE(library.document.History().count(), 1);
}

void LibraryCommandsTest::OnlyAnAppendTheUserChoseIsAStep() {
  Library library;
  library.LoadAbc();
  library.document.NewTemplate();
  QCOMPARE(library.document.History().count(), 1);
  // The start-up's load of the remembered file is where the run starts.
  QCOMPARE(library.document.Load(LoadMode::kAppend, FileChoice::kRemembered),
           LoadOutcome::kReadWhole);
  QCOMPARE(library.state.library.TemplateCount(), 7);
  QCOMPARE(library.document.History().count(), 1);
  QCOMPARE(library.document.ListModel().rowCount(), 7);
  // A replacing load cannot be taken back, and leaves nothing to save.
  library.dialogs.open_names.push_back(library.document.CurrentFileName());
  QCOMPARE(library.document.Load(LoadMode::kReplace, FileChoice::kDialog),
           LoadOutcome::kReadWhole);
  QCOMPARE(library.document.History().count(), 0);
  QVERIFY(!library.document.IsModified());
  QCOMPARE(library.document.ListModel().rowCount(), 3);
  // A cancelled dialog reads nothing.
  library.dialogs.open_names.push_back(QString());
  QCOMPARE(library.document.Load(LoadMode::kAppend, FileChoice::kDialog),
           LoadOutcome::kNoFile);
  QCOMPARE(library.state.library.TemplateCount(), 3);
}

void LibraryCommandsTest::SavedMarkFollowsTheHistory() {
  Library library;
  library.LoadAbc();
  const QString abc = library.document.CurrentFileName();
  library.document.NewTemplate();
  QVERIFY(library.document.Save(SaveMode::kSave));
  QVERIFY(!library.document.IsModified());
  QCOMPARE(library.document.Caption(), CaptionWith(abc));
  library.document.History().undo();
  QVERIFY(library.document.IsModified());
  QCOMPARE(library.document.Caption(), CaptionWith(abc, true));
  library.document.History().redo();
  QVERIFY(!library.document.IsModified());
  // An export does not save the library.
  library.state.library.Select(1, 1);
  library.document.DeleteCurrentTemplate();
  library.dialogs.save_names.push_back(library.folder.filePath("export.txt"));
  library.dialogs.answers.push_back(true);
  QVERIFY(library.document.Save(SaveMode::kSaveWithData));
  QVERIFY(library.document.IsModified());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::LibraryCommandsTest)
#include "library_commands_test.moc"
