// A child process commits batches and checkpoints and is killed with SIGKILL at random
// moments, again and again, on one profile folder; some of the kills come with a power
// loss, which drops whatever was not yet flushed to the device. After every kill the
// folder must open at once (the dead child's lock is taken over) and load as the data set
// after some prefix of the batches, including every batch the child reported as
// committed, and every blob that a record names must be there.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/fnv.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "model/testing/sample_records.h"
#include "store/blob_folder.h"
#include "store/store.h"
#include "store/testing/crash_points.h"
#include "store/testing/fault_file_system.h"
#include "stored/mailbox.h"

namespace qm::store {
namespace {

using base::testing::ScratchFolder;

constexpr int kRuns = 200;
constexpr uint64_t kMaxBatchesPerRun = 40;

uint64_t mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  return x ^ (x >> 33);
}

// A few raw messages, so that blobs are both written and found again.
const std::string& raw_message(uint64_t n) {
  static const std::vector<std::string> pool = [] {
    std::vector<std::string> messages;
    for (uint64_t i = 0; i < 8; ++i) {
      std::string text = fmt::format("Subject: message {}\r\n\r\n", i);
      text.append(static_cast<size_t>(mix(i) % 6000), static_cast<char>('a' + i));
      messages.push_back(std::move(text));
    }
    return messages;
  }();
  return pool[n % pool.size()];
}

model::MailItem random_mail(std::mt19937_64& rng) {
  model::MailItem item;
  item.id = 1 + rng() % 40;
  item.folder = 100 + rng() % 4;
  item.subject = fmt::format("subject {}", rng() % 1000);
  item.read = rng() % 2 == 0;
  if (rng() % 3 == 0) item.raw = raw_message(rng());
  return item;
}

// Batch k of the one history every run continues: 1 to 5 ops.
std::vector<JournalOp> batch(uint64_t k) {
  std::mt19937_64 rng(mix(k));
  std::vector<JournalOp> ops;
  const int count = 1 + static_cast<int>(rng() % 5);
  for (int i = 0; i < count; ++i) {
    const uint64_t pick = rng() % 100;
    if (pick < 50) {
      ops.push_back(PutMail{random_mail(rng)});
    } else if (pick < 70) {
      ops.push_back(RemoveMail{1 + rng() % 40});
    } else if (pick < 85) {
      model::Folder folder;
      folder.id = 100 + rng() % 4;
      folder.name = fmt::format("folder {}", rng() % 100);
      ops.push_back(PutFolder{std::move(folder)});
    } else if (pick < 97) {
      ops.push_back(RemoveFolder{100 + rng() % 4});
    } else {
      model::Mailbox replacement;
      for (int n = 0; n < 6; ++n) {
        model::MailItem item = random_mail(rng);
        replacement.mail.put(item.id, std::move(item));
      }
      replacement.next_id = 200;
      ops.push_back(Replace{std::move(replacement)});
    }
  }
  return ops;
}

bool checkpoint_after(uint64_t k) {
  return mix(k ^ 0x5bd1e995) % 6 == 0;
}

// The item as the store keeps it: the raw bytes moved into the blob named by their key.
model::MailItem stored_form(model::MailItem item) {
  if (item.raw) {
    item.blob = blob_key_text({base::fnv1a64(*item.raw), item.raw->size(), 0});
    item.raw.reset();
  }
  return item;
}

JournalOp stored_form(JournalOp op) {
  if (auto* put = std::get_if<PutMail>(&op)) put->item = stored_form(std::move(put->item));
  if (auto* replace = std::get_if<Replace>(&op)) {
    std::vector<model::MailItem> items(replace->mailbox.mail.begin(), replace->mailbox.mail.end());
    for (model::MailItem& item : items) replace->mailbox.mail.put(item.id, stored_form(item));
  }
  return op;
}

// The data set after each prefix of the history, in stored form.
class History {
 public:
  const model::Mailbox& after(uint64_t k) {
    while (states_.size() <= k) {
      model::Mailbox next = states_.back();
      for (JournalOp& op : batch(states_.size()))
        apply_journal_op(next, stored_form(std::move(op)));
      states_.push_back(std::move(next));
    }
    return states_[k];
  }

 private:
  std::vector<model::Mailbox> states_{model::Mailbox{}};
};

// The child: opens the store, then commits batch after batch from `first`, reporting each
// committed batch number on `report`, checkpointing now and then.
[[noreturn]] void run_child(const std::filesystem::path& folder, uint64_t first, int report,
                            Death death, uint64_t kill_at_call) {
  FaultFileSystem fs;
  die_at_call(fs, death, kill_at_call, folder);
  base::LogCapture quiet;
  auto store = Store::open(folder, {&fs, &base::system_clock()});
  if (!store) ::_exit(3);
  auto mailbox = store->load();
  if (!mailbox) ::_exit(4);
  for (uint64_t k = first; k < first + kMaxBatchesPerRun; ++k) {
    std::vector<JournalOp> ops = batch(k);
    if (!store->commit(ops)) ::_exit(5);
    if (::write(report, &k, sizeof k) != sizeof k) ::_exit(6);
    for (JournalOp& op : ops) apply_journal_op(*mailbox, std::move(op));
    if (checkpoint_after(k) && !store->checkpoint(*mailbox)) ::_exit(7);
  }
  ::_exit(0);
}

TEST(CrashTest, EveryKillLeavesACommittedPrefix) {
  ScratchFolder dir;
  History history;
  std::mt19937_64 rng(20240611);
  uint64_t done = 0;  // batches in the folder
  int chosen_deaths = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(fmt::format("run {} from batch {}", run, done + 1));
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // Two runs in three stop at a chosen file-system call (between a write and its flush,
    // between a flush and a rename, …), half of those with a power loss; the others at a
    // moment chosen by the clock.
    const Death death = run % 3 == 0   ? Death::Killed
                        : run % 3 == 1 ? Death::KillsItself
                                       : Death::LosesPower;
    const uint64_t kill_at_call = death == Death::Killed ? 0 : 1 + rng() % 300;
    const auto delay = std::chrono::microseconds(rng() % 15000);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      run_child(dir.path(), done + 1, pipe_fds[1], death, kill_at_call);
    }
    ::close(pipe_fds[1]);
    if (death == Death::Killed) {
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
    }
    const bool killed = wait_for_child(child);
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (killed && death != Death::Killed) ++chosen_deaths;

    uint64_t reported = done;
    uint64_t k = 0;
    while (::read(pipe_fds[0], &k, sizeof k) == sizeof k) reported = k;
    ::close(pipe_fds[0]);

    base::LogCapture quiet;
    auto store = Store::open(dir.path());
    ASSERT_TRUE(store) << fmt_store_error(store.error());
    auto loaded = store->load();
    ASSERT_TRUE(loaded) << fmt_store_error(loaded.error());
    // The batch in flight at the kill may or may not have reached the journal.
    std::optional<uint64_t> matched;
    for (uint64_t j : {reported, reported + 1}) {
      if (*loaded == history.after(j)) {
        matched = j;
        break;
      }
    }
    ASSERT_TRUE(matched) << "the loaded data set is not the state after batch " << reported
                         << " or the next";
    for (const model::MailItem& item : loaded->mail) {
      if (item.blob) {
        auto bytes = store->read_blob(*item.blob);
        ASSERT_TRUE(bytes) << fmt_store_error(bytes.error());
      }
    }
    done = *matched;
  }
  EXPECT_GT(done, static_cast<uint64_t>(kRuns));  // the history moved on
  EXPECT_GT(chosen_deaths, kRuns / 3);            // most chosen calls were reached
}

}  // namespace
}  // namespace qm::store
