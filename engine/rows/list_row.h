#pragma once

// The rows of the message list as both programs show them: group headers and message
// rows with every text, flag and spoken description composed. The control channel and
// the command-line program write them as JSON (row_json.h).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/download_mark.h"
#include "model/ids.h"

namespace qm::engine {

// Conditional formatting of one row.
struct RowStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<std::string> color;  // "#rrggbb", lower case

  friend bool operator==(const RowStyle&, const RowStyle&) = default;
};

// The conversation part of a row shown as part of a conversation.
struct RowConversation {
  uint64_t key = 0;  // the conversation's id
  bool header = false;
  bool expanded = false;
  uint64_t count = 0;                       // members
  uint64_t unread = 0;                      // unread members
  std::optional<std::string> other_folder;  // a member from another folder: its folder's name
  bool senders_above_subject = false;
  bool contains_selection = false;

  friend bool operator==(const RowConversation&, const RowConversation&) = default;
};

// An arrange-by group header.
struct ListGroupRow {
  std::string label;
  uint64_t count = 0;
  bool collapsed = false;

  friend bool operator==(const ListGroupRow&, const ListGroupRow&) = default;
};

// A row for one message, alone or as part of a conversation.
struct ListItemRow {
  model::ItemId id = 0;
  std::string who;
  std::string subject;
  std::string time;
  std::string preview;
  bool unread = false;
  bool selected = false;
  bool draft_marker = false;
  bool has_attachments = false;
  bool importance_high = false;
  bool importance_low = false;
  bool flagged = false;
  bool flag_complete = false;
  std::vector<std::string> categories;  // one "#rrggbb" per category name
  bool replied = false;
  bool forwarded = false;
  uint8_t conversation_depth = 0;
  std::string accessible;  // phrases, each ending in ", "
  std::optional<RowConversation> conversation;
  std::optional<RowStyle> style;
  bool pinned = false;
  bool header_only = false;
  std::optional<DownloadMark> marked;

  friend bool operator==(const ListItemRow&, const ListItemRow&) = default;
};

using ListRow = std::variant<ListGroupRow, ListItemRow>;

}  // namespace qm::engine
