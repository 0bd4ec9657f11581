#include "mcp/headless_backend.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "base/testing/scratch_folder.h"
#include "engine/command_registry.h"
#include "engine/dialog_requests.h"
#include "engine/testing/keyring_peer.h"
#include "engine/testing/rerun.h"
#include "engine/testing/test_commands.h"

namespace qm::mcp {
namespace {

// Queues `count` information notices.
engine::CommandResult noisy(engine::Session& session, const base::JsonValue& args) {
  const uint64_t count = args.find("count")->as_u64().value_or(0);
  for (uint64_t i = 0; i < count; ++i) {
    engine::queue_ui_request(session, engine::ui::Info{"note " + std::to_string(i)});
  }
  return base::JsonObject{};
}

HeadlessBackend backend_with_noise() {
  std::vector<engine::CommandSpec> registry = engine::command_registry();
  engine::CommandSpec spec;
  spec.id = "test.noisy";
  spec.handler = &noisy;
  registry.push_back(spec);
  return HeadlessBackend(engine::Session(model::Mailbox{}, registry), "test");
}

TEST(HeadlessBackend, KeepsTheNewestNotices) {
  HeadlessBackend backend = backend_with_noise();
  EXPECT_EQ(backend.describe(), "headless: test");
  ASSERT_TRUE(backend.run_command("test.noisy", base::JsonObject{{"count", 250}}).has_value());
  const std::vector<base::JsonValue> notices = backend.take_notices();
  ASSERT_EQ(notices.size(), kMaxQueuedNotices);
  EXPECT_EQ(base::to_json(notices.front()).value(), R"({"Info":"note 50"})");
  EXPECT_EQ(base::to_json(notices.back()).value(), R"({"Info":"note 249"})");
  EXPECT_TRUE(backend.take_notices().empty());
}

TEST(HeadlessBackend, FailuresAndQueries) {
  auto backend = open_headless_sample();
  EXPECT_EQ(backend->describe(), "headless: sample mailbox (in memory)");
  EXPECT_EQ(backend->run_command("no.such", base::JsonObject{}).error(),
            "unknown command `no.such`");
  EXPECT_EQ(backend->query("Status", base::JsonObject{}).error(),
            "unknown query `Status` (list_rows, folder_rows, status, selection, reading_header, "
            "commands)");
  EXPECT_EQ(backend->read_body(987654321).error(), "no message with id 987654321");
  EXPECT_EQ(backend->query("reading_header", base::JsonObject{{"item", "12"}}).error(),
            "`item` (number) required (nothing is focused)");
  EXPECT_EQ(backend->query("reading_header", base::JsonObject{{"item", 987654321}}).value(),
            base::JsonValue());
  const auto status = backend->query("status", base::JsonObject{});
  ASSERT_TRUE(status.has_value()) << status.error();
  EXPECT_EQ(*status->find("folderName")->as_string(), "Inbox");
  EXPECT_EQ(*status->find("module")->as_string(), "Mail");
}

TEST(HeadlessBackend, DialogNoticesKeepTheirPayload) {
  auto backend = open_headless_sample();
  ASSERT_TRUE(backend->run_command("file.openExport", base::JsonObject{}).has_value());
  const auto notices = backend->take_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(base::to_json(notices[0]).value(), R"({"OpenDialog":["importExport",{}]})");
}

// The tool server's standard output is the protocol, so what the program says about a
// profile's secrets that stay in a plain file waits among the notices for the client.
TEST(HeadlessBackend, AProfileWithoutAKeyringKeepsTheSecretsNoticeForTheClient) {
  if (!engine::testing::in_rerun()) {
    engine::testing::rerun_without_bus();
    return;
  }
  base::testing::ScratchFolder dir;
  { (void)engine::testing::open_profile(dir.path(), engine::testing::sample_data()); }
  engine::testing::put_secrets_file(dir.path(), R"({"secrets": {"account/1/incoming": "pw"}})");
  auto backend = open_headless_profile(dir.path().string());
  ASSERT_TRUE(backend) << backend.error();
  const std::vector<base::JsonValue> notices = (*backend)->take_notices();
  ASSERT_EQ(notices.size(), 1u);
  const std::string text = base::to_json(notices[0]).value();
  EXPECT_TRUE(text.starts_with(R"({"Info":"Saved account passwords stay in the unencrypted file )"))
      << text;
  EXPECT_EQ((*backend)->session().secrets->get("account/1/incoming"), "pw");
}

}  // namespace
}  // namespace qm::mcp
