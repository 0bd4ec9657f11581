#pragma once

// The message list of the current folder as one model: its items in display order, its
// groups, its conversations and the reference of every row, computed once per change of
// what the list depends on and kept between calls (the list is asked for every frame).
// A change of a few messages in a folder's list without conversations is applied in
// place; anything else rebuilds the model. Row texts are built by the callers
// (engine/rows), only for the rows they ask for.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/state/format_rule.h"
#include "engine/views/conversations.h"
#include "engine/views/group_keys.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

// One message of the list with its place in the sort.
struct ListEntry {
  const model::MailItem* item = nullptr;
  SortEntry sort;
  bool pinned = false;  // sorts first (conversations off)
};

// One arrange-by group: a run of items (conversations off) or of conversations.
struct ListGroup {
  std::string label;
  GroupKey key;
  size_t begin = 0;
  size_t end = 0;
  uint64_t count = 0;  // messages of the view in the group
  bool collapsed = false;
};

// What one row shows, before its texts are built.
struct RowRef {
  enum class Kind : uint8_t { Group, Message, ConversationHeader, ConversationMember };
  Kind kind = Kind::Message;
  size_t index = 0;                       // Group: the group; conversation rows: the conversation
  size_t member = 0;                      // ConversationMember: the member
  const model::MailItem* item = nullptr;  // the row's message (none for Group)
};

struct ListModel {
  model::FolderId folder = 0;
  model::ViewSettings settings;
  std::set<model::ItemId> pinned;           // ids pinned by any folder (conversations off)
  std::vector<const ListEntry*> items;      // the view's items in display order
  std::vector<Conversation> conversations;  // conversations on, in display order
  std::vector<ListGroup> groups;            // groups on
  std::vector<RowRef> rows;                 // conversations on: every row; off: unused
  std::vector<size_t> group_first_row;  // conversations off with groups: each group's header row
  size_t row_count = 0;
  bool senders_above_subject = true;
  std::vector<FormatRule> rules;  // the folder's formatting rules
  std::vector<std::string> collapsed_labels;
  // Grows whenever anything above changes, so that callers can keep what they derived.
  uint64_t version = 0;
};

// The current folder's list model, brought up to date. Valid until the next call or the
// next change of the session.
const ListModel& list_model(const Session& session);

// The row at `row` (below row_count).
RowRef list_row_ref(const ListModel& model, size_t row);

// The ids of the current view's items, in display order.
std::vector<model::ItemId> view_item_ids(const Session& session);

struct ListMemo;  // list_memo.h
std::shared_ptr<ListMemo> new_list_memo();

}  // namespace qm::engine
