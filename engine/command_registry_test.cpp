#include "engine/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::engine {
namespace {

CommandSpec record(std::string_view id, std::string_view label) {
  CommandSpec spec;
  spec.id = id;
  spec.label = label;
  return spec;
}

TEST(CommandRegistry, SortsByBytesKeepsTheFirstOfAnIdAndFindsWholeIdsOnly) {
  const std::vector<CommandSpec> sorted = sorted_registry({
      record("mail.flagCustom", "custom"),
      record("mail.flag", "first flag"),
      record("app.undo", "undo"),
      record("mail.flag", "second flag"),
      record("mail.Zebra", "upper case sorts first"),
      record("mail.\xc3\xa9", "a byte above 0x7f sorts last"),
  });
  std::vector<std::string> order;
  for (const CommandSpec& spec : sorted) order.emplace_back(spec.label);
  EXPECT_EQ(order, (std::vector<std::string>{"undo", "upper case sorts first", "first flag",
                                             "custom", "a byte above 0x7f sorts last"}));

  struct Case {
    std::string_view id;
    std::string_view found;  // label, or empty when not found
  };
  const Case cases[] = {
      {"mail.flag", "first flag"},
      {"mail.flagCustom", "custom"},
      {"mail.fla", ""},
      {"mail.flagC", ""},
      {"Mail.flag", ""},
      {"mail.flagcustom", ""},
      {"app.undo", "undo"},
      {"", ""},
      {"zzz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id));
    const CommandSpec* spec = find_command(sorted, c.id);
    EXPECT_EQ(spec ? spec->label : std::string_view(), c.found);
  }
}

TEST(CommandRegistry, TheLandedTablesHoldNoIdTwice) {
  const std::vector<CommandSpec> all = command_registry();
  EXPECT_EQ(sorted_registry(all).size(), all.size());
  for (const CommandSpec& spec : all) {
    EXPECT_FALSE(spec.id.empty());
    EXPECT_FALSE(spec.location.empty()) << spec.id;
    EXPECT_NE(spec.handler, nullptr) << spec.id;
  }
}

}  // namespace
}  // namespace qm::engine
