#include "apps/quillmere-cli/run_show.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/command_registry.h"
#include "engine/dialog_requests.h"
#include "mcp/headless_backend.h"

namespace qm::cli {
namespace {

// Tells the user why, then fails.
engine::CommandResult refuse(engine::Session& session, const base::JsonValue&) {
  engine::queue_ui_request(session, engine::ui::Error{"The quota is full."});
  engine::request_dialog(session, "quota", base::JsonObject{{"used", 100}});
  return std::unexpected(engine::command_failed("cannot save"));
}

engine::Session session_with_refusal() {
  std::vector<engine::CommandSpec> registry = engine::command_registry();
  engine::CommandSpec spec;
  spec.id = "test.refuse";
  spec.handler = &refuse;
  registry.push_back(spec);
  engine::Session session = mcp::sample_session();
  session.registry = engine::sorted_registry(std::move(registry));
  return session;
}

TEST(RunOnSession, FailedCommandKeepsItsNotices) {
  engine::Session session = session_with_refusal();
  engine::queue_ui_request(session, engine::ui::Info{"queued before the run"});
  const command::Run run{SampleSource{},
                         {{"nav.inbox", base::JsonObject{}},
                          {"test.refuse", base::JsonObject{}},
                          {"nav.inbox", base::JsonObject{}}},
                         {QueryKind::Status}};
  auto outcome = run_on_session(session, run);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(outcome->failure, "`test.refuse` failed: cannot save");
  EXPECT_EQ(outcome->failed_notices,
            (std::vector<std::string>{"The quota is full.",
                                      "{\n  \"OpenDialog\": [\n    \"quota\",\n    {\n      "
                                      "\"used\": 100\n    }\n  ]\n}"}));
  const base::JsonArray& results = *outcome->document.find("results")->as_array();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(base::to_json(results[1]).value(),
            R"({"command":"test.refuse","error":"cannot save","ok":false})");
  EXPECT_NE(outcome->document.find("query")->find("status"), nullptr);
}

TEST(FitCell, WidthsAndControlCharacters) {
  const std::string s48(48, 's');
  const std::pair<std::string, std::string> cases[] = {
      {"", std::string(24, ' ')},
      {"Grüße", "Grüße" + std::string(19, ' ')},
      {"a\tb\nc\x7f", "a b c " + std::string(18, ' ')},
      {std::string(24, 'x'), std::string(24, 'x')},
      {std::string(25, 'x'), std::string(23, 'x') + "…"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(fit_cell(text, 24), expected) << text;
  EXPECT_EQ(fit_cell(s48, 48), s48);
  EXPECT_EQ(fit_cell(s48 + "t", 48), std::string(47, 's') + "…");
}

}  // namespace
}  // namespace qm::cli
