#include "mcp/tool_args.h"

#include <fmt/format.h>

namespace qm::mcp {
namespace {

// The member under `key`, or nullptr when it is absent or null.
const base::JsonValue* present(const base::JsonObject& args, std::string_view key) {
  const base::JsonValue* value = args.find(key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

std::unexpected<std::string> fault(std::string_view format, std::string_view key) {
  return std::unexpected(fmt::format(fmt::runtime(format), key));
}

}  // namespace

std::expected<std::optional<std::string>, std::string> optional_text(const base::JsonObject& args,
                                                                     std::string_view key) {
  const base::JsonValue* value = present(args, key);
  if (value == nullptr) return std::nullopt;
  if (const std::string* text = value->as_string()) return *text;
  return fault("`{}` must be a string", key);
}

std::expected<std::string, std::string> required_text(const base::JsonObject& args,
                                                      std::string_view key) {
  const base::JsonValue* value = present(args, key);
  if (value != nullptr) {
    if (const std::string* text = value->as_string()) return *text;
  }
  return fault("`{}` (string) is required", key);
}

std::expected<bool, std::string> optional_flag(const base::JsonObject& args, std::string_view key) {
  const base::JsonValue* value = present(args, key);
  if (value == nullptr) return false;
  if (auto flag = value->as_bool()) return *flag;
  return fault("`{}` must be true or false", key);
}

std::expected<std::optional<uint64_t>, std::string> maybe_count(const base::JsonObject& args,
                                                                std::string_view key) {
  const base::JsonValue* value = present(args, key);
  if (value == nullptr) return std::nullopt;
  // The reader keeps integers apart from numbers written with a fraction or exponent,
  // and holds every non-negative integer as unsigned.
  if (auto count = value->as_u64()) return *count;
  return fault("`{}` must be a non-negative integer", key);
}

std::expected<uint64_t, std::string> optional_count(const base::JsonObject& args,
                                                    std::string_view key, uint64_t fallback) {
  auto count = maybe_count(args, key);
  if (!count) return std::unexpected(std::move(count.error()));
  return count->value_or(fallback);
}

std::expected<uint64_t, std::string> required_count(const base::JsonObject& args,
                                                    std::string_view key) {
  auto count = maybe_count(args, key);
  if (!count) return std::unexpected(std::move(count.error()));
  if (!*count) return fault("`{}` (integer) is required", key);
  return **count;
}

}  // namespace qm::mcp
