#include "store/lock_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "store/testing/fault_file_system.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;

constexpr int64_t kNow = 1'700'000'000;
const uint32_t kOurPid = static_cast<uint32_t>(::getpid());
// Another process that runs for as long as the test does: the one that started it.
const uint32_t kOtherPid = static_cast<uint32_t>(::getppid());

// The id of a process that has ended.
uint32_t ended_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<uint32_t>(child);
}

// Sets a file's modification time to `seconds_ago` before kNow.
void age_file(const std::filesystem::path& path, int64_t seconds_ago) {
  const timespec times[2] = {{kNow - seconds_ago, 0}, {kNow - seconds_ago, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string foreign_lock(uint32_t pid, int64_t time, std::string token = "other-1-0") {
  return format_lock_text({pid, time, token});
}

// A file system on which folders cannot be locked, as on some network file systems: only
// the lock file guards the folder.
std::unique_ptr<FaultFileSystem> without_kernel_lock() {
  auto fs = std::make_unique<FaultFileSystem>();
  fs->add_fault({.op = FsOp::Flock, .error = ENOLCK, .times = -1});
  return fs;
}

TEST(LockText, FormatsFourLines) {
  EXPECT_EQ(format_lock_text({12, 1700000000, "12-5-0"}),
            "quillmere-lock 1\npid 12\ntime 1700000000\ntoken 12-5-0\n");
}

TEST(LockText, ParsesByTheReadingRules) {
  struct Case {
    std::string text;
    LockInfo info;
  };
  const std::string long_token(129, 't');
  const std::string max_token(128, 't');
  std::string line33;
  for (int i = 0; i < 32; ++i) line33 += "x\n";
  line33 += "pid 7\n";
  const Case cases[] = {
      {"quillmere-lock 1\npid 12\ntime 99\ntoken abc\n", {12, 99, "abc"}},
      {"pid 12\r\ntime 99\r\ntoken abc\r\n", {12, 99, "abc"}},
      {"pid   +12  \ntime -5\n", {12, -5, std::nullopt}},
      {"pid -1\ntime +-5\n", {}},
      {"pid 4294967296\ntime 9223372036854775808\n", {}},
      {"pid 4294967295\ntime -9223372036854775808\n", {4294967295u, INT64_MIN, std::nullopt}},
      {"pid 12\npid x\n", {}},  // a later unreadable line clears
      {"pid x\npid 12\n", {12, std::nullopt, std::nullopt}},
      {"token a\ntoken " + long_token + "\n", {std::nullopt, std::nullopt, "a"}},
      {"token " + max_token, {std::nullopt, std::nullopt, max_token}},
      {"token \n", {}},
      {"PID 12\n pid 12\npid\t12\n", {}},  // keys are exact and split at a space
      {line33, {}},                        // line 33 is not looked at
      {"", {}},
      {"pid 1\ntime 2\ntoken x\r", {1, 2, "x"}},  // a lone CR at the end is white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_lock_text(c.text), c.info);
  }
}

TEST(LockText, ReadsTheFirst4096BytesAsValidText) {
  ScratchFolder dir;
  std::string text = "pid 1\ntoken \xff\xfe\n";
  text += std::string(4096 - text.size(), 'a');
  text += "\ntime 5\n";
  put_file(dir / "lock", text);
  auto read = read_lock_text(dir / "lock");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 4096u + 4);  // two bad bytes became two U+FFFD
  const LockInfo info = parse_lock_text(*read);
  EXPECT_EQ(info.pid, 1u);
  EXPECT_EQ(info.token, "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(info.time, std::nullopt);

  auto missing = read_lock_text(dir / "absent");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ENOENT);
}

TEST(LockIsStale, FollowsItsRulesInOrder) {
  struct Case {
    const char* what;
    LockInfo info;
    std::optional<int64_t> age;
    bool stale;
  };
  const Case cases[] = {
      {"unreadable, young", {}, 10, false},
      {"unreadable, 11 s", {}, 11, true},
      {"unreadable, age unknown", {}, std::nullopt, true},
      {"token only, young", {std::nullopt, std::nullopt, "t"}, 0, false},
      {"our pid, no token", {kOurPid, kNow, std::nullopt}, 0, true},
      {"our pid, token not held here", {kOurPid, kNow, "leftover"}, 0, true},
      {"pid 0", {0, kNow, "t"}, 0, true},
      {"other, 3600 s", {kOtherPid, kNow - 3600, "t"}, 0, false},
      {"other, 3601 s", {kOtherPid, kNow - 3601, "t"}, 0, true},
      {"other, from the future", {kOtherPid, kNow + 100000, "t"}, 0, false},
      {"other, time long ago", {kOtherPid, INT64_MIN, "t"}, 0, true},
      {"other, no time, 10 min", {kOtherPid, std::nullopt, "t"}, 600, false},
      {"other, no time, 3600 s", {kOtherPid, std::nullopt, "t"}, 3600, false},
      {"other, no time, 3601 s", {kOtherPid, std::nullopt, "t"}, 3601, true},
      {"other, no time, age unknown", {kOtherPid, std::nullopt, "t"}, std::nullopt, true},
      {"time only, old", {std::nullopt, kNow - 4000, std::nullopt}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lock_is_stale(c.info, c.age, kNow), c.stale);
  }
}

class LockTest : public ::testing::Test {
 protected:
  LockTest() : clock_(base::DateTime{kNow, 0}) {}
  StoreEnv env(FileSystem* fs = nullptr) { return {fs ? fs : &default_file_system(), &clock_}; }
  std::filesystem::path lock_path() const { return dir_ / "lock"; }

  ScratchFolder dir_;
  base::FixedClock clock_;
};

TEST_F(LockTest, AcquireWritesTheLockAndReleaseDeletesIt) {
  {
    auto lock = acquire_lock(dir_.path(), env());
    ASSERT_TRUE(lock);
    const LockInfo info = parse_lock_text(file_text(lock_path()));
    EXPECT_EQ(info, lock->info());
    EXPECT_EQ(info.pid, kOurPid);
    EXPECT_EQ(info.time, kNow);
    EXPECT_THAT(*info.token,
                ::testing::StartsWith(fmt::format("{}-{}-", kOurPid, kNow * 1000000000)));
    EXPECT_EQ(lock->last_refresh(), kNow);
  }
  EXPECT_FALSE(std::filesystem::exists(lock_path()));
}

// A second store of this process is kept out, with and without the kernel lock, and gets
// in once the first lets go.
TEST_F(LockTest, ASecondHolderInThisProcessIsLockedOut) {
  for (bool kernel_lock : {true, false}) {
    SCOPED_TRACE(kernel_lock);
    auto fs = kernel_lock ? std::make_unique<FaultFileSystem>() : without_kernel_lock();
    base::LogCapture log;
    auto first = acquire_lock(dir_.path(), env(fs.get()));
    ASSERT_TRUE(first);
    EXPECT_EQ(log.contains(base::LogLevel::Warn, "quillmere_store::lock",
                           fmt::format("could not lock the profile folder (No locks available (os "
                                       "error 37): locking {}); relying on the lock file alone",
                                       dir_.path().native())),
              !kernel_lock);
    const std::string text = file_text(lock_path());
    auto second = acquire_lock(dir_.path(), env(fs.get()));
    ASSERT_FALSE(second);
    EXPECT_EQ(fmt_store_error(second.error()),
              fmt::format("store is locked by another process (process {})", kOurPid));
    EXPECT_EQ(file_text(lock_path()), text);
    release_lock(*first);
    EXPECT_TRUE(acquire_lock(dir_.path(), env(fs.get())));
  }
}

// What an existing lock file does to an acquisition when no process holds the kernel lock,
// on a file system that has one and on one that has none.
TEST_F(LockTest, ExistingLockFilesAreJudgedByTheirContentAndAge) {
  struct Case {
    const char* what;
    std::string text;
    int64_t file_age;
    bool taken_over;
    bool taken_over_without_kernel_lock;
  };
  const uint32_t ended = ended_pid();
  const Case cases[] = {
      // Left by a writer that died writing it: no live holder writes without the kernel lock.
      {"empty, 10 s", "", 10, true, false},
      {"empty, 11 s", "", 11, true, true},
      {"garbled, 5 s", "quillmere-lock 1\npid x\n", 5, true, false},
      {"our pid, leftover token", format_lock_text({kOurPid, kNow, "gone-1-1"}), 0, true, true},
      {"pid 0", format_lock_text({0u, kNow, "z"}), 0, true, true},
      {"other, 3600 s", foreign_lock(kOtherPid, kNow - 3600), 0, false, false},
      {"other, 3601 s", foreign_lock(kOtherPid, kNow - 3601), 0, true, true},
      {"other, bad time, 10 min", fmt::format("pid {}\ntime soon\n", kOtherPid), 600, false, false},
      // A holder that crashed: the kernel lock it held died with it. Where folders cannot
      // be locked, its process id alone proves nothing (it may run on another machine).
      {"ended process, fresh", foreign_lock(ended, kNow), 0, true, false},
      {"ended process, no time", fmt::format("pid {}\n", ended), 0, true, false},
  };
  for (const Case& c : cases) {
    for (bool kernel_lock : {true, false}) {
      SCOPED_TRACE(fmt::format("{}, kernel lock {}", c.what, kernel_lock));
      auto fs = kernel_lock ? std::make_unique<FaultFileSystem>() : without_kernel_lock();
      const bool taken_over = kernel_lock ? c.taken_over : c.taken_over_without_kernel_lock;
      put_file(lock_path(), c.text);
      age_file(lock_path(), c.file_age);
      base::LogCapture log;
      auto lock = acquire_lock(dir_.path(), env(fs.get()));
      EXPECT_EQ(lock.has_value(), taken_over);
      if (taken_over) {
        EXPECT_EQ(parse_lock_text(file_text(lock_path())), lock->info());
        EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::lock",
                                 "taking over stale store lock"));
        EXPECT_THAT(folder_names(dir_.path()), ElementsAre("lock"));
        release_lock(*lock);
      } else {
        EXPECT_EQ(lock.error().kind, StoreErrorKind::Locked);
        EXPECT_EQ(file_text(lock_path()), c.text);
      }
      std::filesystem::remove(lock_path());
    }
  }
}

// A refusal names the process that holds the lock when its lock file tells it.
TEST_F(LockTest, TheRefusalNamesTheHolder) {
  put_file(lock_path(), foreign_lock(kOtherPid, kNow));
  auto lock = acquire_lock(dir_.path(), env());
  ASSERT_FALSE(lock);
  EXPECT_EQ(fmt_store_error(lock.error()),
            fmt::format("store is locked by another process (process {})", kOtherPid));
  put_file(lock_path(), "");  // being written
  age_file(lock_path(), 0);
  lock = acquire_lock(dir_.path(), env(without_kernel_lock().get()));
  ASSERT_FALSE(lock);
  EXPECT_EQ(fmt_store_error(lock.error()), "store is locked by another process");
}

// A lock that cannot be written whole (a full disk) is not left behind to refuse the next
// open: its empty or partial file would look like a lock being written for 11 seconds.
TEST_F(LockTest, ALockThatCannotBeWrittenIsNotLeftBehind) {
  struct Case {
    FsOp op;
    size_t write_first;
    std::string_view step;
  };
  for (const Case& c : {Case{FsOp::Write, 0, "writing"}, Case{FsOp::Write, 10, "writing"},
                        Case{FsOp::Fsync, 0, "flushing"}, Case{FsOp::Close, 0, "closing"}}) {
    SCOPED_TRACE(c.step);
    FaultFileSystem fs;
    fs.add_fault({.op = c.op, .name_part = "lock", .error = ENOSPC, .write_first = c.write_first});
    auto lock = acquire_lock(dir_.path(), env(&fs));
    ASSERT_FALSE(lock);
    EXPECT_EQ(fmt_store_error(lock.error()),
              fmt::format("i/o: No space left on device (os error 28): {} {}/lock", c.step,
                          dir_.path().native()));
    EXPECT_THAT(folder_names(dir_.path()), ElementsAre());
    EXPECT_TRUE(acquire_lock(dir_.path(), env()));
  }
}

TEST_F(LockTest, TakeoverWarningNamesWhatWasFound) {
  put_file(lock_path(), "pid 4242\n");
  age_file(lock_path(), 4000);
  base::LogCapture log;
  ASSERT_TRUE(acquire_lock(dir_.path(), env()));
  EXPECT_THAT(log.events(),
              ElementsAre(base::LogEvent{base::LogLevel::Warn, "quillmere_store::lock",
                                         "taking over stale store lock (pid Some(4242), time "
                                         "None)"}));
}

// Another process renews the stale lock between our read and our rename: the lock we moved
// aside is theirs, and it goes back under its name.
TEST_F(LockTest, ALockRenewedDuringTakeoverIsPutBack) {
  for (bool link_fails : {false, true}) {
    SCOPED_TRACE(link_fails);
    auto fs = without_kernel_lock();
    if (link_fails) fs->add_fault({.op = FsOp::Link, .error = EPERM});
    const std::string renewed = foreign_lock(kOtherPid, kNow, "renewed-9-9");
    put_file(lock_path(), foreign_lock(kOtherPid, kNow - 5000));
    fs->before = [&](FsOp op, const std::filesystem::path& path) {
      if (op == FsOp::Rename && path == lock_path()) put_file(lock_path(), renewed);
    };
    auto lock = acquire_lock(dir_.path(), env(fs.get()));
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().kind, StoreErrorKind::Locked);
    EXPECT_EQ(file_text(lock_path()), renewed);
    EXPECT_THAT(folder_names(dir_.path()), ElementsAre("lock"));
    std::filesystem::remove(lock_path());
  }
}

TEST_F(LockTest, ALockThatKeepsVanishingEndsLocked) {
  auto fs = without_kernel_lock();
  // Every exclusive create finds a file, which is gone again when read.
  fs->before = [&](FsOp op, const std::filesystem::path& path) {
    if (op == FsOp::Open && path == lock_path()) {
      if (std::filesystem::exists(lock_path())) {
        std::filesystem::remove(lock_path());
      } else {
        put_file(lock_path(), "x");
      }
    }
  };
  auto lock = acquire_lock(dir_.path(), env(fs.get()));
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, StoreErrorKind::Locked);
}

TEST_F(LockTest, FileSystemFailuresAreIoAndLeaveNoToken) {
  auto fs = std::make_unique<FaultFileSystem>();
  fs->add_fault({.op = FsOp::Open, .name_part = "lock", .error = EACCES});
  auto lock = acquire_lock(dir_.path(), env(fs.get()));
  ASSERT_FALSE(lock);
  EXPECT_EQ(fmt_store_error(lock.error()), fmt::format("i/o: Permission denied (os error 13): "
                                                       "creating {}/lock",
                                                       dir_.path().native()));
  // The kernel lock was let go: the next try succeeds.
  EXPECT_TRUE(acquire_lock(dir_.path(), env()));

  auto missing = acquire_lock(dir_ / "absent", env());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, StoreErrorKind::Io);
}

TEST_F(LockTest, RefreshActsEvery600Seconds) {
  auto lock = acquire_lock(dir_.path(), env());
  ASSERT_TRUE(lock);
  clock_.advance(599);
  refresh_lock(*lock);
  EXPECT_EQ(parse_lock_text(file_text(lock_path())).time, kNow);
  clock_.advance(1);
  refresh_lock(*lock);
  EXPECT_EQ(parse_lock_text(file_text(lock_path())).time, kNow + 600);
  EXPECT_EQ(parse_lock_text(file_text(lock_path())).token, lock->info().token);
  EXPECT_EQ(lock->last_refresh(), kNow + 600);
  EXPECT_THAT(folder_names(dir_.path()), ElementsAre("lock"));
}

TEST_F(LockTest, RefreshLeavesAReplacedLockAlone) {
  auto lock = acquire_lock(dir_.path(), env());
  ASSERT_TRUE(lock);
  const std::string theirs = foreign_lock(kOtherPid, kNow, "theirs-1-1");
  put_file(lock_path(), theirs);
  clock_.advance(600);
  base::LogCapture log;
  refresh_lock(*lock);
  EXPECT_EQ(file_text(lock_path()), theirs);
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::lock",
                           "store lock file was replaced by another process"));
  // Release does not delete it either.
  release_lock(*lock);
  EXPECT_EQ(file_text(lock_path()), theirs);
}

TEST_F(LockTest, AFailedRefreshIsAWarningAndIsRetriedLater) {
  FaultFileSystem fs;
  auto lock = acquire_lock(dir_.path(), env(&fs));
  ASSERT_TRUE(lock);
  fs.add_fault({.op = FsOp::Rename, .error = EROFS});
  clock_.advance(600);
  base::LogCapture log;
  refresh_lock(*lock);
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::lock",
                           "could not refresh store lock: Read-only file system (os error 30): "
                           "renaming "));
  EXPECT_EQ(parse_lock_text(file_text(lock_path())).time, kNow);
  EXPECT_THAT(folder_names(dir_.path()), ElementsAre("lock"));
  clock_.advance(600);
  refresh_lock(*lock);
  EXPECT_EQ(parse_lock_text(file_text(lock_path())).time, kNow + 1200);
}

// Runs `body` in a child process; returns its pid. The child exits with body's result.
template <class Body>
pid_t spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int exit_code(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A holder that stays idle for hours keeps its lock: its lock file's time says it is
// stale, but it still holds the kernel lock. Once it dies, the lock is taken over.
TEST_F(LockTest, AnIdleLiveHolderInAnotherProcessKeepsItsLock) {
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t holder = spawn([&] {
    // The holder wrote its lock two hours ago and has not refreshed it since.
    base::FixedClock past(base::DateTime{kNow - 7200, 0});
    auto lock = acquire_lock(dir_.path(), StoreEnv{&default_file_system(), &past});
    const char byte = lock ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    char wait = 0;
    (void)::read(go[0], &wait, 1);
    return 0;
  });
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const std::string text = file_text(lock_path());

  auto lock = acquire_lock(dir_.path(), env());
  ASSERT_FALSE(lock);
  EXPECT_EQ(fmt_store_error(lock.error()),
            fmt::format("store is locked by another process (process {})", holder));
  EXPECT_EQ(file_text(lock_path()), text);

  ::kill(holder, SIGKILL);
  EXPECT_EQ(exit_code(holder), 128 + SIGKILL);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  EXPECT_TRUE(acquire_lock(dir_.path(), env()));
}

// Many threads race for one folder, starting from no lock or from a stale one: exactly
// one wins.
TEST_F(LockTest, RacingThreadsHaveExactlyOneWinner) {
  for (bool stale_start : {false, true}) {
    SCOPED_TRACE(stale_start);
    if (stale_start) put_file(lock_path(), foreign_lock(0, kNow));
    constexpr int kThreads = 16;
    std::barrier start(kThreads);
    std::atomic<int> winners{0};
    std::atomic<int> locked{0};
    std::vector<std::optional<StoreLock>> held(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        auto lock = acquire_lock(dir_.path(), env());
        if (lock) {
          ++winners;
          held[i].emplace(std::move(*lock));
        } else if (lock.error().kind == StoreErrorKind::Locked) {
          ++locked;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(locked.load(), kThreads - 1);
    for (auto& lock : held) {
      if (lock) {
        EXPECT_EQ(parse_lock_text(file_text(lock_path())), lock->info());
      }
    }
    held.clear();
    EXPECT_FALSE(std::filesystem::exists(lock_path()));
  }
}

// Processes race for one folder, each holding what it won until all have tried.
TEST_F(LockTest, RacingProcessesHaveExactlyOneWinner) {
  for (bool stale_start : {false, true}) {
    SCOPED_TRACE(stale_start);
    if (stale_start) put_file(lock_path(), foreign_lock(kOtherPid, kNow - 7200));
    constexpr int kProcesses = 8;
    int start_pipe[2];
    int release_pipe[2];
    int done[2];
    ASSERT_EQ(::pipe(start_pipe), 0);
    ASSERT_EQ(::pipe(release_pipe), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      children.push_back(spawn([&] {
        ::close(start_pipe[1]);
        ::close(release_pipe[1]);
        char byte = 0;
        (void)::read(start_pipe[0], &byte, 1);  // all start when the parent closes the pipe
        auto lock = acquire_lock(dir_.path(), env());
        const char result = lock ? 'w' : lock.error().kind == StoreErrorKind::Locked ? 'l' : 'e';
        (void)::write(done[1], &result, 1);
        (void)::read(release_pipe[0], &byte, 1);  // hold what was won until all have tried
        return 0;
      }));
    }
    ::close(start_pipe[0]);
    ::close(release_pipe[0]);
    ::close(done[1]);
    ::close(start_pipe[1]);
    std::string results;
    char result = 0;
    while (results.size() < kProcesses && ::read(done[0], &result, 1) == 1) results += result;
    ::close(done[0]);
    ::close(release_pipe[1]);
    for (pid_t child : children) EXPECT_EQ(exit_code(child), 0);
    EXPECT_EQ(std::count(results.begin(), results.end(), 'w'), 1) << results;
    EXPECT_EQ(std::count(results.begin(), results.end(), 'l'), kProcesses - 1) << results;
    std::filesystem::remove(lock_path());
  }
}

}  // namespace
}  // namespace qm::store
