#include "engine/help/help_commands.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/session.h"
#include "engine/testing/sample_session.h"

namespace qm::engine {
namespace {

using testing::run;

TEST(HelpCommands, EachNamesItsDialogAndQueuesIt) {
  Session s = testing::sample_session();
  const std::string about = base::to_json(product_info()).value_or("");
  EXPECT_TRUE(about.starts_with(R"({"arch":")")) << about;
  EXPECT_NE(about.find(R"("name":"Quillmere","os":"linux","version":"0.1.1"})"), std::string::npos);
  struct Case {
    std::string_view id;
    std::string_view args;
    std::string expected;
  };
  const Case cases[] = {
      {"help.help", R"({"topic": "  search\t"})",
       R"({"dialog":"help","params":{"topic":"search"}})"},
      {"help.help", R"({"topic": "   "})", R"({"dialog":"help","params":{"topic":null}})"},
      {"help.help", R"({"topic": 5})", R"({"dialog":"help","params":{"topic":null}})"},
      {"help.help", "[]", R"({"dialog":"help","params":{"topic":null}})"},
      {"help.showTraining", "{}", R"({"dialog":"help","params":{"topic":"getting-started"}})"},
      {"help.whatsNew", "{}", R"({"dialog":"whatsNew","params":{"version":"0.1.1"}})"},
      {"help.feedback", R"({"kind": "suggestion"})",
       R"({"dialog":"feedback","params":{"about":)" + about + R"(,"kind":"suggestion"}})"},
      {"help.feedback", R"({"kind": 5})",
       R"({"dialog":"feedback","params":{"about":)" + about + R"(,"kind":"feedback"}})"},
      {"help.contactSupport", "{}",
       R"({"dialog":"contactSupport","params":{"about":)" + about + "}}"},
      {"help.about", "{}", about},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s.requests.clear();
    EXPECT_EQ(run(s, c.id, c.args), c.expected);
    ASSERT_EQ(s.requests.size(), 1u);
    const auto* dialog = std::get_if<ui::Dialog>(&s.requests.front());
    ASSERT_NE(dialog, nullptr);
    // The queued request carries what the answer shows.
    const std::string payload = base::to_json(dialog->payload).value_or("");
    EXPECT_NE(c.expected.find(payload), std::string::npos) << payload;
  }
  s.requests.clear();
  EXPECT_EQ(run(s, "help.feedback", R"({"kind": "Suggestion"})"),
            "unknown feedback kind `Suggestion`");
  EXPECT_TRUE(s.requests.empty());
}

}  // namespace
}  // namespace qm::engine
