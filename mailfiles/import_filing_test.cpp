#include "mailfiles/import_filing.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::mailfiles {
namespace {

constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();

model::MailItem item(std::string subject) {
  model::MailItem m;
  m.subject = std::move(subject);
  return m;
}

TEST(ImportFiling, ItemsGetFreshIdsInOrder) {
  model::Mailbox mailbox;
  model::Folder folder;
  folder.id = 1;
  mailbox.folders.put(folder);
  mailbox.next_id = 1;
  auto ids = insert_imported_items(mailbox, {item("a"), item("b")});
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, (std::vector<model::ItemId>{2, 3}));
  EXPECT_EQ(mailbox.mail.find(2)->subject, "a");
  EXPECT_EQ(mailbox.mail.find(3)->id, 3u);
  EXPECT_EQ(mailbox.next_id, 3u);
}

TEST(ImportFiling, ExhaustedIdsFailAndChangeNothing) {
  model::Mailbox mailbox;
  mailbox.next_id = kLargest;
  auto one = next_item_id(mailbox, item("x"));
  ASSERT_FALSE(one);
  EXPECT_EQ(store::fmt_store_error(one.error()), "corrupt store: mailbox id space exhausted");
  EXPECT_TRUE(mailbox.mail.empty());
  EXPECT_EQ(mailbox.next_id, kLargest);
}

TEST(ImportFiling, ABatchFilesAllOrNothing) {
  model::Mailbox mailbox;
  mailbox.next_id = kLargest - 2;  // room for two ids only
  model::MailItem existing = item("kept");
  existing.id = 5;
  mailbox.mail.put(existing);
  const model::Mailbox before = mailbox;
  auto ids = insert_imported_items(mailbox, {item("a"), item("b"), item("c")});
  ASSERT_FALSE(ids);
  EXPECT_EQ(mailbox, before);
  EXPECT_EQ(mailbox.mail.size(), 1u);
  EXPECT_EQ(mailbox.next_id, kLargest - 2);
}

}  // namespace
}  // namespace qm::mailfiles
