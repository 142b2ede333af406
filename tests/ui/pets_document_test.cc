// The stored pets' changes as steps of the library's history, without any
// window: each written to the pets file at once, taken back and made again
// in the order they were made among the library's changes, and never making
// the library unsaved.

#include "ui/pets/pets_document.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "core/files/pets_file.h"
#include "ui/main/library_document.h"
#include "ui/pets/pets_store.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Drives pet changes and library changes through one undo history and checks the pets in memory,
// the pets on disk and the library's modified mark along the way. Each test builds its own rig
// over a temporary folder, reads the pets file first, then makes changes and, in two of the tests,
// walks the history back and forward. Pet and library steps share that history, so undo takes back
// whichever was made last and the expected results depend on the exact order of the calls.
StoredPet MakePet(const std::string& name) {
  StoredPet pet;
  pet.name = name;
  pet.date = "2026-12-19 14:20";
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    pet.templates[slot].name = name + std::to_string(slot);
    pet.templates[slot].stats.fill(static_cast<std::int16_t>(300 + slot));
  }
  return pet;
}

// Members are built in this order and destroyed in reverse, so the order must stay: the store
// needs the folder's path and the sinks, and the pets document needs the store and the library's
// history.
struct Rig {
  QTemporaryDir folder;
  AppState state;
  ScriptedDialogs dialogs;
  AtomicFileSinks sinks;
  LibraryDocument library{state, dialogs, sinks, folder.path(), nullptr};
  PetsStore store{folder.filePath(QString::fromLatin1(kPetsFileName)), sinks};
  PetsDocument pets{state, dialogs, nullptr, store, library.History()};

  // The names in the pets file, read from disk.
  std::vector<std::string> OnDisk() const {
    // Reads the file afresh instead of asking the store, so a change held only in memory shows up
    // as a difference from InMemory.
    const QByteArray bytes = ReadBytes(store.Path());
    std::vector<std::string> names;
    for (const StoredPet& pet :
         ReadPetsBytes(std::string_view(bytes.constData(),
                                        static_cast<std::size_t>(bytes.size())))
             .pets) {
      names.push_back(pet.name);
    }
    return names;
  }
  std::vector<std::string> InMemory() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(pets.Count()));
    for (int i = 0; i < pets.Count(); ++i) names.push_back(pets.Pet(i).name);
    return names;
  }
};

using Names = std::vector<std::string>;

}  // namespace

class PetsDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void StepsInterleaveWithLibraryChanges();
  void PetStepsNeverMakeTheLibraryUnsaved();
  void FiguresFollowTheLevelEquations();
};

void PetsDocumentTest::StepsInterleaveWithLibraryChanges() {
  Rig rig;
  QVERIFY(rig.pets.Read().isEmpty());
  QSignalSpy said(&rig.pets, &PetsDocument::StatusMessage);
  QUndoStack& history = rig.library.History();

  rig.pets.Store(MakePet("Bruiser"));
  // takeLast also removes the message, so the next check cannot pass on an old one.
  QCOMPARE(said.takeLast().at(0).toString(),
           QStringLiteral("Stored \"Bruiser\" (1 pet)"));
  rig.library.NewTemplate();
  rig.pets.Store(MakePet("Comma, \"quoted\""));
  QCOMPARE(said.takeLast().at(0).toString(),
           QStringLiteral("Stored \"Comma, \"quoted\"\" (2 pets)"));
  rig.pets.Rename(0, QStringLiteral("Br\u00fcte"));
  rig.pets.SetNote(1, QStringLiteral("two\nlines"));
  // Deleting pet 0 moves the other pet from index 1 to 0, which is why its note is looked up at
  // Pet(0) below.
  rig.pets.Delete(0);
  QCOMPARE(rig.InMemory(), Names{"Comma, \"quoted\""});
  QCOMPARE(rig.OnDisk(), rig.InMemory());
  QCOMPARE(rig.pets.Pet(0).note, std::string("two\nlines"));
  // A rename or note to the same text is no step.
  const int steps = history.count();
  rig.pets.Rename(0, QStringLiteral("Comma, \"quoted\""));
  rig.pets.SetNote(0, QStringLiteral("two\nlines"));
  QCOMPARE(history.count(), steps);

  // Back step by step, the file following each.
  const std::vector<std::pair<QString, Names>> back = {
      {QStringLiteral("Delete \"Br\u00fcte\""),
       {"Br\xc3\xbc"
        "te",
        "Comma, \"quoted\""}},
      {QStringLiteral("Note of \"Comma, \"quoted\"\""),
       {"Br\xc3\xbc"
        "te",
        "Comma, \"quoted\""}},
      {QStringLiteral("Rename \"Bruiser\""), {"Bruiser", "Comma, \"quoted\""}},
      {QStringLiteral("Store \"Comma, \"quoted\"\""), {"Bruiser"}},
      {QStringLiteral("New template"), {"Bruiser"}},
      {QStringLiteral("Store \"Bruiser\""), {}},
  };
  // Each row names the step about to be undone and the pets left after it; the six rows mirror the
  // six changes above in reverse. The template count stays at 1 until "New template" is undone,
  // which makes it 0 while Bruiser remains.
  for (const auto& [text, names] : back) {
    QCOMPARE(history.undoText(), text);
    const int templates = rig.state.library.TemplateCount();
    history.undo();
    QCOMPARE(rig.InMemory(), names);
    QCOMPARE(rig.OnDisk(), names);
    QCOMPARE(rig.state.library.TemplateCount(),
             templates - (text == QLatin1String("New template") ? 1 : 0));
  }
  QVERIFY(rig.pets.Pet(0).note.empty() || rig.pets.Count() == 0);
  while (history.canRedo()) history.redo();
  QCOMPARE(rig.InMemory(), Names{"Comma, \"quoted\""});
  QCOMPARE(rig.OnDisk(), rig.InMemory());
  QCOMPARE(rig.pets.Pet(0).note, std::string("two\nlines"));
  QCOMPARE(rig.state.library.TemplateCount(), 1);
}

void PetsDocumentTest::PetStepsNeverMakeTheLibraryUnsaved() {
  Rig rig;
  rig.pets.Read();
  QUndoStack& history = rig.library.History();
  QSignalSpy caption(&rig.library, &LibraryDocument::CaptionChanged);
  rig.pets.Store(MakePet("A"));
  rig.pets.Rename(0, QStringLiteral("B"));
  QVERIFY(!rig.library.IsModified());
  QVERIFY(!rig.library.Caption().endsWith(QLatin1Char('*')));
  rig.library.NewTemplate();
  QVERIFY(rig.library.IsModified());
  QVERIFY(rig.library.Caption().endsWith(QLatin1Char('*')));
  rig.pets.Store(MakePet("C"));
  QVERIFY(rig.library.IsModified());
  // The library's change taken back with the pet step after it: saved again.
  history.undo();
  history.undo();
  QVERIFY(!rig.library.IsModified());
  QVERIFY(!rig.library.Caption().endsWith(QLatin1Char('*')));
  history.undo();  // the rename
  QVERIFY(!rig.library.IsModified());
  QVERIFY(caption.count() > 0);

  // Saved with a pet step after the template: undoing the pet keeps it saved.
  history.redo();
  history.redo();
  rig.state.current_file =
      rig.folder.filePath(QStringLiteral("lib.txt")).toStdString();
  // The two redos brought back the rename and the template, leaving the storing of C still to
  // redo. A new step discards that, so the history now ends with the template and then D.
  rig.pets.Store(MakePet("D"));
  QVERIFY(rig.library.IsModified());
  QVERIFY(rig.library.Save(SaveMode::kSave));
  QVERIFY(!rig.library.IsModified());
  history.undo();  // back past the save, over a pet step only
  QCOMPARE(rig.pets.Count(), 1);
  QVERIFY(!rig.library.IsModified());
  history.undo();  // the template itself
  // The saved file holds the template, so taking it back makes the library differ from that file,
  // although the same state counted as unmodified before the save.
  QVERIFY(rig.library.IsModified());
}

void PetsDocumentTest::FiguresFollowTheLevelEquations() {
  Rig rig;
  rig.pets.Read();
  // Set before the pet is stored, so its first figures are made with this flag on.
  rig.state.settings_flags[kFlagOld] = true;
  rig.pets.Store(MakePet("A"));
  const std::string one = rig.pets.Figures(0).attributes[kRowLevel];
  rig.state.settings_flags[kFlagNew1] = true;
  rig.pets.RecomputeFigures();
  const std::string two = rig.pets.Figures(0).attributes[kRowLevel];
  // The second flag has to lengthen the text of the level row; the stored figures must then equal
  // those computed directly from the pet and the current flags.
  QVERIFY2(two.size() > one.size(), two.c_str());
  QCOMPARE(rig.pets.Figures(0).attributes,
           FiguresOf(rig.pets.Pet(0), rig.state.settings_flags).attributes);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::PetsDocumentTest)
#include "pets_document_test.moc"
