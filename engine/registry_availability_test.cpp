// Every registered command's availability check, asked of a session over an empty data
// set and over the sample mailbox: none may throw or crash, and what one answers is a
// reason a person can read. The table is the registry itself, so it grows as modules land.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/command_registry.h"
#include "engine/sample/sample_mailbox.h"
#include "engine/session.h"
#include "engine/testing/plain_module_rows.h"
#include "engine/testing/sample_session.h"
#include "engine/undo_history.h"

namespace qm::engine {
namespace {

TEST(RegistryAvailability, EveryCheckAnswersOnEmptyAndSampleData) {
  Session empty{model::Mailbox{}};
  Session sample{build_sample_mailbox(testing::kSampleNow)};
  testing::use_plain_module_rows(empty);
  testing::use_plain_module_rows(sample);
  // With something selected, copied and undoable, too.
  Session busy{build_sample_mailbox(testing::kSampleNow)};
  testing::use_plain_module_rows(busy);
  busy.selection = {busy.data.mail.begin()->id};
  busy.focused = busy.selection.front();
  busy.clipboard = busy.selection;
  busy.history.edit().undo_steps.push_back(
      std::make_shared<const UndoStep>(UndoStep{"Edit", busy.data}));

  const std::vector<CommandSpec> registry = command_registry();
  ASSERT_FALSE(registry.empty());
  std::set<std::string_view> ids;
  for (const CommandSpec& spec : registry) {
    SCOPED_TRACE(spec.id);
    EXPECT_TRUE(ids.insert(spec.id).second) << "registered twice";
    EXPECT_FALSE(spec.label.empty());
    ASSERT_NE(spec.handler, nullptr);
    ASSERT_NE(spec.available, nullptr);
    for (Session* session : {&empty, &sample, &busy}) {
      std::optional<std::string_view> reason;
      EXPECT_NO_THROW(reason = spec.available(*session));
      EXPECT_FALSE(reason && reason->empty());
    }
  }
}

}  // namespace
}  // namespace qm::engine
