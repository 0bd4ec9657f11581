#include "engine/session.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/testing/test_commands.h"
#include "model/default_data_set.h"
#include "store/store.h"

namespace qm::engine {
namespace {

using base::testing::ScratchFolder;

TEST(SessionOpen, AnEmptyFolderGetsTheDefaultDataSetWrittenOnce) {
  ScratchFolder dir;
  model::Mailbox first;
  {
    auto s = Session::open(dir.path(), {}, testing::test_command_table());
    ASSERT_TRUE(s) << fmt_command_error(s.error());
    EXPECT_EQ(s->data.folders.size(), 15u);
    EXPECT_EQ(s->current_folder, 1u);  // the Inbox
    first = s->data;
    ASSERT_TRUE(s->close());
  }
  auto again = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->data, first);
  EXPECT_EQ(testing::reload_profile(dir.path()), first);
}

TEST(SessionOpen, ADataSetWithAnythingInItIsKept) {
  // Only contacts, or only a category, or an account without folders: never replaced.
  model::Mailbox contacts_only;
  model::Contact contact;
  contact.id = 5;
  contact.folder = 9;
  contacts_only.contacts.put(contact);
  model::Mailbox category_only;
  category_only.categories.edit().push_back(model::Category{"Mine", model::CategoryColor::Red, ""});
  model::Mailbox account_only;
  model::Account account;
  account.id = 1;
  account.address = "me@example.com";
  account_only.accounts.edit().push_back(account);
  for (const model::Mailbox& data : {contacts_only, category_only, account_only}) {
    ScratchFolder dir;
    Session s = testing::open_profile(dir.path(), data);
    EXPECT_EQ(s.data, data);
    EXPECT_EQ(testing::reload_profile(dir.path()), data);
  }
}

TEST(SessionOpen, ALockedFolderFailsWithTheFolderAndTheStoreError) {
  ScratchFolder dir;
  auto held = store::Store::open(dir.path());
  ASSERT_TRUE(held);
  auto s = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_FALSE(s);
  EXPECT_EQ(fmt_command_error(s.error()), "cannot open the data folder " + dir.path().string() +
                                              ": store is locked by another process (process " +
                                              std::to_string(::getpid()) + ")");
}

TEST(SessionOpen, AnUnreadableSnapshotFailsToRead) {
  ScratchFolder dir;
  { std::ofstream(dir.path() / "mailbox.json") << "{not json"; }
  auto s = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_FALSE(s);
  EXPECT_TRUE(fmt_command_error(s.error()).starts_with("cannot read the data folder " +
                                                       dir.path().string() + ": corrupt store: "))
      << fmt_command_error(s.error());
}

TEST(Session, OwnAddressesAreLowerCasedWithoutBlanksOrRepeats) {
  model::Mailbox data;
  for (std::string address : {"Me@Example.com", "", "me@example.COM", "other@example.com"}) {
    model::Account account;
    account.address = address;
    data.accounts.edit().push_back(account);
  }
  Session s(data, {});
  EXPECT_EQ(s.own_addresses, (std::vector<std::string>{"me@example.com", "other@example.com"}));
}

TEST(Session, TheClockIsFixedWhenSetAndTheSystemTimeOtherwise) {
  Session s(model::Mailbox{}, {});
  const int64_t before = std::time(nullptr);
  const base::DateTime system = now(s);
  EXPECT_GE(system.unix, before);
  EXPECT_LE(system.unix, std::time(nullptr));
  EXPECT_EQ(system.offset_min, 0);
  s.clock = base::DateTime{1700000000, -300};
  EXPECT_EQ(now(s), (base::DateTime{1700000000, -300}));
}

TEST(Session, MessageBytesComeFromTheStoreWhenTheItemHoldsOnlyItsBlobKey) {
  ScratchFolder dir;
  Session s = testing::open_profile(dir.path(), testing::sample_data());
  auto key = s.store->put_blob("Subject: hi\r\n\r\nbody\r\n");
  ASSERT_TRUE(key);
  model::MailItem item;
  item.blob = *key;
  auto bytes = message_source(s, item);
  ASSERT_TRUE(bytes && *bytes);
  EXPECT_EQ(**bytes, "Subject: hi\r\n\r\nbody\r\n");

  Session memory(testing::sample_data(), {});
  item.raw = "held";
  EXPECT_EQ(*message_source(memory, item), std::optional<std::string>("held"));
}

}  // namespace
}  // namespace qm::engine
