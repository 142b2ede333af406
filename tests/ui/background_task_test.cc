// Work on a worker with its answers on the window's thread: the window never
// waits for the worker, a task let go is dropped whatever it still posts, and
// the worker outlives a window destroyed under it (a sanitizer build reports
// any touch of the window's memory after that).
#include "ui/common/background_task.h"

#include <QCoreApplication>
#include <QObject>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace crelix::ui::testing {
namespace {

// A window as the finder is one: it holds its task, and its end lets it go.
struct Window : QObject {
  BackgroundTask task;
  std::vector<std::string> heard;
};

// What a worker's closure holds on to: expired once the worker has made its
// last post and let go of its copies.
struct Probe {
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
};

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Every call posted to the window so far has arrived.
void Deliver() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace

class BackgroundTaskTest : public QObject {
  Q_OBJECT

 private slots:
  void TheCallbackComesOnTheWindowsThread();
  void PostsComeInOrderBeforeTheCallback();
  void CancelledTheResultStillComes();
  void LetGoNothingMoreArrives_data();
  void LetGoNothingMoreArrives();
  void TheWorkerOutlivesTheWindow();
};

void BackgroundTaskTest::TheCallbackComesOnTheWindowsThread() {
  Window window;
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id called_on;
  window.task = BackgroundTask::RunThenCallback(
      &window,
      [](const BackgroundTask::Link&) { return std::this_thread::get_id(); },
      [&window, &called_on](std::thread::id worked_on) {
        called_on = std::this_thread::get_id();
        window.heard.push_back(worked_on == called_on ? "same" : "apart");
      });
  QVERIFY(window.task.Running());
  QVERIFY(QTest::qWaitFor([&window] { return !window.heard.empty(); }, 10000));
  QCOMPARE(called_on, here);
  QCOMPARE(window.heard.front(), std::string("apart"));
  QVERIFY(!window.task.Running());
}

void BackgroundTaskTest::PostsComeInOrderBeforeTheCallback() {
  Window window;
  window.task = BackgroundTask::RunThenCallback(
      &window,
      [&window](const BackgroundTask::Link& link) {
        for (const char* word : {"one", "two", "three"}) {
          link.Post([&window, word] { window.heard.emplace_back(word); });
        }
        return std::string("done");
      },
      [&window](const std::string& word) { window.heard.push_back(word); });
  QVERIFY(QTest::qWaitFor([&window] { return !window.task.Running(); }, 10000));
  QCOMPARE(window.heard,
           (std::vector<std::string>{"one", "two", "three", "done"}));
}

// Cancelled, the work sees its flag and stops; the window still hears what
// it found.
void BackgroundTaskTest::CancelledTheResultStillComes() {
  Window window;
  window.task = BackgroundTask::RunThenCallback(
      &window,
      [](const BackgroundTask::Link& link) {
        while (!*link.Cancel()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string("stopped");
      },
      [&window](const std::string& word) { window.heard.push_back(word); });
  QVERIFY(!window.task.Cancelled());
  window.task.Cancel();
  QVERIFY(window.task.Cancelled());
  QVERIFY(window.task.Running());
  QVERIFY(QTest::qWaitFor([&window] { return !window.heard.empty(); }, 10000));
  QCOMPARE(window.heard, std::vector<std::string>{"stopped"});
}

void BackgroundTaskTest::LetGoNothingMoreArrives_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("released") << "release";
  QTest::newRow("another task in its place") << "replace";
}

// A task let go is told to stop and is not waited for: its worker goes on
// until the test lets it, and neither the call it posted before nor what it
// posts after, its result included, reaches the window.
void BackgroundTaskTest::LetGoNothingMoreArrives() {
  QFETCH(QString, how);
  Window window;
  auto probe = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watch = probe;
  // Held by the worker alone until it lets go of its copies.
  Probe& latch = *probe;
  std::atomic<bool> saw_cancel{false};
  window.task = BackgroundTask::RunThenCallback(
      &window,
      [&window, &saw_cancel, probe](const BackgroundTask::Link& link) {
        link.Post([&window] { window.heard.emplace_back("before"); });
        probe->started = true;
        WaitFor(probe->release);
        saw_cancel = link.Cancel()->load();
        link.Post([&window] { window.heard.emplace_back("after"); });
        return std::string("result");
      },
      [&window](const std::string& word) { window.heard.push_back(word); });
  probe.reset();
  // The first post is on its way, not yet delivered: the test has not
  // gone back to the event loop.
  WaitFor(latch.started);
  if (how == QLatin1String("release")) {
    window.task.Release();
  } else {
    window.task = BackgroundTask::RunThenCallback(
        &window, [](const BackgroundTask::Link&) { return std::string("new"); },
        [&window](const std::string& word) { window.heard.push_back(word); });
  }
  // Let go while its worker still runs: nothing waited for it.
  QVERIFY(!watch.expired());
  latch.release = true;
  QVERIFY(QTest::qWaitFor([&watch] { return watch.expired(); }, 10000));
  QVERIFY(saw_cancel);
  Deliver();
  if (how == QLatin1String("release")) {
    QVERIFY(!window.task.Running());
    QCOMPARE(window.heard, std::vector<std::string>());
  } else {
    QVERIFY(
        QTest::qWaitFor([&window] { return !window.task.Running(); }, 10000));
    QCOMPARE(window.heard, std::vector<std::string>{"new"});
  }
}

// The window ends while its worker runs: the worker finishes with its own
// copies, and what it posts then goes nowhere.
void BackgroundTaskTest::TheWorkerOutlivesTheWindow() {
  auto* window = new Window;
  auto probe = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watch = probe;
  // Held by the worker alone until it lets go of its copies.
  Probe& latch = *probe;
  auto heard = std::make_shared<std::vector<std::string>>();
  window->task = BackgroundTask::RunThenCallback(
      window,
      [window, probe,
       copy = std::vector<int>(100000, 7)](const BackgroundTask::Link& link) {
        probe->started = true;
        WaitFor(probe->release);
        long sum = 0;
        for (int value : copy) sum += value;
        link.Post([window] { window->heard.emplace_back("late"); });
        return sum;
      },
      [heard](long sum) { heard->push_back(std::to_string(sum)); });
  probe.reset();
  WaitFor(latch.started);
  delete window;
  latch.release = true;
  QVERIFY(QTest::qWaitFor([&watch] { return watch.expired(); }, 10000));
  Deliver();
  QCOMPARE(*heard, std::vector<std::string>());
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::BackgroundTaskTest)
#include "background_task_test.moc"
