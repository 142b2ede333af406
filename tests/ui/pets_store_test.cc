// The pets file on a real disk: written whole at each change through the
// atomic save, a file that could not be read whole moved aside before the
// next write (never written over), a FIFO in its place read without waiting,
// and a full tmpfs that keeps the old file byte for byte.

#include "ui/pets/pets_store.h"

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "core/files/pets_file.h"
#include "disk_fault_support.h"
#include "save_test_support.h"
#include "ui/common/disk_files.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Runs the pets store against real files and compares the bytes on disk with what the formatter
// gives for the same pets. The builders make numbered pets whose content depends only on the
// number and note length, so equal arguments give equal pets and equal bytes. Each test makes a
// store on a path in a temporary folder, calls Read before the first Write, then checks the file,
// the pets held in memory and whatever else lies in the folder. The awkward cases are an
// unreadable file, a FIFO and a full disk.
StoredPet MakePet(int n, std::size_t note_bytes = 0) {
  StoredPet pet;
  pet.name = "Pet " + std::to_string(n) + ", \"quoted\" \xc3\xa9";
  pet.date = "2026-12-19 14:00";
  pet.note = std::string(note_bytes, 'n');
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    DnaTemplate& tmpl = pet.templates[slot];
    tmpl.name = "T" + std::to_string(n) + "_" + std::to_string(slot);
    // Differs by pet and slot, so swapped rows would show: pet 2 has 102 in slot 0 and 105 in slot
    // 3.
    tmpl.stats.fill(
        static_cast<std::int16_t>(100 + n + static_cast<int>(slot)));
    tmpl.level = 10;
    tmpl.quality = 2.0f;
    pet.library_indices[slot] = n;
  }
  pet.held[2] = n % 2 == 0;
  return pet;
}

// Numbers start at 1, so a shorter list is the beginning of a longer one with the same note
// length.
std::vector<StoredPet> MakePets(int count, std::size_t note_bytes = 0) {
  std::vector<StoredPet> pets;
  for (int n = 1; n <= count; ++n) pets.push_back(MakePet(n, note_bytes));
  return pets;
}

QByteArray FileOf(const std::vector<StoredPet>& pets) {
  return QByteArray::fromStdString(FormatPetsFile(pets));
}

// What a folder holds besides `except`, FIFOs too.
QStringList Others(const QString& folder, const QString& except) {
  // QDir leaves FIFOs out unless System is given, and dot files unless Hidden is given; without
  // them a file left behind could go unnoticed.
  QStringList entries = QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  entries.removeAll(except);
  return entries;
}

}  // namespace

class PetsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void WrittenPetsReadBack();
  void FileNotReadWholeIsMovedAsideBeforeTheNextWrite_data();
  void FileNotReadWholeIsMovedAsideBeforeTheNextWrite();
  void FifoInPlaceOfTheFile();
  void OntoAFullDisk_data();
  void OntoAFullDisk();
};

void PetsStoreTest::WrittenPetsReadBack() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QString::fromLatin1(kPetsFileName));
  QCOMPARE(PetsPathBeside(folder.filePath(QStringLiteral("crelix.cfg"))), path);
  AtomicFileSinks sinks;
  {
    PetsStore store(path, sinks);
    QCOMPARE(store.Read(), QString());  // no file yet
    QVERIFY(store.Pets().empty());
    QCOMPARE(store.Write(MakePets(3)), QString());
    QCOMPARE(ReadBytes(path), FileOf(MakePets(3)));
    // Fewer pets than before, so the file has to shrink; leftover bytes of the third pet would
    // make the second store read something else.
    QCOMPARE(store.Write(MakePets(2)), QString());
  }
  PetsStore again(path, sinks);
  QCOMPARE(again.Read(), QString());
  QVERIFY(again.Pets() == MakePets(2));
  QVERIFY(!again.KeepsFileAside());
  QCOMPARE(Entries(folder.path()),
           QStringList{QString::fromLatin1(kPetsFileName)});
}

void PetsStoreTest::FileNotReadWholeIsMovedAsideBeforeTheNextWrite_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("kept");
  QTest::addColumn<QString>("said");
  const QByteArray two = FileOf(MakePets(2));
  // Dropping the last 30 bytes damages only the second pet, so the first is still kept.
  QTest::newRow("cut inside the second pet")
      << two.left(two.size() - 30) << 1
      << QStringLiteral("read only up to line 24 of");
  QByteArray bad_template = two;
  // T2_3 is slot 3 of pet 2. Its planet becomes 99, which fails the line, and pet 2 is dropped as
  // a whole while pet 1 stays.
  bad_template.replace("T2_3,10,0,0,2", "T2_3,10,99,0,2");
  QTest::newRow("a template line that fails")
      << bad_template << 1
      << QStringLiteral("line 23 of %1: a template line with a planet");
  // The new first line is 29 bytes long with its line end, and mid(29) drops as many from the real
  // file, so only the version differs.
  QTest::newRow("newer version")
      << QByteArray("Crelix pets file, version 7\r\n") + two.mid(29) << 0
      << QStringLiteral("version 7, newer than this Crelix reads");
  QByteArray binary(5000, '\0');
  // The cast keeps the low byte, giving 0, 7, 14 and so on; 7 is odd, so 5000 bytes run through
  // all 256 values, NUL and line ends included.
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  QTest::newRow("binary") << binary << 0
                          << QStringLiteral("line 1 of %1: it is not a pets");
}

void PetsStoreTest::FileNotReadWholeIsMovedAsideBeforeTheNextWrite() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, kept);
  QFETCH(QString, said);
  QTemporaryDir folder;
  const QString name = QString::fromLatin1(kPetsFileName);
  const QString path = folder.filePath(name);
  WriteBytes(path, bytes);
  AtomicFileSinks sinks;
  PetsStore store(path, sinks);
  const QString note = store.Read();
  // Rows with %1 expect the file's path in the message; the others are matched as they stand.
  QVERIFY2(
      note.contains(said.contains(QLatin1String("%1")) ? said.arg(path) : said),
      qPrintable(note));
  QVERIFY2(note.contains(QStringLiteral("moved aside")), qPrintable(note));
  QCOMPARE(static_cast<int>(store.Pets().size()), kept);
  QVERIFY(store.KeepsFileAside());
  QCOMPARE(ReadBytes(path), bytes);  // reading changes nothing

  // Starts from the pets that could be read, so the new file carries them on together with pet 9.
  std::vector<StoredPet> pets = store.Pets();
  pets.push_back(MakePet(9));
  QCOMPARE(store.Write(pets), QString());
  QCOMPARE(ReadBytes(path), FileOf(pets));
  const QStringList aside = Others(folder.path(), name);
  QCOMPARE(aside.size(), 1);
  QVERIFY2(aside[0].startsWith(name + QStringLiteral(".unread-")),
           qPrintable(aside[0]));
  QCOMPARE(store.MovedAside(), folder.filePath(aside[0]));
  QCOMPARE(ReadBytes(folder.filePath(aside[0])), bytes);

  // Moved once: the next writes replace the new file.
  pets.push_back(MakePet(10));
  QCOMPARE(store.Write(pets), QString());
  QCOMPARE(ReadBytes(path), FileOf(pets));
  QCOMPARE(Others(folder.path(), name), aside);
}

void PetsStoreTest::FifoInPlaceOfTheFile() {
  QTemporaryDir folder;
  const QString name = QString::fromLatin1(kPetsFileName);
  const QString path = folder.filePath(name);
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
  AtomicFileSinks sinks;
  PetsStore store(path, sinks);
  QElapsedTimer clock;
  clock.start();
  // A plain blocking open of a FIFO for reading waits for a writer, which would hang the test
  // here.
  const QString note = store.Read();  // a FIFO without a writer: no wait
  QVERIFY2(note.contains(QStringLiteral("not a regular file")),
           qPrintable(note));
  QVERIFY(store.Pets().empty());
  QVERIFY(store.KeepsFileAside());
  QCOMPARE(store.Write(MakePets(1)), QString());
  QCOMPARE(ReadBytes(path), FileOf(MakePets(1)));
  const QStringList aside = Others(folder.path(), name);
  QCOMPARE(aside.size(), 1);
  struct stat info {};
  // lstat looks at the entry without opening it, so the check itself cannot block on the FIFO.
  QCOMPARE(
      ::lstat(QFile::encodeName(folder.filePath(aside[0])).constData(), &info),
      0);
  QVERIFY(S_ISFIFO(info.st_mode));
  qInfo("read and write beside a FIFO in %lld ms",
        static_cast<long long>(clock.elapsed()));

  // `crelix pets` reads it the same way and writes nothing.
  QCOMPARE(
      ::mkfifo(QFile::encodeName(folder.filePath("other")).constData(), 0644),
      0);
  std::vector<StoredPet> pets;
  QString error;
  QString read_note;
  QVERIFY(!ReadPetsFile(folder.filePath("other"), pets, &error, &read_note));
  QCOMPARE(error, QStringLiteral("it is not a regular file"));
}

void PetsStoreTest::OntoAFullDisk_data() {
  QTest::addColumn<int>("pets");
  QTest::addColumn<long>("free_pages");
  QTest::addColumn<bool>("existed");
  // Ten pets fit one page; a hundred with long notes take many and pass
  // the file device's buffer.
  QTest::newRow("10 pets, no space free") << 10 << 0L << true;
  QTest::newRow("100 pets, no space free") << 100 << 0L << true;
  QTest::newRow("100 pets, one page free") << 100 << 1L << true;
  // A negative count stands for one page fewer than the new file needs, worked out in the test
  // once its size is known.
  QTest::newRow("100 pets, a page short") << 100 << -1L << true;
  QTest::newRow("first file, no space free") << 10 << 0L << false;
  QTest::newRow("first file, a page short") << 100 << -1L << false;
}

void PetsStoreTest::OntoAFullDisk() {
  QFETCH(int, pets);
  QFETCH(long, free_pages);
  QFETCH(bool, existed);
  QTemporaryDir folder;
  const TmpfsMount mount(folder.path());
  if (!Usable(mount)) return;
  const QString name = QString::fromLatin1(kPetsFileName);
  const QString path = folder.filePath(name);
  AtomicFileSinks sinks;
  PetsStore store(path, sinks);
  QCOMPARE(store.Read(), QString());
  // One pet fewer than the list written later, so the old and new files differ and a partly
  // replaced one would be noticed.
  const std::vector<StoredPet> before = MakePets(pets - 1, 200);
  if (existed) QCOMPARE(store.Write(before), QString());
  const QByteArray old_bytes = ReadBytes(path);

  const std::vector<StoredPet> after = MakePets(pets, 200);
  const QByteArray new_bytes = FileOf(after);
  const long page = FreeSpace(folder.path()).page;
  QVERIFY(page > 0);
  const long needed = PagesFor(new_bytes.size(), page);
  // With a need of one page, a page short would be the same as no space at all, so such a row must
  // need more.
  QVERIFY(free_pages < 0 ? needed > 1 : true);
  const QString filler = folder.filePath(QStringLiteral("filler"));
  // If the new file needs 8 pages, a page short leaves 7 free. The old file is already on disk by
  // now, so its pages are not counted as free.
  FillDisk(filler, free_pages < 0 ? needed - 1 : free_pages);
  // A failed check inside a helper returns only from the helper, so the test has to stop itself.
  if (QTest::currentTestFailed()) return;
  // Listed after the filler is made, so the later comparison finds only what the failed write left
  // behind.
  const QStringList entries = Entries(folder.path());

  const QString failure = store.Write(after);
  QVERIFY2(
      failure.startsWith(
          QStringLiteral(
              "The stored pets could not be saved as %1: the disk is full.")
              .arg(path)),
      qPrintable(failure));
  QVERIFY2(
      failure.contains(existed ? QStringLiteral("previous pets file is kept")
                               : QStringLiteral("No pets file was written")),
      qPrintable(failure));
  QCOMPARE(ReadBytes(path), old_bytes);  // "<missing>" when none was there
  QCOMPARE(Entries(folder.path()), entries);
  QVERIFY(store.Pets() == after);  // kept for the next write

  QVERIFY(QFile::remove(filler));
  // Writes the list the store kept after the failure, showing that a retry needs nothing but free
  // space.
  QCOMPARE(store.Write(store.Pets()), QString());
  QCOMPARE(ReadBytes(path), new_bytes);
}

}  // namespace crelix::ui::testing

int main(int argc, char** argv) {
  // On Linux a mount namespace belongs to the thread that enters it and is inherited by threads it
  // starts later, so this comes before Qt can start any.
  crelix::ui::testing::EnterOwnMountNamespace();
  QApplication app(argc, argv);
  crelix::ui::testing::PetsStoreTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "pets_store_test.moc"
