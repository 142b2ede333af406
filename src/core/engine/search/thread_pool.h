#pragma once

#include <chrono>
#include <functional>

namespace crelix::search {

// The search's one way of running on threads: `work` runs on `count`
// threads at once, and the calling thread waits for them all. While they
// run it wakes every `interval`, and at once when one of them ends, to call
// `poll` (a progress report), until `poll` returns false or every thread
// has ended. One thread and no `poll` run `work` on the calling thread.
void RunOnThreads(int count, const std::function<void()>& work,
                  std::chrono::milliseconds interval,
                  const std::function<bool()>& poll);

}  // namespace crelix::search
