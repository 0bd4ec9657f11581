// A child process imports an mbox file into a profile and commits the import in one of
// the ways an import can be committed (one batch of PutMail ops, one Replace, or a
// checkpoint as commit_import writes for a large import), and is killed with SIGKILL at a
// chosen file-system call (some of them with a power loss, which drops whatever was not
// yet flushed) or at a random moment. After every kill the profile must open at once and
// load as it was before the import or with the whole import, never with a part of it, and
// every blob a record names must be there.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/mail_import.h"
#include "mailfiles/mbox_writer.h"
#include "model/testing/sample_records.h"
#include "store/journal_op.h"
#include "store/store.h"
#include "store/testing/crash_points.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

constexpr int kRuns = 36;
constexpr int kMessages = 12;
constexpr model::FolderId kFolder = 1;

std::string mbox_file() {
  std::string file;
  for (int i = 0; i < kMessages; ++i) {
    const std::string body(200 + 37 * i, static_cast<char>('a' + i % 26));
    write_mbox_message(file, "a@x.org", 1'000'000 + i,
                       fmt::format("Subject: message {}\n\n{}\n", i, body));
  }
  return file;
}

// The profile before the import: one message already stored.
void make_base(const std::filesystem::path& profile) {
  auto store = store::Store::open(profile, {});
  ASSERT_TRUE(store);
  model::MailItem item = model::testing::mail_item(1, "already there");
  item.raw = "Subject: already there\n\nold\n";
  ASSERT_TRUE(store->commit(std::vector<store::JournalOp>{store::PutMail{item}}));
}

enum class Commit { PutMail, Replace, Checkpoint };
constexpr Commit kCommits[] = {Commit::PutMail, Commit::Replace, Commit::Checkpoint};

const char* commit_name(Commit how) {
  switch (how) {
    case Commit::PutMail:
      return "PutMail";
    case Commit::Replace:
      return "Replace";
    case Commit::Checkpoint:
      return "checkpoint";
  }
  return "";
}

// Commits the import: its PutMail ops, the whole data set as one journal record, or
// commit_import choosing a checkpoint.
std::expected<void, store::StoreError> commit(store::Store& store, const model::Mailbox& mailbox,
                                              const std::vector<model::ItemId>& ids, Commit how) {
  switch (how) {
    case Commit::PutMail:
      return commit_import(store, mailbox, ids, UINT64_MAX);
    case Commit::Replace:
      return store.commit(std::vector<store::JournalOp>{store::Replace{mailbox}});
    case Commit::Checkpoint:
      return commit_import(store, mailbox, ids, 0);
  }
  return {};
}

using store::Death;

// The child: imports and commits, writes one byte to `report` once committed, and dies
// at `kill_at_call` unless killed from outside.
[[noreturn]] void run_child(const std::filesystem::path& profile, const std::filesystem::path& mbox,
                            Commit how, int report, Death death, uint64_t kill_at_call) {
  store::FaultFileSystem fs;
  store::die_at_call(fs, death, kill_at_call, profile);
  base::LogCapture quiet;
  const store::StoreEnv env{&fs, &base::system_clock()};
  auto store = store::Store::open(profile, env);
  if (!store) ::_exit(3);
  auto mailbox = store->load();
  if (!mailbox) ::_exit(4);
  auto result = import_mbox(*mailbox, mbox, kFolder, kImportByteCap, &*store, env);
  if (!result || result->ids.size() != kMessages) ::_exit(5);
  if (!commit(*store, *mailbox, result->ids, how)) ::_exit(6);
  const char done = 1;
  if (::write(report, &done, 1) != 1) ::_exit(7);
  ::_exit(0);
}

struct ImportCost {
  uint64_t calls = 0;  // file-system calls of one whole import and commit
  std::chrono::microseconds time{0};
};

// What one import and commit takes, for choosing where and when to die.
ImportCost cost_of_one_import(const std::filesystem::path& mbox, Commit how) {
  const auto start = std::chrono::steady_clock::now();
  ScratchFolder scratch;
  make_base(scratch / "p");
  store::FaultFileSystem fs;
  base::LogCapture quiet;
  const store::StoreEnv env{&fs, &base::system_clock()};
  auto store = store::Store::open(scratch / "p", env);
  auto mailbox = store->load();
  auto result = import_mbox(*mailbox, mbox, kFolder, kImportByteCap, &*store, env);
  EXPECT_TRUE(result);
  EXPECT_TRUE(commit(*store, *mailbox, result->ids, how));
  ImportCost cost;
  for (size_t op = 0; op < store::kFsOpCount; ++op)
    cost.calls += fs.count(static_cast<store::FsOp>(op));
  cost.time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  return cost;
}

TEST(ImportCrashTest, AnImportIsStoredWholeOrNotAtAll) {
  ScratchFolder dir;
  put_file(dir / "in.mbox", mbox_file());
  std::vector<ImportCost> costs;
  for (Commit how : kCommits) {
    costs.push_back(cost_of_one_import(dir / "in.mbox", how));
    ASSERT_GT(costs.back().calls, static_cast<uint64_t>(kMessages));
  }
  std::mt19937_64 rng(20250107);
  int whole = 0;
  int none = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::filesystem::path profile = dir / fmt::format("profile{}", run);
    make_base(profile);
    // Each way of committing meets each way of dying: at a call anywhere, at one of the
    // last calls around the commit (each torn or with a power loss), or at a moment.
    const Commit how = kCommits[run / 6 % std::size(kCommits)];
    const ImportCost& cost = costs[run / 6 % std::size(kCommits)];
    const int way = run % 6;
    const Death death = way >= 4       ? Death::Killed
                        : way % 2 == 0 ? Death::KillsItself
                                       : Death::LosesPower;
    const uint64_t tail = std::min<uint64_t>(cost.calls, 24);
    const uint64_t kill_at_call = death == Death::Killed ? 0
                                  : way < 2              ? 1 + rng() % cost.calls
                                            : cost.calls - tail + 1 + rng() % (tail + 4);
    SCOPED_TRACE(fmt::format("run {}: {}, {} at {}", run, commit_name(how),
                             death == Death::LosesPower ? "power loss" : "kill",
                             kill_at_call > 0 ? fmt::format("call {}", kill_at_call) : "a moment"));
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      run_child(profile, dir / "in.mbox", how, pipe_fds[1], death, kill_at_call);
    }
    ::close(pipe_fds[1]);
    if (death == Death::Killed) {
      const auto span = static_cast<uint64_t>(cost.time.count()) * 3 / 2 + 1;
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % span));
      ::kill(child, SIGKILL);
    }
    store::wait_for_child(child);
    ASSERT_FALSE(::testing::Test::HasFailure());
    char done = 0;
    const bool committed = ::read(pipe_fds[0], &done, 1) == 1;
    ::close(pipe_fds[0]);

    base::LogCapture quiet;
    auto store = store::Store::open(profile);
    ASSERT_TRUE(store) << store::fmt_store_error(store.error());
    auto loaded = store->load();
    ASSERT_TRUE(loaded) << store::fmt_store_error(loaded.error());
    const size_t count = loaded->mail.size();
    ASSERT_TRUE(count == 1 || count == 1 + kMessages) << count << " messages after the kill";
    if (committed) {
      ASSERT_EQ(count, 1u + kMessages) << "a committed import was lost";
    }
    std::set<std::string> subjects;
    for (const model::MailItem& item : loaded->mail) {
      ASSERT_TRUE(item.blob);
      auto bytes = store->read_blob(*item.blob);
      ASSERT_TRUE(bytes) << store::fmt_store_error(bytes.error());
      EXPECT_TRUE(bytes->starts_with("Subject: " + item.subject + "\n"));
      subjects.insert(item.subject);
    }
    EXPECT_EQ(subjects.size(), count);
    (count == 1 ? none : whole)++;
  }
  // Both outcomes were seen, so the kills landed before and after the commit.
  EXPECT_GT(whole, 0);
  EXPECT_GT(none, 0);
}

}  // namespace
}  // namespace qm::mailfiles
