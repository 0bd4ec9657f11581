#include "mcp/tool_definitions.h"

#include <optional>
#include <string_view>

#include "base/json_value_reader.h"

namespace qm::mcp {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

// The folder argument's schema, shared by list_messages and select.
constexpr std::string_view kFolderSchema =
    R"json({"type": ["string", "integer"],)json"
    R"json( "description": "Folder id (number) or name/path (\"Inbox\", \"Inbox/Projects\")"})json";

JsonValue folder_schema() {
  return *base::read_json(kFolderSchema);
}

JsonValue property(std::string_view type, std::string_view description,
                   std::optional<uint64_t> minimum = std::nullopt,
                   std::optional<uint64_t> maximum = std::nullopt) {
  JsonObject p{{"type", type}, {"description", description}};
  if (minimum) p.set("minimum", *minimum);
  if (maximum) p.set("maximum", *maximum);
  return p;
}

JsonValue read_only_annotations(std::string_view title) {
  return JsonObject{{"title", title}, {"readOnlyHint", true}, {"openWorldHint", false}};
}

// Tools that change the session. `open_world`: the tool reaches beyond the mailbox
// (running any command may send mail, fetch from servers or write files).
JsonValue acting_annotations(std::string_view title, bool destructive, bool open_world = false) {
  return JsonObject{{"title", title},
                    {"readOnlyHint", false},
                    {"destructiveHint", destructive},
                    {"openWorldHint", open_world}};
}

JsonValue tool(std::string_view name, std::string_view title, std::string_view description,
               JsonObject properties, std::optional<std::string_view> required,
               JsonValue annotations) {
  JsonObject schema{
      {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
  if (required) schema.set("required", JsonArray{JsonValue(*required)});
  return JsonObject{{"name", name},
                    {"title", title},
                    {"description", description},
                    {"inputSchema", std::move(schema)},
                    {"annotations", std::move(annotations)}};
}

constexpr std::string_view kRowsToReturn = "Rows to return (default 100)";

}  // namespace

JsonArray tool_definitions() {
  JsonArray tools;
  tools.push_back(tool(
      "list_commands", "List commands",
      "Every Quillmere command (everything the ribbon, menus and shortcuts can do): id, label, "
      "UI location, shortcut, parameter description and whether it is enabled right now. Run one "
      "with run_command.",
      JsonObject{
          {"filter", property("string", "Case-insensitive substring of id, label or location")},
          {"enabled_only", property("boolean", "Only commands enabled right now")}},
      std::nullopt, read_only_annotations("List commands")));
  tools.push_back(tool(
      "run_command", "Run command",
      "Runs a Quillmere command by id (e.g. mail.reply, mail.markRead, folder.new, "
      "view.readingPane) with its JSON params, exactly as the ribbon or a shortcut would (undo, "
      "enabled checks). Most commands act on the current selection; use select first or pass "
      "ids/folder params. Returns the command's result and any notices (dialogs or info bars it "
      "asked the UI to show).",
      JsonObject{{"id", property("string", "Command id from list_commands")},
                 {"params", property("object",
                                     "Command parameters (see the command's params text); "
                                     "default {}")}},
      "id", acting_annotations("Run command", true, true)));
  tools.push_back(
      tool("list_folders", "List folders",
           "Folder pane rows (Favorites, each account's folder tree with unread badges) for the "
           "current module. With all=true, every folder with its id, path and kind instead.",
           JsonObject{{"all", property("boolean", "Every folder (id, name, path, kind)")}},
           std::nullopt, read_only_annotations("List folders")));
  tools.push_back(tool(
      "list_messages", "List messages",
      "Message list rows of the selected folder (or `folder`, which is then selected) with the "
      "folder's view (sort, groups, filter, search): group headers and items with id, sender, "
      "subject, time, preview, unread/flag/attachment state.",
      JsonObject{{"folder", folder_schema()},
                 {"offset", property("integer", "Rows to skip (default 0)", 0)},
                 {"limit", property("integer", kRowsToReturn, 1, 1000)}},
      std::nullopt, acting_annotations("List messages", false)));
  tools.push_back(tool(
      "read_message", "Read message",
      "Reading pane header (subject, from, to, cc, date, info bar lines, attachments, "
      "categories) and plain-text body of a message. Does not mark it read.",
      JsonObject{{"id", property("integer", "Message id (from list_messages)", 0)},
                 {"max_chars", property("integer", "Body length cap (default 20000)", 0, 1000000)}},
      "id", read_only_annotations("Read message")));
  tools.push_back(tool("select", "Select",
                       "Selects a folder and/or a message, as clicking them would. Commands "
                       "without explicit ids act on the selection.",
                       JsonObject{{"folder", folder_schema()},
                                  {"item", property("integer", "Message id to select", 0)}},
                       std::nullopt, acting_annotations("Select", false)));
  tools.push_back(tool(
      "search", "Search",
      "Searches the current folder (scope per the Search tab) like the title-bar search box and "
      "returns the matching rows. An empty query clears the search.",
      JsonObject{{"query",
                  property("string", "Words, \"phrases\" or from:/subject:/hasattachments: terms")},
                 {"limit", property("integer", kRowsToReturn, 1, 1000)}},
      "query", acting_annotations("Search", false)));
  tools.push_back(tool("status", "Status",
                       "Status bar state: items and unread in view, module, selected folder, "
                       "view settings, undo and redo depth.",
                       JsonObject{}, std::nullopt, read_only_annotations("Status")));
  tools.push_back(tool("parity", "Feature catalog parity",
                       "How much of the reference feature catalog of desktop mail clients "
                       "Quillmere implements: totals, percent, per-area counts and the missing "
                       "command ids.",
                       JsonObject{}, std::nullopt,
                       read_only_annotations("Feature catalog parity")));
  return tools;
}

}  // namespace qm::mcp
