#pragma once

// The tool server's backend: the six operations that the tools drive, answered by an
// in-process session (headless_backend.h) or by a running app over its control channel.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "mcp/row_page.h"

namespace qm::mcp {

// One folder of the flat folder list: its own name, the names from the top of its tree
// joined with "\", its kind's name ("Mail", "Calendar", …; empty over the bridge) and id.
struct FolderEntry {
  uint64_t id = 0;
  std::string name;
  std::string path;
  std::string kind;
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// {"id", "kind", "name", "path"}.
base::JsonValue folder_entry_json(const FolderEntry& entry);

// Every operation takes the backend for exclusive use; one thread calls them in turn.
class McpBackend {
 public:
  virtual ~McpBackend() = default;

  // A one-line description, such as "headless: sample mailbox (in memory)".
  virtual std::string describe() const = 0;
  // Runs an engine command; its result or its error text.
  virtual std::expected<base::JsonValue, std::string> run_command(
      std::string_view id, const base::JsonValue& params) = 0;
  // Answers a named query; its answer or its error text.
  virtual std::expected<base::JsonValue, std::string> query(std::string_view name,
                                                            const base::JsonValue& args) = 0;
  virtual std::expected<std::vector<FolderEntry>, std::string> all_folders() = 0;
  // The page [offset, offset + limit) of the message list (limit at least 1) with the
  // counts of the whole list. By default taken from the whole answer of the "list_rows"
  // query; a backend that can write out the page's rows alone does so, so that a page
  // costs the same in a large folder as in a small one.
  virtual std::expected<RowPage, std::string> list_page(uint64_t offset, uint64_t limit);
  // The plain text of a message's body; none when the backend cannot give it.
  virtual std::expected<std::optional<std::string>, std::string> read_body(uint64_t item) = 0;
  // The queued notices in their JSON form, oldest first; the queue is left empty.
  virtual std::vector<base::JsonValue> take_notices() = 0;
};

}  // namespace qm::mcp
