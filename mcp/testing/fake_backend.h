#pragma once

// For tests: a backend that answers from what the test gives it and notes every call.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mcp/backend.h"

namespace qm::mcp::testing {

class FakeBackend : public McpBackend {
 public:
  using Answer = std::expected<base::JsonValue, std::string>;

  // Answers by query name; a name without an answer fails with "unknown query `{name}`".
  std::map<std::string, Answer, std::less<>> queries;
  // Answers by command id; a command without one answers {"ok": true}.
  std::map<std::string, Answer, std::less<>> commands;
  std::expected<std::vector<FolderEntry>, std::string> folders = std::vector<FolderEntry>{};
  std::expected<std::optional<std::string>, std::string> body = std::optional<std::string>{};
  // Notices that the next run_command queues.
  std::vector<base::JsonValue> notices_per_command;

  // Every operation in call order: "run {id} {params}", "query {name} {args}",
  // "all_folders", "read_body {id}", "take_notices" (JSON in compact form).
  std::vector<std::string> calls;

  std::string describe() const override { return "fake: backend"; }
  Answer run_command(std::string_view id, const base::JsonValue& params) override;
  Answer query(std::string_view name, const base::JsonValue& args) override;
  std::expected<std::vector<FolderEntry>, std::string> all_folders() override;
  std::expected<std::optional<std::string>, std::string> read_body(uint64_t item) override;
  std::vector<base::JsonValue> take_notices() override;

 private:
  std::vector<base::JsonValue> queued_;
};

}  // namespace qm::mcp::testing
