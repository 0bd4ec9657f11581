#include "base/executor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qm::base {
namespace {

TEST(RunInOrder, HandsOverInOrderAndKeepsTheWindow) {
  for (size_t threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    constexpr size_t kCount = 200;
    constexpr size_t kWindow = 8;
    std::atomic<size_t> started{0};
    std::vector<size_t> handed;
    size_t most_ahead = 0;
    const bool ok = run_in_order(
        kCount, threads, kWindow, [&](size_t) { ++started; },
        [&](size_t i) {
          handed.push_back(i);
          most_ahead = std::max(most_ahead, started.load() - i);
          return true;
        });
    EXPECT_TRUE(ok);
    ASSERT_EQ(handed.size(), kCount);
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(handed[i], i);
    EXPECT_LE(most_ahead, std::max(kWindow, threads));
  }
}

TEST(RunInOrder, StopsWhenDoneSaysSo) {
  std::atomic<size_t> highest{0};
  size_t last_handed = 0;
  const bool ok = run_in_order(
      1000, 4, 8,
      [&](size_t i) {
        size_t seen = highest;
        while (i > seen && !highest.compare_exchange_weak(seen, i)) {
        }
      },
      [&](size_t i) {
        last_handed = i;
        return i < 10;
      });
  EXPECT_FALSE(ok);
  EXPECT_EQ(last_handed, 10u);
  EXPECT_LT(highest.load(), 10u + 8u + 4u);  // no job started far past the stop
}

// A job that throws ends nothing but the call: its exception reaches the caller once
// every worker has finished, and done is never called for it or anything after it.
TEST(RunInOrder, AJobsExceptionReachesTheCaller) {
  for (size_t threads : {1u, 4u}) {
    for (size_t bad : {0u, 37u, 99u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, job " << bad << " throws");
      std::atomic<int> running{0};
      size_t handed = 0;
      try {
        run_in_order(
            100, threads, 8,
            [&](size_t i) {
              ++running;
              std::this_thread::sleep_for(std::chrono::microseconds(50));
              --running;
              if (i == bad) throw std::runtime_error("job failed");
            },
            [&](size_t i) {
              EXPECT_LT(i, bad);
              handed = i + 1;
              return true;
            });
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job failed");
      }
      EXPECT_EQ(running.load(), 0);  // every job had ended
      EXPECT_LE(handed, bad);
    }
  }
}

TEST(RunInOrder, AnExceptionFromDoneReachesTheCaller) {
  std::atomic<int> running{0};
  EXPECT_THROW(run_in_order(
                   100, 4, 8,
                   [&](size_t) {
                     ++running;
                     std::this_thread::sleep_for(std::chrono::microseconds(50));
                     --running;
                   },
                   [](size_t i) {
                     if (i == 5) throw std::logic_error("done failed");
                     return true;
                   }),
               std::logic_error);
  EXPECT_EQ(running.load(), 0);
}

TEST(RunParallel, RunsEveryJobOnceAndCarriesAnException) {
  std::vector<std::atomic<int>> runs(500);
  run_parallel(runs.size(), 4, [&](size_t i) { ++runs[i]; });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);

  std::atomic<int> running{0};
  EXPECT_THROW(run_parallel(500, 4,
                            [&](size_t i) {
                              ++running;
                              std::this_thread::sleep_for(std::chrono::microseconds(20));
                              --running;
                              if (i == 100) throw std::runtime_error("job failed");
                            }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

TEST(Executor, RethrowsTheFirstFailureOnceAndDropsLaterJobs) {
  for (size_t threads : {0u, 3u}) {
    SCOPED_TRACE(threads);
    Executor executor(threads, 4);
    std::atomic<int> ran{0};
    executor.submit([&] { ++ran; });
    executor.submit([] { throw std::runtime_error("first"); });
    EXPECT_THROW(executor.wait(), std::runtime_error);
    EXPECT_EQ(ran.load(), 1);
    executor.wait();  // rethrown once
    executor.submit([&] { ++ran; });
    executor.wait();
    EXPECT_EQ(ran.load(), 1);  // dropped after the failure
    EXPECT_TRUE(executor.failed());
  }
}

}  // namespace
}  // namespace qm::base
