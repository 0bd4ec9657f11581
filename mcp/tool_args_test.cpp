#include "mcp/tool_args.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"

namespace qm::mcp {
namespace {

base::JsonObject args_of(std::string_view json) {
  return *base::read_json(json)->as_object();
}

TEST(ToolArgsTest, Counts) {
  const struct {
    const char* args;
    std::expected<uint64_t, std::string> count;
  } cases[] = {
      {R"({})", 7},
      {R"({"n":null})", 7},
      {R"({"n":0})", 0},
      {R"({"n":18446744073709551615})", 18446744073709551615u},
      {R"({"n":18446744073709551616})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":-1})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":-0.0})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":5.0})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":1e3})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":"5"})", std::unexpected("`n` must be a non-negative integer")},
      {R"({"n":true})", std::unexpected("`n` must be a non-negative integer")},
  };
  for (const auto& c : cases) EXPECT_EQ(optional_count(args_of(c.args), "n", 7), c.count) << c.args;
  EXPECT_EQ(required_count(args_of("{}"), "id"), std::unexpected("`id` (integer) is required"));
  EXPECT_EQ(required_count(args_of(R"({"id":null})"), "id"),
            std::unexpected("`id` (integer) is required"));
  EXPECT_EQ(required_count(args_of(R"({"id":2.5})"), "id"),
            std::unexpected("`id` must be a non-negative integer"));
}

TEST(ToolArgsTest, TextsAndFlags) {
  using OptionalText = std::expected<std::optional<std::string>, std::string>;
  EXPECT_EQ(optional_text(args_of(R"({"f":" a "})"), "f"), OptionalText(" a "));
  EXPECT_EQ(optional_text(args_of(R"({"f":null})"), "f"), OptionalText(std::nullopt));
  EXPECT_EQ(optional_text(args_of(R"({"f":1})"), "f"), std::unexpected("`f` must be a string"));
  EXPECT_EQ(required_text(args_of(R"({"q":""})"), "q"), std::string());
  EXPECT_EQ(required_text(args_of(R"({"q":[]})"), "q"),
            std::unexpected("`q` (string) is required"));
  EXPECT_EQ(required_text(args_of(R"({})"), "q"), std::unexpected("`q` (string) is required"));
  EXPECT_EQ(optional_flag(args_of(R"({"b":null})"), "b"), false);
  EXPECT_EQ(optional_flag(args_of(R"({"b":true})"), "b"), true);
  EXPECT_EQ(optional_flag(args_of(R"({"b":"true"})"), "b"),
            std::unexpected("`b` must be true or false"));
}

}  // namespace
}  // namespace qm::mcp
