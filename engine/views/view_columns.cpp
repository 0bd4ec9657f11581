#include "engine/views/view_columns.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/session.h"
#include "engine/state/module_views.h"
#include "engine/state/state_entries.h"
#include "engine/views/group_keys.h"

namespace qm::engine {
namespace {

bool is_format_of(ColumnKind kind, std::string_view format) {
  const auto formats = column_formats(kind);
  return std::any_of(formats.begin(), formats.end(),
                     [&](const ColumnFormatDef& f) { return f.id == format; });
}

bool is_alignment(std::string_view align) {
  return align == "left" || align == "center" || align == "right";
}

}  // namespace

std::string_view default_column_align(ColumnKind kind, std::string_view format) {
  if (kind == ColumnKind::Size) return "right";
  if (kind == ColumnKind::Icon && format == "icon") return "center";
  return "left";
}

std::vector<ViewColumn> view_columns(const Session& session, model::FolderId folder) {
  const MailView view = mail_view_of_folder(session, folder);
  std::vector<std::string> ids = view.columns;
  if (ids.empty()) ids.assign(default_mail_columns().begin(), default_mail_columns().end());
  std::vector<ViewColumn> out;
  for (const std::string& id : ids) {
    const ColumnDef* def = find_column(id);
    if (def == nullptr) continue;
    ViewColumn column;
    column.id = std::string(def->id);
    const auto entry = view.formats.find(column.id);
    const ColumnFormat format = entry != view.formats.end() ? entry->second : ColumnFormat{};
    column.format = is_format_of(def->kind, format.format)
                        ? format.format
                        : std::string(column_formats(def->kind).front().id);
    column.align = is_alignment(format.align)
                       ? format.align
                       : std::string(default_column_align(def->kind, column.format));
    column.label = format.label.empty() ? std::string(def->label) : format.label;
    if (const auto width = view.widths.find(column.id); width != view.widths.end()) {
      column.has_width = true;
      column.width = width->second;
    }
    column.catalogue_width = def->default_width;
    column.kind = def->kind;
    column.arrangement = def->arrangement;
    out.push_back(std::move(column));
  }
  return out;
}

std::optional<base::JsonValue> column_format_info(
    const ViewColumn& column, const std::map<std::string, ColumnFormat>& formats) {
  const ColumnDef* def = find_column(column.id);
  if (def == nullptr || def->id != column.id) return std::nullopt;
  base::JsonArray offered;
  for (const ColumnFormatDef& f : column_formats(def->kind)) {
    offered.push_back(base::JsonObject{{"id", f.id}, {"label", f.label}});
  }
  return base::JsonObject{
      {"id", column.id},
      {"label", column.label},
      {"defaultLabel", def->label},
      {"format", column.format},
      {"formats", std::move(offered)},
      {"align", column.align},
      {"custom", formats.contains(column.id)},
  };
}

std::optional<std::string_view> list_availability(const Session& session) {
  const model::Folder* folder = session.data.folders.find(session.current_folder);
  if (folder == nullptr) return "no folder is selected";
  switch (folder->kind) {
    case model::FolderKind::Calendar:
    case model::FolderKind::Notes:
      return "not available in this view";
    case model::FolderKind::Contacts: {
      if (!tagged_entry(session.view, folder->id, kModuleStateTag)) {
        return "not available in this view";
      }
      const std::string view = module_view_state(session, folder->id, ModuleKind::People).view;
      if (view == "List" || view == "Phone") return std::nullopt;
      return "not available in this view";
    }
    default:
      return std::nullopt;
  }
}

std::string format_address_list(const std::vector<mime::Mailbox>& addresses,
                                std::string_view format) {
  std::vector<std::string> texts;
  texts.reserve(addresses.size());
  for (const mime::Mailbox& address : addresses) {
    if (format == "nameAndAddress") {
      texts.push_back(address.name ? fmt::format("{} <{}>", *address.name, address.addr)
                                   : address.addr);
    } else if (format == "address") {
      texts.push_back(address.addr);
    } else {
      texts.push_back(address_name(address));
    }
  }
  return fmt::to_string(fmt::join(texts, "; "));
}

}  // namespace qm::engine
