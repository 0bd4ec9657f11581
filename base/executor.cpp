#include "base/executor.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::base {

size_t work_threads() {
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

bool run_in_order(size_t count, size_t threads, size_t window,
                  const std::function<void(size_t)>& job, const std::function<bool(size_t)>& done) {
  threads = std::min(threads, count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) {
      job(i);
      if (!done(i)) return false;
    }
    return true;
  }
  window = std::max(window, threads);
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> finished(count, 0);
  size_t next = 0;    // the next job to start
  size_t handed = 0;  // jobs handed to done so far
  bool stop = false;

  const auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || next < handed + window; });
      if (stop || next >= count) return;
      const size_t i = next++;
      lock.unlock();
      job(i);
      lock.lock();
      finished[i] = 1;
      changed.notify_all();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  for (size_t t = 0; t < threads; ++t) helpers.emplace_back(work);

  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return finished[i] != 0; });
    }
    ok = done(i);
    const std::lock_guard lock(mutex);
    handed = i + 1;
    if (!ok) stop = true;
    changed.notify_all();
    if (!ok) break;
  }
  for (std::thread& t : helpers) t.join();
  return ok;
}

}  // namespace qm::base
