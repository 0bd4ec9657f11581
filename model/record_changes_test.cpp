#include "model/record_changes.h"

#include <gtest/gtest.h>

#include "model/default_data_set.h"
#include "model/testing/sample_records.h"

namespace qm::model {
namespace {

Contact contact(ItemId id, std::string name) {
  Contact c;
  c.id = id;
  c.folder = 12;
  c.first_name = std::move(name);
  return c;
}

TEST(RecordChanges, PutsRemovesAndReplacesOnlyWhatItCarries) {
  Mailbox data = create_default_mailbox("Me");
  data.contacts.put(contact(40, "Ann"));
  data.contacts.put(contact(41, "Bob"));
  data.mail.put(testing::mail_item(50));
  data.next_id = 60;
  const Mailbox before = data;

  RecordChanges changes;
  changes.contacts.emplace();
  (*changes.contacts)[40] = contact(40, "Anne");
  (*changes.contacts)[41] = std::nullopt;
  (*changes.contacts)[42] = contact(42, "Cy");
  changes.categories.emplace();
  changes.next_id = 42;  // lower than the counter: not taken
  apply_record_changes(data, changes);

  EXPECT_EQ(data.contacts.find(40)->first_name, "Anne");
  EXPECT_FALSE(data.contacts.contains(41));
  EXPECT_EQ(data.contacts.find(42)->first_name, "Cy");
  EXPECT_TRUE(data.categories->empty());
  EXPECT_EQ(data.next_id, 60u);
  // What the changes leave out stays shared with the data set before.
  EXPECT_TRUE(same_nodes(data.mail, before.mail));
  EXPECT_TRUE(same_nodes(data.folders, before.folders));
  EXPECT_TRUE(same_nodes(data.rules, before.rules));
  EXPECT_TRUE(same_nodes(data.accounts, before.accounts));

  RecordChanges raise;
  raise.next_id = 70;
  apply_record_changes(data, raise);
  EXPECT_EQ(data.next_id, 70u);
}

}  // namespace
}  // namespace qm::model
