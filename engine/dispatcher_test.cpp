#include "engine/dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/json_value_reader.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/command_args.h"
#include "engine/journal.h"
#include "engine/selection.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "model/mail_changes.h"

namespace qm::engine {
namespace {

using testing::parse_json;

using testing::outcome;

using testing::open_profile;
using testing::reload_profile;
using testing::sample_data;
using testing::without_counter;

size_t category_count(const Session& s) {
  return s.data.categories->size();
}

// Every step of the dispatcher that can end a run, each checked against the session's
// data, its pending ops, its history and its nesting, and against what the profile on
// disk replays to.
TEST(Dispatcher, EachStepEndsTheRunAsItShould) {
  struct Case {
    std::string_view id;
    std::string_view args;
    std::string result;  // "ok" or the error as shown
    bool data_changes;   // the data set differs afterwards
    size_t undo_steps;   // steps on the history afterwards
  };
  const Case cases[] = {
      {"test.nope", "{}", "unknown command `test.nope`", false, 0},
      {"Test.addCategory", "{}", "unknown command `Test.addCategory`", false, 0},
      {"test.badParams", "{}", "bad parameters: `x` (number) required", false, 0},
      {"test.unavailable", "{}", "not available: not today", false, 0},
      {"test.throwingCheck", "{}", "command `test.throwingCheck` panicked: check broke", false, 0},
      {"app.undo", "{}", "not available: nothing to undo", false, 0},
      {"test.failAfterChange", "{}", "it went wrong", false, 0},
      {"test.failUnsaved", "{}", "it went wrong", true, 0},
      {"test.throwBeforeOps", "{}", "command `test.throwBeforeOps` panicked: boom", false, 0},
      {"test.throwAfterOps", "{}", "command `test.throwAfterOps` panicked: late boom", false, 0},
      {"test.throwUnsaved", "{}", "command `test.throwUnsaved` panicked: boom", false, 0},
      {"test.markRead", R"({"id": 17})", R"({"ok":true})", true, 1},
      {"test.markRead", R"({"id": 17, "read": false})", R"({"ok":true})", false, 0},
      {"test.addCategory", R"({"name": "Green"})", R"({"ok":true})", true, 1},
      {"test.select", R"({"ids": [17]})", R"({"ok":true})", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::string(c.args));
    base::testing::ScratchFolder dir;
    Session s = open_profile(dir.path(), sample_data());
    const model::Mailbox before = s.data;
    base::LogCapture log;

    const CommandResult result = execute_command(s, c.id, parse_json(c.args));

    EXPECT_EQ(outcome(result), c.result);
    EXPECT_EQ(s.data != before, c.data_changes);
    EXPECT_EQ(s.history->undo_steps.size(), c.undo_steps);
    EXPECT_TRUE(s.history->redo_steps.empty());
    EXPECT_TRUE(s.pending.empty());
    EXPECT_EQ(s.nesting, 0u);
    EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
    if (c.result.find("panicked") != std::string::npos) {
      EXPECT_EQ(log.events().size(), 1u);
      EXPECT_TRUE(log.contains(base::LogLevel::Error, kSessionLogTarget, c.id));
    }
    // The session stays usable.
    EXPECT_EQ(outcome(execute_command(s, "test.addCategory", parse_json(R"({"name": "After"})"))),
              R"({"ok":true})");
    EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));
  }
}

TEST(Dispatcher, UndoableRunThatChangesNothingLeavesNoStepAndNoOp) {
  base::testing::ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  const uint64_t revision = s.revision;
  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17, "read": false})")));
  EXPECT_TRUE(s.history->undo_steps.empty());
  EXPECT_EQ(s.revision, revision);
}

TEST(Dispatcher, ACommandRunInsideAnotherIsPartOfItsOneUndoStep) {
  base::testing::ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  const model::Mailbox before = s.data;
  const CommandResult result = execute_command(s, "test.nested", parse_json(R"({"commands": [
      ["test.addCategory", {"name": "Inner"}],
      ["test.failAfterChange", {}],
      ["test.markRead", {"id": 18}],
      ["test.throwBeforeOps", {}]]})"));
  ASSERT_TRUE(result) << outcome(result);
  EXPECT_EQ(*result, parse_json(R"([{"ok": true}, "it went wrong", {"ok": true},
                             "command `test.throwBeforeOps` panicked: boom"])"));
  // The inner failures rolled back only their own changes.
  EXPECT_EQ(category_count(s), category_count(Session(before, {})) + 1);
  EXPECT_TRUE(s.data.mail.find(18)->read);
  ASSERT_EQ(s.history->undo_steps.size(), 1u);
  EXPECT_EQ(s.history->undo_steps[0]->label, "Nested");
  EXPECT_EQ(s.nesting, 0u);
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(s.data));

  ASSERT_EQ(outcome(execute_command(s, "app.undo", parse_json("{}"))), R"({"undone":"Nested"})");
  EXPECT_EQ(without_counter(s.data), without_counter(before));
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(before));
}

TEST(Dispatcher, CommandsRunByAPlainCommandEachKeepTheirStep) {
  base::testing::ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  ASSERT_TRUE(execute_command(s, "test.plainNested", parse_json(R"({"commands": [
      ["test.addCategory", {"name": "One"}],
      ["test.markRead", {"id": 18}]]})")));
  ASSERT_EQ(s.history->undo_steps.size(), 2u);
  EXPECT_EQ(s.history->undo_steps[0]->label, "Add Category");
  EXPECT_EQ(s.history->undo_steps[1]->label, "Mark Read");
}

TEST(Dispatcher, AThrowAfterInnerCommandsPutsTheirStepsAndChangesBack) {
  base::testing::ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  ASSERT_TRUE(execute_command(s, "test.addCategory", parse_json("{}")));
  const model::Mailbox before = s.data;
  const auto steps = s.history->undo_steps;
  base::LogCapture quiet;
  const CommandResult result = execute_command(s, "test.plainNestedThenThrow", parse_json(R"({
      "commands": [["test.markRead", {"id": 17}], ["test.deleteMail", {"id": 18}]]})"));
  EXPECT_EQ(outcome(result),
            "command `test.plainNestedThenThrow` panicked: after the inner commands");
  EXPECT_EQ(s.data, before);
  EXPECT_EQ(s.history->undo_steps, steps);
  EXPECT_TRUE(s.history->redo_steps.empty());
  EXPECT_EQ(s.nesting, 0u);
  EXPECT_TRUE(s.pending.empty());
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(before));
}

TEST(Dispatcher, UndoAndRedoTakeNoCopyOfTheirOwn) {
  base::testing::ScratchFolder dir;
  Session s = open_profile(dir.path(), sample_data());
  const model::Mailbox first = s.data;
  ASSERT_TRUE(execute_command(s, "test.addCategory", parse_json("{}")));
  const model::Mailbox second = s.data;

  ASSERT_EQ(*execute_command(s, "app.undo", parse_json("{}")),
            parse_json(R"({"undone": "Add Category"})"));
  EXPECT_TRUE(s.history->undo_steps.empty());
  EXPECT_EQ(s.history->redo_steps.size(), 1u);
  EXPECT_EQ(without_counter(s.data), without_counter(first));
  EXPECT_EQ(outcome(execute_command(s, "app.undo", parse_json("{}"))),
            "not available: nothing to undo");

  ASSERT_EQ(*execute_command(s, "app.redo", parse_json("{}")),
            parse_json(R"({"redone": "Add Category"})"));
  EXPECT_EQ(s.history->undo_steps.size(), 1u);
  EXPECT_TRUE(s.history->redo_steps.empty());
  EXPECT_EQ(without_counter(s.data), without_counter(second));
  EXPECT_EQ(without_counter(reload_profile(dir.path())), without_counter(second));

  // A new command after an undo empties the redo list.
  ASSERT_TRUE(execute_command(s, "app.undo", parse_json("{}")));
  ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));
  EXPECT_EQ(outcome(execute_command(s, "app.redo", parse_json("{}"))),
            "not available: nothing to redo");
}

TEST(Dispatcher, AtMostTheDepthOfStepsIsKept) {
  Session s(sample_data(), testing::test_command_table());
  for (int i = 0; i < 101; ++i) {
    ASSERT_TRUE(execute_command(s, "test.markRead", parse_json(R"({"id": 17})")));
  }
  EXPECT_EQ(s.history->undo_steps.size(), 100u);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(undo(s));
  EXPECT_FALSE(undo(s));
  // 101 flips undone by 100: the first flip stays.
  EXPECT_TRUE(s.data.mail.find(17)->read);
}

}  // namespace
}  // namespace qm::engine

namespace qm::engine {
namespace {

// Pre-steps and hooks: commands named like the real ones they are tied to.
bool g_empty_on_exit = false;
bool g_read_on_delete = false;
int g_handler_runs = 0;
int g_server_queues = 0;

std::optional<base::JsonValue> hook_options(const Session&, std::string_view key) {
  if (key == "advanced.emptyDeletedOnExit") return base::JsonValue(g_empty_on_exit);
  if (key == "mail.other.markReadOnDelete") return base::JsonValue(g_read_on_delete);
  if (key == "mail.send.attachmentReminder") return base::JsonValue(true);
  return std::nullopt;
}

std::vector<CommandSpec> hooked_table() {
  std::vector<CommandSpec> table = testing::test_command_table();
  CommandSpec exit;
  exit.id = "file.exit";
  exit.label = "Exit";
  exit.location = "File";
  exit.handler = [](Session&, const base::JsonValue&) -> CommandResult {
    ++g_handler_runs;
    return json_ok();
  };
  CommandSpec del = exit;
  del.id = "mail.delete";
  del.label = "Delete";
  del.undoable = true;
  del.handler = [](Session& s, const base::JsonValue& args) -> CommandResult {
    std::vector<model::ItemId> ids = ids_arg(s, args);
    model::delete_mail_items(s.data, ids);
    return json_ok();
  };
  CommandSpec send = exit;
  send.id = "compose.send";
  table.insert(table.end(), {exit, del, send});
  return table;
}

Session hooked_session() {
  Session s(testing::sample_data(), hooked_table());
  s.hooks.option_lookup = &hook_options;
  s.hooks.queue_server_changes = [](Session&, const model::Mailbox&) { ++g_server_queues; };
  return s;
}

TEST(DispatcherPreSteps, ExitEmptiesDeletedItemsAsItsOwnUndoStep) {
  g_empty_on_exit = true;
  Session s = hooked_session();
  ASSERT_TRUE(execute_command(s, "test.deleteFolder", parse_json(R"({"folder": 16})")));  // into 4
  ASSERT_TRUE(execute_command(s, "test.moveMail", parse_json(R"({"id": 17, "folder": 4})")));
  const model::Mailbox before = s.data;
  g_handler_runs = 0;
  ASSERT_TRUE(execute_command(s, "file.exit", parse_json("{}")));
  EXPECT_EQ(g_handler_runs, 1);
  EXPECT_FALSE(s.data.mail.contains(17));
  EXPECT_FALSE(s.data.folders.contains(16));
  ASSERT_EQ(s.history->undo_steps.size(), 3u);
  EXPECT_EQ(s.history->undo_steps.back()->label, "Empty Deleted Items");
  ASSERT_TRUE(undo(s));
  EXPECT_EQ(without_counter(s.data), without_counter(before));

  // Nothing in Deleted Items: no step.
  Session clean = hooked_session();
  ASSERT_TRUE(execute_command(clean, "file.exit", parse_json("{}")));
  EXPECT_TRUE(clean.history->undo_steps.empty());
  g_empty_on_exit = false;
  ASSERT_TRUE(execute_command(s, "file.exit", parse_json("{}")));
  EXPECT_TRUE(s.data.folders.contains(16));
}

TEST(DispatcherPreSteps, DeletedMailIsMarkedReadAndUndoRestoresItUnread) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    g_read_on_delete = option;
    Session s = hooked_session();
    ASSERT_TRUE(execute_command(s, "mail.delete", parse_json(R"({"ids": [17]})")));
    EXPECT_EQ(s.data.mail.find(17)->folder, 4u);
    EXPECT_EQ(s.data.mail.find(17)->read, option);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.data.mail.find(17)->folder, 1u);
    EXPECT_FALSE(s.data.mail.find(17)->read);
  }
  g_read_on_delete = false;
}

TEST(DispatcherPreSteps, TheAttachmentReminderAnswersBeforeTheHandler) {
  Session s = hooked_session();
  s.hooks.before_send = [](Session&, const base::JsonValue&) -> std::optional<CommandResult> {
    return CommandResult(parse_json(R"({"sent": false, "reason": "attachmentReminder"})"));
  };
  g_handler_runs = 0;
  EXPECT_EQ(*execute_command(s, "compose.send", parse_json("{}")),
            parse_json(R"({"sent": false, "reason": "attachmentReminder"})"));
  EXPECT_EQ(g_handler_runs, 0);
  EXPECT_EQ(*execute_command(s, "compose.send", parse_json(R"({"attachmentReminder": false})")),
            parse_json(R"({"ok": true})"));
  EXPECT_EQ(g_handler_runs, 1);
}

TEST(DispatcherHooks, ServerChangesOnceForTheOutermostAndSettingsAfterEveryRun) {
  Session s = hooked_session();
  static std::vector<std::string> seen;
  seen.clear();
  s.hooks.after_command = [](Session&, std::string_view id,
                             const CommandResult& result) -> std::expected<void, CommandError> {
    seen.push_back(std::string(id) + (result ? " ok" : " failed"));
    return std::unexpected(command_failed("cannot write settings.json: disk full"));
  };
  base::LogCapture log;
  g_server_queues = 0;
  ASSERT_TRUE(execute_command(s, "test.nested", parse_json(R"({"commands": [
      ["test.addCategory", {}], ["test.markRead", {"id": 17}]]})")));
  EXPECT_EQ(g_server_queues, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"test.addCategory ok", "test.markRead ok",
                                            "test.nested ok"}));
  EXPECT_TRUE(log.contains(base::LogLevel::Error, kSessionLogTarget,
                           "cannot write settings.json: disk full"));
  (void)execute_command(s, "test.unavailable", parse_json("{}"));
  EXPECT_EQ(seen.size(), 3u);  // a refused command ends before the settings step
}

}  // namespace
}  // namespace qm::engine
