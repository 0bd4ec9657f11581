#include "engine/rows/row_json.h"

namespace qm::engine {
namespace {

base::JsonValue texts(const std::vector<std::string>& list) {
  base::JsonArray out;
  out.reserve(list.size());
  for (const std::string& text : list) out.emplace_back(text);
  return out;
}

base::JsonValue optional_text(const std::optional<std::string>& text) {
  return text ? base::JsonValue(*text) : base::JsonValue(nullptr);
}

}  // namespace

base::JsonValue serialize_folder_kind(FolderRowKind kind) {
  switch (kind) {
    case FolderRowKind::FavoritesHeader:
      return "FavoritesHeader";
    case FolderRowKind::Favorite:
      return "Favorite";
    case FolderRowKind::AccountRoot:
      return "AccountRoot";
    case FolderRowKind::Folder:
      break;
  }
  return "Folder";
}

base::JsonValue serialize_folder_row(const FolderRow& row) {
  return base::JsonObject{
      {"id", row.id ? base::JsonValue(*row.id) : base::JsonValue(nullptr)},
      {"kind", serialize_folder_kind(row.kind)},
      {"name", row.name},
      {"depth", row.depth},
      {"has_children", row.has_children},
      {"expanded", row.expanded},
      {"badge", row.badge},
      {"badge_total", row.badge_total},
      {"selected", row.selected},
      {"accessible", row.accessible},
  };
}

base::JsonValue serialize_row_style(const RowStyle& style) {
  return base::JsonObject{
      {"bold", style.bold},
      {"italic", style.italic},
      {"underline", style.underline},
      {"strike", style.strike},
      {"color", optional_text(style.color)},
  };
}

base::JsonValue serialize_group_header(const RowConversation& c) {
  return base::JsonObject{
      {"key", c.key},
      {"header", c.header},
      {"expanded", c.expanded},
      {"count", c.count},
      {"unread", c.unread},
      {"other_folder", optional_text(c.other_folder)},
      {"senders_above_subject", c.senders_above_subject},
      {"contains_selection", c.contains_selection},
  };
}

base::JsonValue serialize_list_row(const ListItemRow& row) {
  base::JsonValue marked = nullptr;
  if (row.marked) marked = *row.marked == DownloadMark::DownloadCopy;
  return base::JsonObject{
      {"id", row.id},
      {"who", row.who},
      {"subject", row.subject},
      {"time", row.time},
      {"preview", row.preview},
      {"unread", row.unread},
      {"selected", row.selected},
      {"draft_marker", row.draft_marker},
      {"has_attachments", row.has_attachments},
      {"importance_high", row.importance_high},
      {"importance_low", row.importance_low},
      {"flagged", row.flagged},
      {"flag_complete", row.flag_complete},
      {"categories", texts(row.categories)},
      {"replied", row.replied},
      {"forwarded", row.forwarded},
      {"conversation_depth", row.conversation_depth},
      {"accessible", row.accessible},
      {"conversation",
       row.conversation ? serialize_group_header(*row.conversation) : base::JsonValue(nullptr)},
      {"style", serialize_row_style(row.style.value_or(RowStyle{}))},
      {"pinned", row.pinned},
      {"header_only", row.header_only},
      {"marked", std::move(marked)},
  };
}

base::JsonValue serialize_list_entry(const ListRow& row) {
  if (const auto* group = std::get_if<ListGroupRow>(&row)) {
    return base::JsonObject{{"Group", base::JsonObject{{"label", group->label},
                                                       {"count", group->count},
                                                       {"collapsed", group->collapsed}}}};
  }
  return base::JsonObject{{"Item", serialize_list_row(std::get<ListItemRow>(row))}};
}

base::JsonValue serialize_card_row(const ReadingHeader& header) {
  base::JsonArray attachments;
  for (const auto& [name, size] : header.attachments) {
    attachments.push_back(base::JsonArray{name, size});
  }
  return base::JsonObject{
      {"subject", header.subject},
      {"from", header.from},
      {"from_initials", header.from_initials},
      {"persona_color", header.persona_color},
      {"to", header.to},
      {"cc", header.cc},
      {"date", header.date},
      {"info", texts(header.info)},
      {"attachments", std::move(attachments)},
      {"categories", texts(header.categories)},
  };
}

}  // namespace qm::engine
