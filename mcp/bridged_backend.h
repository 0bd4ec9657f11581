#pragma once

// The backend that drives a running app through its control channel: each operation is
// one request line and its one answer line. Notices stay in the app.

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "mcp/backend.h"
#include "mcp/control_channel.h"

namespace qm::mcp {

class BridgedBackend : public McpBackend {
 public:
  explicit BridgedBackend(ControlChannel channel) : channel_(std::move(channel)) {}

  // "bridged: running app at {address}".
  std::string describe() const override;
  std::expected<base::JsonValue, std::string> run_command(std::string_view id,
                                                          const base::JsonValue& params) override;
  // The query's arguments travel beside `cmd` and `what`, except members of those names
  // and `id`.
  std::expected<base::JsonValue, std::string> query(std::string_view name,
                                                    const base::JsonValue& args) override;
  // From the app's folder-pane rows; kinds are empty.
  std::expected<std::vector<FolderEntry>, std::string> all_folders() override;
  // None when the app does not know the "body" query.
  std::expected<std::optional<std::string>, std::string> read_body(uint64_t item) override;
  // Always empty.
  std::vector<base::JsonValue> take_notices() override;

  ControlChannel& channel() { return channel_; }

 private:
  ControlChannel channel_;
};

// A backend connected to the app at `address` ("host:port"), or the connection error.
std::expected<std::unique_ptr<BridgedBackend>, std::string> connect_bridge(
    const std::string& address);

// The folders of folder-pane rows in row order: "Folder" rows with a non-negative
// integer `id`, their paths built from the names of the rows above them by `depth`;
// "AccountRoot" rows start a new tree; other rows and non-objects are skipped.
std::vector<FolderEntry> folder_entries_from_rows(const base::JsonValue& rows);

}  // namespace qm::mcp
