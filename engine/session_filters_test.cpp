#include "engine/session_filters.h"

#include <gtest/gtest.h>

#include "engine/command_registry.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

TEST(SessionFilters, ExistingItemsAndRegisteredCommands) {
  const model::Mailbox data = testing::sample_data();  // folder 16, mail 17-20, contacts 21-22
  std::vector<model::ItemId> ids = {22, 99, 16, 17, 21};
  retain_existing_item_ids(ids, data);
  EXPECT_EQ(ids, (std::vector<model::ItemId>{22, 17, 21}));

  const std::vector<CommandSpec> registry = sorted_registry(testing::test_command_table());
  std::vector<std::string> commands = {"app.undo", "App.undo", "test.markRead", "app.und", ""};
  retain_registered_command_ids(commands, registry);
  EXPECT_EQ(commands, (std::vector<std::string>{"app.undo", "test.markRead"}));
}

TEST(SessionFilters, UsableRecentSearches) {
  std::string two_byte_300;
  for (int i = 0; i < 300; ++i) two_byte_300 += "\xc3\xa9";
  const std::vector<std::string> texts = {" \t ",
                                          std::string(512, 'a'),
                                          std::string(513, 'b'),
                                          two_byte_300,
                                          " lead",
                                          "\xc2\xa0",
                                          "1",
                                          "2",
                                          "3",
                                          "4",
                                          "5",
                                          "6",
                                          "7",
                                          "8"};
  const std::vector<std::string> kept = usable_recent_searches(texts, 10);
  EXPECT_EQ(kept, (std::vector<std::string>{std::string(512, 'a'), two_byte_300, " lead", "1", "2",
                                            "3", "4", "5", "6", "7"}));
  EXPECT_TRUE(usable_recent_searches({}, 10).empty());
}

}  // namespace
}  // namespace qm::engine
