#pragma once

// The JSON forms of the pane rows that the command-line program, the tool server and the
// control channel print. Every member is always present; an absent value is null; as for
// every JSON object of the system, members are written in ascending key order.
//
//   FolderRow   {"accessible", "badge", "badge_total", "depth", "expanded",
//                "has_children", "id": number | null, "kind", "name", "selected"}
//   ListRow     {"Group": {"collapsed", "count", "label"}} | {"Item": ListItemRow}
//   ListItemRow {"accessible", "categories", "conversation": RowConversation | null,
//                "conversation_depth", "draft_marker", "flag_complete", "flagged",
//                "forwarded", "has_attachments", "header_only", "id", "importance_high",
//                "importance_low", "marked": false (download) | true (download a copy) |
//                null, "pinned", "preview", "replied", "selected", "style": RowStyle,
//                "subject", "time", "unread", "who"}
//   RowConversation {"contains_selection", "count", "expanded", "header", "key",
//                "other_folder": text | null, "senders_above_subject", "unread"}
//   RowStyle    {"bold", "color": text | null, "italic", "strike", "underline"}
//   ReadingHeader (card row) {"attachments": [[name, size]], "categories", "cc", "date",
//                "from", "from_initials", "info", "persona_color", "subject", "to"}

#include "base/json_value.h"
#include "engine/rows/folder_rows.h"
#include "engine/rows/list_row.h"
#include "engine/rows/reading_header.h"

namespace qm::engine {

base::JsonValue serialize_folder_kind(FolderRowKind kind);
base::JsonValue serialize_folder_row(const FolderRow& row);

base::JsonValue serialize_list_entry(const ListRow& row);
base::JsonValue serialize_list_row(const ListItemRow& row);
// The conversation part of an item row.
base::JsonValue serialize_group_header(const RowConversation& conversation);
// A row without formatting has the empty style.
base::JsonValue serialize_row_style(const RowStyle& style);

base::JsonValue serialize_card_row(const ReadingHeader& header);

}  // namespace qm::engine
