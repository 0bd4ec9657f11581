#include "base/executor.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace qm::base {

size_t work_threads() {
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

Executor::Executor(size_t threads, size_t window) : window_(std::max<size_t>(window, 1)) {
  workers_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

Executor::~Executor() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  has_job_.notify_all();
  has_room_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void Executor::run(std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    jobs_.clear();  // nothing more starts
  }
  job = nullptr;  // what the job holds goes now, not with the next one
}

void Executor::submit(std::function<void()> job) {
  if (workers_.empty()) {
    if (!failed()) run(job);
    return;
  }
  std::unique_lock lock(mutex_);
  has_room_.wait(lock, [&] { return stopping_ || failure_ || jobs_.size() < window_; });
  if (stopping_ || failure_) return;
  jobs_.push_back(std::move(job));
  lock.unlock();
  has_job_.notify_one();
}

void Executor::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
  if (failure_ && !reported_) {
    reported_ = true;
    std::rethrow_exception(failure_);
  }
}

void Executor::cancel() {
  {
    const std::lock_guard lock(mutex_);
    jobs_.clear();
    if (running_ == 0) idle_.notify_all();
  }
  has_room_.notify_all();
}

bool Executor::failed() const {
  const std::lock_guard lock(mutex_);
  return failure_ != nullptr;
}

void Executor::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    has_job_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    has_room_.notify_one();
    run(job);
    lock.lock();
    --running_;
    if (jobs_.empty() && running_ == 0) {
      idle_.notify_all();
      has_room_.notify_all();  // a failure emptied the queue
    }
  }
}

namespace {

// Waits for the executor's jobs while an exception of the caller's own is on its way.
void wait_quietly(Executor& executor) {
  try {
    executor.wait();
  } catch (...) {
  }
}

}  // namespace

void run_parallel(size_t count, size_t threads, const std::function<void(size_t)>& job) {
  threads = std::min(threads, count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  // Each thread takes the next index until none is left or a job has thrown.
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  const auto take_jobs = [&] {
    try {
      for (size_t i = next++; i < count && !stop; i = next++) job(i);
    } catch (...) {
      stop = true;
      throw;
    }
  };
  Executor helpers(threads - 1, threads);
  for (size_t t = 1; t < threads; ++t) helpers.submit(take_jobs);
  try {
    take_jobs();
  } catch (...) {
    wait_quietly(helpers);
    throw;
  }
  helpers.wait();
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
  std::exception_ptr failure;  // of the first job that threw
  Executor helpers(threads, window);
  size_t submitted = 0;
  bool ok = true;
  try {
    for (size_t i = 0; i < count; ++i) {
      for (; submitted < count && submitted < i + window; ++submitted) {
        helpers.submit([&, k = submitted] {
          std::exception_ptr thrown;
          try {
            job(k);
          } catch (...) {
            thrown = std::current_exception();
          }
          {
            const std::lock_guard lock(mutex);
            finished[k] = 1;
            if (thrown && !failure) failure = thrown;
          }
          changed.notify_all();
        });
      }
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return finished[i] != 0 || failure; });
      if (failure) break;
      lock.unlock();
      ok = done(i);
      if (!ok) break;
    }
  } catch (...) {
    helpers.cancel();
    helpers.wait();  // every job under way ends first
    throw;
  }
  helpers.cancel();  // after done said stop, or a job threw
  helpers.wait();
  if (failure) std::rethrow_exception(failure);
  return ok;
}

}  // namespace qm::base
