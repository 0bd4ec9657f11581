// Random command sequences against a profile on disk: after every command the profile,
// reopened and replayed, holds the session's data set, and undoing every step gives the
// data set the session started with.

#include <gtest/gtest.h>

#include <random>

#include "base/json_value_writer.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/journal.h"
#include "engine/session.h"
#include "engine/testing/random_commands.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using testing::without_counter;

TEST(JournalProperty, EveryStepReplaysAndUndoingAllReturnsToTheStart) {
  base::LogCapture quiet;  // the throwing commands log their panics
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    base::testing::ScratchFolder dir;
    Session s = testing::open_profile(dir.path(), testing::sample_data());
    const model::Mailbox first = s.data;
    for (int step = 0; step < 30; ++step) {
      const testing::Invocation c = testing::random_command(rng, s.data);
      SCOPED_TRACE(c.id + " " + base::to_json(c.args).value());
      (void)execute_command(s, c.id, c.args);
      ASSERT_EQ(s.nesting, 0u);
      ASSERT_TRUE(s.pending.empty());
      ASSERT_EQ(without_counter(testing::reload_profile(dir.path())), without_counter(s.data));
    }
    while (undo(s)) {
    }
    EXPECT_EQ(without_counter(s.data), without_counter(first));
    EXPECT_EQ(without_counter(testing::reload_profile(dir.path())), without_counter(first));
  }
}

}  // namespace
}  // namespace qm::engine
