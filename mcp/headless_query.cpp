#include "mcp/headless_query.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/control_forms.h"
#include "engine/rows/folder_rows.h"
#include "engine/rows/reading_header.h"
#include "engine/rows/row_json.h"
#include "engine/rows/view_rows.h"
#include "engine/session.h"
#include "engine/state/view_state_form.h"
#include "engine/views/list_model.h"
#include "engine/views/view_items.h"

namespace qm::mcp {

namespace {

std::expected<base::JsonValue, std::string> status_json(const engine::Session& session) {
  auto view = engine::write_view_state(session.view);
  if (!view) return std::unexpected(view.error());
  const engine::ViewItems items = engine::view_items(session);
  uint64_t unread = 0;
  for (const model::MailItem* item : items.items) unread += item->read ? 0 : 1;
  const model::Folder* folder = session.data.folders.find(session.current_folder);
  return base::JsonObject{
      {"folder", session.current_folder},
      {"folderName", folder ? base::JsonValue(folder->name) : base::JsonValue()},
      {"items", items.items.size()},
      {"module", engine::module_name(session.view.module)},
      {"redo", session.history->redo_steps.size()},
      {"undo", session.history->undo_steps.size()},
      {"unread", unread},
      {"view", std::move(*view)}};
}

base::JsonValue list_rows_json(const engine::Session& session) {
  base::JsonArray rows;
  for (const engine::ListRow& row : engine::view_rows(session)) {
    rows.push_back(engine::serialize_list_entry(row));
  }
  return rows;
}

base::JsonValue folder_rows_json(const engine::Session& session) {
  base::JsonArray rows;
  for (const engine::FolderRow& row : engine::folder_pane_rows(session)) {
    rows.push_back(engine::serialize_folder_row(row));
  }
  return rows;
}

std::expected<base::JsonValue, std::string> reading_header_json(const engine::Session& session,
                                                                const base::JsonValue& args) {
  std::optional<model::ItemId> item;
  if (const base::JsonValue* given = args.find("item")) item = given->as_u64();
  if (!item) item = session.focused;
  if (!item) return std::unexpected("`item` (number) required (nothing is focused)");
  const auto header = engine::build_reading_header(session, *item);
  if (!header) return base::JsonValue();
  return engine::serialize_card_row(*header);
}

// The rows that are messages: every row but the group headers, each of which heads one
// group, also a collapsed one.
uint64_t item_row_count(const engine::ListModel& model) {
  if (model.settings.conversations) {
    return static_cast<uint64_t>(std::count_if(
        model.rows.begin(), model.rows.end(),
        [](const engine::RowRef& ref) { return ref.kind != engine::RowRef::Kind::Group; }));
  }
  if (model.settings.show_in_groups) return model.row_count - model.groups.size();
  return model.row_count;
}

}  // namespace

RowPage headless_list_page(const engine::Session& session, uint64_t offset, uint64_t limit) {
  RowPage page;
  const engine::ListModel& model = engine::list_model(session);
  page.total_rows = model.row_count;
  page.items = item_row_count(model);
  if (offset >= page.total_rows) return page;
  const uint64_t count = std::min(limit, page.total_rows - offset);
  for (const engine::ListRow& row : engine::view_rows_range(session, offset, count)) {
    if (auto flat = flatten_row(engine::serialize_list_entry(row))) page.rows.push_back(*flat);
  }
  return page;
}

std::expected<base::JsonValue, std::string> headless_query(const engine::Session& session,
                                                           std::string_view name,
                                                           const base::JsonValue& args) {
  if (name == "status") return status_json(session);
  if (name == "list_rows") return list_rows_json(session);
  if (name == "folder_rows") return folder_rows_json(session);
  if (name == "selection") return engine::selection_json(session);
  if (name == "reading_header") return reading_header_json(session, args);
  if (name == "commands") return engine::command_rows_json(session);
  return std::unexpected(fmt::format(
      "unknown query `{}` (list_rows, folder_rows, status, selection, reading_header, commands)",
      name));
}

}  // namespace qm::mcp
