#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace crelix::ui {

// Work on a thread of its own whose answers come back on a window's thread:
// RunThenCallback runs the work there, then calls the callback with its
// result on the thread of the window it was started for.
//
// The window never waits for the worker. The worker owns everything it
// touches (the copies its work was given, and the task's own state), so it
// may outlive the window. A task the window lets go (Release, a new task in
// its place, or the window's end) is told to stop and winds down on its own;
// whatever it posts from then on, its result too, is dropped.
class BackgroundTask {
  struct State;

 public:
  // What the work is handed on its thread.
  class Link {
   public:
    // Set when the task is cancelled or let go: the work should stop soon.
    const std::atomic<bool>* Cancel() const { return &state_->cancel; }
    // Has `call` run on the window's thread, unless the task is let go
    // before it gets there. A call posted this way may reach the window:
    // it runs only while the window follows the task.
    void Post(std::function<void()> call) const;

   private:
    friend class BackgroundTask;
    explicit Link(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  BackgroundTask() = default;
  BackgroundTask(BackgroundTask&& other) noexcept = default;
  BackgroundTask& operator=(BackgroundTask&& other) noexcept;
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  ~BackgroundTask() { Release(); }

  // Runs `work(link)` on a thread of its own, then `callback(result)` on
  // the thread of `context`, which must outlive the task it holds (a
  // member does). Both are copied to the worker: neither may hold anything
  // the window owns but the window's own pointer for posted calls.
  template <typename Work, typename Callback>
  static BackgroundTask RunThenCallback(QObject* context, Work work,
                                        Callback callback);

  // Started, not let go, and its callback not yet run.
  bool Running() const;
  // Asks the work to stop; the task is still followed, and its callback
  // comes with what the work found so far.
  void Cancel();
  bool Cancelled() const;
  // Lets the task go: told to stop, it is no longer followed.
  void Release();

 private:
  struct State {
    std::atomic<bool> cancel{false};
    // The window while it follows the task. The worker posts only under the
    // mutex and the window lets go under it, so nothing is ever posted to a
    // window destroyed; a call already posted looks again when it arrives.
    std::mutex mutex;
    QObject* context = nullptr;
    // Set on the window's thread when the callback runs.
    bool finished = false;
  };

  explicit BackgroundTask(QObject* context);

  std::shared_ptr<State> state_;
};

template <typename Work, typename Callback>
BackgroundTask BackgroundTask::RunThenCallback(QObject* context, Work work,
                                               Callback callback) {
  BackgroundTask task(context);
  std::thread([link = Link(task.state_), work = std::move(work),
               callback = std::move(callback)]() mutable {
    auto result = work(link);
    link.Post([state = link.state_, callback = std::move(callback),
               result = std::move(result)]() mutable {
      state->finished = true;
      callback(std::move(result));
    });
  }).detach();
  return task;
}

}  // namespace crelix::ui
