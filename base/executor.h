#pragma once

// Spreading independent jobs over a few threads while the caller takes their results in
// order.

#include <cstddef>
#include <functional>

namespace qm::base {

// The threads that share such work, the caller's included: the cores, at most 8.
size_t work_threads();

// Runs job(0) ... job(count - 1) on up to `threads` threads and hands each finished index
// to done(i) on the caller's thread, in ascending order. At most `window` jobs are
// finished and waiting for done at a time, so what they hold stays bounded. When done
// returns false, no further job starts and run_in_order returns false once the running
// ones end. With one thread (or one job) everything runs on the caller's thread.
bool run_in_order(size_t count, size_t threads, size_t window,
                  const std::function<void(size_t)>& job, const std::function<bool(size_t)>& done);

}  // namespace qm::base
