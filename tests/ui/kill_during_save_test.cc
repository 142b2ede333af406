// Saves cut short by SIGKILL. A child copy of this executable saves a DNA
// file again and again through the main window, in "Save" and "Save As",
// alternating a large and a small library, and closes and reopens the window
// so that crelix.cfg is rewritten too, alternating two sets of options. The
// test kills it at random moments and checks that each file is byte for byte
// the version written last or the one being written when the kill came,
// never a mix, a cut or an empty file.

#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include "core/files/dna_file.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Given as the first argument, it makes the executable the child that saves
// until it is killed; the program folder and the first cycle follow.
constexpr char kChildFlag[] = "--save-until-killed";

const QString kTarget = QStringLiteral("dna.txt");
const QString kSettings = QStringLiteral("crelix.cfg");
const QString kSourceA = QStringLiteral("a-source.txt");
const QString kSourceB = QStringLiteral("b-source.txt");
// Rewritten by each load and save, beside crelix.cfg.
const QString kRecent = QStringLiteral("crelix-recent.cfg");

// Library A is larger than QFileDevice's 16 KiB buffer, so its bytes reach
// the file in writes of their own; B fits in the buffer.
constexpr int kTemplatesA = 400;
constexpr int kTemplatesB = 12;
// "Save" presses after each "Save As" of a library.
constexpr int kPlainSaves = 4;

constexpr unsigned kSeed = 20240612;
// A close is a small share of a cycle; enough rounds make kills inside one
// certain.
constexpr int kMostRounds = 200;
constexpr int kFewestRounds = 40;  // run even on a slow machine
constexpr qint64 kRoundsBudgetMs = 20000;
// The kills come up to this long after the window is up, or over a whole
// first cycle where that takes longer (a sanitizer build).
constexpr int kLongestDelayUs = 40000;
// Tells a child that hangs from a slow one.
constexpr int kHangMs = 20000;

// What the child reports on its standard output, one byte each, so that the
// bytes already in the pipe when it is killed say how far it got.
constexpr char kReady = 'R';      // the window is up, saving begins
constexpr char kSaveA = 'A';      // a save of library A begins
constexpr char kSaveB = 'B';      // a save of library B begins
constexpr char kSaveDone = '.';   // that save returned
constexpr char kCloseX = 'x';     // a close writing options X begins
constexpr char kCloseY = 'y';     // a close writing options Y begins
constexpr char kCloseDone = ':';  // that close returned
constexpr char kWarned = '!';     // the window warned of a failed save

using Beat = std::function<void(char)>;

// The options written at alternate closes: X with few lines, Y with the
// remembered columns and geometry.
struct ClosingOptions {
  char beat;
  SettingsFlags flags;
  std::int16_t exp_points;
};
const ClosingOptions kOptionsX = {
    kCloseX, {false, false, false, false, false, false, false, true, false}, 3};
const ClosingOptions kOptionsY = {
    kCloseY, {false, false, false, false, true, true, true, false, true}, 11};

// Templates in the file's own format, varied in every field.
QByteArray LibraryBytes(int count, const char* prefix) {
  QByteArray bytes;
  for (int i = 1; i <= count; ++i) {
    for (int stat = 0; stat < 10; ++stat) {
      bytes += QByteArray::number((i * 37 + stat * 101) % 1000 + 1) + ',';
    }
    bytes += prefix + QByteArray::number(i) + ',';
    bytes += QByteArray::number(1 + i % 60) + ',' + QByteArray::number(i % 12) +
             ',' + QByteArray::number(i % 2) + ',' + QByteArray::number(i % 8) +
             "\r\n";
  }
  return bytes;
}

// Every question answered Yes, every file dialog answered with the file the
// loop wants; a warning is reported, since no save should fail here.
class AgreeingDialogs : public UserDialogs {
 public:
  AgreeingDialogs(QString save_name, Beat beat)
      : save_name_(std::move(save_name)), beat_(std::move(beat)) {}

  QString open_name;

  QString OpenFileName(QWidget*, const QString&) override { return open_name; }
  QString SaveFileName(QWidget*, const QString&) override { return save_name_; }
  void Inform(QWidget*, const QString&, const QString&) override {}
  void Warn(QWidget*, const QString& title, const QString& text) override {
    beat_(kWarned);
    std::fprintf(stderr, "warning shown: %s: %s\n", qPrintable(title),
                 qPrintable(text));
  }
  bool Ask(QWidget*, const QString&, const QString&) override { return true; }
  SaveChoice AskToSave(QWidget*, const QString&, const QString&) override {
    return SaveChoice::kSave;
  }

 private:
  QString save_name_;
  Beat beat_;
};

// One open-to-close run of the window in `folder`: each library is loaded,
// saved with "Save As" over the target and then with "Save" to the
// remembered file; the close writes the options of the cycle's parity.
void RunCycle(const QString& folder, int cycle, const Beat& beat,
              const std::function<void()>& on_ready = {}) {
  const QDir dir(folder);
  AgreeingDialogs dialogs(dir.filePath(kTarget), beat);
  AppState state;
  AtomicFileSinks sinks;
  auto window = std::make_unique<MainWindow>(state, dialogs, sinks, folder);
  window->show();
  if (on_ready) on_ready();
  const bool a_first = cycle % 2 == 0;
  for (const bool a : {a_first, !a_first}) {
    dialogs.open_name = dir.filePath(a ? kSourceA : kSourceB);
    TriggerAction(*window, "Toolbar1_1");
    beat(a ? kSaveA : kSaveB);
    TriggerAction(*window, "t_saveas");
    beat(kSaveDone);
    for (int i = 0; i < kPlainSaves; ++i) {
      beat(a ? kSaveA : kSaveB);
      TriggerAction(*window, "Toolbar1_2");
      beat(kSaveDone);
    }
  }
  const ClosingOptions& options = cycle % 2 == 0 ? kOptionsX : kOptionsY;
  state.settings_flags = options.flags;
  state.exp_points = options.exp_points;
  beat(options.beat);
  window->close();
  beat(kCloseDone);
}

// The child: cycles until it is killed.
int RunChild(const QString& folder, int first_cycle) {
  QStandardPaths::setTestModeEnabled(true);
  const Beat beat = [](char c) {
    if (::write(STDOUT_FILENO, &c, 1) != 1) std::_Exit(3);
  };
  bool ready = false;
  for (int cycle = first_cycle;; ++cycle) {
    RunCycle(folder, cycle, beat, [&] {
      if (!ready) beat(kReady);
      ready = true;
    });
  }
}

void WriteSources(const QString& folder) {
  WriteBytes(QDir(folder).filePath(kSourceA),
             LibraryBytes(kTemplatesA, "Alpha"));
  WriteBytes(QDir(folder).filePath(kSourceB),
             LibraryBytes(kTemplatesB, "Beta"));
}

// What the beats say a file may hold after the kill: the version written
// last, and the one being written when the kill came.
struct Expected {
  char done;
  char pending = 0;
};

// Follows the beats of one round. The files start as `dna` and `cfg`.
struct RoundReport {
  Expected dna;
  Expected cfg;
  int saves_done = 0;
  bool warned = false;
};
RoundReport Follow(const QByteArray& beats, char dna, char cfg) {
  RoundReport report{{dna}, {cfg}};
  for (const char c : beats) {
    switch (c) {
      case kSaveA:
      case kSaveB:
        report.dna.pending = c;
        break;
      case kSaveDone:
        report.dna = {report.dna.pending};
        ++report.saves_done;
        break;
      case kCloseX:
      case kCloseY:
        report.cfg.pending = c;
        break;
      case kCloseDone:
        report.cfg = {report.cfg.pending};
        break;
      case kWarned:
        report.warned = true;
        break;
      default:
        break;
    }
  }
  return report;
}

// The version the file holds, if it is one of those allowed.
std::optional<char> Match(const QByteArray& bytes, const Expected& expected,
                          const std::map<char, QByteArray>& versions) {
  for (const char v : {expected.done, expected.pending}) {
    if (v != 0 && bytes == versions.at(v)) return v;
  }
  return std::nullopt;
}

QString Describe(const QByteArray& bytes,
                 const std::map<char, QByteArray>& versions) {
  for (const auto& [v, version] : versions) {
    if (bytes == version) {
      return QStringLiteral("version %1").arg(QChar::fromLatin1(v));
    }
  }
  return QStringLiteral("%1 bytes of neither version, starting %2")
      .arg(bytes.size())
      .arg(QString::fromLatin1(bytes.left(40).toPercentEncoding()));
}

}  // namespace

class KillDuringSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void KilledSavesLeaveAWholeFile();

 private:
  std::map<char, QByteArray> dna_;  // by the beat of its save
  std::map<char, QByteArray> cfg_;
};

void KillDuringSaveTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  for (const auto& [beat, count, prefix] :
       {std::tuple{kSaveA, kTemplatesA, "Alpha"},
        std::tuple{kSaveB, kTemplatesB, "Beta"}}) {
    TemplateLibrary library;
    const QByteArray source = LibraryBytes(count, prefix);
    const LoadResult loaded =
        LoadDnaBytes(library,
                     std::string_view(source.constData(),
                                      static_cast<std::size_t>(source.size())),
                     true);
    QCOMPARE(loaded.stop, LineStop::kNone);
    QCOMPARE(library.TemplateCount(), count);
    dna_[beat] =
        QByteArray::fromStdString(FormatDnaFile(library, SaveFormat::kNormal));
  }
  QVERIFY(dna_[kSaveA].size() > 16 * 1024);
  QVERIFY(dna_[kSaveB].size() < 16 * 1024);

  // The child's cycles run here without a kill, which gives the two
  // settings files the closes write. The same cycle again writes the same
  // bytes, whatever the file it read at the start.
  QTemporaryDir folder;
  WriteSources(folder.path());
  const QString target = folder.filePath(kTarget);
  const QString settings = folder.filePath(kSettings);
  QByteArray beats;
  const Beat beat = [&](char c) { beats += c; };

  RunCycle(folder.path(), 0, beat);
  cfg_[kCloseX] = ReadBytes(settings);
  QCOMPARE(ReadBytes(target), dna_[kSaveB]);
  RunCycle(folder.path(), 1, beat);
  cfg_[kCloseY] = ReadBytes(settings);
  QCOMPARE(ReadBytes(target), dna_[kSaveA]);
  RunCycle(folder.path(), 2, beat);
  QCOMPARE(ReadBytes(settings), cfg_[kCloseX]);
  RunCycle(folder.path(), 3, beat);
  QCOMPARE(ReadBytes(settings), cfg_[kCloseY]);
  QCOMPARE(beats.count(kWarned), 0);
  QCOMPARE(beats.count(kSaveDone), 4 * 2 * (1 + kPlainSaves));

  QVERIFY(cfg_[kCloseX].endsWith("Exp\r\n 3 \r\n"));
  QVERIFY(cfg_[kCloseY].startsWith("Col\r\n"));
  QVERIFY(cfg_[kCloseY].endsWith("Exp\r\n 11 \r\n"));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
  QVERIFY(QFile::exists(folder.filePath(kRecent)));
}

void KillDuringSaveTest::KilledSavesLeaveAWholeFile() {
  QTemporaryDir folder;
  WriteSources(folder.path());
  const QString target = folder.filePath(kTarget);
  const QString settings = folder.filePath(kSettings);
  const QStringList own_files = {kSourceA, kSourceB, kTarget, kSettings,
                                 kRecent};

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(
      QStringLiteral("QT_QPA_PLATFORM"),
      qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));

  // One child left to run through its first cycle times, on this machine
  // and build, when its close starts and ends after the window is up.
  qint64 close_begin_us = 0;
  qint64 close_end_us = 0;
  {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QString::fromLatin1(kChildFlag), folder.path(), QStringLiteral("0")});
    QVERIFY2(child.waitForStarted(kHangMs), qPrintable(child.errorString()));
    QElapsedTimer since_ready;
    QElapsedTimer waited;
    waited.start();
    while (close_end_us == 0 && child.state() == QProcess::Running &&
           waited.elapsed() < kHangMs) {
      child.waitForReadyRead(100);
      for (const char c : child.readAllStandardOutput()) {
        if (c == kReady && !since_ready.isValid()) since_ready.start();
        if (!since_ready.isValid()) continue;
        if (c == kCloseX && close_begin_us == 0) {
          close_begin_us = since_ready.nsecsElapsed() / 1000;
        }
        if (c == kCloseDone && close_begin_us > 0) {
          close_end_us = since_ready.nsecsElapsed() / 1000;
        }
      }
    }
    if (child.state() == QProcess::Running) {
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    }
    QVERIFY(child.waitForFinished(kHangMs));
    QVERIFY2(close_end_us > close_begin_us && close_begin_us > 0,
             "the timing child never closed its window");
    for (const QString& name :
         QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
      if (!own_files.contains(name)) QFile::remove(folder.filePath(name));
    }
  }
  WriteBytes(target, dna_[kSaveA]);
  WriteBytes(settings, cfg_[kCloseX]);
  char dna_now = kSaveA;
  char cfg_now = kCloseX;

  std::mt19937 random(kSeed);
  // Kills spread over the first cycle; every fourth round waits for the
  // close to begin and kills within it, a small share of the cycle.
  const qint64 cycle_us =
      std::max<qint64>(kLongestDelayUs, close_end_us + close_end_us / 10);
  std::uniform_int_distribution<qint64> delay_us(0, cycle_us);
  std::uniform_int_distribution<qint64> close_delay_us(
      0, close_end_us - close_begin_us);
  qInfo(
      "seed %u, kills up to %lld us after the window is up, its close from "
      "%lld to %lld us",
      kSeed, static_cast<long long>(cycle_us),
      static_cast<long long>(close_begin_us),
      static_cast<long long>(close_end_us));

  int rounds = 0;
  int rounds_with_saves = 0;
  int killed_in_dna_save = 0;
  int killed_in_close = 0;
  int dna_changes = 0;
  int cfg_changes = 0;
  int rounds_leaving_temporaries = 0;
  QElapsedTimer clock;
  clock.start();
  while (rounds < kMostRounds &&
         (rounds < kFewestRounds || clock.elapsed() < kRoundsBudgetMs)) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), folder.path(),
                 QString::number(rounds)});
    QVERIFY2(child.waitForStarted(kHangMs), qPrintable(child.errorString()));
    QByteArray beats;
    QElapsedTimer waited;
    waited.start();
    while (!beats.contains(kReady) && child.state() == QProcess::Running &&
           waited.elapsed() < kHangMs) {
      child.waitForReadyRead(100);
      beats += child.readAllStandardOutput();
    }
    const bool at_close = rounds % 4 == 3;
    while (at_close && !beats.contains(kCloseX) && !beats.contains(kCloseY) &&
           child.state() == QProcess::Running && waited.elapsed() < kHangMs) {
      child.waitForReadyRead(100);
      beats += child.readAllStandardOutput();
    }
    const bool running = child.state() == QProcess::Running;
    if (running && beats.contains(kReady)) {
      const qint64 delay = at_close ? close_delay_us(random) : delay_us(random);
      QThread::usleep(static_cast<unsigned long>(delay));
    }
    const bool killed_running = child.state() == QProcess::Running;
    if (killed_running) ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(kHangMs));
    beats += child.readAllStandardOutput();
    const QByteArray errors = child.readAllStandardError();
    QVERIFY2(killed_running && beats.contains(kReady),
             qPrintable(
                 QStringLiteral("round %1: the child ended by itself or never "
                                "got ready: %2")
                     .arg(rounds)
                     .arg(QString::fromLocal8Bit(errors))));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const RoundReport report = Follow(beats, dna_now, cfg_now);
    QVERIFY2(!report.warned, qPrintable(QString::fromLocal8Bit(errors)));
    const QByteArray dna_bytes = ReadBytes(target);
    const std::optional<char> dna = Match(dna_bytes, report.dna, dna_);
    QVERIFY2(
        dna,
        qPrintable(
            QStringLiteral("round %1, beats %2: the DNA file holds %3")
                .arg(rounds)
                .arg(QString::fromLatin1(beats), Describe(dna_bytes, dna_))));
    const QByteArray cfg_bytes = ReadBytes(settings);
    const std::optional<char> cfg = Match(cfg_bytes, report.cfg, cfg_);
    QVERIFY2(cfg, qPrintable(
                      QStringLiteral("round %1, beats %2: crelix.cfg holds %3")
                          .arg(rounds)
                          .arg(QString::fromLatin1(beats),
                               Describe(cfg_bytes, cfg_))));

    // The recent files, written at each load and save, are whole too.
    const QByteArray recent = ReadBytes(folder.filePath(kRecent));
    QVERIFY2(recent == "<missing>" ||
                 (recent.startsWith("Crelix recent files 1\r\n") &&
                  recent.endsWith(".txt\r\n")),
             qPrintable(QStringLiteral("round %1: the recent files hold %2")
                            .arg(rounds)
                            .arg(QString::fromLatin1(recent))));

    ++rounds;
    if (report.saves_done > 0) ++rounds_with_saves;
    if (report.dna.pending != 0) ++killed_in_dna_save;
    if (report.cfg.pending != 0) ++killed_in_close;
    if (*dna != dna_now) ++dna_changes;
    if (*cfg != cfg_now) ++cfg_changes;
    dna_now = *dna;
    cfg_now = *cfg;

    // A killed save cannot remove its temporary file; it must never be
    // taken for the file itself, and goes before the next round.
    bool left_temporaries = false;
    for (const QString& name :
         QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
      if (own_files.contains(name)) continue;
      left_temporaries = true;
      QVERIFY(QFile::remove(folder.filePath(name)));
    }
    if (left_temporaries) ++rounds_leaving_temporaries;
  }

  qInfo(
      "%d rounds in %lld ms: %d past a first save, %d killed inside a DNA "
      "save, %d inside a close, DNA file changed in %d and crelix.cfg in %d, "
      "temporary files left in %d",
      rounds, static_cast<long long>(clock.elapsed()), rounds_with_saves,
      killed_in_dna_save, killed_in_close, dna_changes, cfg_changes,
      rounds_leaving_temporaries);
  // Kills that came before any save, or only between saves, would prove
  // nothing.
  QVERIFY2(rounds_with_saves * 2 >= rounds,
           "too few rounds got past a first save");
  QVERIFY2(killed_in_dna_save * 5 >= rounds, "too few kills inside a DNA save");
  QVERIFY2(killed_in_close > 0, "no kill inside a close");
  QVERIFY2(dna_changes > 0 && cfg_changes > 0, "a file never changed version");
}

}  // namespace crelix::ui::testing

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  if (argc == 4 && std::strcmp(argv[1], crelix::ui::testing::kChildFlag) == 0) {
    return crelix::ui::testing::RunChild(QString::fromLocal8Bit(argv[2]),
                                         std::atoi(argv[3]));
  }
  crelix::ui::testing::KillDuringSaveTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "kill_during_save_test.moc"
