#include "store/store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fnv.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "model/testing/sample_records.h"
#include "store/blob_folder.h"
#include "store/journal_file.h"
#include "store/snapshot_file.h"
#include "store/testing/fault_file_system.h"
#include "stored/mailbox.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int64_t kNow = 1'700'000'000;

using model::testing::folder;
using model::testing::mail_item;

model::MailItem mail_with_raw(model::ItemId id, std::string raw) {
  model::MailItem item = mail_item(id);
  item.raw = std::move(raw);
  return item;
}

std::string blob_key_of(std::string_view bytes) {
  return blob_key_text({base::fnv1a64(bytes), bytes.size(), 0});
}

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : clock_(base::DateTime{kNow, 0}) {}

  StoreEnv env() { return {&fs_, &clock_}; }
  std::expected<Store, StoreError> open() { return Store::open(dir_.path(), env()); }
  // Opens, loads and drops a second store on the folder: what a restart would see.
  model::Mailbox reload() {
    auto store = open();
    EXPECT_TRUE(store) << fmt_store_error(store.error());
    auto loaded = store->load();
    EXPECT_TRUE(loaded) << fmt_store_error(loaded.error());
    return *loaded;
  }
  std::string journal() const { return file_text(dir_ / "journal.jsonl"); }
  std::string record(const JournalOp& op) const {
    std::string out;
    EXPECT_TRUE(append_journal_record(out, op));
    return out;
  }

  ScratchFolder dir_;
  FaultFileSystem fs_;
  base::FixedClock clock_;
};

TEST_F(StoreTest, OpeningANewFolderMakesItsFiles) {
  ScratchFolder root;
  const auto folder = root / "profiles/new";
  auto store = Store::open(folder, env());
  ASSERT_TRUE(store) << fmt_store_error(store.error());
  EXPECT_THAT(folder_names(folder), ElementsAre("blobs", "journal.jsonl", "lock"));
  EXPECT_EQ(file_text(folder / "journal.jsonl"), journal_start_text(0));
  EXPECT_EQ(store->generation(), 0u);
  auto loaded = store->load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, model::Mailbox{});
  EXPECT_EQ(*store->journal_length(), journal_start_text(0).size());
}

TEST_F(StoreTest, ASecondOpenIsLockedOutAndLeavesTheLockAlone) {
  auto first = open();
  ASSERT_TRUE(first);
  const std::string lock = file_text(dir_ / "lock");
  auto second = open();
  ASSERT_FALSE(second);
  EXPECT_EQ(fmt_store_error(second.error()),
            fmt::format("store is locked by another process (process {})", ::getpid()));
  EXPECT_EQ(file_text(dir_ / "lock"), lock);
}

TEST_F(StoreTest, DroppingTheStoreReleasesTheLock) {
  { ASSERT_TRUE(open()); }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lock"));
  EXPECT_TRUE(open());
}

TEST_F(StoreTest, OpenDeletesLeftoversOfInterruptedWrites) {
  for (const char* name : {".mailbox.json.tmp-1234", ".journal.jsonl.tmp-99", "lock.stale-x",
                           ".lock.tmp-5-abc", "mailbox.json.tmp-1", ".mailbox.json.tmp"}) {
    put_file(dir_ / name, "x");
  }
  // Blob writes that never finished: a single one and an import's.
  std::filesystem::create_directories(dir_ / "blobs/ab");
  for (const char* name : {".ab12-3.eml.tmp-1-0123456789abcdef", ".ab12-3.eml.tmp-7-i12",
                           "ab12-3.eml", "ab12-4.eml.tmp-1"}) {
    put_file(dir_ / "blobs/ab" / name, "x");
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_THAT(folder_names(dir_.path()), ElementsAre(".mailbox.json.tmp", "blobs", "journal.jsonl",
                                                     "lock", "mailbox.json.tmp-1"));
  EXPECT_THAT(folder_names(dir_ / "blobs/ab"), ElementsAre("ab12-3.eml", "ab12-4.eml.tmp-1"));
}

TEST_F(StoreTest, CommittedOpsSurviveAReopen) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->load());
    const JournalOp batch1[] = {PutFolder{folder(1, "Inbox")}, PutMail{mail_item(2)},
                                PutMail{mail_item(3)}};
    ASSERT_TRUE(store->commit(batch1));
    const JournalOp batch2[] = {RemoveMail{2}, PutMail{mail_item(3, "changed")}};
    ASSERT_TRUE(store->commit(batch2));
    EXPECT_EQ(journal(), journal_start_text(0) + record(batch1[0]) + record(batch1[1]) +
                             record(batch1[2]) + "\n" + record(batch2[0]) + record(batch2[1]) +
                             "\n");
  }
  model::Mailbox expected;
  expected.folders.put(folder(1, "Inbox"));
  expected.mail.put(mail_item(3, "changed"));
  expected.next_id = 3;
  EXPECT_EQ(reload(), expected);
}

// One commit is one write and one flush of the journal, however many ops it holds.
TEST_F(StoreTest, ACommitIsOneWriteAndOneFlush) {
  auto store = open();
  ASSERT_TRUE(store);
  fs_.reset_counts();
  const JournalOp batch[] = {PutMail{mail_item(2)}, PutMail{mail_item(3)}, RemoveMail{9}};
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(fs_.count(FsOp::Write), 1u);
  EXPECT_EQ(fs_.count(FsOp::Fsync), 1u);
  EXPECT_EQ(fs_.count(FsOp::Open), 0u);
}

TEST_F(StoreTest, RawBytesGoToABlobAndNeverToTheJournal) {
  auto store = open();
  ASSERT_TRUE(store);
  const std::string raw = "From: a@example.com\r\nSubject: hi\r\n\r\nraw-marker\r\n";
  const std::string key = blob_key_of(raw);
  const JournalOp batch[] = {PutMail{mail_with_raw(5, raw)}};
  ASSERT_TRUE(store->commit(batch));
  model::MailItem stored = mail_item(5);
  stored.blob = key;
  EXPECT_EQ(journal(), journal_start_text(0) + record(PutMail{stored}) + "\n");
  EXPECT_EQ(journal().find("raw-marker"), std::string::npos);
  EXPECT_EQ(*store->read_blob(key), raw);

  // Committing the item again (still holding its raw bytes) finds the blob.
  fs_.reset_counts();
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(fs_.count(FsOp::Write), 1u);  // the journal line only
  const auto blob = blob_path(dir_.path(), *parse_blob_key(key));
  EXPECT_THAT(folder_names(blob.parent_path()), ElementsAre(key + ".eml"));
}

TEST_F(StoreTest, AReplaceMovesRawBytesOfItsCopyToBlobs) {
  auto store = open();
  ASSERT_TRUE(store);
  model::Mailbox replacement;
  replacement.mail.put(mail_with_raw(1, "raw one"));
  replacement.mail.put(mail_item(2));
  const JournalOp batch[] = {Replace{replacement}};
  ASSERT_TRUE(store->commit(batch));
  EXPECT_TRUE(replacement.mail.find(1)->raw);  // the caller's data set keeps its bytes
  EXPECT_EQ(journal().find("raw one"), std::string::npos);
  store = std::unexpected(locked_error());  // drop the store before reloading
  const model::Mailbox loaded = reload();
  EXPECT_EQ(loaded.mail.find(1)->blob, blob_key_of("raw one"));
  EXPECT_FALSE(loaded.mail.find(1)->raw);
}

TEST_F(StoreTest, AnEmptyBatchTouchesNothingEvenWithARestartPending) {
  auto store = open();
  ASSERT_TRUE(store);
  fs_.add_fault({.op = FsOp::Rename, .name_part = ".journal.jsonl.tmp-", .error = EIO});
  ASSERT_FALSE(store->checkpoint(model::Mailbox{}));
  ASSERT_TRUE(store->journal_restart_pending());
  fs_.reset_counts();
  ASSERT_TRUE(store->commit({}));
  for (size_t op = 0; op < kFsOpCount; ++op) {
    EXPECT_EQ(fs_.count(static_cast<FsOp>(op)), 0u) << op;
  }
  EXPECT_TRUE(store->journal_restart_pending());
}

TEST_F(StoreTest, TheJournalCapIsInclusive) {
  auto store = open();
  ASSERT_TRUE(store);
  const JournalOp one[] = {RemoveMail{1}};
  const uint64_t line = record(one[0]).size() + 1;  // and the batch end
  const uint64_t length = *store->journal_length();
  store->set_journal_cap(length + line - 1);
  auto refused = store->commit(one);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().io.kind, IoKind::InvalidInput);
  EXPECT_EQ(fmt_store_error(refused.error()),
            fmt::format("i/o: journal would grow to {} bytes, past the {} byte cap; checkpoint "
                        "first",
                        length + line, length + line - 1));
  EXPECT_EQ(*store->journal_length(), length);
  store->set_journal_cap(length + line);
  EXPECT_TRUE(store->commit(one));
  EXPECT_EQ(*store->journal_length(), length + line);
}

TEST_F(StoreTest, ACheckpointWritesTheSnapshotAndAnEmptyJournal) {
  model::Mailbox mailbox;
  mailbox.folders.put(folder(1, "Inbox"));
  mailbox.mail.put(mail_with_raw(4, "raw four"));
  mailbox.next_id = 4;
  {
    auto store = open();
    ASSERT_TRUE(store);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store->checkpoint(mailbox));
    EXPECT_EQ(store->generation(), 5u);
    EXPECT_THAT(file_text(dir_ / "mailbox.json"),
                StartsWith(std::string(kSnapshotPrefix) + "5,\"mailbox\":"));
    EXPECT_EQ(journal(), journal_start_text(5));
    EXPECT_TRUE(mailbox.mail.find(4)->raw);
    const JournalOp batch[] = {PutMail{mail_item(6)}};
    ASSERT_TRUE(store->commit(batch));
  }
  model::Mailbox expected = mailbox;
  model::MailItem stored = *mailbox.mail.find(4);
  stored.raw.reset();
  stored.blob = blob_key_of("raw four");
  expected.mail.put(stored);
  expected.mail.put(mail_item(6));
  expected.next_id = 6;
  EXPECT_EQ(reload(), expected);
}

// A checkpoint whose new journal cannot be started leaves the restart pending: the next
// commit writes the new header first, so its records land in the new generation.
TEST_F(StoreTest, ARestartLeftPendingIsDoneByTheNextCommit) {
  model::Mailbox mailbox;
  mailbox.mail.put(mail_item(1));
  mailbox.next_id = 1;
  {
    auto store = open();
    ASSERT_TRUE(store);
    const JournalOp first[] = {PutMail{mail_item(1)}};
    ASSERT_TRUE(store->commit(first));
    fs_.add_fault({.op = FsOp::Fsync, .name_part = ".journal.jsonl.tmp-", .error = EIO});
    auto checkpoint = store->checkpoint(mailbox);
    ASSERT_FALSE(checkpoint);
    EXPECT_THAT(fmt_store_error(checkpoint.error()),
                StartsWith("i/o: Input/output error (os error 5): flushing " +
                           dir_.path().native() + "/.journal.jsonl.tmp-"));
    EXPECT_EQ(store->generation(), 1u);
    EXPECT_TRUE(store->journal_restart_pending());
    EXPECT_EQ(journal(), journal_start_text(0) + record(first[0]) + "\n");  // old one intact

    const JournalOp second[] = {PutMail{mail_item(2)}};
    ASSERT_TRUE(store->commit(second));
    EXPECT_FALSE(store->journal_restart_pending());
    EXPECT_EQ(journal(), journal_start_text(1) + record(second[0]) + "\n");
  }
  model::Mailbox expected = mailbox;
  expected.mail.put(mail_item(2));
  expected.next_id = 2;
  EXPECT_EQ(reload(), expected);
}

// A commit that cannot restart the journal fails whole and leaves the restart pending.
TEST_F(StoreTest, AFailedRestartFailsTheCommit) {
  auto store = open();
  ASSERT_TRUE(store);
  fs_.add_fault({.op = FsOp::Rename, .name_part = ".journal.jsonl.tmp-", .error = EIO, .times = 2});
  ASSERT_FALSE(store->checkpoint(model::Mailbox{}));
  const JournalOp batch[] = {PutMail{mail_item(2)}};
  ASSERT_FALSE(store->commit(batch));
  EXPECT_TRUE(store->journal_restart_pending());
  EXPECT_EQ(journal(), journal_start_text(0));
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(journal(), journal_start_text(1) + record(batch[0]) + "\n");
}

// Whatever step of an append fails, the journal is cut back and the store goes on.
TEST_F(StoreTest, AFailedAppendIsRolledBack) {
  struct Case {
    FsOp op;
    size_t write_first;
    std::string_view step;
  };
  for (const Case& c : {Case{FsOp::Write, 0, "writing"}, Case{FsOp::Write, 10, "writing"},
                        Case{FsOp::Fsync, 0, "flushing"}}) {
    SCOPED_TRACE(static_cast<int>(c.op));
    ScratchFolder dir;
    FaultFileSystem fs;
    {
      auto store = Store::open(dir.path(), {&fs, &clock_});
      ASSERT_TRUE(store);
      const JournalOp kept[] = {PutMail{mail_item(1)}};
      ASSERT_TRUE(store->commit(kept));
      const uint64_t length = *store->journal_length();
      fs.add_fault({.op = c.op,
                    .name_part = "journal.jsonl",
                    .error = ENOSPC,
                    .write_first = c.write_first});
      const JournalOp lost[] = {PutMail{mail_item(2)}, PutMail{mail_item(3)}};
      auto failed = store->commit(lost);
      ASSERT_FALSE(failed);
      EXPECT_EQ(fmt_store_error(failed.error()),
                fmt::format("i/o: No space left on device (os error 28): {} {}/journal.jsonl",
                            c.step, dir.path().native()));
      EXPECT_EQ(*store->journal_length(), length);
      const JournalOp later[] = {PutMail{mail_item(4)}};
      ASSERT_TRUE(store->commit(later));
    }
    auto store = Store::open(dir.path(), {&fs, &clock_});
    ASSERT_TRUE(store);
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->mail.contains(1));
    EXPECT_FALSE(loaded->mail.contains(2));
    EXPECT_FALSE(loaded->mail.contains(3));
    EXPECT_TRUE(loaded->mail.contains(4));
  }
}

// When even the roll-back fails, the remains of the failed append stay in the journal
// until they can be cut off: no later batch is appended after them.
TEST_F(StoreTest, RemainsOfAFailedAppendAreCutBeforeTheNext) {
  auto store = open();
  ASSERT_TRUE(store);
  const std::string clean = journal();
  fs_.add_fault({.op = FsOp::Write, .name_part = "journal.jsonl", .error = EIO, .write_first = 12});
  fs_.add_fault({.op = FsOp::Ftruncate, .error = EROFS, .times = 2});
  base::LogCapture log;
  const JournalOp lost[] = {PutMail{mail_item(2)}};
  ASSERT_FALSE(store->commit(lost));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store",
                           "could not roll back a failed journal append: Read-only file "
                           "system (os error 30): truncating " +
                               dir_.path().native() + "/journal.jsonl"));
  EXPECT_EQ(journal().size(), clean.size() + 12);

  const JournalOp later[] = {PutMail{mail_item(4)}};
  auto refused = store->commit(later);  // the remains still cannot be cut off
  ASSERT_FALSE(refused);
  EXPECT_EQ(fmt_store_error(refused.error()),
            "i/o: Read-only file system (os error 30): "
            "truncating " +
                dir_.path().native() + "/journal.jsonl");
  EXPECT_EQ(journal().size(), clean.size() + 12);

  ASSERT_TRUE(store->commit(later));
  EXPECT_EQ(journal(), clean + record(later[0]) + "\n");
}

TEST_F(StoreTest, AFailedCheckpointChangesNothing) {
  struct Case {
    const char* what;
    FsFault fault;
  };
  const Case cases[] = {
      {"blob", {.op = FsOp::Fsync, .name_part = ".eml.tmp-", .error = EIO}},
      {"snapshot", {.op = FsOp::Fsync, .name_part = ".mailbox.json.tmp-", .error = EIO}},
      {"snapshot rename", {.op = FsOp::Rename, .name_part = ".mailbox.json.tmp-", .error = EIO}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    FaultFileSystem fs;
    auto store = Store::open(dir.path(), {&fs, &clock_});
    ASSERT_TRUE(store);
    model::Mailbox first;
    first.mail.put(mail_item(1));
    ASSERT_TRUE(store->checkpoint(first));
    const std::string snapshot = file_text(dir / "mailbox.json");
    const JournalOp batch[] = {PutMail{mail_item(2)}};
    ASSERT_TRUE(store->commit(batch));
    const std::string journal_before = file_text(dir / "journal.jsonl");

    fs.add_fault(c.fault);
    model::Mailbox second = first;
    second.mail.put(mail_with_raw(3, "raw three"));
    ASSERT_FALSE(store->checkpoint(second));
    EXPECT_EQ(store->generation(), 1u);
    EXPECT_FALSE(store->journal_restart_pending());
    EXPECT_EQ(file_text(dir / "mailbox.json"), snapshot);
    EXPECT_EQ(file_text(dir / "journal.jsonl"), journal_before);
    const JournalOp after[] = {PutMail{mail_item(4)}};
    ASSERT_TRUE(store->commit(after));
    EXPECT_EQ(file_text(dir / "journal.jsonl"), journal_before + record(after[0]) + "\n");
  }
}

// The snapshot's generation is 7 but its header is spaced, so a quick look at its first
// bytes misses it. The journal of generation 6 must not receive commits that the next load
// would ignore: it is kept aside and a journal of generation 7 is started.
TEST_F(StoreTest, AJournalOlderThanASpacedSnapshotIsSetAsideAtOpen) {
  model::Mailbox snapshot;
  snapshot.mail.put(mail_item(1));
  snapshot.next_id = 1;
  std::string data;
  ASSERT_TRUE(stored::write_mailbox_to_vec(snapshot, data));
  put_file(dir_ / "mailbox.json",
           "{\"quillmere_snapshot\":1, \"generation\":7,\"mailbox\":" + data + "}");
  const std::string old_journal = journal_header_line(6) + record(PutMail{mail_item(99)});
  put_file(dir_ / "journal.jsonl", old_journal);
  {
    base::LogCapture log;
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->generation(), 7u);
    EXPECT_EQ(journal(), journal_start_text(7));
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, snapshot);
    const JournalOp batch[] = {PutMail{mail_item(2)}};
    ASSERT_TRUE(store->commit(batch));
    EXPECT_FALSE(log.contains(base::LogLevel::Warn, "quillmere_store", "ignoring it"));
  }
  const auto names = folder_names(dir_.path());
  const auto aside = std::find_if(names.begin(), names.end(), [](const std::string& name) {
    return name.starts_with("journal.jsonl.set-aside-6-");
  });
  ASSERT_NE(aside, names.end());
  EXPECT_EQ(file_text(dir_ / *aside), old_journal);
  model::Mailbox expected = snapshot;
  expected.mail.put(mail_item(2));
  expected.next_id = 2;
  EXPECT_EQ(reload(), expected);
}

// Should a load still find the journal older than the snapshot, the next commit first
// replaces that journal (kept aside) by one of the snapshot's generation.
TEST_F(StoreTest, AJournalIgnoredByTheLoadReceivesNoCommits) {
  auto store = open();
  ASSERT_TRUE(store);
  const JournalOp before[] = {PutMail{mail_item(9)}};
  ASSERT_TRUE(store->commit(before));
  model::Mailbox snapshot;
  snapshot.mail.put(mail_item(1));
  snapshot.next_id = 1;
  ASSERT_TRUE(write_snapshot(dir_.path(), 3, snapshot, default_file_system()));
  base::LogCapture log;
  auto loaded = store->load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, snapshot);
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store",
                           "journal predates the snapshot; ignoring it"));
  const JournalOp batch[] = {PutMail{mail_item(2)}};
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(journal(), journal_start_text(3) + record(batch[0]) + "\n");
  store = std::unexpected(locked_error());
  model::Mailbox expected = snapshot;
  expected.mail.put(mail_item(2));
  expected.next_id = 2;
  EXPECT_EQ(reload(), expected);
  const auto names = folder_names(dir_.path());
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& name) {
                            return name.starts_with("journal.jsonl.set-aside-0-");
                          }),
            1);
}

TEST_F(StoreTest, LoadFailsOnACorruptSnapshot) {
  std::string data;
  ASSERT_TRUE(stored::write_mailbox_to_vec(model::Mailbox{}, data));
  put_file(dir_ / "mailbox.json",
           "{\"quillmere_snapshot\":2,\"generation\":1,\"mailbox\":" + data + "}");
  auto store = open();
  ASSERT_TRUE(store);
  auto loaded = store->load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(fmt_store_error(loaded.error()), "corrupt store: unknown snapshot format 2");
}

TEST_F(StoreTest, OpenFailuresReleaseTheLock) {
  put_file(dir_ / "blobs", "not a folder");
  auto store = open();
  ASSERT_FALSE(store);
  EXPECT_EQ(store.error().kind, StoreErrorKind::Io);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lock"));
  std::filesystem::remove(dir_ / "blobs");
  EXPECT_TRUE(open());
}

TEST_F(StoreTest, MessageSourceTriesRawThenBlob) {
  auto store = open();
  ASSERT_TRUE(store);
  auto none = store->message_source(mail_item(1));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());

  EXPECT_EQ(**store->message_source(mail_with_raw(1, "in memory")), "in memory");

  const std::string key = *store->put_blob("on disk");
  model::MailItem stored = mail_item(2);
  stored.blob = key;
  EXPECT_EQ(**store->message_source(stored), "on disk");

  stored.blob = blob_key_of("never stored");
  auto missing = store->message_source(stored);
  ASSERT_FALSE(missing);
  EXPECT_EQ(fmt_store_error(missing.error()), "i/o: blob " + *stored.blob + " was not found");
}

TEST_F(StoreTest, CommitsAndCheckpointsRefreshTheLockEvery600Seconds) {
  auto store = open();
  ASSERT_TRUE(store);
  const JournalOp batch[] = {RemoveMail{1}};
  clock_.advance(599);
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(parse_lock_text(file_text(dir_ / "lock")).time, kNow);
  clock_.advance(1);
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(parse_lock_text(file_text(dir_ / "lock")).time, kNow + 600);
  clock_.advance(600);
  ASSERT_TRUE(store->checkpoint(model::Mailbox{}));
  EXPECT_EQ(parse_lock_text(file_text(dir_ / "lock")).time, kNow + 1200);
}

// The name of the one file in the folder that starts with `prefix`; "" when there is none.
std::string name_starting(const std::filesystem::path& folder, std::string_view prefix) {
  for (const std::string& name : folder_names(folder)) {
    if (name.starts_with(prefix)) return name;
  }
  return "";
}

// A snapshot that replaced the old one but whose folder flush failed is what the next
// open may find: the checkpoint fails, and commits go on in a journal of its generation,
// so that none is lost to a journal the next open would discard as older.
TEST_F(StoreTest, ACheckpointWhoseFolderFlushFailsIsReportedAndLosesNothing) {
  auto store = open();
  ASSERT_TRUE(store);
  model::Mailbox mailbox;
  mailbox.mail.put(mail_item(1));
  mailbox.next_id = 1;
  // The folder flush right after the snapshot's rename.
  fs_.add_fault({.op = FsOp::Fsync, .name_part = dir_.path().filename().native(), .error = EIO});
  auto checkpoint = store->checkpoint(mailbox);
  ASSERT_FALSE(checkpoint);
  EXPECT_EQ(fmt_store_error(checkpoint.error()),
            "i/o: Input/output error (os error 5): flushing the folder " + dir_.path().native());
  EXPECT_EQ(store->generation(), 1u);
  EXPECT_TRUE(store->journal_restart_pending());
  const JournalOp batch[] = {PutMail{mail_item(2)}};
  ASSERT_TRUE(store->commit(batch));
  EXPECT_EQ(journal(), journal_start_text(1) + record(batch[0]) + "\n");
  store = std::unexpected(locked_error());
  model::Mailbox expected = mailbox;
  expected.mail.put(mail_item(2));
  expected.next_id = 2;
  EXPECT_EQ(reload(), expected);
}

// A link or another kind of file planted as the journal is never followed or opened: the
// store refuses to open, and the file it points at stays as it was.
TEST_F(StoreTest, AJournalThatIsNotARegularFileIsRefused) {
  ScratchFolder elsewhere;
  put_file(elsewhere / "target", "precious\n");
  for (const char* kind : {"link", "fifo", "folder"}) {
    SCOPED_TRACE(kind);
    const std::filesystem::path path = dir_ / "journal.jsonl";
    std::filesystem::remove_all(path);
    if (kind == std::string_view("link")) {
      std::filesystem::create_symlink(elsewhere / "target", path);
    } else if (kind == std::string_view("fifo")) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(path);
    }
    auto store = open();
    ASSERT_FALSE(store);
    EXPECT_EQ(fmt_store_error(store.error()),
              "corrupt store: " + path.native() + " is not a regular file");
    EXPECT_EQ(file_text(elsewhere / "target"), "precious\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "lock"));
  }
}

// A batch with a line that does not read is left out whole, and the journal is kept aside
// when the next checkpoint replaces it, so the lines can still be recovered by hand.
TEST_F(StoreTest, ADamagedBatchIsSkippedWholeAndItsJournalKept) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    const JournalOp first[] = {PutMail{mail_item(1)}};
    const JournalOp second[] = {PutMail{mail_item(2)}, PutMail{mail_item(3)}};
    const JournalOp third[] = {PutMail{mail_item(4)}};
    ASSERT_TRUE(store->commit(first));
    ASSERT_TRUE(store->commit(second));
    ASSERT_TRUE(store->commit(third));
  }
  // Damage the second line of the middle batch (line 6: header, end, 1, end, 2, 3, …).
  std::string text = journal();
  const std::string damaged = record(PutMail{mail_item(3)});
  text.replace(text.find(damaged), damaged.size(), "{\"PutMail\":{\"id\":oops}}\n");
  put_file(dir_ / "journal.jsonl", text);

  auto store = open();
  ASSERT_TRUE(store);
  base::LogCapture log;
  auto loaded = store->load();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->mail.contains(1));
  EXPECT_FALSE(loaded->mail.contains(2));  // its batch holds the damaged line
  EXPECT_TRUE(loaded->mail.contains(4));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::journal",
                           "skipping garbled journal line 6: "));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::journal",
                           "skipping the journal batch of lines 5 to 6 whole: it holds a "
                           "garbled line"));

  const JournalOp later[] = {PutMail{mail_item(5)}};
  ASSERT_TRUE(store->commit(later));  // appended as usual
  ASSERT_TRUE(store->checkpoint(*loaded));
  const std::string aside = name_starting(dir_.path(), "journal.jsonl.set-aside-0-");
  ASSERT_NE(aside, "");
  EXPECT_EQ(file_text(dir_ / aside), text + record(later[0]) + "\n");
  EXPECT_EQ(journal(), journal_start_text(1));
}

}  // namespace
}  // namespace qm::store
