#pragma once

// Conversations of the message list: the view's messages threaded (with related messages
// from the account's other folders), each conversation with its members, indent levels,
// representative message and expanded state, in the view's sort order. Also the folder's
// conversation state, kept in its "conv." state entries:
//
//   U+0001 "conv.set:" NAME "=" ("1" | "0")   a setting of ConversationSettings
//   U+0001 "conv.open:" KEY                    an expanded conversation (16 hex digits)
//   U+0001 "conv.shut:" KEY ":" ITEM           collapsed while message ITEM was selected

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "base/json_value.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

struct ConversationMember {
  model::ItemId id = 0;
  uint64_t level = 1;  // indent level, 1 for the top

  friend bool operator==(const ConversationMember&, const ConversationMember&) = default;
};

struct Conversation {
  std::string subject;                      // the oldest message's subject without reply prefixes
  std::vector<ConversationMember> members;  // newest first, or in reply order (classic indent)
  uint64_t conversation_id = 0;
  model::ItemId first_in_view = 0;       // the newest member the view shows
  model::ItemId representative = 0;      // sorts and groups the conversation
  std::set<model::ItemId> outside_view;  // members taken from other folders
  base::DateTime latest_received;
  uint64_t unread = 0;
  bool expanded = false;
  bool has_selection = false;

  friend bool operator==(const Conversation&, const Conversation&) = default;
};

struct ConversationState {
  model::ConversationSettings settings;
  std::set<uint64_t> open;                                 // conversation ids the user expanded
  std::optional<std::pair<uint64_t, model::ItemId>> shut;  // (conversation, selected message)

  friend bool operator==(const ConversationState&, const ConversationState&) = default;
};

inline constexpr size_t kMaxOpenConversations = 1000;

// The conversations of the view's messages (`items`, in view order), ordered like the
// view.
std::vector<Conversation> view_conversations(const Session& session, model::SortOrder order,
                                             model::ArrangeBy arrangement,
                                             std::vector<const model::MailItem*> items);

// The ids of the conversation's messages the view shows: the newest shown first, then the
// other members in member order; members from other folders are left out.
std::vector<model::ItemId> conversation_item_ids(const Conversation& conversation);

// The conversation of the current view that holds the message (also as a member from
// another folder); none when the folder does not show conversations.
std::optional<Conversation> conversation_of_message(const Session& session, model::ItemId id);

// The folder's conversation state from its entries; the defaults without any. Entries
// that do not read are skipped; a later setting or shut entry wins.
ConversationState conversation_state_of_folder(const Session& session, model::FolderId folder);

// Replaces the folder's "conv." entries by those of the state, at the end of its list:
// settings that differ from their defaults, at most 1000 open ids (the smallest), the
// shut pair. A folder left without entries leaves the map.
void store_conversation_state(Session& session, model::FolderId folder,
                              const ConversationState& state);

// {"alwaysExpand", "classicIndent", "fromOtherFolders", "sendersAboveSubject"}.
base::JsonValue conversation_settings_json(const model::ConversationSettings& settings);

}  // namespace qm::engine
