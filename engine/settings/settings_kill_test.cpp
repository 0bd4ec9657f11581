// A child process saves settings.json over and over, each time with a larger file than
// a single write takes, and is killed with SIGKILL at a random moment; the file it leaves
// must read whole and hold the settings of a save it had acknowledged or of the one it
// was making.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "base/testing/scratch_folder.h"
#include "engine/session.h"
#include "engine/settings/session_settings.h"
#include "engine/settings/settings_file.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

// About half a megabyte of settings, numbered n.
base::JsonValue prefs(uint32_t n) {
  return base::JsonObject{{"n", n}, {"pad", std::string(500000 + n % 7, 'p')}};
}

[[noreturn]] void run_child(const std::filesystem::path& folder, int ack) {
  auto s = Session::open(folder, {}, testing::test_command_table());
  if (!s) _exit(3);
  for (uint32_t n = 1;; ++n) {
    if (!set_option(s->options, "state.uiPrefs", prefs(n))) _exit(4);
    if (!save_settings(*s)) _exit(5);
    if (write(ack, &n, sizeof n) != sizeof n) _exit(6);
  }
}

TEST(SettingsKillTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  base::testing::ScratchFolder dir;
  std::mt19937_64 plan(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(dir / "settings.json");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      run_child(dir.path(), fds[1]);
    }
    close(fds[1]);
    uint32_t acked = 0;
    uint32_t value = 0;
    const uint32_t wanted = 1 + plan() % 4;
    while (acked < wanted && read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    std::this_thread::sleep_for(std::chrono::microseconds(plan() % 20000));
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    auto loaded = load_settings_file(dir.path());
    ASSERT_TRUE(loaded) << loaded.error().text;
    ASSERT_TRUE(*loaded);
    const base::JsonValue* ui = (*loaded)->settings.find("state.uiPrefs");
    ASSERT_NE(ui, nullptr);
    const uint64_t n = ui->find("n")->as_u64().value();
    EXPECT_TRUE(n == acked || n == acked + 1) << "file " << n << ", acknowledged " << acked;
    EXPECT_EQ(*ui, prefs(static_cast<uint32_t>(n)));
  }
}

}  // namespace
}  // namespace qm::engine
