#include "engine/navigation.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "engine/folder_ref.h"
#include "engine/selection_steps.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "engine/views/conversations.h"
#include "model/account_setup.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"

namespace qm::engine {
namespace {

using testing::parse_json;

using testing::outcome;

// Account 1 "Me" (me@home.example): default folders 1-15, Inbox\Projects 31 and
// Inbox\Projects\Q3 32. Account 2 "Work" (me@work.example): default folders 16-30.
model::Mailbox two_accounts() {
  model::Mailbox data = model::create_default_mailbox("Me");
  model::Account& me = data.accounts.edit()[0];
  me.address = "me@home.example";
  model::Account work;
  work.display_name = "Work";
  work.address = "me@work.example";
  const model::AccountId second = model::add_account(data, work);
  model::create_account_folders(data, second);
  const model::FolderId projects = *model::create_folder(data, 1, "Projects");
  (void)model::create_folder(data, projects, "Q3");
  return data;
}

TEST(RoleFolders, TheWorkingAccountFirstThenAnyAccount) {
  Session s(two_accounts(), {});
  s.current_folder = 16;  // Work's Inbox
  EXPECT_EQ(outcome(go_to_role_folder(s, model::FolderRole::Outbox)),
            R"({"folder":23,"module":"Mail","name":"Outbox"})");
  // Work has no Outbox any more: the other account's is opened.
  model::Mailbox data = two_accounts();
  data.folders.erase(23);
  Session other(data, {});
  other.current_folder = 16;
  EXPECT_EQ(outcome(go_to_role_folder(other, model::FolderRole::Outbox)),
            R"({"folder":8,"module":"Mail","name":"Outbox"})");
  Session empty(model::Mailbox{}, {});
  EXPECT_EQ(outcome(go_to_role_folder(empty, model::FolderRole::Inbox)),
            "there is no Inbox folder");
  // A calendar folder switches the module.
  EXPECT_EQ(outcome(go_to_role_folder(s, model::FolderRole::Calendar)),
            R"({"folder":26,"module":"Calendar","name":"Calendar"})");
}

TEST(FolderPathRows, AccountsInOrderDepthFirst) {
  Session s(two_accounts(), {});
  const base::JsonArray rows = *folder_path_rows(s).as_array();
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[0],
            parse_json(R"({"depth":0,"id":1,"kind":"Mail","name":"Inbox","path":"Inbox"})"));
  EXPECT_EQ(rows[1],
            parse_json(
                R"({"depth":1,"id":31,"kind":"Mail","name":"Projects","path":"Inbox\\Projects"})"));
  EXPECT_EQ(rows[2], parse_json(R"({"depth":2,"id":32,"kind":"Mail","name":"Q3",)"
                                R"("path":"Inbox\\Projects\\Q3"})"));
  EXPECT_EQ(*rows[17].find("id"), base::JsonValue(16));  // Work's Inbox follows account 1
}

TEST(NavHandlers, PeopleAndSelectAll) {
  Session s(two_accounts(), {});
  EXPECT_EQ(outcome(nav_people(s, parse_json("{}"))), R"({"folder":12,"module":"People"})");
  EXPECT_EQ(s.view.module, Module::People);

  s.hooks.view_item_ids = [](const Session&) { return std::vector<model::ItemId>{40, 41, 42}; };
  s.focused = 99;  // not in the view
  EXPECT_EQ(outcome(nav_select_all(s, parse_json("{}"))),
            R"({"focus":40,"folder":12,"items":[40,41,42],"module":"People"})");
  s.focused = 41;
  EXPECT_EQ(*nav_select_all(s, parse_json("{}"))->find("focus"), base::JsonValue(41));
  s.hooks.view_item_ids = [](const Session&) { return std::vector<model::ItemId>{}; };
  EXPECT_EQ(outcome(nav_select_all(s, parse_json("{}"))),
            R"({"focus":null,"folder":12,"items":[],"module":"People"})");
}

TEST(SwitchModule, ReturnsToTheFolderTheModuleLeft) {
  Session s(two_accounts(), {});
  select_folder(s, 31);
  switch_module(s, Module::Calendar);
  EXPECT_EQ(s.current_folder, 11u);
  switch_module(s, Module::Mail);
  EXPECT_EQ(s.current_folder, 31u);
  // From a mail folder of the second account, its own calendar.
  select_folder(s, 17);
  s.module_folders.clear();
  switch_module(s, Module::Calendar);
  EXPECT_EQ(s.current_folder, 26u);
  switch_module(s, Module::Folders);
  EXPECT_EQ(s.current_folder, 26u);
}

TEST(FolderRefs, IdPathAccountPathOrName) {
  model::Mailbox data = two_accounts();
  const model::FolderId twelve = *model::create_folder(data, 16, "12");
  Session s(data, {});
  s.current_folder = 16;  // Work is the working account
  struct Case {
    std::string_view value;
    std::optional<model::FolderId> folder;
  };
  const Case cases[] = {
      {"1", 1},
      {"999", {}},
      {"-1", {}},
      {"1.5", {}},
      {"null", {}},
      {"true", {}},
      {R"(" \\Inbox\\ ")", 16},  // both accounts have one: the working account's
      {R"("inbox\\projects")", 31},
      {R"("INBOX\\PROJECTS\\Q3")", 32},
      {R"("me\\inbox")", 1},  // by the account's display name
      {R"("me@work.example\\Inbox")", 16},
      {R"("q3")", 32},  // by its name alone
      {R"("12")", 12},  // a folder id first
      {R"("+31")", 31},
      {R"("   ")", {}},
      {R"("Nowhere")", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(resolve_folder_ref(s, parse_json(c.value)), c.folder);
  }
  data.folders.erase(12);
  Session without(data, {});
  EXPECT_EQ(resolve_folder_ref(without, parse_json(R"("12")")), twelve);

  EXPECT_EQ(outcome(folder_arg(s, parse_json(R"({"folder": 999})"))),
            "bad parameters: no such folder: 999");
  EXPECT_EQ(outcome(folder_arg(s, parse_json(R"({"folder": "Nowhere"})"))),
            "bad parameters: no such folder: \"Nowhere\"");
  EXPECT_EQ(outcome(folder_arg(s, parse_json(R"({"folder": null})"))), "16");
  s.current_folder = 999;
  EXPECT_EQ(outcome(folder_arg(s, parse_json("{}"))), "not available: no folder is selected");
}

TEST(SelectionSteps, FixedPicks) {
  model::Mailbox data = two_accounts();
  model::MailItem flagged;
  flagged.folder = 1;
  flagged.flag = model::FlagState::Flagged{};
  model::MailItem done = flagged;
  done.flag = model::FlagState::Complete{};
  const model::ItemId a = model::insert_mail_item(data, flagged);
  model::insert_mail_item(data, done);
  const model::ItemId b = model::insert_mail_item(data, flagged);
  for (auto status :
       {model::TaskStatus::Deferred, model::TaskStatus::Completed, model::TaskStatus::NotStarted}) {
    model::Task task;
    task.id = model::allocate_id(data);
    task.status = status;
    data.tasks.put(task);
  }
  EXPECT_EQ(deleted_items_folder_ids(data), (std::vector<model::FolderId>{4, 19}));
  EXPECT_EQ(flagged_mail_ids(data), (std::vector<model::ItemId>{a, b}));
  EXPECT_EQ(open_task_ids(data), (std::vector<model::ItemId>{b + 1, b + 3}));

  const model::Folder& inbox = *data.folders.find(1);
  EXPECT_TRUE(folder_matches_path(inbox, data, "inbox"));
  EXPECT_FALSE(folder_matches_path(inbox, data, "Inbox"));  // only the folder's side is lowered
  EXPECT_TRUE(folder_matches_account_path(inbox, data, "me\\inbox"));
  EXPECT_TRUE(folder_matches_account_path(inbox, data, "me@home.example\\inbox"));
  data.accounts.edit()[0].display_name.clear();
  EXPECT_FALSE(folder_matches_account_path(inbox, data, "\\inbox"));
  EXPECT_TRUE(folder_matches_account_path(inbox, data, "me@home.example\\inbox"));
}

TEST(SelectionSteps, AccountsWithRunningSync) {
  AccountSyncStatus going;
  going.in_flight = InFlight{{7}, {}};
  going.job = 40;
  AccountSyncStatus finished;  // the run ended: its job number stays, the slot is empty
  finished.job = 41;
  finished.last_sync = 1000;
  AccountSyncStatus failed;
  failed.error = "refused";
  using Table = std::map<model::AccountId, AccountSyncStatus>;
  struct Case {
    Table status;
    std::vector<model::AccountId> running;
  };
  const Case cases[] = {
      {{}, {}},
      {{{2, finished}, {3, failed}}, {}},
      {{{9, going}, {2, going}, {5, finished}}, {2, 9}},
      {{{4, failed}, {6, going}}, {6}},
  };
  for (const Case& c : cases) EXPECT_EQ(accounts_with_running_sync(c.status), c.running);
}

TEST(SelectionSteps, GroupConversationIds) {
  // Newest first, with a member from another folder the view does not list.
  Conversation thread;
  thread.members = {{12, 1}, {10, 1}, {11, 2}};
  thread.first_in_view = 10;
  thread.outside_view = {12};
  Conversation pair;
  pair.members = {{21, 1}, {20, 2}};
  pair.first_in_view = 20;
  const ConversationTable table = {{10, &thread}, {20, &pair}};
  using Ids = std::vector<model::ItemId>;
  struct Case {
    Ids rows;
    ConversationTable table;
    Ids ids;
  };
  const Case cases[] = {
      {{10, 20}, table, {10, 11, 20, 21}},
      {{20, 10}, table, {20, 21, 10, 11}},  // row order, each lead first
      {{11, 30, 12}, table, {}},            // no entry under these rows
      {{10, 30, 10}, table, {10, 11, 10, 11}},
      {{10, 20}, {}, {}},
      {{}, table, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(group_conversation_ids(c.rows, c.table), c.ids);
}

}  // namespace
}  // namespace qm::engine
