#include "model/default_data_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/folder_favorites.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DefaultMailbox, OneLocalAccountWithItsFoldersFavoritesCategoriesAndQuickSteps) {
  Mailbox mb = create_default_mailbox("  Jo Smith ");
  ASSERT_EQ(mb.accounts->size(), 1u);
  const Account& account = mb.accounts->front();
  EXPECT_EQ(account.id, 1u);
  EXPECT_EQ(account.kind, AccountKind::Local);
  EXPECT_EQ(account.display_name, "Jo Smith");
  EXPECT_EQ(account.sender_name, "Jo Smith");
  EXPECT_EQ(account.address, "");
  EXPECT_TRUE(account.is_default);
  EXPECT_FALSE(account.incoming || account.outgoing);
  EXPECT_EQ(account.sync, AccountSync{});

  const char* names[] = {
      "Inbox",      "Drafts", "Sent Items", "Deleted Items",  "Archive",  "Conversation History",
      "Junk Email", "Outbox", "RSS Feeds",  "Search Folders", "Calendar", "Contacts",
      "Notes",      "Tasks",  "Journal"};
  ASSERT_EQ(mb.folders.size(), 15u);
  FolderId id = 1;
  for (const Folder& f : mb.folders) {
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.name, names[id - 1]);
    EXPECT_EQ(f.parent, std::nullopt);
    EXPECT_EQ(f.expanded, id == kInbox) << f.name;
    ++id;
  }
  EXPECT_THAT(favorite_folders(mb), ElementsAre(kInbox, kSentItems, kDrafts, kDeletedItems));
  EXPECT_EQ(mb.next_id, 15u);
  EXPECT_EQ(mb.categories->size(), 6u);
  EXPECT_EQ(mb.categories->front().name, "Red category");
  EXPECT_EQ(mb.quick_steps->size(), 6u);
  EXPECT_THAT(*mb.rules, IsEmpty());
  EXPECT_TRUE(mb.mail.empty() && mb.views.empty() && mb.contacts.empty());
  EXPECT_EQ(*mb.junk, JunkSettings{});
  EXPECT_EQ(allocate_id(mb), 16u);
}

TEST(DefaultMailbox, BlankNameGivesTheDataFileName) {
  for (const char* blank : {"", "   ", "\u3000\t"}) {
    Mailbox mb = create_default_mailbox(blank);
    EXPECT_EQ(mb.accounts->front().display_name, kDefaultDataFileName);
    EXPECT_EQ(mb.accounts->front().sender_name, kDefaultDataFileName);
  }
}

}  // namespace
}  // namespace qm::model
