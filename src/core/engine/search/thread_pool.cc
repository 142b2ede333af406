#include "core/engine/search/thread_pool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace crelix::search {

void RunOnThreads(int count, const std::function<void()>& work,
                  std::chrono::milliseconds interval,
                  const std::function<bool()>& poll) {
  if (count == 1 && !poll) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable ended;
  int running = count;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&] {
      work();
      std::lock_guard<std::mutex> lock(mutex);
      --running;
      ended.notify_all();
    });
  }
  bool polling = static_cast<bool>(poll);
  std::unique_lock<std::mutex> lock(mutex);
  // The last poll comes after the work has ended, even when it ended before
  // the first interval, so the last report is the finished state.
  while (true) {
    if (!polling) {
      ended.wait(lock, [&running] { return running == 0; });
      break;
    }
    if (running > 0) ended.wait_for(lock, interval);
    const bool done = running == 0;
    lock.unlock();
    polling = poll();
    lock.lock();
    if (done) break;
  }
  lock.unlock();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace crelix::search
