#include "engine/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "base/json_value_reader.h"
#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "model/folder_changes.h"
#include "store/testing/fault_file_system.h"

namespace qm::engine {
namespace {

using testing::parse_json;

using base::testing::ScratchFolder;
using testing::open_profile;
using testing::reload_profile;
using testing::sample_data;
using testing::without_counter;

std::vector<std::string> op_names(const std::vector<store::JournalOp>& ops) {
  std::vector<std::string> names;
  for (const store::JournalOp& op : ops) names.emplace_back(store::journal_op_name(op));
  return names;
}

uint64_t journal_size(const std::filesystem::path& folder) {
  return std::filesystem::file_size(folder / "journal.jsonl");
}

TEST(DiffData, GivesOpsInTheirOrderAndOnlyWhatChanged) {
  const model::Mailbox base = sample_data();  // Inbox 1, Projects 16, mail 17-20, contacts 21-22
  struct Case {
    std::string name;
    std::function<void(model::Mailbox&)> change;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {"nothing", [](model::Mailbox&) {}, {}},
      {"only the counter", [](model::Mailbox& m) { model::allocate_id(m); }, {}},
      {"one message moved",
       [](model::Mailbox& m) {
         model::MailItem item = *m.mail.find(17);
         item.folder = 16;
         m.mail.put(17, item);
       },
       {"PutMail"}},
      {"a folder with its messages removed",
       [](model::Mailbox& m) {
         m.mail.erase(17);
         m.mail.erase(18);
         m.folders.erase(16);
       },
       {"RemoveMail", "RemoveMail", "RemoveFolder"}},
      {"a folder added and a category",
       [](model::Mailbox& m) {
         ASSERT_TRUE(model::create_folder(m, 1, "New"));
         m.categories.edit().pop_back();
       },
       {"PutFolder", "PutRecords"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Mailbox after = base;
    c.change(after);
    const std::vector<store::JournalOp> ops = diff_data(base, after);
    EXPECT_EQ(op_names(ops), c.ops);
    model::Mailbox replayed = base;
    for (const store::JournalOp& op : ops) store::apply_journal_op(replayed, op);
    EXPECT_EQ(without_counter(replayed), without_counter(after));
  }
}

TEST(DiffData, OtherCollectionsCarryOnlyTheirChangedRecords) {
  const model::Mailbox before = sample_data();
  model::Mailbox after = before;
  model::Contact ann = *after.contacts.find(21);
  ann.last_name = "Smith";
  after.contacts.put(21, ann);
  after.contacts.erase(22);
  const std::vector<store::JournalOp> ops = diff_data(before, after);
  ASSERT_EQ(ops.size(), 1u);
  const model::RecordChanges& changes = std::get<store::PutRecords>(ops[0]).changes;
  model::RecordChanges expected;
  expected.contacts.emplace();
  (*expected.contacts)[21] = ann;
  (*expected.contacts)[22] = std::nullopt;
  expected.next_id = after.next_id;
  EXPECT_EQ(changes, expected);
}

TEST(DiffData, AViewKeptForARemovedFolderIsPutBackAfterTheRemoval) {
  model::Mailbox before = sample_data();
  before.views.put(16, model::ViewSettings{});
  model::Mailbox after = before;
  after.folders.erase(16);  // the view settings stay: replaying RemoveFolder would drop them
  const std::vector<store::JournalOp> ops = diff_data(before, after);
  EXPECT_EQ(op_names(ops), (std::vector<std::string>{"RemoveFolder", "PutRecords"}));
  model::Mailbox replayed = before;
  for (const store::JournalOp& op : ops) store::apply_journal_op(replayed, op);
  EXPECT_EQ(replayed, after);
}

// A mailbox large enough that writing it whole would show in the journal's growth.
model::Mailbox large_data() {
  model::Mailbox data = sample_data();
  for (int i = 0; i < 3000; ++i) {
    model::MailItem item;
    item.folder = 1;
    item.subject = "A message with a subject long enough to count " + std::to_string(i);
    model::insert_mail_item(data, std::move(item));
  }
  return data;
}

TEST(Journal, UndoAndRedoWriteTheDifferenceNotTheDataSet) {
  ScratchFolder dir;
  Session s = open_profile(dir.path(), large_data());
  const uint64_t whole = std::filesystem::file_size(dir.path() / "mailbox.json");
  struct Step {
    std::string_view command;
    std::string_view args;
  };
  const Step steps[] = {{"test.markRead", R"({"id": 17})"},
                        {"app.undo", "{}"},
                        {"app.redo", "{}"},
                        {"test.addCategory", "{}"},
                        {"app.undo", "{}"},
                        {"test.editContact", R"({"id": 21})"},
                        {"app.undo", "{}"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const uint64_t size = journal_size(dir.path());
    ASSERT_TRUE(execute_command(s, step.command, parse_json(step.args)));
    const uint64_t grown = journal_size(dir.path()) - size;
    EXPECT_GT(grown, 0u);
    EXPECT_LT(grown, 4096u) << "the data set takes " << whole << " bytes";
    EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
  }
}

TEST(Journal, UndoKeepsTheServerBookkeepingAndTheIdCounter) {
  model::Mailbox data = sample_data();
  Session s(data, testing::test_command_table());
  ASSERT_TRUE(execute_command(s, "test.addContact", parse_json("{}")));
  const uint64_t counter = s.data.next_id;
  // A send/receive run records what the server has seen meanwhile.
  model::Account& account = s.data.accounts.edit()[0];
  account.sync.next_op = 7;
  account.sync.folders[1] = model::RemoteFolderState{.uidvalidity = 3, .uidnext = 9};

  ASSERT_TRUE(undo(s));
  EXPECT_EQ(s.data.contacts.size(), data.contacts.size());
  EXPECT_EQ((*s.data.accounts)[0].sync.next_op, 7u);
  EXPECT_EQ((*s.data.accounts)[0].sync.folders.at(1).uidnext, 9u);
  EXPECT_EQ(s.data.next_id, counter);
}

TEST(Journal, MoreThanTwoThousandPendingOpsBecomeACheckpoint) {
  for (const size_t count : {kMaxPendingOps, kMaxPendingOps + 1}) {
    SCOPED_TRACE(count);
    ScratchFolder dir;
    Session s = open_profile(dir.path(), sample_data());
    const uint64_t generation = s.store->generation();
    const model::Mailbox before = s.data;
    for (size_t i = 0; i < count; ++i) {
      model::MailItem item;
      item.folder = 1;
      model::insert_mail_item(s.data, std::move(item));
    }
    ASSERT_EQ(diff_data(before, s.data).size(), count);
    journal_change(s, before);
    EXPECT_TRUE(s.pending.empty());
    const bool folded = count > kMaxPendingOps;
    EXPECT_EQ(s.store->generation(), generation + (folded ? 1 : 0));
    EXPECT_EQ(journal_size(dir.path()) < 1000, folded);
    EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
  }
}

TEST(Journal, WithoutAStoreManyOpsFoldIntoOneReplaceAndAReplaceDropsWhatCameBefore) {
  Session s(sample_data(), testing::test_command_table());
  ASSERT_TRUE(execute_command(s, "test.addCategory", parse_json("{}")));
  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));
  EXPECT_EQ(op_names(s.pending), (std::vector<std::string>{"PutRecords", "PutMail"}));
  apply_ops(s, {store::Replace{s.data}});
  EXPECT_EQ(op_names(s.pending), std::vector<std::string>{"Replace"});
  for (size_t i = 0; i < kMaxPendingOps; ++i) {
    ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 18})")));
  }
  ASSERT_EQ(s.pending.size(), 1u);
  EXPECT_EQ(std::get<store::Replace>(s.pending[0]).mailbox, s.data);
}

TEST(Journal, AFailedWriteIsShownOnceKeptAndWrittenLater) {
  ScratchFolder dir;
  store::FaultFileSystem fs;
  Session s = open_profile(dir.path(), sample_data(), store::StoreEnv{.fs = &fs});
  fs.add_fault(
      {.op = store::FsOp::Write, .name_part = "journal.jsonl", .error = ENOSPC, .times = 2});

  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));
  ASSERT_TRUE(execute_command(s, "test.addCategory", parse_json("{}")));
  EXPECT_EQ(s.pending.size(), 2u);
  ASSERT_EQ(s.requests.size(), 1u);
  EXPECT_THAT(std::get<ui::Error>(s.requests[0]).text,
              ::testing::HasSubstr("could not be saved (i/o: No space left on device"));

  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 18})")));
  EXPECT_TRUE(s.pending.empty());
  EXPECT_EQ(s.requests.size(), 1u);
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
}

TEST(Journal, TheLastFlushAtCloseReportsWhatItCouldNotWrite) {
  ScratchFolder dir;
  store::FaultFileSystem fs;
  Session s = open_profile(dir.path(), sample_data(), store::StoreEnv{.fs = &fs});
  fs.add_fault({.op = store::FsOp::Write, .name_part = "journal.jsonl", .error = EIO, .times = -1});
  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));

  auto closed = s.close();
  ASSERT_FALSE(closed);
  EXPECT_THAT(closed.error().text,
              ::testing::StartsWith("could not write 1 change(s) to the store: i/o: "));
  EXPECT_TRUE(s.store.has_value());

  fs.clear_faults();
  EXPECT_TRUE(s.close());
  EXPECT_FALSE(s.store.has_value());
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
}

TEST(Journal, ALargeJournalIsFoldedIntoASnapshot) {
  ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  s.journal_checkpoint_bytes = 2000;
  const uint64_t generation = s.store->generation();
  for (int i = 0; i < 20 && s.store->generation() == generation; ++i) {
    ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));
  }
  EXPECT_EQ(s.store->generation(), generation + 1);
  EXPECT_LT(journal_size(dir.path()), 2000u);
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
}

}  // namespace
}  // namespace qm::engine
