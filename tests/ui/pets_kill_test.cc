// Pets files cut short by SIGKILL. A child copy of this executable writes
// the pets file again and again through the pets store, alternating a large
// list (past QFileDevice's buffer) and a small one, as each store, delete or
// undo writes it; the test kills it at random moments and checks that the
// file is byte for byte the version written last or the one being written,
// never empty, cut or mixed, and that it reads back whole.

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/files/pets_file.h"
#include "ui/common/disk_files.h"
#include "ui/pets/pets_store.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

constexpr char kChildFlag[] = "--write-pets-until-killed";
constexpr char kStart[] = {'A', 'B'};  // a write of version A or B begins
constexpr char kDone = '.';            // that write returned
constexpr char kFailed = '!';          // a write failed
constexpr int kPetsA = 300;
constexpr int kPetsB = 3;
constexpr unsigned kSeed = 20261219;
constexpr int kMostRounds = 150;
constexpr int kFewestRounds = 30;
constexpr qint64 kRoundsBudgetMs = 10000;
constexpr int kLongestDelayUs = 30000;
constexpr int kHangMs = 20000;

std::vector<StoredPet> Version(int which) {
  std::vector<StoredPet> pets;
  const int count = which == 0 ? kPetsA : kPetsB;
  for (int n = 1; n <= count; ++n) {
    StoredPet pet;
    pet.name = (which == 0 ? "Alpha " : "Beta ") + std::to_string(n);
    pet.date = "2026-12-19 14:10";
    pet.note = std::string(static_cast<std::size_t>(20 + n % 50), 'z');
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      pet.templates[slot].name = "T" + std::to_string(n * 5 + slot);
      pet.templates[slot].stats.fill(static_cast<std::int16_t>(n % 900));
      pet.library_indices[slot] = n;
    }
    pet.simulated = n % 3 == 0;
    if (pet.simulated) pet.runs = {4, 4, 0};
    pets.push_back(pet);
  }
  return pets;
}

QByteArray Bytes(int which) {
  return QByteArray::fromStdString(FormatPetsFile(Version(which)));
}

void Say(char c) {
  if (::write(STDOUT_FILENO, &c, 1) != 1) std::_Exit(3);
}

[[noreturn]] void RunChild(const QString& path) {
  AtomicFileSinks sinks;
  PetsStore store(path, sinks);
  store.Read();
  const std::vector<StoredPet> versions[] = {Version(0), Version(1)};
  for (int round = 0;; ++round) {
    const int which = round % 2;
    Say(kStart[which]);
    Say(store.Write(versions[which]).isEmpty() ? kDone : kFailed);
  }
}

}  // namespace

class PetsKillTest : public QObject {
  Q_OBJECT

 private slots:
  void KilledWritesLeaveAWholeFile();
};

void PetsKillTest::KilledWritesLeaveAWholeFile() {
  const QByteArray versions[] = {Bytes(0), Bytes(1)};
  QVERIFY(versions[0].size() > 16 * 1024);
  QVERIFY(versions[1].size() < 16 * 1024);
  QTemporaryDir folder;
  const QString name = QString::fromLatin1(kPetsFileName);
  const QString path = folder.filePath(name);
  WriteBytes(path, versions[1]);
  int now = 1;

  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delay_us(0, kLongestDelayUs);
  int rounds = 0;
  int killed_inside = 0;
  int changes = 0;
  QElapsedTimer clock;
  clock.start();
  while (rounds < kMostRounds &&
         (rounds < kFewestRounds || clock.elapsed() < kRoundsBudgetMs)) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), path});
    QVERIFY2(child.waitForStarted(kHangMs), qPrintable(child.errorString()));
    // Killed once it has begun a first write, at a random moment after.
    QByteArray beats;
    QElapsedTimer waited;
    waited.start();
    while (beats.isEmpty() && child.state() == QProcess::Running &&
           waited.elapsed() < kHangMs) {
      child.waitForReadyRead(100);
      beats += child.readAllStandardOutput();
    }
    QThread::usleep(static_cast<unsigned long>(delay_us(random)));
    QVERIFY2(child.state() == QProcess::Running,
             qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(kHangMs));
    beats += child.readAllStandardOutput();
    QVERIFY2(!beats.contains(kFailed), beats.constData());

    // The last version finished, and the one begun after it, if any.
    int done = now;
    int pending = -1;
    for (const char c : beats) {
      if (c == kStart[0] || c == kStart[1]) pending = c == kStart[0] ? 0 : 1;
      if (c == kDone) {
        done = pending;
        pending = -1;
      }
    }
    const QByteArray bytes = ReadBytes(path);
    const bool is_done = bytes == versions[done];
    const bool is_pending = pending >= 0 && bytes == versions[pending];
    QVERIFY2(is_done || is_pending,
             qPrintable(QStringLiteral("round %1, beats %2: %3 bytes of "
                                       "neither version")
                            .arg(rounds)
                            .arg(QString::fromLatin1(beats))
                            .arg(bytes.size())));
    const PetsRead read = ReadPetsBytes(std::string_view(
        bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QCOMPARE(read.stop_line, 0);
    const int held = is_done ? done : pending;
    if (held != now) ++changes;
    now = held;
    if (pending >= 0) ++killed_inside;
    ++rounds;
    // A killed write cannot remove its temporary file; it is never taken for
    // the file, and goes before the next round.
    for (const QString& entry : QDir(folder.path()).entryList(QDir::Files)) {
      if (entry != name) QVERIFY(QFile::remove(folder.filePath(entry)));
    }
  }
  qInfo(
      "%d rounds in %lld ms, %d killed inside a write, the file changed "
      "version %d times",
      rounds, static_cast<long long>(clock.elapsed()), killed_inside, changes);
  QVERIFY2(killed_inside * 2 >= rounds, "too few kills inside a write");
  QVERIFY2(changes > 0, "the file never changed version");
}

}  // namespace crelix::ui::testing

int main(int argc, char* argv[]) {
  if (argc == 3 && std::strcmp(argv[1], crelix::ui::testing::kChildFlag) == 0) {
    crelix::ui::testing::RunChild(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication app(argc, argv);
  crelix::ui::testing::PetsKillTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "pets_kill_test.moc"
