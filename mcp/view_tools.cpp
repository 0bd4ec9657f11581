#include "mcp/view_tools.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "mcp/backend.h"
#include "mcp/folder_arg.h"
#include "mcp/tool_args.h"

namespace qm::mcp {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

std::expected<uint64_t, std::string> page_limit(const JsonObject& args) {
  auto limit = optional_count(args, "limit", kDefaultPageRows);
  if (!limit) return limit;
  return std::clamp<uint64_t>(*limit, 1, kMaxPageRows);
}

// A copy of the member `key` of an object, or null.
JsonValue member_or_null(const JsonValue* object, std::string_view key) {
  if (object == nullptr) return nullptr;
  const JsonValue* value = object->find(key);
  return value ? *value : JsonValue();
}

}  // namespace

std::expected<std::optional<uint64_t>, std::string> select_folder_arg(McpBackend& backend,
                                                                      const JsonObject& args) {
  const JsonValue* folder = args.find("folder");
  if (folder == nullptr || folder->is_null()) return std::nullopt;
  uint64_t id = 0;
  if (auto number = folder->as_u64()) {
    id = *number;
  } else {
    auto folders = backend.all_folders();
    if (!folders) return std::unexpected(std::move(folders.error()));
    auto resolved = resolve_folder_arg(*folders, *folder);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    id = *resolved;
  }
  auto selected = backend.run_command("nav.selectFolder", JsonObject{{"folder", id}});
  if (!selected) return std::unexpected(std::move(selected.error()));
  return id;
}

ToolOutcome list_folders(McpBackend& backend, const JsonObject& args) {
  auto all = optional_flag(args, "all");
  if (!all) return std::unexpected(std::move(all.error()));
  if (!*all) {
    auto rows = backend.query("folder_rows", JsonObject{});
    if (!rows) return rows;
    return JsonObject{{"rows", std::move(*rows)}};
  }
  auto folders = backend.all_folders();
  if (!folders) return std::unexpected(std::move(folders.error()));
  JsonArray listed;
  listed.reserve(folders->size());
  for (const FolderEntry& entry : *folders) listed.push_back(folder_entry_json(entry));
  return JsonObject{{"count", folders->size()}, {"folders", std::move(listed)}};
}

ToolOutcome list_messages(McpBackend& backend, const JsonObject& args) {
  auto offset = optional_count(args, "offset", 0);
  if (!offset) return std::unexpected(std::move(offset.error()));
  auto limit = page_limit(args);
  if (!limit) return std::unexpected(std::move(limit.error()));
  if (auto folder = select_folder_arg(backend, args); !folder)
    return std::unexpected(std::move(folder.error()));
  auto status = backend.query("status", JsonObject{});
  if (!status) return status;
  auto page = backend.list_page(*offset, *limit);
  if (!page) return std::unexpected(std::move(page.error()));
  JsonObject answer = page_json(std::move(*page), *offset);
  answer.set("folder", member_or_null(&*status, "folder"));
  answer.set("folderName", member_or_null(&*status, "folderName"));
  answer.set("search", member_or_null(status->find("view"), "search"));
  return answer;
}

ToolOutcome read_message(McpBackend& backend, const JsonObject& args) {
  auto id = required_count(args, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  auto max_chars = optional_count(args, "max_chars", kDefaultMaxChars);
  if (!max_chars) return std::unexpected(std::move(max_chars.error()));
  const uint64_t cap = std::min(*max_chars, kMaxMaxChars);

  auto header = backend.query("reading_header", JsonObject{{"item", *id}});
  if (!header) return header;
  if (header->is_null()) return std::unexpected(fmt::format("no message with id {}", *id));
  JsonObject answer{{"id", *id}, {"header", std::move(*header)}};
  auto body = backend.read_body(*id);
  if (!body) return std::unexpected(std::move(body.error()));
  if (!*body) {
    answer.set("body", nullptr);
    answer.set("note", "this app version does not report message bodies");
    return answer;
  }
  const std::string_view text = **body;
  const std::string_view kept = base::truncate_scalars(text, cap);
  answer.set("body", kept);
  answer.set("truncated", kept.size() < text.size());
  return answer;
}

ToolOutcome select(McpBackend& backend, const JsonObject& args) {
  auto item = maybe_count(args, "item");
  if (!item) return std::unexpected(std::move(item.error()));
  auto folder = select_folder_arg(backend, args);
  if (!folder) return std::unexpected(std::move(folder.error()));
  if (!*folder && !*item) return std::unexpected("give `folder`, `item` or both");
  if (*item) {
    auto selected = backend.run_command("nav.selectItem", JsonObject{{"id", **item}});
    if (!selected) return std::unexpected(std::move(selected.error()));
  }
  return backend.query("selection", JsonObject{});
}

ToolOutcome search(McpBackend& backend, const JsonObject& args) {
  auto query = required_text(args, "query");
  if (!query) return std::unexpected(std::move(query.error()));
  auto limit = page_limit(args);
  if (!limit) return std::unexpected(std::move(limit.error()));
  auto started = base::trim_white_space(*query).empty()
                     ? backend.run_command("search.close", JsonObject{})
                     : backend.run_command("search.query", JsonObject{{"text", *query}});
  if (!started) return started;
  auto page = backend.list_page(0, *limit);
  if (!page) return std::unexpected(std::move(page.error()));
  JsonObject answer = page_json(std::move(*page), 0);
  answer.set("search", std::move(*started));
  return answer;
}

}  // namespace qm::mcp
