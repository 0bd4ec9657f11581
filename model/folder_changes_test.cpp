#include "model/folder_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "model/account_setup.h"
#include "model/folder_favorites.h"
#include "model/folder_tree.h"
#include "model/mail_changes.h"
#include "model/mailbox_diff.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Account 1 with the default folders 1-15, account 2 with its folders 16-30, and a few
// folders of the user's.
struct Tree {
  Mailbox mb = create_default_mailbox("Me");
  FolderId inbox2 = 0, deleted2 = 0, search2 = 0;
  FolderId projects = 0;   // Inbox\Projects
  FolderId sub = 0;        // Inbox\Projects\Sub
  FolderId inbox_sub = 0;  // Inbox\sub
  FolderId saved = 0;      // Search Folders\Saved, a search folder
  FolderId saved2 = 0;     // Search Folders\Saved 2
  FolderId meetings = 0;   // Calendar\Meetings
  ItemId letter = 0;       // a mail item in the Inbox

  Tree() {
    AccountId second = add_account(mb, Account{});
    std::vector<FolderId> ids = create_account_folders(mb, second);
    inbox2 = ids[0];
    deleted2 = ids[3];
    search2 = ids[9];
    projects = *create_folder(mb, kInbox, "Projects");
    sub = *create_folder(mb, projects, "Sub");
    inbox_sub = *create_folder(mb, kInbox, "sub");
    saved = *create_folder(mb, kSearchFolders, "Saved");
    saved2 = *create_folder(mb, kSearchFolders, "Saved 2");
    meetings = *create_folder(mb, kCalendar, "Meetings");
    letter = put_mail(mb, kInbox);
  }
};

TEST(FolderChanges, FailuresReportTheFirstFailingCheckAndChangeNothing) {
  const Tree t;
  const FolderId p = t.projects, sub = t.sub, saved = t.saved, saved2 = t.saved2;
  struct Case {
    std::function<std::string(Mailbox&)> run;
    std::string expected;
  };
  const Case cases[] = {
      {[](Mailbox& mb) { return outcome(create_folder(mb, 999, "")); },
       "no such folder FolderId(999)"},
      {[&](Mailbox& mb) { return outcome(create_folder(mb, saved, "")); },
       "operation not allowed: search folders cannot contain folders"},
      {[](Mailbox& mb) { return outcome(create_folder(mb, kInbox, " ")); },
       "invalid value: folder name is empty"},
      {[](Mailbox& mb) { return outcome(create_folder(mb, kInbox, " projects ")); },
       "invalid value: a folder named \"projects\" already exists here"},
      {[](Mailbox& mb) { return outcome(rename_folder(mb, 999, "")); },
       "no such folder FolderId(999)"},
      {[](Mailbox& mb) { return outcome(rename_folder(mb, kInbox, "\\")); },
       "operation not allowed: default folders cannot be renamed"},
      {[&](Mailbox& mb) { return outcome(rename_folder(mb, p, "a\\b")); },
       "invalid value: folder names cannot contain a backslash (\\)"},
      {[&](Mailbox& mb) { return outcome(rename_folder(mb, p, "SUB")); },
       "invalid value: a folder named \"SUB\" already exists here"},
      {[](Mailbox& mb) { return outcome(move_folder(mb, 999, 998)); },
       "no such folder FolderId(999)"},
      {[](Mailbox& mb) { return outcome(move_folder(mb, kDrafts, 998)); },
       "no such folder FolderId(998)"},
      {[](Mailbox& mb) { return outcome(move_folder(mb, kDrafts, kInbox)); },
       "operation not allowed: default folders cannot be moved"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, p, p)); },
       "operation not allowed: a folder cannot be moved into itself or its subfolders"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, p, sub)); },
       "operation not allowed: a folder cannot be moved into itself or its subfolders"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, p, kSearchFolders)); },
       "operation not allowed: search folders stay under Search Folders"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, saved, kInbox)); },
       "operation not allowed: search folders stay under Search Folders"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, saved, saved2)); },
       "operation not allowed: search folders cannot contain folders"},
      {[&](Mailbox& mb) { return outcome(move_folder(mb, sub, kInbox)); },
       "invalid value: a folder named \"Sub\" already exists there"},
      {[](Mailbox& mb) { return outcome(delete_folder(mb, 999)); }, "no such folder FolderId(999)"},
      {[](Mailbox& mb) { return outcome(delete_folder(mb, kDeletedItems)); },
       "operation not allowed: default folders cannot be deleted"},
      {[](Mailbox& mb) { return outcome(add_favorite(mb, 999)); }, "no such folder FolderId(999)"},
      {[](Mailbox& mb) { return outcome(remove_favorite(mb, 999)); },
       "no such folder FolderId(999)"},
      {[](Mailbox& mb) { return outcome(move_favorite(mb, kOutbox, -1)); },
       "no such folder FolderId(8)"},
      {[](Mailbox& mb) { return outcome(move_mail_to_folder(mb, std::vector<ItemId>{}, 999)); },
       "no such folder FolderId(999)"},
      {[&](Mailbox& mb) {
         return outcome(move_mail_to_folder(mb, std::vector<ItemId>{t.letter}, kCalendar));
       },
       "operation not allowed: mail items cannot be moved into \"Calendar\""},
  };
  for (const Case& c : cases) {
    Mailbox mb = t.mb;
    EXPECT_EQ(c.run(mb), c.expected);
    EXPECT_TRUE(mb == t.mb) << c.expected;
    EXPECT_TRUE(diff_mailbox(t.mb, mb).empty()) << c.expected;
  }
}

TEST(CreateFolder, StoresATrimmedNameOfTheParentsKindAndAccount) {
  Tree t;
  FolderId id = *create_folder(t.mb, kInbox, "  Reports\u00a0");
  Folder expected;
  expected.id = id;
  expected.account = 1;
  expected.parent = kInbox;
  expected.name = "Reports";
  EXPECT_EQ(folder(t.mb, id), expected);
  EXPECT_EQ(t.mb.next_id, id);

  EXPECT_EQ(outcome(create_folder(t.mb, t.inbox2, "PROJECTS")), "ok");  // another account
  EXPECT_EQ(outcome(create_folder(t.mb, t.sub, "PROJECTS")), "ok");     // another parent
  EXPECT_EQ(folder(t.mb, *create_folder(t.mb, kSearchFolders, "S")).kind, FolderKind::Search);
  EXPECT_EQ(folder(t.mb, *create_folder(t.mb, t.meetings, "M")).kind, FolderKind::Calendar);
  EXPECT_EQ(folder(t.mb, *create_folder(t.mb, t.inbox2, "x")).account, 2u);
}

TEST(RenameFolder, AcceptsAChangeOfCaseAndTheSameName) {
  Tree t;
  EXPECT_EQ(outcome(rename_folder(t.mb, t.projects, " PROJECTS ")), "ok");
  EXPECT_EQ(folder(t.mb, t.projects).name, "PROJECTS");
  Mailbox before = t.mb;
  EXPECT_EQ(outcome(rename_folder(t.mb, t.projects, "PROJECTS")), "ok");
  EXPECT_TRUE(same_nodes(before.folders, t.mb.folders));
  EXPECT_EQ(outcome(rename_folder(t.mb, t.sub, "sub")), "ok");  // Inbox\sub is no sibling
}

TEST(MoveFolder, KeepsOrClearsTheManualPositionAndHandsOverTheSubtree) {
  Tree t;
  Folder f = folder(t.mb, t.projects);
  f.manual_pos = 3;
  t.mb.folders.put(f);
  Mailbox before = t.mb;
  EXPECT_EQ(outcome(move_folder(t.mb, t.projects, kInbox)), "ok");
  EXPECT_TRUE(t.mb == before);

  FolderId deep = *create_folder(t.mb, t.sub, "deep");
  EXPECT_EQ(outcome(move_folder(t.mb, t.projects, t.inbox2)), "ok");
  EXPECT_EQ(folder(t.mb, t.projects).parent, t.inbox2);
  EXPECT_EQ(folder(t.mb, t.projects).manual_pos, std::nullopt);
  for (FolderId id : {t.projects, t.sub, deep}) EXPECT_EQ(folder(t.mb, id).account, 2u);
  EXPECT_THAT(folder_subtree(t.mb, t.projects), ElementsAre(t.projects, t.sub, deep));

  EXPECT_EQ(outcome(move_folder(t.mb, t.saved, t.search2)), "ok");
  EXPECT_EQ(folder(t.mb, t.saved).account, 2u);
  EXPECT_EQ(outcome(move_folder(t.mb, t.inbox_sub, t.meetings)), "ok");
  EXPECT_EQ(folder(t.mb, t.inbox_sub).kind, FolderKind::Mail);
}

TEST(DeleteFolder, GoesIntoDeletedItemsUnderAFreeName) {
  Tree t;
  put_folder(t.mb, 1, kDeletedItems, "projects");
  put_folder(t.mb, 1, kDeletedItems, "Projects (2)");
  put_folder(t.mb, 2, kDeletedItems, "Projects (3)");  // another account: no clash
  ItemId mail = put_mail(t.mb, t.sub);
  Folder f = folder(t.mb, t.projects);
  f.manual_pos = 2;
  t.mb.folders.put(f);

  ASSERT_EQ(outcome(delete_folder(t.mb, t.projects)), "ok");
  EXPECT_EQ(folder(t.mb, t.projects).name, "Projects (3)");
  EXPECT_EQ(folder(t.mb, t.projects).parent, kDeletedItems);
  EXPECT_EQ(folder(t.mb, t.projects).manual_pos, std::nullopt);
  EXPECT_EQ(folder(t.mb, t.sub).parent, t.projects);
  EXPECT_EQ(t.mb.mail.find(mail)->folder, t.sub);
}

TEST(DeleteFolder, ShortensALongNameForItsSuffix) {
  struct Case {
    std::string name;
    std::string expected;
  };
  std::string a250(250, 'a');
  const Case cases[] = {
      {a250 + "bcdef", a250 + "b (2)"},
      {a250 + " cdef", a250 + " (2)"},  // the kept part ends in white space: dropped
      {std::string(120, 'x') + "é", std::string(120, 'x') + "é (2)"},
  };
  for (const Case& c : cases) {
    Mailbox mb = create_default_mailbox("Me");
    put_folder(mb, 1, kDeletedItems, c.name);
    FolderId doomed = *create_folder(mb, kInbox, c.name);
    ASSERT_EQ(outcome(delete_folder(mb, doomed)), "ok");
    EXPECT_EQ(folder(mb, doomed).name, c.expected);
  }
}

TEST(DeleteFolder, TakesTheSubtreeOffTheFavorites) {
  Tree t;
  ASSERT_EQ(outcome(add_favorite(t.mb, t.sub)), "ok");
  ASSERT_EQ(outcome(add_favorite(t.mb, t.meetings)), "ok");
  ASSERT_EQ(outcome(add_favorite(t.mb, t.projects)), "ok");
  ASSERT_EQ(outcome(delete_folder(t.mb, t.projects)), "ok");
  EXPECT_THAT(favorite_folders(t.mb),
              ElementsAre(kInbox, kSentItems, kDrafts, kDeletedItems, t.meetings));
  EXPECT_EQ(folder(t.mb, t.meetings).favorite_pos, 4u);
  EXPECT_EQ(folder(t.mb, t.sub).favorite_pos, std::nullopt);
}

TEST(DeleteFolder, RemovesForGoodWithEverythingInside) {
  struct Case {
    const char* what;
    // Prepares the tree and returns the folder to delete.
    std::function<FolderId(Tree&)> prepare;
  };
  const Case cases[] = {
      {"already in Deleted Items",
       [](Tree& t) {
         EXPECT_EQ(outcome(delete_folder(t.mb, t.projects)), "ok");
         return t.projects;
       }},
      {"a search folder", [](Tree& t) { return t.saved; }},
      {"no Deleted Items in the account",
       [](Tree& t) {
         t.mb.folders.erase(kDeletedItems);
         return t.projects;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    FolderId doomed = c.prepare(t);
    std::vector<FolderId> subtree = folder_subtree(t.mb, doomed);
    ItemId kept_mail = put_mail(t.mb, kInbox);
    std::vector<ItemId> inside;
    for (FolderId f : subtree) inside.push_back(put_mail(t.mb, f));
    Contact contact;
    contact.id = allocate_id(t.mb);
    contact.folder = subtree.back();
    t.mb.contacts.put(contact);
    t.mb.views.put(doomed, ViewSettings{});
    t.mb.views.put(kInbox, ViewSettings{});

    Rule moves_there, copies_there, elsewhere;
    moves_there.actions = {act::MarkAsRead{}, act::MoveTo{subtree.back()}};
    copies_there.actions = {act::CopyTo{doomed}};
    elsewhere.actions = {act::MoveTo{kInbox}};
    t.mb.rules = std::vector<Rule>{moves_there, copies_there, elsewhere};
    QuickStep step;
    step.actions = {qs::MoveTo{doomed}, qs::CopyTo{kInbox}, qs::CopyTo{subtree.back()},
                    qs::MoveTo{std::nullopt}};
    t.mb.quick_steps = std::vector<QuickStep>{step};
    ASSERT_EQ(outcome(add_favorite(t.mb, doomed)), "ok");
    ASSERT_EQ(outcome(add_favorite(t.mb, t.meetings)), "ok");

    ASSERT_EQ(outcome(delete_folder(t.mb, doomed)), "ok");
    for (FolderId f : subtree) EXPECT_FALSE(t.mb.folders.contains(f));
    for (ItemId m : inside) EXPECT_FALSE(t.mb.mail.contains(m));
    EXPECT_TRUE(t.mb.mail.contains(kept_mail));
    EXPECT_TRUE(t.mb.contacts.empty());
    EXPECT_FALSE(t.mb.views.contains(doomed));
    EXPECT_TRUE(t.mb.views.contains(kInbox));
    ASSERT_EQ(t.mb.rules->size(), 3u);
    EXPECT_FALSE((*t.mb.rules)[0].enabled);
    EXPECT_FALSE((*t.mb.rules)[1].enabled);
    EXPECT_TRUE((*t.mb.rules)[2].enabled);
    EXPECT_EQ(t.mb.quick_steps->front().actions,
              (std::vector<QuickStepAction>{qs::MoveTo{std::nullopt}, qs::CopyTo{kInbox},
                                            qs::CopyTo{std::nullopt}, qs::MoveTo{std::nullopt}}));
    std::vector<FolderId> favorites = favorite_folders(t.mb);
    EXPECT_EQ(favorites.back(), t.meetings);
    EXPECT_EQ(folder(t.mb, t.meetings).favorite_pos, favorites.size() - 1);
  }
}

TEST(MoveMail, MovesOnlyWhatIsNotThereYet) {
  Mailbox mb = create_default_mailbox("Me");
  ItemId a = put_mail(mb, kInbox);
  ItemId b = put_mail(mb, kDrafts);
  ItemId c = put_mail(mb, kInbox);
  std::vector<ItemId> ids{c, 999, b, a, c};
  auto moved = move_mail_to_folder(mb, ids, kDrafts);
  ASSERT_TRUE(moved);
  EXPECT_THAT(*moved, ElementsAre(c, a));
  EXPECT_EQ(mb.mail.find(a)->folder, kDrafts);

  Mailbox before = mb;
  EXPECT_THAT(*move_mail_to_folder(mb, ids, kDrafts), IsEmpty());
  EXPECT_TRUE(same_nodes(before.mail, mb.mail));
}

TEST(DeleteMail, FirstIntoDeletedItemsThenForGood) {
  Tree t;
  FolderId old = put_folder(t.mb, 1, kDeletedItems, "old");
  ItemId in_inbox = put_mail(t.mb, kInbox);
  ItemId in_old = put_mail(t.mb, old);
  ItemId orphan = put_mail(t.mb, 999);
  ItemId in_second = put_mail(t.mb, t.inbox2);

  std::vector<ItemId> ids{in_inbox, 12345, in_old, orphan, in_second, in_inbox};
  auto before = delete_mail_items(t.mb, ids);
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[0]->folder, kInbox);  // as it was
  EXPECT_EQ(before[1]->id, in_old);
  EXPECT_EQ(before[2]->id, orphan);
  EXPECT_EQ(before[3]->folder, t.inbox2);
  EXPECT_EQ(t.mb.mail.find(in_inbox)->folder, kDeletedItems);  // an id given twice: once
  EXPECT_FALSE(t.mb.mail.contains(in_old));
  EXPECT_FALSE(t.mb.mail.contains(orphan));
  EXPECT_EQ(t.mb.mail.find(in_second)->folder, t.deleted2);

  std::vector<ItemId> again{in_inbox};
  EXPECT_EQ(delete_mail_items(t.mb, again).size(), 1u);
  EXPECT_FALSE(t.mb.mail.contains(in_inbox));
}

}  // namespace
}  // namespace qm::model
