#include "mcp/bridged_backend.h"

#include <fmt/format.h>

namespace qm::mcp {
namespace {

using base::JsonObject;
using base::JsonValue;

std::string text_member(const JsonValue& row, std::string_view key) {
  const JsonValue* value = row.find(key);
  return value != nullptr && value->as_string() != nullptr ? *value->as_string() : std::string();
}

std::string join_path(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

}  // namespace

std::string BridgedBackend::describe() const {
  return "bridged: running app at " + channel_.address();
}

std::expected<JsonValue, std::string> BridgedBackend::run_command(std::string_view id,
                                                                  const JsonValue& params) {
  return channel_.request(JsonObject{{"cmd", "run"}, {"command", id}, {"params", params}});
}

std::expected<JsonValue, std::string> BridgedBackend::query(std::string_view name,
                                                            const JsonValue& args) {
  JsonObject request;
  if (const JsonObject* members = args.as_object()) {
    for (const auto& [key, value] : *members) {
      if (key != "id" && key != "cmd" && key != "what") request.set(key, value);
    }
  }
  request.set("cmd", "query");
  request.set("what", name);
  return channel_.request(std::move(request));
}

std::expected<std::vector<FolderEntry>, std::string> BridgedBackend::all_folders() {
  auto rows = query("folder_rows", JsonObject{});
  if (!rows) return std::unexpected(std::move(rows.error()));
  return folder_entries_from_rows(*rows);
}

std::expected<std::optional<std::string>, std::string> BridgedBackend::read_body(uint64_t item) {
  auto body = query("body", JsonObject{{"item", item}});
  if (!body) {
    if (body.error().find("unknown query") != std::string::npos) return std::nullopt;
    return std::unexpected(std::move(body.error()));
  }
  const JsonValue* text = body->as_object() ? body->find("text") : &*body;
  if (text != nullptr && text->as_string() != nullptr) return *text->as_string();
  return std::nullopt;
}

std::vector<JsonValue> BridgedBackend::take_notices() {
  return {};
}

std::expected<std::unique_ptr<BridgedBackend>, std::string> connect_bridge(
    const std::string& address) {
  ControlChannel channel(address);
  if (auto connected = channel.connect(); !connected)
    return std::unexpected(std::move(connected.error()));
  return std::make_unique<BridgedBackend>(std::move(channel));
}

std::vector<FolderEntry> folder_entries_from_rows(const JsonValue& rows) {
  std::vector<FolderEntry> entries;
  const base::JsonArray* list = rows.as_array();
  if (list == nullptr) return entries;
  std::vector<std::string> names;  // the folders above the current row, from the top
  for (const JsonValue& row : *list) {
    if (row.as_object() == nullptr) continue;
    const std::string kind = text_member(row, "kind");
    if (kind == "AccountRoot") {
      names.clear();
      continue;
    }
    if (kind != "Folder") continue;
    const JsonValue* id = row.find("id");
    if (id == nullptr || !id->as_u64()) continue;
    const JsonValue* depth_member = row.find("depth");
    const uint64_t depth = depth_member ? depth_member->as_u64().value_or(0) : 0;
    const size_t keep = depth == 0 ? 0 : static_cast<size_t>(depth - 1);
    if (names.size() > keep) names.resize(keep);
    names.push_back(text_member(row, "name"));
    entries.push_back(FolderEntry{*id->as_u64(), names.back(), join_path(names), ""});
  }
  return entries;
}

}  // namespace qm::mcp
