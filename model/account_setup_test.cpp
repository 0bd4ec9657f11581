#include "model/account_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "model/folder_tree.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;

constexpr AccountId kMaxAccount = std::numeric_limits<AccountId>::max();

TEST(AddAccount, NumbersFromTheLargestIdInUse) {
  struct Case {
    const char* what;
    std::vector<AccountId> present;
    AccountId expected;
  };
  const Case cases[] = {
      {"first", {}, 1},
      {"after 1 and 3", {1, 3}, 4},
      {"after a removed largest", {2, 1}, 3},
      {"at the largest, the first gap", {kMaxAccount, 1, 2}, 3},
      {"at the largest, 1 free", {kMaxAccount, 2}, 1},
  };
  for (const Case& c : cases) {
    Mailbox mb;
    for (AccountId id : c.present) {
      Account a;
      a.id = id;
      mb.accounts.edit().push_back(a);
    }
    EXPECT_EQ(add_account(mb, Account{}), c.expected) << c.what;
    EXPECT_EQ(mb.accounts->back().id, c.expected) << c.what;
  }
}

TEST(AddAccount, KeepsOneDefault) {
  Mailbox mb;
  Account a;
  a.is_default = false;
  add_account(mb, a);
  EXPECT_TRUE((*mb.accounts)[0].is_default);  // the first one always is

  add_account(mb, a);
  EXPECT_TRUE((*mb.accounts)[0].is_default);
  EXPECT_FALSE((*mb.accounts)[1].is_default);

  a.is_default = true;
  add_account(mb, a);
  EXPECT_FALSE((*mb.accounts)[0].is_default);
  EXPECT_FALSE((*mb.accounts)[1].is_default);
  EXPECT_TRUE((*mb.accounts)[2].is_default);
}

TEST(CreateAccountFolders, KeepsExistingDefaultFoldersAndFillsTheRest) {
  Mailbox mb;
  AccountId account = add_account(mb, Account{});
  FolderId inbox = put_folder(mb, account, std::nullopt, "My Inbox");
  Folder f = folder(mb, inbox);
  f.role = FolderRole::Inbox;
  mb.folders.put(f);
  put_folder(mb, 7, std::nullopt, "another account's");

  std::vector<FolderId> ids = create_account_folders(mb, account);
  ASSERT_EQ(ids.size(), 15u);
  EXPECT_EQ(ids[0], inbox);
  EXPECT_EQ(mb.folders.size(), 16u);
  const FolderRole order[] = {
      FolderRole::Inbox,         FolderRole::Drafts,   FolderRole::SentItems,
      FolderRole::DeletedItems,  FolderRole::Archive,  FolderRole::ConversationHistory,
      FolderRole::JunkEmail,     FolderRole::Outbox,   FolderRole::RssFeeds,
      FolderRole::SearchFolders, FolderRole::Calendar, FolderRole::Contacts,
      FolderRole::Notes,         FolderRole::Tasks,    FolderRole::Journal,
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    const Folder& made = folder(mb, ids[i]);
    EXPECT_EQ(made.role, order[i]);
    EXPECT_EQ(made.account, account);
    EXPECT_EQ(made.parent, std::nullopt);
    if (i > 0) {
      EXPECT_EQ(made.name, folder_role_display_name(order[i]));
    }
  }
  EXPECT_EQ(folder(mb, ids[9]).kind, FolderKind::SearchRoot);
  EXPECT_EQ(folder(mb, ids[14]).kind, FolderKind::Journal);
  EXPECT_EQ(folder(mb, ids[7]).kind, FolderKind::Mail);
  EXPECT_EQ(folder_by_role(mb, account, FolderRole::SyncIssues), std::nullopt);

  Mailbox before = mb;
  EXPECT_EQ(create_account_folders(mb, account), ids);
  EXPECT_TRUE(before == mb);

  mb.folders.erase(ids[3]);  // lost its Deleted Items: gets a new one
  std::vector<FolderId> again = create_account_folders(mb, account);
  EXPECT_NE(again[3], ids[3]);
  EXPECT_EQ(folder(mb, again[3]).role, FolderRole::DeletedItems);
}

}  // namespace
}  // namespace qm::model
