#pragma once

// The one way work is spread over threads: a few worker threads that run the jobs handed
// to them, and two ways of running a known number of jobs on them. A job that throws
// never ends the process: the first exception is kept, no further job starts, and it is
// rethrown to the caller once every job under way has ended.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::base {

// The threads that share a job of the engine's own, the caller's included: the cores, at
// most 8.
size_t work_threads();

// Worker threads running the jobs handed to them in the order given.
class Executor {
 public:
  // `threads` workers; with none, submit runs each job on the caller's thread. At most
  // `window` jobs wait to start; submit waits for room beyond that.
  Executor(size_t threads, size_t window);
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;
  // Drops the jobs still waiting and waits for those under way; an exception not yet
  // rethrown by wait is lost.
  ~Executor();

  size_t threads() const { return workers_.size(); }

  // Queues a job. Once a job has thrown, jobs are dropped instead.
  void submit(std::function<void()> job);

  // Waits until every job submitted has ended, then rethrows the first exception a job
  // threw, if any (once).
  void wait();

  // Drops the jobs that have not started.
  void cancel();

  // Whether a job has thrown; the jobs that depend on others can stop waiting for them.
  bool failed() const;

 private:
  void work();
  // Runs one job, keeping its exception; the caller does not hold the mutex.
  void run(std::function<void()>& job);

  const size_t window_;
  mutable std::mutex mutex_;
  std::condition_variable has_job_;   // for the workers
  std::condition_variable has_room_;  // for submit
  std::condition_variable idle_;      // for wait
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  bool reported_ = false;             // failure_ was rethrown
  std::vector<std::thread> workers_;  // declared last: they stop before the rest goes
};

// Runs job(0) ... job(count - 1) on up to `threads` threads, the caller's included, in no
// particular order, and returns when all have ended.
void run_parallel(size_t count, size_t threads, const std::function<void(size_t)>& job);

// Runs job(0) ... job(count - 1) on up to `threads` threads and hands each finished index
// to done(i) on the caller's thread, in ascending order. At most `window` jobs are
// finished and waiting for done at a time, so what they hold stays bounded. When done
// returns false, no further job starts and run_in_order returns false once the running
// ones end. With one thread (or one job) everything runs on the caller's thread. An
// exception from a job or from done is rethrown once every job under way has ended;
// done is never called for a job that threw.
bool run_in_order(size_t count, size_t threads, size_t window,
                  const std::function<void(size_t)>& job, const std::function<bool(size_t)>& done);

}  // namespace qm::base
