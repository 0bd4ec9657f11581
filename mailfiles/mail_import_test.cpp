#include "mailfiles/mail_import.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/mbox_export.h"
#include "mailfiles/mbox_writer.h"
#include "model/testing/sample_records.h"
#include "store/journal_op.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::file_text;
using base::testing::put_file;
using base::testing::ScratchFolder;

const std::string kMbox =
    "From a@x Thu Jan  1 00:00:00 1970\nSubject: one\n\nfirst\n\n"
    "From b@x Fri Jan  2 00:00:00 1970\nSubject: two\nStatus: RO\n\nHello\nFrom here\n\n"
    "From c@x Sat Jan  3 00:00:00 1970\nSubject: one\n\nfirst\n";

class MailImport : public ::testing::Test {
 protected:
  ScratchFolder dir;
  base::FixedClock clock{base::DateTime{1'700'000'000, 0}};
  store::FaultFileSystem fs;
  store::StoreEnv env{&fs, &clock};

  std::expected<store::Store, store::StoreError> open() {
    return store::Store::open(dir / "profile", env);
  }
  // What the engine does after an import: one batch of PutMail ops.
  void commit(store::Store& store, const model::Mailbox& mailbox,
              const std::vector<model::ItemId>& ids) {
    std::vector<store::JournalOp> ops;
    for (model::ItemId id : ids) ops.push_back(store::PutMail{*mailbox.mail.find(id)});
    ASSERT_TRUE(store.commit(ops));
  }
};

TEST_F(MailImport, MboxIntoAStoreKeepsOnlyBlobKeysAndSurvivesARestart) {
  base::LogCapture quiet;
  put_file(dir / "in.mbox", kMbox);
  model::Mailbox mailbox;
  std::vector<model::ItemId> ids;
  {
    auto store = open();
    ASSERT_TRUE(store);
    auto result = import_mbox(mailbox, dir / "in.mbox", 1, kImportByteCap, &*store, env);
    ASSERT_TRUE(result) << store::fmt_store_error(result.error());
    ids = result->ids;
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(result->notes.complete());
    for (model::ItemId id : ids) {
      const model::MailItem& item = *mailbox.mail.find(id);
      EXPECT_FALSE(item.raw);
      ASSERT_TRUE(item.blob);
      EXPECT_EQ(item.folder, 1u);
    }
    EXPECT_EQ(mailbox.mail.find(ids[0])->blob, mailbox.mail.find(ids[2])->blob);  // same bytes
    EXPECT_TRUE(mailbox.mail.find(ids[1])->read);
    fs.reset_counts();
    commit(*store, mailbox, ids);
    EXPECT_EQ(fs.count(store::FsOp::Rename), 0u);  // no blob written by the commit
  }
  auto store = open();
  ASSERT_TRUE(store);
  auto loaded = store->load();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->mail.size(), 3u);
  EXPECT_EQ(store->read_blob(*loaded->mail.find(ids[1])->blob),
            "Subject: two\nStatus: RO\n\nHello\nFrom here\n");

  // Exported from the store, the file holds the same messages, quoted again.
  std::vector<const model::MailItem*> items;
  for (const model::MailItem& item : loaded->mail) items.push_back(&item);
  auto exported = export_mbox(dir / "out.mbox", items, &*store);
  ASSERT_TRUE(exported);
  EXPECT_TRUE(exported->rebuilt.empty());
  const std::string out = file_text(dir / "out.mbox");
  EXPECT_NE(out.find("\n>From here\n"), std::string::npos);
  // The messages have no From header, and the first one is dated at the epoch.
  EXPECT_TRUE(out.starts_with("From MAILER-DAEMON Thu Jan  1 00:00:00 1970\nSubject: one\n"));
}

TEST_F(MailImport, AFailedBlobWriteFilesNothing) {
  base::LogCapture quiet;
  put_file(dir / "in.mbox", kMbox);
  auto store = open();
  ASSERT_TRUE(store);
  model::Mailbox mailbox;
  const model::Mailbox before = mailbox;
  fs.add_fault({.op = store::FsOp::Write, .name_part = ".tmp-", .error = ENOSPC, .times = -1});
  auto result = import_mbox(mailbox, dir / "in.mbox", 1, kImportByteCap, &*store, env);
  ASSERT_FALSE(result);
  EXPECT_EQ(mailbox, before);
}

TEST_F(MailImport, WithoutAStoreItemsKeepTheirRawTextAndPartialImportsSaySo) {
  std::filesystem::create_directories(dir / "md" / "cur");
  put_file(dir / "md" / "cur" / "1.a:2,S", "Subject: a\n\nx\n");
  put_file(dir / "md" / "cur" / "2.b:2,T", "Subject: b\n\nx\n");
  put_file(dir / "md" / "cur" / "3.c", "Subject: c\n\n" + std::string(100, 'x') + "\n");
  model::Mailbox mailbox;
  base::LogCapture quiet;
  auto result = import_maildir(mailbox, dir / "md", 4, 50, nullptr, env);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->ids.size(), 1u);
  EXPECT_EQ(mailbox.mail.find(result->ids[0])->raw, "Subject: a\n\nx\n");
  EXPECT_EQ(result->notes.trashed, 1u);
  EXPECT_EQ(result->notes.stopped, "maildir: stopped after 1 messages (14 bytes, the import cap)");
  EXPECT_FALSE(result->notes.complete());
}

// Messages are parsed in groups on several threads; each item still gets its own
// separator date, status and blob, in input order, and the damaged ones are named.
TEST_F(MailImport, ManyMessagesKeepTheirOrderAndTheirOwnNotes) {
  base::LogCapture quiet;
  constexpr int kCount = 300;
  std::string mbox;
  std::vector<std::string> expected_damaged;
  for (int i = 0; i < kCount; ++i) {
    // Some messages are large enough to end a group by their bytes alone.
    const size_t body = i % 37 == 0 ? 300000 : 10 + 13 * (i % 50);
    const std::string message =
        i % 23 == 5 ? std::string(" \n")  // blank: made from its headers, and noted
                    : fmt::format("Subject: m{}\n{}\n{}\n", i, i % 3 == 0 ? "Status: RO\n" : "",
                                  std::string(body, static_cast<char>('a' + i % 26)));
    if (i % 23 == 5) expected_damaged.push_back(fmt::format("message {}", i + 1));
    write_mbox_message(mbox, "a@x.org", 1'000'000 + 60 * i, message);
  }
  put_file(dir / "many.mbox", mbox);
  auto store = open();
  ASSERT_TRUE(store);
  model::Mailbox mailbox;
  auto result = import_mbox(mailbox, dir / "many.mbox", 1, kImportByteCap, &*store, env);
  ASSERT_TRUE(result) << store::fmt_store_error(result.error());
  ASSERT_EQ(result->ids.size(), static_cast<size_t>(kCount));
  std::vector<std::string> damaged;
  for (const ImportProblem& p : result->notes.damaged) {
    EXPECT_EQ(p.reason, "malformed message: empty message");
    damaged.push_back(p.source);
  }
  EXPECT_EQ(damaged, expected_damaged);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    const model::MailItem& item = *mailbox.mail.find(result->ids[i]);
    EXPECT_EQ(item.received, (base::DateTime{1'000'000 + 60 * i, 0}));
    ASSERT_TRUE(item.blob);
    auto bytes = store->read_blob(*item.blob);
    ASSERT_TRUE(bytes);
    if (i % 23 == 5) {
      EXPECT_EQ(*bytes, " \n");
      continue;
    }
    EXPECT_EQ(item.subject, fmt::format("m{}", i));
    EXPECT_EQ(item.read, i % 3 == 0);
    EXPECT_TRUE(bytes->starts_with(fmt::format("Subject: m{}\n", i)));
  }
}

// How an import is committed: PutMail lines below the checkpoint length, a checkpoint
// (the next generation, an empty journal) at it or past the journal's cap; the profile
// reads back the same either way.
TEST_F(MailImport, CommitImportJournalsSmallImportsAndCheckpointsLargeOnes) {
  base::LogCapture quiet;
  put_file(dir / "in.mbox", kMbox);
  // A profile holding one item already, and the data set it loads.
  const auto prepare = [&](const std::filesystem::path& folder, model::Mailbox& mailbox) {
    auto store = store::Store::open(folder, env);
    EXPECT_TRUE(store);
    EXPECT_TRUE(store->commit(
        std::vector<store::JournalOp>{store::PutMail{model::testing::mail_item(900)}}));
    mailbox.mail.put(900, model::testing::mail_item(900));
    mailbox.next_id = 900;
    return store;
  };
  // The journal growth of the import's PutMail batch, measured in a profile of its own.
  uint64_t journal_before = 0;
  uint64_t batch_bytes = 0;
  {
    ScratchFolder other;
    model::Mailbox mailbox;
    auto store = prepare(other / "p", mailbox);
    auto result = import_mbox(mailbox, dir / "in.mbox", 1, kImportByteCap, &*store, env);
    ASSERT_TRUE(result);
    journal_before = *store->journal_length();
    commit(*store, mailbox, result->ids);
    batch_bytes = *store->journal_length() - journal_before;
  }
  struct Case {
    const char* name;
    uint64_t checkpoint_bytes;
    uint64_t journal_cap;  // 0: the store's own
    bool checkpointed;
  };
  const Case cases[] = {
      {"far below", UINT64_MAX, 0, false},
      // The estimate never exceeds the real batch, so a batch that leaves the journal
      // below the length is journaled.
      {"just below", journal_before + batch_bytes + 1, 0, false},
      {"at the length", 1, 0, true},
      {"past the journal cap", UINT64_MAX, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder profile;
    model::Mailbox mailbox;
    {
      auto store = prepare(profile / "p", mailbox);
      if (c.journal_cap != 0) store->set_journal_cap(c.journal_cap);
      auto result = import_mbox(mailbox, dir / "in.mbox", 1, kImportByteCap, &*store, env);
      ASSERT_TRUE(result);
      ASSERT_TRUE(commit_import(*store, mailbox, result->ids, c.checkpoint_bytes));
      EXPECT_EQ(store->generation(), c.checkpointed ? 1u : 0u);
      if (c.checkpointed) {
        EXPECT_LT(*store->journal_length(), journal_before);
      } else {
        EXPECT_EQ(*store->journal_length(), journal_before + batch_bytes);
      }
    }
    auto store = store::Store::open(profile / "p", env);
    ASSERT_TRUE(store);
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, mailbox);
  }
}

TEST_F(MailImport, OneEmlFile) {
  put_file(dir / "one.eml", "Subject: single\n\nbody\n");
  auto store = open();
  ASSERT_TRUE(store);
  model::Mailbox mailbox;
  auto id = add_imported_message(&*store, mailbox, dir / "one.eml", 2, env);
  ASSERT_TRUE(id);
  const model::MailItem& item = *mailbox.mail.find(*id);
  EXPECT_EQ(item.subject, "single");
  EXPECT_TRUE(item.raw);  // kept: the next commit finds the blob already stored
  ASSERT_TRUE(item.blob);
  EXPECT_EQ(store->read_blob(*item.blob), "Subject: single\n\nbody\n");

  auto missing = add_imported_message(&*store, mailbox, dir / "none.eml", 2, env);
  ASSERT_FALSE(missing);
  EXPECT_EQ(mailbox.mail.size(), 1u);
}

}  // namespace
}  // namespace qm::mailfiles
