// A child process runs random commands on a profile and is killed with SIGKILL at a
// random moment; the profile it leaves must hold the data set after a command it had
// acknowledged (or after the one it was running, when that one got to disk whole). The
// commands are those that reach the journal in one batch: a command that runs several
// commands of their own, or hands ops on before failing, has durable states between them.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/random_commands.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using testing::without_counter;

// Runs commands drawn from `seed` for ever, writing the number of each finished command
// to `ack`. Never returns.
[[noreturn]] void run_child(const std::filesystem::path& folder, uint64_t seed, int ack) {
  auto s = Session::open(folder, {}, testing::test_command_table());
  if (!s) _exit(3);
  std::mt19937_64 rng(seed);
  for (uint32_t done = 1;; ++done) {
    const testing::Invocation c = testing::random_command(rng, s->data, true);
    (void)execute_command(*s, c.id, c.args);
    if (write(ack, &done, sizeof done) != sizeof done) _exit(4);
  }
}

// The numbers the child acknowledged, read until it is gone; the last one.
uint32_t last_ack(int fd, uint32_t wanted, pid_t child, std::mt19937_64& plan) {
  uint32_t acked = 0;
  uint32_t value = 0;
  while (acked < wanted && read(fd, &value, sizeof value) == sizeof value) acked = value;
  std::this_thread::sleep_for(std::chrono::microseconds(plan() % 3000));
  kill(child, SIGKILL);
  while (read(fd, &value, sizeof value) == sizeof value) acked = value;
  return acked;
}

TEST(KillTest, AKilledSessionLeavesTheDataSetOfAnAcknowledgedCommand) {
  base::LogCapture quiet;  // the throwing commands log their panics, in the child too
  base::testing::ScratchFolder dir;
  { (void)testing::open_profile(dir.path(), testing::sample_data()); }
  std::mt19937_64 plan(2024);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const uint64_t seed = plan();
    const model::Mailbox start = testing::reload_profile(dir.path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      run_child(dir.path(), seed, fds[1]);
    }
    close(fds[1]);
    const uint32_t acked = last_ack(fds[0], 1 + plan() % 25, child, plan);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    // The same commands in memory give the data set after each of them.
    Session sim(start, testing::test_command_table());
    std::mt19937_64 rng(seed);
    std::vector<model::Mailbox> after;  // after[n]: after n commands
    after.push_back(without_counter(sim.data));
    for (uint32_t n = 1; n <= acked + 1; ++n) {
      const testing::Invocation c = testing::random_command(rng, sim.data, true);
      (void)execute_command(sim, c.id, c.args);
      after.push_back(without_counter(sim.data));
    }
    const model::Mailbox left = without_counter(testing::reload_profile(dir.path()));
    EXPECT_TRUE(left == after[acked] || left == after[acked + 1])
        << "acknowledged " << acked << " commands";
  }
}

}  // namespace
}  // namespace qm::engine
