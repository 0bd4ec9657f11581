#include "engine/selection.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "engine/dialog_requests.h"
#include "engine/dispatcher.h"
#include "engine/history_checks.h"
#include "engine/item_args.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "model/account_setup.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

using testing::parse_json;

// sample_data(): Inbox 1, Deleted Items 4, Contacts 12, Projects 16, mail 17-20,
// contacts 21-22.
TEST(IdsArg, IdsThenSelectionThenFocus) {
  Session s(testing::sample_data(), {});
  s.selection = {18, 19};
  s.focused = 20;
  struct Case {
    std::string_view args;
    std::vector<model::ItemId> ids;
  };
  const Case cases[] = {
      {R"({"ids": [3, "x", -1, 5, 3]})", {3, 5, 3}},
      {R"({"ids": []})", {}},
      {R"({"ids": 4})", {18, 19}},
      {"{}", {18, 19}},
      {"null", {18, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(ids_arg(s, parse_json(c.args)), c.ids);
  }
  s.selection.clear();
  EXPECT_EQ(ids_arg(s, parse_json("{}")), std::vector<model::ItemId>{20});
  s.focused.reset();
  EXPECT_TRUE(ids_arg(s, parse_json("{}")).empty());
}

TEST(ItemArgs, MessageIdsAreExistingMailItems) {
  Session s(testing::sample_data(), {});
  s.selection = {18, 21, 99, 18, 17};
  EXPECT_EQ(selected_existing_ids(s, parse_json("{}")), (std::vector<model::ItemId>{18, 17}));
  EXPECT_EQ(selected_existing_ids(s, parse_json(R"({"ids": [3, "x", 19, 19, 20]})")),
            (std::vector<model::ItemId>{19, 20}));
  EXPECT_TRUE(selected_existing_ids(s, parse_json(R"({"ids": []})")).empty());

  struct Case {
    std::string_view args;
    std::string result;
  };
  const Case cases[] = {
      {R"({"id": 17})", "17"},
      {R"({"id": 21})", "bad parameters: no message with id 21"},
      {R"({"id": 12})", "bad parameters: no message with id 12"},
      {R"({"id": "17"})", "bad parameters: `id` (non-negative integer) required"},
      {"null", "bad parameters: `id` (non-negative integer) required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto id = arg_message_id(s, parse_json(c.args));
    EXPECT_EQ(id ? std::to_string(*id) : fmt_command_error(id.error()), c.result);
  }
}

TEST(PruneSelection, KeepsPointersIntoTheDataSetValid) {
  Session s(testing::sample_data(), testing::test_command_table());
  s.current_folder = 16;
  s.selection = {17, 18, 21, 16};
  s.focused = 17;
  s.clipboard = {17, 19, 21};
  ASSERT_TRUE(execute_command(s, "test.deleteMail", parse_json(R"({"id": 17})")));
  EXPECT_EQ(s.selection, (std::vector<model::ItemId>{18, 21}));  // a folder id is no item
  EXPECT_EQ(s.focused, 18u);
  EXPECT_EQ(s.clipboard, std::vector<model::ItemId>{19});
  EXPECT_EQ(s.current_folder, 16u);

  ASSERT_TRUE(execute_command(s, "test.deleteFolder", parse_json(R"({"folder": 16})")));
  // Projects went to Deleted Items and still exists.
  EXPECT_EQ(s.current_folder, 16u);
  ASSERT_TRUE(execute_command(s, "test.deleteFolder", parse_json(R"({"folder": 16})")));
  EXPECT_EQ(s.current_folder, 1u);
  EXPECT_TRUE(s.selection.empty());
  EXPECT_FALSE(s.focused);
}

TEST(SelectDefaultFolder, PrefersTheDefaultAccountsInbox) {
  model::Mailbox data = model::create_default_mailbox("Me");
  model::Account work;
  work.display_name = "Work";
  work.is_default = true;
  const model::AccountId second = model::add_account(data, work);
  const std::vector<model::FolderId> folders = model::create_account_folders(data, second);
  EXPECT_EQ(Session(data, {}).current_folder, folders[0]);

  model::Mailbox no_inbox = model::create_default_mailbox("Me");
  no_inbox.folders.erase(1);
  EXPECT_EQ(Session(no_inbox, {}).current_folder, 2u);  // the first mail folder
  EXPECT_EQ(Session(model::Mailbox{}, {}).current_folder, 0u);
}

TEST(HistoryChecks, EachListDecides) {
  Session s(testing::sample_data(), testing::test_command_table());
  EXPECT_EQ(paste_check(s), "nothing to paste");
  EXPECT_EQ(undo_check(s), "nothing to undo");
  EXPECT_EQ(redo_check(s), "nothing to redo");
  ASSERT_TRUE(execute_command(s, "test.addCategory", parse_json("{}")));
  EXPECT_EQ(undo_check(s), std::nullopt);
  s.clipboard = {17};
  EXPECT_EQ(paste_check(s), std::nullopt);
  ASSERT_TRUE(execute_command(s, "app.undo", parse_json("{}")));
  EXPECT_EQ(redo_check(s), std::nullopt);
}

TEST(DialogRequests, QueueInOrderAndAnswerWithTheName) {
  Session s(testing::sample_data(), {});
  EXPECT_EQ(*push_ui_request(s, "ribbonDisplayOptions", parse_json(R"({"a": 1})")),
            parse_json(R"({"dialog": "ribbonDisplayOptions"})"));
  const base::JsonValue args = parse_json(R"({"ids": [7]})");
  EXPECT_EQ(*dialog_result(s, "createRule", args),
            parse_json(R"({"dialog": "createRule", "params": {"ids": [7]}})"));
  ASSERT_EQ(s.requests.size(), 2u);
  EXPECT_EQ(std::get<ui::Dialog>(s.requests[0]),
            (ui::Dialog{"ribbonDisplayOptions", parse_json(R"({"a": 1})")}));
  EXPECT_EQ(std::get<ui::Dialog>(s.requests[1]), (ui::Dialog{"createRule", args}));
}

}  // namespace
}  // namespace qm::engine
