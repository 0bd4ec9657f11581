#include "model/folder_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/folder_badges.h"
#include "model/folder_favorites.h"
#include "model/folder_name.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(CheckFolderName, AcceptsTrimmedNamesAndRefusesBadOnes) {
  struct Case {
    std::string input;
    std::string expected;  // the stored name, or the error text
  };
  const Case cases[] = {
      {"  Projects \t", "Projects"},
      {repeat("a", 255), repeat("a", 255)},
      {repeat("a", 256), "invalid value: folder name is too long"},
      {repeat("é", 255), repeat("é", 255)},  // 510 bytes, 255 characters
      {" \u00a0\u3000 ", "invalid value: folder name is empty"},
      {"", "invalid value: folder name is empty"},
      {"a\\b", "invalid value: folder names cannot contain a backslash (\\)"},
      {"a\tb", "invalid value: folder name contains control characters"},
      {"a\u0085b", "invalid value: folder name contains control characters"},
      {"\u0085ab\t", "ab"},
      {"a\u00a0b", "a\u00a0b"},
      {"a\x7f", "invalid value: folder name contains control characters"},
      // The first failing check is reported.
      {repeat("\\", 256), "invalid value: folder name is too long"},
      {"\\\x01", "invalid value: folder names cannot contain a backslash (\\)"},
  };
  for (const Case& c : cases) {
    auto result = check_folder_name(c.input);
    EXPECT_EQ(result ? *result : fmt_model_error(result.error()), c.expected) << c.input;
  }
}

TEST(SiblingNameTaken, ComparesLowerCasedNamesUnderOneParentOfOneAccount) {
  Mailbox mb = create_default_mailbox("Me");
  FolderId projects = put_folder(mb, 1, kInbox, "Projects");
  put_folder(mb, 1, std::nullopt, "Ähre");
  EXPECT_TRUE(sibling_name_taken(mb, 1, kInbox, "PROJECTS"));
  EXPECT_FALSE(sibling_name_taken(mb, 1, kInbox, "PROJECTS", projects));
  EXPECT_FALSE(sibling_name_taken(mb, 1, kDrafts, "Projects"));
  EXPECT_FALSE(sibling_name_taken(mb, 2, kInbox, "Projects"));
  EXPECT_FALSE(sibling_name_taken(mb, 1, std::nullopt, "Projects"));
  EXPECT_TRUE(sibling_name_taken(mb, 1, std::nullopt, "äHRE"));
  EXPECT_TRUE(sibling_name_taken(mb, 1, std::nullopt, "INBOX"));
}

TEST(SortedSubfolders, FollowsRoleThenManualPositionThenNameThenId) {
  struct Sibling {
    std::string name;
    std::optional<FolderRole> role;
    std::optional<uint32_t> manual_pos;
  };
  struct Case {
    const char* what;
    std::vector<Sibling> siblings;  // stored in this order, so ids ascend
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"roles around the folders without one",
       {{"Zeta", std::nullopt, 0},
        {"Alpha", std::nullopt, std::nullopt},
        {"Inbox", FolderRole::Inbox, std::nullopt},
        {"Search Folders", FolderRole::SearchFolders, std::nullopt}},
       {"Inbox", "Zeta", "Alpha", "Search Folders"}},
      {"case-blind names, non-ASCII after z",
       {{"alpha", {}, {}}, {"Zeta", {}, {}}, {"Ähre", {}, {}}, {"Beta", {}, {}}},
       {"alpha", "Beta", "Zeta", "Ähre"}},
      {"a prefix comes first", {{"abc", {}, {}}, {"ab", {}, {}}}, {"ab", "abc"}},
      {"names equal but for case sort by id",
       {{"b", {}, {}}, {"B", {}, {}}, {"a", {}, {}}},
       {"a", "b", "B"}},
      {"the largest manual position counts as none",
       {{"b", {}, UINT32_MAX}, {"a", {}, {}}, {"c", {}, 7}},
       {"c", "a", "b"}},
      {"RSS Feeds before, Search Folders after the folders without a role",
       {{"Tasks", FolderRole::Tasks, {}},
        {"mine", {}, {}},
        {"RSS Feeds", FolderRole::RssFeeds, {}},
        {"Drafts", FolderRole::Drafts, {}}},
       {"Drafts", "RSS Feeds", "mine", "Tasks"}},
  };
  for (const Case& c : cases) {
    Mailbox mb;
    FolderId parent = put_folder(mb, 1, std::nullopt, "parent");
    for (const Sibling& s : c.siblings) {
      Folder f = folder(mb, put_folder(mb, 1, parent, s.name));
      f.role = s.role;
      f.manual_pos = s.manual_pos;
      mb.folders.put(f);
    }
    put_folder(mb, 2, parent, "other account");
    std::vector<std::string> names;
    for (FolderId id : sorted_subfolders(mb, 1, parent)) names.push_back(folder(mb, id).name);
    EXPECT_EQ(names, c.expected) << c.what;
  }
}

TEST(FolderTree, PathsSubtreesAndRoles) {
  Mailbox mb = create_default_mailbox("Me");
  FolderId projects = put_folder(mb, 1, kInbox, "Projects");
  FolderId b = put_folder(mb, 1, projects, "b");
  FolderId a = put_folder(mb, 1, projects, "a");
  FolderId a1 = put_folder(mb, 1, a, "a1");
  FolderId foreign = put_folder(mb, 2, projects, "foreign");  // damaged: another account
  FolderId orphan = put_folder(mb, 1, 999, "orphan");

  EXPECT_EQ(folder_path_text(mb, projects), "Inbox\\Projects");
  EXPECT_EQ(folder_path_text(mb, a1), "Inbox\\Projects\\a\\a1");
  EXPECT_EQ(folder_path_text(mb, orphan), "orphan");
  EXPECT_EQ(folder_path_text(mb, 12345), "");

  EXPECT_THAT(folder_subtree(mb, projects), ElementsAre(projects, a, a1, b));
  EXPECT_THAT(folder_subtree(mb, foreign), ElementsAre(foreign));
  EXPECT_THAT(folder_subtree(mb, 12345), IsEmpty());

  EXPECT_EQ(folder_by_role(mb, 1, FolderRole::Outbox), kOutbox);
  EXPECT_EQ(folder_by_role(mb, 1, FolderRole::SyncIssues), std::nullopt);
  EXPECT_EQ(folder_by_role(mb, 2, FolderRole::Inbox), std::nullopt);

  EXPECT_TRUE(folder_is_within(mb, a1, projects));
  EXPECT_TRUE(folder_is_within(mb, projects, projects));
  EXPECT_FALSE(folder_is_within(mb, projects, a1));
}

TEST(FolderTree, LoopsOfParentLinksEndTheWalks) {
  Mailbox mb;
  FolderId x = put_folder(mb, 1, std::nullopt, "x");
  FolderId y = put_folder(mb, 1, x, "y");
  Folder looped = folder(mb, x);
  looped.parent = y;
  mb.folders.put(looped);
  EXPECT_THAT(folder_subtree(mb, x), ElementsAre(x, y));
  EXPECT_FALSE(folder_is_within(mb, x, 999));
  // Three names at most: the folders plus one.
  EXPECT_EQ(folder_path_text(mb, x), "x\\y\\x");
}

TEST(DeletedItemsFolders, EveryAccountsDeletedItemsWithSubtree) {
  Mailbox mb = create_default_mailbox("Me");
  FolderId old = put_folder(mb, 1, kDeletedItems, "old");
  FolderId older = put_folder(mb, 1, old, "older");
  FolderId other_deleted = put_folder(mb, 2, std::nullopt, "Deleted Items");
  Folder f = folder(mb, other_deleted);
  f.role = FolderRole::DeletedItems;
  mb.folders.put(f);
  EXPECT_EQ(deleted_items_folders(mb), (std::set<FolderId>{kDeletedItems, old, older}));
  Account second;
  mb.accounts.edit().push_back(second);
  mb.accounts.edit().back().id = 2;
  EXPECT_EQ(deleted_items_folders(mb),
            (std::set<FolderId>{kDeletedItems, old, older, other_deleted}));
}

TEST(Favorites, KeepPositionsWithoutGaps) {
  Mailbox mb = create_default_mailbox("Me");
  ASSERT_THAT(favorite_folders(mb), ElementsAre(kInbox, kSentItems, kDrafts, kDeletedItems));

  EXPECT_EQ(outcome(move_favorite(mb, kDrafts, -10)), "ok");
  EXPECT_THAT(favorite_folders(mb), ElementsAre(kDrafts, kInbox, kSentItems, kDeletedItems));
  EXPECT_EQ(outcome(move_favorite(mb, kInbox, 10)), "ok");
  EXPECT_THAT(favorite_folders(mb), ElementsAre(kDrafts, kSentItems, kDeletedItems, kInbox));
  EXPECT_EQ(outcome(move_favorite(mb, kSentItems, INT32_MIN)), "ok");
  EXPECT_THAT(favorite_folders(mb), ElementsAre(kSentItems, kDrafts, kDeletedItems, kInbox));
  EXPECT_EQ(outcome(move_favorite(mb, kOutbox, 1)), "no such folder FolderId(8)");

  Mailbox before = mb;
  EXPECT_EQ(outcome(add_favorite(mb, kDrafts)), "ok");
  EXPECT_TRUE(same_nodes(mb.folders, before.folders));
  EXPECT_EQ(outcome(add_favorite(mb, 999)), "no such folder FolderId(999)");
  EXPECT_EQ(outcome(add_favorite(mb, kOutbox)), "ok");
  EXPECT_EQ(folder(mb, kOutbox).favorite_pos, 4u);

  EXPECT_EQ(outcome(remove_favorite(mb, kDrafts)), "ok");
  EXPECT_THAT(favorite_folders(mb), ElementsAre(kSentItems, kDeletedItems, kInbox, kOutbox));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(folder(mb, favorite_folders(mb)[i]).favorite_pos, i);
  EXPECT_EQ(folder(mb, kDrafts).favorite_pos, std::nullopt);
  EXPECT_EQ(outcome(remove_favorite(mb, kDrafts)), "ok");
  EXPECT_EQ(outcome(remove_favorite(mb, 999)), "no such folder FolderId(999)");
}

TEST(Favorites, EqualPositionsListInIdOrderAndRenumber) {
  Mailbox mb = create_default_mailbox("Me");
  for (FolderId id : {kOutbox, kJunkEmail}) {
    Folder f = folder(mb, id);
    f.favorite_pos = 1;
    mb.folders.put(f);
  }
  EXPECT_THAT(favorite_folders(mb),
              ElementsAre(kInbox, kSentItems, kJunkEmail, kOutbox, kDrafts, kDeletedItems));
  EXPECT_EQ(outcome(remove_favorite(mb, kCalendar)), "ok");  // not a favourite: renumbers
  EXPECT_EQ(folder(mb, kOutbox).favorite_pos, 3u);
  EXPECT_EQ(folder(mb, kDeletedItems).favorite_pos, 5u);
}

TEST(FolderBadges, CountAllInDraftsJunkAndOutboxElseUnread) {
  Mailbox mb = create_default_mailbox("Me");
  put_mail(mb, kOutbox, true);
  for (int i = 0; i < 3; ++i) put_mail(mb, kInbox);
  put_mail(mb, kInbox, true);
  put_mail(mb, kDrafts, true);
  put_mail(mb, kDrafts, true);
  put_mail(mb, kSentItems);
  FolderId sub = put_folder(mb, 1, kInbox, "Sub");

  struct Case {
    FolderId folder;
    std::string tooltip;
    std::optional<std::string> badge;
  };
  const Case cases[] = {
      {kOutbox, "Outbox: 1 item", "[1]"},
      {kInbox, "Inbox: 3 unread messages", "3"},
      {kDrafts, "Drafts: 2 items", "[2]"},
      {kSentItems, "Sent Items: 1 unread message", "1"},
      {kJunkEmail, "Junk Email", std::nullopt},
      {sub, "Sub", std::nullopt},
      {999, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_tooltip_text(mb, c.folder), c.tooltip);
    EXPECT_EQ(folder_count_badge(mb, c.folder), c.badge) << c.tooltip;
  }
}

}  // namespace
}  // namespace qm::model
