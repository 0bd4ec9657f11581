#include "engine/nav/nav_commands.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/dispatcher.h"
#include "engine/options/option_values.h"
#include "engine/rows/view_rows.h"
#include "engine/session.h"
#include "engine/testing/plain_module_rows.h"
#include "engine/testing/sample_session.h"
#include "engine/testing/state_samples.h"
#include "model/folder_changes.h"
#include "model/folder_tree.h"

namespace qm::engine {
namespace {

using testing::folder_named;
using testing::run;
using testing::sample_mail_id;

std::string ids_text(const std::vector<model::ItemId>& ids) {
  std::string out;
  for (model::ItemId id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return "[" + out + "]";
}

TEST(NavModules, EachModuleAnswersWhereTheUserIs) {
  Session s = testing::sample_session();
  const model::Mailbox& d = s.data;
  const model::FolderId tasks = *model::folder_by_role(d, 1, model::FolderRole::Tasks);
  // Flagged messages 4, 11, 19 and 22 (not the completed 8 and 39); the open tasks.
  const std::vector<model::ItemId> flagged = {sample_mail_id(d, 4), sample_mail_id(d, 11),
                                              sample_mail_id(d, 19), sample_mail_id(d, 22)};
  std::vector<model::ItemId> open;  // the first and the last; the second is completed
  for (const model::Task& t : d.tasks) open.push_back(t.id);
  open.erase(open.begin() + 1);
  EXPECT_EQ(run(s, "nav.tasks"), fmt::format(R"({{"flagged":{},"folder":{},"module":"Tasks",)"
                                             R"("tasks":{}}})",
                                             ids_text(flagged), tasks, ids_text(open)));

  EXPECT_EQ(run(s, "nav.notes"), R"({"folder":13,"module":"Notes"})");
  EXPECT_EQ(s.view.pinned_app, Module::Notes);
  const std::string folders = run(s, "nav.folders");
  EXPECT_TRUE(folders.starts_with(R"({"folder":13,"folders":[{"depth":0,"id":1,)")) << folders;
  EXPECT_EQ(s.view.pinned_app, Module::Folders);
  EXPECT_EQ(run(s, "nav.shortcuts"), R"({"folder":13,"module":"Shortcuts"})");
  EXPECT_EQ(s.view.pinned_app, Module::Shortcuts);
  EXPECT_EQ(run(s, "nav.mail"), R"({"folder":1,"module":"Mail"})");
  EXPECT_EQ(run(s, "nav.calendar"), R"({"folder":11,"module":"Calendar"})");
  EXPECT_EQ(run(s, "nav.people"), R"({"folder":12,"module":"People"})");
}

TEST(NavFolders, FolderArgumentsAndRoleFolders) {
  Session s = testing::sample_session();
  const model::FolderId projects = folder_named(s.data, "Projects");
  struct Case {
    std::string args;
    std::string expected;
  };
  const Case cases[] = {
      {"{}", "bad parameters: `folder` (folder id) required"},
      {R"({"folder": null})", "bad parameters: `folder` (folder id) required"},
      {R"({"folder": "16"})",
       "bad parameters: `folder` must be a folder id (non-negative integer)"},
      {R"({"folder": -1})", "bad parameters: `folder` must be a folder id (non-negative integer)"},
      {R"({"folder": 1.0})", "bad parameters: `folder` must be a folder id (non-negative integer)"},
      {R"({"folder": 999})", "bad parameters: no folder with id 999"},
      {fmt::format(R"({{"folder": {}}})", projects),
       fmt::format(R"({{"folder":{},"module":"Mail","name":"Projects"}})", projects)},
      {R"({"folder": 11})", R"({"folder":11,"module":"Calendar","name":"Calendar"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(s, "nav.selectFolder", c.args), c.expected);
  }

  // From Folders a calendar folder keeps the module; from Shortcuts it switches.
  run(s, "nav.folders");
  EXPECT_EQ(run(s, "nav.selectFolder", R"({"folder": 11})"),
            R"({"folder":11,"module":"Folders","name":"Calendar"})");
  run(s, "nav.shortcuts");
  EXPECT_EQ(run(s, "nav.goToFolder", R"({"folder": 11})"),
            R"({"folder":11,"module":"Calendar","name":"Calendar"})");

  s.requests.clear();
  EXPECT_EQ(run(s, "nav.goToFolder"), R"({"dialog":"goToFolder"})");
  ASSERT_EQ(s.requests.size(), 1u);
  const auto& dialog = std::get<ui::Dialog>(s.requests.front());
  EXPECT_EQ(dialog.name, "goToFolder");
  EXPECT_EQ(*dialog.payload.find("current"), base::JsonValue(11));
  EXPECT_EQ(dialog.payload.find("folders")->as_array()->size(), s.data.folders.size());

  EXPECT_EQ(run(s, "nav.outbox"), R"({"folder":8,"module":"Mail","name":"Outbox"})");
  EXPECT_EQ(run(s, "nav.inbox"), R"({"folder":1,"module":"Mail","name":"Inbox"})");
  s.data.folders.erase(8);
  EXPECT_EQ(run(s, "nav.outbox"), "there is no Outbox folder");
}

TEST(NavSelectItem, IdsTogglesAndRanges) {
  Session s = testing::sample_session();
  const model::Mailbox& d = s.data;
  const model::ItemId a = sample_mail_id(d, 0);
  const model::ItemId b = sample_mail_id(d, 2);
  const model::ItemId c = sample_mail_id(d, 3);
  const model::ItemId e = sample_mail_id(d, 5);
  const model::ItemId appointment = d.appointments.begin()->id;
  struct Case {
    std::string args;
    std::string expected;
  };
  const Case cases[] = {
      {"{}", "bad parameters: `id` or `ids` required"},
      {R"({"ids": []})", "bad parameters: no item ids given"},
      {R"({"ids": ["x", -2]})", "bad parameters: no item ids given"},
      {R"({"id": "4"})", "bad parameters: `id` must be an item id (non-negative integer)"},
      {R"({"id": 999})", "bad parameters: no message, contact, task or note with id 999"},
      {fmt::format(R"({{"id": {}}})", appointment),
       fmt::format("bad parameters: no message, contact, task or note with id {}", appointment)},
      // Repeats collapse; the last id is the focus.
      {fmt::format(R"({{"ids": [{0}, {1}, {0}]}})", a, b),
       fmt::format(R"({{"focus":{1},"folder":1,"items":[{0},{1}],"module":"Mail"}})", a, b)},
      {fmt::format(R"({{"id": null, "ids": [{}]}})", c),
       fmt::format(R"({{"focus":{0},"folder":1,"items":[{0}],"module":"Mail"}})", c)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    EXPECT_EQ(run(s, "nav.selectItem", k.args), k.expected);
  }

  // Toggling one id twice leaves the list as it was, focused on it.
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", a));
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}, "toggle": true}})", c));
  EXPECT_EQ(s.selection, (std::vector<model::ItemId>{a, c}));
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}, "toggle": true}})", c));
  EXPECT_EQ(s.selection, (std::vector<model::ItemId>{a}));
  EXPECT_EQ(s.focused, c);

  // Shift+click: the rows from the focus to the target, in row order.
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", e));
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}, "extend": true}})", b));
  const std::vector<model::ItemId> rows = visible_row_ids(s);
  auto from = std::find(rows.begin(), rows.end(), e);
  auto to = std::find(rows.begin(), rows.end(), b);
  ASSERT_LT(from, to);  // newest first
  EXPECT_EQ(s.selection, std::vector<model::ItemId>(from, to + 1));
  EXPECT_GT(s.selection.size(), 4u);
  // "extend" given as text is no extend.
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}, "extend": "yes"}})", a));
  EXPECT_EQ(s.selection, (std::vector<model::ItemId>{a}));
}

TEST(NavSelectItem, TheViewFollowsTheTargetUnlessItIsShown) {
  Session s = testing::sample_session();
  const model::ItemId sent = sample_mail_id(s.data, 1);
  const model::ItemId contact = s.data.contacts.begin()->id;
  EXPECT_EQ(
      *execute_command(s, "nav.selectItem", base::JsonObject{{"id", contact}})->find("module"),
      base::JsonValue("People"));
  EXPECT_EQ(s.current_folder, 12u);
  // A contact of another folder that the people view shows is selected where it is.
  const model::FolderId team = *model::create_folder(s.data, 12, "Team");
  model::Contact member;
  member.id = 500;
  member.folder = team;
  s.data.contacts.put(member);
  s.hooks.module_folder_item_ids = [](const Session&, model::FolderId) {
    return std::vector<model::ItemId>{500};
  };
  run(s, "nav.selectItem", R"({"id": 500})");
  EXPECT_EQ(s.current_folder, 12u);
  testing::use_plain_module_rows(s);
  run(s, "nav.selectItem", R"({"id": 500})");
  EXPECT_EQ(s.current_folder, team);

  run(s, "nav.inbox");
  s.view.search = " kickoff ";  // a search may show messages of other folders
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", sent));
  EXPECT_EQ(s.current_folder, 1u);
  s.view.search = " \u3000 ";  // white space only: no search
  run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", sent));
  EXPECT_EQ(s.current_folder, 3u);
  EXPECT_EQ(s.view.search, "");
}

TEST(NavSteps, StepsOverTheRows) {
  Session s = testing::sample_session();
  run(s, "nav.selectFolder", fmt::format(R"({{"folder": {}}})", folder_named(s.data, "Projects")));
  const std::vector<model::ItemId> rows = visible_row_ids(s);
  ASSERT_EQ(rows.size(), 3u);
  struct Case {
    std::optional<size_t> focus;  // row index
    std::string_view command;
    std::string_view args;
    size_t target;
    std::vector<size_t> selection;
  };
  const Case cases[] = {
      {std::nullopt, "nav.nextItem", "{}", 0, {0}},
      {std::nullopt, "nav.prevItem", "{}", 0, {0}},
      {std::nullopt, "nav.lastItem", "{}", 2, {2}},
      {2, "nav.nextItem", "{}", 2, {2}},
      {1, "nav.nextItem", "{}", 2, {2}},
      {1, "nav.prevItem", "{}", 0, {0}},
      {0, "nav.prevItem", "{}", 0, {0}},
      {2, "nav.firstItem", "{}", 0, {0}},
      {0, "nav.nextItem", R"({"extend": true})", 1, {0, 1}},
      {0, "nav.nextItem", R"({"extend": "yes"})", 1, {1}},
      {0, "nav.nextItem", R"({"extend": false})", 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::string(c.args));
    s.focused.reset();
    s.selection.clear();
    if (c.focus) {
      s.focused = rows[*c.focus];
      s.selection = {rows[*c.focus]};
    }
    run(s, c.command, c.args);
    EXPECT_EQ(s.focused, rows[c.target]);
    std::vector<model::ItemId> expected;
    for (size_t i : c.selection) expected.push_back(rows[i]);
    EXPECT_EQ(s.selection, expected);
  }
  // An empty folder: nothing changes.
  run(s, "nav.outbox");
  EXPECT_EQ(run(s, "nav.nextItem"), R"({"focus":null,"folder":8,"items":[],"module":"Mail"})");
}

TEST(NavSteps, TheMessageLeftIsMarkedReadOnlyWhenTheOptionSaysSo) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    Session s = testing::sample_session();
    ASSERT_TRUE(set_option(s.options, "mail.readingPane.markReadOnSelectionChange", option));
    const model::ItemId unread = sample_mail_id(s.data, 3);
    run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", unread));
    run(s, "nav.selectItem", fmt::format(R"({{"id": {}}})", unread));  // the same: stays
    EXPECT_FALSE(s.data.mail.find(unread)->read);
    run(s, "nav.nextItem");
    EXPECT_EQ(s.data.mail.find(unread)->read, option);
    EXPECT_EQ(s.history->undo_steps.size(), option ? 1u : 0u);
  }
}

// Walking through unread mail marks each message read, one undo step per walk: the edit
// made before the walk stays one undo away, however long the walk.
TEST(NavUndo, EditsStayReachableAfterAnyNumberOfNavigationSteps) {
  Session s = testing::sample_session();
  const model::FolderId walk = *model::create_folder(s.data, 1, "Walk");
  const std::string in_walk = fmt::format(R"({{"folder": {}}})", walk);
  for (int i = 0; i < 300; ++i) run(s, "test.newMail", in_walk);
  const model::Mailbox before_walk = s.data;
  run(s, "test.addCategory", R"({"name": "Walked"})");
  run(s, "nav.selectFolder", in_walk);
  run(s, "nav.firstItem");
  for (int i = 0; i < 300; ++i) run(s, "nav.nextItem");
  EXPECT_EQ(model::mail_in_folder(s.data, walk).back()->read, false);  // still focused
  EXPECT_TRUE(model::mail_in_folder(s.data, walk).front()->read);
  EXPECT_EQ(run(s, "app.undo"), R"({"undone":"Next Item"})");
  EXPECT_FALSE(model::mail_in_folder(s.data, walk).front()->read);
  EXPECT_EQ(run(s, "app.undo"), R"({"undone":"Add Category"})");
  EXPECT_EQ(s.data.categories, before_walk.categories);

  // A full history of edits, each followed by a navigation step: every edit stays.
  Session t = testing::sample_session();
  ASSERT_EQ(*model::create_folder(t.data, 1, "Walk"), walk);
  for (int i = 0; i < 250; ++i) run(t, "test.newMail", in_walk);
  t.history.edit().undo_steps.clear();
  const model::Mailbox start = t.data;
  run(t, "nav.selectFolder", in_walk);
  run(t, "nav.firstItem");
  for (int i = 0; i < 100; ++i) {
    run(t, "test.addCategory", fmt::format(R"({{"name": "C{}"}})", i));
    run(t, "nav.nextItem");
  }
  EXPECT_EQ(t.history->undo_steps.size(), 200u);
  // One more edit past the depth drops the oldest edit alone.
  run(t, "test.addCategory", R"({"name": "Last"})");
  EXPECT_EQ(t.history->undo_steps.size(), 200u);
  EXPECT_EQ(t.history->undo_steps.front()->label, "Next Item");
  while (!t.history->undo_steps.empty()) run(t, "app.undo");
  ASSERT_EQ(t.data.categories->size(), start.categories->size() + 1);
  EXPECT_EQ(t.data.categories->back().name, "C0");
}

}  // namespace
}  // namespace qm::engine
