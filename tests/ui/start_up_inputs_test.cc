// What a start can be handed that must neither hang nor exhaust the program:
// settings and DNA files that are FIFOs, a settings file of 100 MB of line
// ends, window geometry and column widths from a hand-edited file, names
// that are not UTF-8 (the program's own folder's too, at a real start of the
// program), and a stat that a DNA file cannot hold.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/files/dna_file.h"
#include "core/files/numbers.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

using namespace std::chrono_literals;

// A start that waits on a FIFO would never end. After `limit` the watchdog
// opens the FIFO's writing end and closes it again, which hands a blocked
// reader an empty file, so a failing test ends instead of hanging.
class FifoWatchdog {
 public:
  FifoWatchdog(std::string fifo, std::chrono::seconds limit)
      : thread_([this, fifo = std::move(fifo), limit] {
          const auto until = std::chrono::steady_clock::now() + limit;
          while (!done_) {
            if (std::chrono::steady_clock::now() >= until) {
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) {
                fired_ = true;
                ::close(fd);
              }
            }
            std::this_thread::sleep_for(20ms);
          }
        }) {}
  ~FifoWatchdog() {
    done_ = true;
    thread_.join();
  }
  bool Fired() const { return fired_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

QString StatusText(const Program& program) {
  return program.Find<QStatusBar>(QStringLiteral("StatusBar1"))
      ->currentMessage();
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The peak resident memory of this process since the last reset, in bytes.
qint64 PeakMemory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) {
      return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
  }
  return -1;
}

void ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Creates a file under a name given as the file system's bytes, which Qt's
// own calls cannot make when they are not UTF-8.
bool WriteRawName(const QByteArray& name, const QByteArray& bytes) {
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok =
      ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
      bytes.size();
  ::close(fd);
  return ok;
}

QByteArray ReadRawName(const QByteArray& name) {
  QFile file;
  const int fd = ::open(name.constData(), O_RDONLY);
  if (fd < 0 ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    return QByteArray("<missing>");
  }
  return file.readAll();
}

// How a run of the real program ended and what it printed.
struct ProgramRun {
  bool ended = false;
  int status = -1;  // the exit status, when it ended by itself
  QByteArray out;
  QByteArray err;
};

// Starts the program at `program`, a path as the file system's bytes (which
// QProcess cannot take when they are not UTF-8), as a shell starts it: the
// same bytes as its argv[0]. `extra` is added to this process's environment.
// A program still running after `limit` is killed.
ProgramRun RunProgram(const QByteArray& program,
                      const std::vector<std::string>& extra,
                      const QString& output_folder,
                      std::chrono::seconds limit) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& added : extra)
      replaced |= added.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(variable);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  QByteArray argv0 = program;
  std::array<char*, 2> argv = {argv0.data(), nullptr};

  const QByteArray out_path = Native(output_folder + QStringLiteral("/out"));
  const QByteArray err_path = Native(output_folder + QStringLiteral("/err"));
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, out_path.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::posix_spawn_file_actions_addopen(&actions, 2, err_path.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.constData(), &actions,
                                    nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (spawned != 0) {
    run.err = QByteArray("cannot start: ") + std::strerror(spawned);
    return run;
  }
  int wait_status = 0;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      run.out = ReadBytes(QFile::decodeName(out_path));
      run.err = ReadBytes(QFile::decodeName(err_path));
      return run;
    }
    std::this_thread::sleep_for(20ms);
  }
  run.ended = WIFEXITED(wait_status);
  run.status = run.ended ? WEXITSTATUS(wait_status) : -1;
  run.out = ReadBytes(QFile::decodeName(out_path));
  run.err = ReadBytes(QFile::decodeName(err_path));
  return run;
}

// Puts the built program at `target`: a hard link where the file systems
// allow it, else a copy. Never a symbolic link, which the program would
// follow back to the folder it was built in.
bool PlaceProgram(const QByteArray& target) {
  const QByteArray built = QByteArrayLiteral(CRELIX_PROGRAM);
  if (::link(built.constData(), target.constData()) == 0) return true;
  QFile source(QFile::decodeName(built));
  if (!source.open(QIODevice::ReadOnly)) return false;
  if (!WriteRawName(target, source.readAll())) return false;
  return ::chmod(target.constData(), 0755) == 0;
}

}  // namespace

class StartUpInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void FifosDoNotHoldTheStart_data();
  void FifosDoNotHoldTheStart();
  void HugeSettingsFileIsReadUpToItsBound();
  void RememberedGeometryIsKeptOnTheScreen_data();
  void RememberedGeometryIsKeptOnTheScreen();
  void RememberedColumnWidthsAreKeptOnTheScreen();
  void NamesThatAreNotUtf8();
  void ProgramFolderThatIsNotUtf8();
  void ProgramFolderThatIsNotUtf8AtARealStart();
  void StatThatCannotBeSavedIsRefusedBeforeWriting();
};

void StartUpInputsTest::FifosDoNotHoldTheStart_data() {
  QTest::addColumn<bool>("settings_is_fifo");
  QTest::newRow("settings file") << true;
  QTest::newRow("file of the Load line") << false;
}

void StartUpInputsTest::FifosDoNotHoldTheStart() {
  QFETCH(bool, settings_is_fifo);
  Program program;
  const QString fifo =
      program.Path(settings_is_fifo ? "crelix.cfg" : "dna.txt");
  QCOMPARE(::mkfifo(Native(fifo).constData(), 0644), 0);
  if (!settings_is_fifo) {
    WriteBytes(program.Path("crelix.cfg"),
               "Load\r\n" + Native(fifo) + "\r\nExp\r\n 4 \r\n");
  }
  QElapsedTimer timer;
  timer.start();
  {
    FifoWatchdog watchdog(Native(fifo).toStdString(), 10s);
    program.Start();
    QVERIFY2(!watchdog.Fired(), "the start waited on the FIFO");
  }
  qInfo("start-up with a FIFO took %lld ms",
        static_cast<long long>(timer.elapsed()));

  if (settings_is_fifo) {
    QCOMPARE(StatusText(program),
             QStringLiteral("Settings not read: %1 is not a regular file")
                 .arg(fifo));
    QCOMPARE(program.state.exp_points, 0);
  } else {
    // The settings count; the load fails as a file that cannot be opened.
    QCOMPARE(program.state.exp_points, 4);
    QCOMPARE(StatusText(program),
             QStringLiteral("Could not open %1: it is not a regular file")
                 .arg(fifo));
    QCOMPARE(program.state.library.TemplateCount(), 0);
    QCOMPARE(program.window->windowTitle(), QStringLiteral("Crelix v0.55"));
  }
  // The close writes its settings in place of the FIFO's name without
  // waiting on it either.
  {
    FifoWatchdog watchdog(Native(fifo).toStdString(), 10s);
    program.window->close();
    QVERIFY2(!watchdog.Fired(), "the close waited on the FIFO");
  }
}

void StartUpInputsTest::HugeSettingsFileIsReadUpToItsBound() {
  // A normal start first, so that what Qt loads once is not counted.
  {
    Program warm;
    WriteBytes(warm.Path("crelix.cfg"), "Exp\r\n 7 \r\n");
    warm.Start();
    warm.window->close();
  }
  ResetPeakMemory();
  qint64 normal = 0;
  {
    Program program;
    WriteBytes(program.Path("crelix.cfg"), "Exp\r\n 7 \r\n");
    program.Start();
    normal = PeakMemory();
    program.window->close();
  }

  Program program;
  {
    QFile file(program.Path("crelix.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Min\r\nExp\r\n 7 \r\n");
    const QByteArray returns(1 << 20, '\r');
    for (int mib = 0; mib < 100; ++mib) file.write(returns);
    // Past the bound: read as if the file had ended before it.
    file.write("New2\r\n");
  }
  ResetPeakMemory();
  QElapsedTimer timer;
  timer.start();
  program.Start();
  const qint64 huge = PeakMemory();
  qInfo(
      "start-up with 100 MB of CR took %lld ms, peak memory %lld KiB more than "
      "a "
      "normal start",
      static_cast<long long>(timer.elapsed()),
      static_cast<long long>((huge - normal) / 1024));
  QVERIFY(normal > 0 && huge > 0);
  QVERIFY2(
      huge - normal < 64LL * 1024 * 1024,
      qPrintable(QStringLiteral("%1 KiB more").arg((huge - normal) / 1024)));
  QVERIFY(program.state.settings_flags[kFlagMin]);
  QVERIFY(!program.state.settings_flags[kFlagNew2]);
  QCOMPARE(program.state.exp_points, 7);
  QCOMPARE(StatusText(program),
           QStringLiteral(
               "Settings read only up to their first 64 KiB: %1 is longer "
               "than a settings file can be")
               .arg(program.Path("crelix.cfg")));
}

void StartUpInputsTest::RememberedGeometryIsKeptOnTheScreen_data() {
  QTest::addColumn<QByteArray>("size_lines");
  // The frame's place and the size of the regions below the menu bar, or
  // where the screen holds the window the size of its whole client area.
  QTest::addColumn<QRect>("expected");
  QTest::addColumn<bool>("held_by_screen");
  // The available screen of the window tests is 1920 x 1080 at 0, 0, and
  // the offscreen frame adds 2 pixels on each side.
  QTest::newRow("left far off the screen")
      << QByteArray(" 45000 \r\n 1500 \r\n 15000 \r\n 10500 \r\n")
      << QRect(916, 100, 1000, 700) << false;
  QTest::newRow("no size at all")
      << QByteArray(" 1500 \r\n 1200 \r\n 0 \r\n 0 \r\n")
      << QRect(100, 80, 824, 650) << false;
  QTest::newRow("a size beyond any screen")
      << QByteArray(" 1500 \r\n 1200 \r\n 1E300 \r\n 1E300 \r\n")
      << QRect(0, 0, 1916, 1076) << true;
  QTest::newRow("negative place")
      << QByteArray("-90000 \r\n-3000 \r\n 15000 \r\n 10500 \r\n")
      << QRect(0, 0, 1000, 700) << false;
}

void StartUpInputsTest::RememberedGeometryIsKeptOnTheScreen() {
  QFETCH(QByteArray, size_lines);
  QFETCH(QRect, expected);
  QFETCH(bool, held_by_screen);
  Program program;
  const QByteArray settings = "Size\r\n" + size_lines + "Exp\r\n 3 \r\n";
  WriteBytes(program.Path("crelix.cfg"), settings);
  MainWindow& window = program.Start();
  QCOMPARE(
      QRect(window.pos(), held_by_screen ? window.size() : ContentSize(window)),
      expected);
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
      window.frameGeometry()));
  // Unchanged by the user, the remembered values go back as they were read
  // (in the file's own way of writing a whole number).
  window.close();
  QByteArray expected_file = settings;
  expected_file.replace(
      " 1E300 ", " " + QByteArray::fromStdString(FormatDouble(1e300)) + " ");
  QCOMPARE(ReadBytes(program.Path("crelix.cfg")), expected_file);
}

void StartUpInputsTest::RememberedColumnWidthsAreKeptOnTheScreen() {
  // The available screen of the window tests is 1920 pixels wide: 28,800
  // twips at its 96 dpi, 15 to the pixel.
  struct Width {
    QByteArray line;
    int pixels;
  };
  const std::array<Width, kListColumnCount> widths = {{
      {" 1E300 ", 1920},
      {"-1E300 ", 0},
      {" 45000 ", 1920},
      {" 28800 ", 1920},
      {" 28830 ", 1920},
      {" 28785 ", 1919},
      {" 1500 ", 100},
      {" 1207 ", 80},
      {" 0 ", 0},
      {"-150 ", 0},
      {" 600 ", 40},
      {" 600 ", 40},
      {" 600 ", 40},
      {" 600 ", 40},
      {" 600 ", 40},
      {" 9E9 ", 1920},
  }};
  QByteArray columns = "Col\r\n";
  for (const Width& width : widths) columns += width.line + "\r\n";
  Program program;
  const QByteArray settings = columns + "Exp\r\n 3 \r\n";
  WriteBytes(program.Path("crelix.cfg"), settings);
  QElapsedTimer timer;
  timer.start();
  program.Start();
  qInfo("start-up with columns of 1E300 twips took %lld ms",
        static_cast<long long>(timer.elapsed()));
  for (int column = 0; column < kListColumnCount; ++column) {
    const Width& width = widths[static_cast<std::size_t>(column)];
    QVERIFY2(program.List()->columnWidth(column) == width.pixels,
             qPrintable(QStringLiteral("column %1 of %2 twips: %3 pixels")
                            .arg(column)
                            .arg(QString::fromLatin1(width.line))
                            .arg(program.List()->columnWidth(column))));
  }
  // Unchanged by the user, the widths go back as they were read.
  program.window->close();
  QByteArray expected = settings;
  expected.replace(" 1E300 ",
                   " " + QByteArray::fromStdString(FormatDouble(1e300)) + " ");
  expected.replace("-1E300 ",
                   QByteArray::fromStdString(FormatDouble(-1e300)) + " ");
  expected.replace(" 9E9 ",
                   " " + QByteArray::fromStdString(FormatDouble(9e9)) + " ");
  QCOMPARE(ReadBytes(program.Path("crelix.cfg")), expected);
}

void StartUpInputsTest::NamesThatAreNotUtf8() {
  Program program;
  const QByteArray name = Native(program.Path("dna-")) + "\xe9.txt";
  const QByteArray original = DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4);
  QVERIFY(WriteRawName(name, original));
  WriteBytes(program.Path("crelix.cfg"),
             "Load\r\n" + name + "\r\nExp\r\n 3 \r\n");

  const MainWindow& window = program.Start();
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix"}));
  QCOMPARE(program.state.current_file, name.toStdString());
  // Named as the caption names it.
  QCOMPARE(StatusText(program),
           QStringLiteral("Loaded 2 templates from ") +
               window.windowTitle().section(QLatin1Char('['), 1).chopped(1));

  // Saving under that name is refused, and says what to do instead.
  program.ClickToolbar(2);
  QCOMPARE(program.dialogs.messages.size(), 1);
  const ScriptedDialogs::Message& told = program.dialogs.messages[0];
  QCOMPARE(told.kind, QStringLiteral("warn"));
  QCOMPARE(told.title, QStringLiteral("Not saved"));
  QVERIFY2(told.text.contains(QStringLiteral("not valid UTF-8")) &&
               told.text.contains(QStringLiteral("\"Save As\"")) &&
               told.text.endsWith(QStringLiteral(
                   "The previous version of the file is kept unchanged.")),
           qPrintable(told.text));
  QCOMPARE(ReadRawName(name), original);

  // The settings remember the name byte for byte.
  program.window->close();
  QVERIFY(ReadBytes(program.Path("crelix.cfg"))
              .startsWith("Load\r\n" + name + "\r\n"));
  ::unlink(name.constData());  // a name QTemporaryDir cannot reach
}

void StartUpInputsTest::ProgramFolderThatIsNotUtf8() {
  QTemporaryDir parent;
  const QByteArray folder = Native(parent.path()) + "/crelix-\xe9";
  QCOMPARE(::mkdir(folder.constData(), 0755), 0);
  QVERIFY(WriteRawName(folder + "/crelix.cfg", "Exp\r\n 5 \r\n"));
  const QString fallback =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QFile::remove(QDir(fallback).filePath(QStringLiteral("crelix.cfg")));

  AppState state;
  ScriptedDialogs dialogs;
  {
    // As main() hands it over: the name decoded, its byte replaced.
    AtomicFileSinks sinks;
    MainWindow window(state, dialogs, sinks, QFile::decodeName(folder));
    window.show();
    QCOMPARE(window.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                 ->currentMessage(),
             QStringLiteral(
                 "The program's folder name is not valid UTF-8: the settings "
                 "are kept in %1")
                 .arg(fallback));
    QCOMPARE(state.exp_points, 0);
    window.close();
  }
  QVERIFY(dialogs.messages.isEmpty());
  QCOMPARE(ReadRawName(folder + "/crelix.cfg"), QByteArray("Exp\r\n 5 \r\n"));
  QCOMPARE(ReadBytes(QDir(fallback).filePath(QStringLiteral("crelix.cfg"))),
           QByteArray("Exp\r\n 1 \r\n"));
  QFile::remove(QDir(fallback).filePath(QStringLiteral("crelix.cfg")));
  ::unlink((folder + "/crelix.cfg").constData());
  ::rmdir(folder.constData());
}

void StartUpInputsTest::ProgramFolderThatIsNotUtf8AtARealStart() {
  // The program itself, started from a folder whose name holds the Latin-1
  // byte of "é", with a settings file there that must not be read.
  QTemporaryDir parent;
  const QByteArray folder = Native(parent.path()) + "/crelix-\xe9";
  QCOMPARE(::mkdir(folder.constData(), 0755), 0);
  const QByteArray program = folder + "/crelix";
  // A folder QTemporaryDir cannot reach, removed however the test ends.
  struct RemovedAtEnd {
    const QByteArray& folder;
    ~RemovedAtEnd() {
      ::unlink((folder + "/crelix.cfg").constData());
      ::unlink((folder + "/crelix").constData());
      ::rmdir(folder.constData());
    }
  } removed_at_end{folder};
  QVERIFY(PlaceProgram(program));
  QVERIFY(WriteRawName(folder + "/crelix.cfg", "Exp\r\n 5 \r\n"));
  const QString config = parent.filePath(QStringLiteral("config"));
  const QString fallback = config + QStringLiteral("/crelix");

  const ProgramRun run = RunProgram(
      program,
      {"QT_QPA_PLATFORM=" +
           qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))
               .toStdString(),
       "QT_PLUGIN_PATH=" CRELIX_PROBE_PLUGINS,
       "QT_QPA_GENERIC_PLUGINS=crelixstatusprobe",
       "XDG_CONFIG_HOME=" + Native(config).toStdString()},
      parent.path(), 60s);
  QVERIFY2(run.ended && run.status == 0,
           qPrintable(QStringLiteral("status %1, error output: %2")
                          .arg(run.status)
                          .arg(QString::fromLocal8Bit(run.err))));
  QCOMPARE(QString::fromUtf8(run.out),
           QStringLiteral("status: The program's folder name is not valid "
                          "UTF-8: the settings are kept in %1\n")
               .arg(fallback));
  // The close wrote its settings there, and left the folder's own alone.
  QCOMPARE(ReadRawName(folder + "/crelix.cfg"), QByteArray("Exp\r\n 5 \r\n"));
  QCOMPARE(ReadBytes(fallback + QStringLiteral("/crelix.cfg")),
           QByteArray("Exp\r\n 1 \r\n"));
}

void StartUpInputsTest::StatThatCannotBeSavedIsRefusedBeforeWriting() {
  Program program;
  // "-1E4" fits a stat field's five characters and loads as -10000, which
  // would be written as six.
  const QByteArray original = DnaLine("Ama", 1, 2) +
                              "-1E4,5,5,5,5,5,5,5,5,5,Bix,3,1,0,2\r\n" +
                              DnaLine("Cor", 7, 8);
  const QString path = program.WriteDna("dna.txt", original);
  program.Start();
  program.LoadFile(path);
  QCOMPARE(program.state.library.TemplateCount(), 3);
  QCOMPARE(program.state.library.At(2).stats[kHardiness], -10000);

  program.ClickToolbar(2);
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].title, QStringLiteral("Not saved"));
  QCOMPARE(
      program.dialogs.messages[0].text,
      QStringLiteral(
          "Your file could not be saved as %1: a DNA file holds stats from "
          "-9999 to 32767 only, and template 2 (Bix) has Hardiness -10000; "
          "change them and save again. The previous version of the file is "
          "kept unchanged.")
          .arg(path));
  QCOMPARE(ReadBytes(path), original);

  // Changed in the editor, the library saves, and the next load brings back
  // every template.
  program.ClickRow(1);
  auto* hardiness = program.Find<QLineEdit>(QStringLiteral("Text1_0"));
  hardiness->setFocus(Qt::MouseFocusReason);
  hardiness->selectAll();
  QTest::keyClicks(hardiness, QStringLiteral("-9999"));
  QTest::mouseClick(program.Find<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  QCOMPARE(program.state.library.At(2).stats[kHardiness], -9999);
  program.dialogs.messages.clear();
  program.ClickToolbar(2);
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].title, QStringLiteral("Saved"));
  program.LoadFile(path);
  QCOMPARE(program.Column(kColName), (QStringList{"Ama", "Bix", "Cor"}));
  QCOMPARE(program.state.library.At(2).stats[kHardiness], -9999);
  QCOMPARE(program.state.library.At(3).stats[kHardiness], 7);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::StartUpInputsTest)
#include "start_up_inputs_test.moc"
