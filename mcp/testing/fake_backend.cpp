#include "mcp/testing/fake_backend.h"

#include <fmt/format.h>

#include "mcp/testing/json_text.h"

namespace qm::mcp::testing {
FakeBackend::Answer FakeBackend::run_command(std::string_view id, const base::JsonValue& params) {
  calls.push_back(fmt::format("run {} {}", id, compact(params)));
  queued_.insert(queued_.end(), notices_per_command.begin(), notices_per_command.end());
  auto found = commands.find(id);
  if (found == commands.end()) return base::JsonObject{{"ok", true}};
  return found->second;
}

FakeBackend::Answer FakeBackend::query(std::string_view name, const base::JsonValue& args) {
  calls.push_back(fmt::format("query {} {}", name, compact(args)));
  auto found = queries.find(name);
  if (found == queries.end()) return std::unexpected(fmt::format("unknown query `{}`", name));
  return found->second;
}

std::expected<std::vector<FolderEntry>, std::string> FakeBackend::all_folders() {
  calls.push_back("all_folders");
  return folders;
}

std::expected<std::optional<std::string>, std::string> FakeBackend::read_body(uint64_t item) {
  calls.push_back(fmt::format("read_body {}", item));
  return body;
}

std::vector<base::JsonValue> FakeBackend::take_notices() {
  calls.push_back("take_notices");
  return std::exchange(queued_, {});
}

}  // namespace qm::mcp::testing
