// The program's end in the middle of a best-pet search. A child copy of this
// executable starts a search that would take minutes, lets the ten best come,
// and ends as the program does: the main window closed, the windows
// destroyed, then the application. The finder's worker, told to stop, is
// left to wind down on its own while the process ends: the end must neither
// wait for it nor crash because of it (a sanitizer build reports any read of
// memory freed under it).

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "ui/finder/best_pet_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// Given as the first argument, it makes the executable the child that ends
// with a search running.
constexpr char kChildFlag[] = "--end-while-searching";

// What the child reports on its standard output.
constexpr char kSearching = 'S';  // the ten best are shown, the levels go on
constexpr char kDestroyed = 'D';  // the windows are destroyed

// Generous: the close and the destruction take milliseconds, the whole end
// of a sanitizer build with its leak check a few seconds.
constexpr qint64 kCloseLimitMs = 2000;
constexpr qint64 kEndLimitMs = 20000;
constexpr int kHangMs = 120000;

void Beat(char c) {
  std::fputc(c, stdout);
  std::fflush(stdout);
}

// Sample-like templates, and one whose Power of 32767 makes the best per
// level a search of each of hundreds of levels.
QByteArray ExtremeLibrary() {
  unsigned state = 20240917;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
  };
  QByteArray file;
  for (int i = 0; i < 200; ++i) {
    const int kind = i % 7;
    for (int stat = 0; stat < kStatCount; ++stat) {
      const int value =
          i == 0 && stat == kPower
              ? 32767
              : 150 + (kind * 173 + stat * 97) % 650 + next(161) - 80;
      file += QByteArray::number(value) + ',';
    }
    file += "Sample " + QByteArray::number(i + 1) + ",30,1,0," +
            QByteArray::number(next(6)) + "\r\n";
  }
  return file;
}

int RunChild() {
  {
    Program program;
    program.Start();
    program.LoadFile(
        program.WriteDna(QStringLiteral("extreme.txt"), ExtremeLibrary()));
    program.window->OpenFinder();
    auto* finder = qobject_cast<BestPetWindow*>(
        Program::Window(QStringLiteral("BestPetWindow")));
    if (finder == nullptr) return 3;
    auto* results =
        finder->findChild<QTableView*>(QStringLiteral("ResultsTable"));
    QTest::mouseClick(
        finder->findChild<QPushButton*>(QStringLiteral("FindButton")),
        Qt::LeftButton);
    if (!QTest::qWaitFor([results] { return results->model()->rowCount() > 0; },
                         kHangMs) ||
        !finder->Searching()) {
      return 4;
    }
    Beat(kSearching);
    program.window->close();
    program.window.reset();
    Beat(kDestroyed);
  }
  return 0;
}

}  // namespace

class FinderExitTest : public QObject {
  Q_OBJECT

 private slots:
  void EndingMidSearchNeitherWaitsNorCrashes();
};

void FinderExitTest::EndingMidSearchNeitherWaitsNorCrashes() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(
      QStringLiteral("QT_QPA_PLATFORM"),
      qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kChildFlag)});
  QVERIFY2(child.waitForStarted(kHangMs), qPrintable(child.errorString()));

  QByteArray beats;
  QElapsedTimer since_searching;
  qint64 destroyed_after_ms = -1;
  const auto read_beats = [&] {
    for (const char c : child.readAllStandardOutput()) {
      beats += c;
      if (c == kSearching) since_searching.start();
      if (c == kDestroyed && since_searching.isValid())
        destroyed_after_ms = since_searching.elapsed();
    }
  };
  QElapsedTimer waited;
  waited.start();
  while (child.state() == QProcess::Running && waited.elapsed() < kHangMs) {
    child.waitForReadyRead(20);
    read_beats();
    if (since_searching.isValid() && since_searching.elapsed() > kEndLimitMs)
      break;
  }
  read_beats();
  const qint64 ended_after_ms =
      since_searching.isValid() ? since_searching.elapsed() : -1;
  if (child.state() == QProcess::Running) {
    child.kill();
    child.waitForFinished(kHangMs);
  }
  const QByteArray errors = child.readAllStandardError();
  qInfo("windows destroyed %lld ms, the end %lld ms after the ten best",
        destroyed_after_ms, ended_after_ms);
  QVERIFY2(beats.startsWith(kSearching),
           qPrintable(QStringLiteral("the child never searched (exit %1): %2")
                          .arg(child.exitCode())
                          .arg(QString::fromLocal8Bit(errors.right(2000)))));
  QVERIFY2(destroyed_after_ms >= 0 && destroyed_after_ms < kCloseLimitMs,
           qPrintable(QStringLiteral("the windows' end took %1 ms")
                          .arg(destroyed_after_ms)));
  QVERIFY2(
      ended_after_ms < kEndLimitMs,
      qPrintable(
          QStringLiteral("the program's end took %1 ms").arg(ended_after_ms)));
  QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
           qPrintable(QStringLiteral("the child ended with status %1: %2")
                          .arg(child.exitCode())
                          .arg(QString::fromLocal8Bit(errors.right(4000)))));
}

}  // namespace crelix::ui::testing

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  if (argc == 2 && std::strcmp(argv[1], crelix::ui::testing::kChildFlag) == 0)
    return crelix::ui::testing::RunChild();
  crelix::ui::testing::FinderExitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "finder_exit_test.moc"
