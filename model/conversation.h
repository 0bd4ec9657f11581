#pragma once

// Conversations: reply and forward prefixes of subjects, the conversation key of a
// subject, the grouping of messages into conversations and the classic reply tree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::model {

struct ConversationSummary {
  std::string topic;        // the oldest member's subject without reply prefixes
  std::vector<ItemId> ids;  // newest first
  base::DateTime latest;    // `received` of the newest member
  uint64_t key_hash = 0;    // the same in every run for the same messages
  uint64_t unread = 0;

  friend bool operator==(const ConversationSummary&, const ConversationSummary&) = default;
};

struct ThreadEntry {
  ItemId id = 0;
  uint64_t depth = 0;  // 0 for a message without parent, shown at most kMaxThreadDepth

  friend bool operator==(const ThreadEntry&, const ThreadEntry&) = default;
};

inline constexpr uint64_t kMaxThreadDepth = 32;
inline constexpr size_t kMaxPrefixRemovals = 10000;

// The byte length of one reply or forward prefix at the start of the text ("Re:",
// "FW[2]:", "Fwd :", "AW：" …), white space after its colon included; none when the
// text does not start with one.
std::optional<size_t> reply_prefix_len(std::string_view subject);

// The subject without its leading prefixes, trimmed at both ends.
std::string_view strip_reply_prefixes(std::string_view subject);

// The key under which subjects of one conversation meet: stripped, inner white space
// runs made one blank, lower-cased. Empty means no key.
std::string conversation_key(std::string_view subject);

// Groups the messages (in any order, duplicates by id counted once) into conversations
// by shared message ids and by equal conversation keys; newest conversation first.
std::vector<ConversationSummary> thread_conversations(std::span<const MailItem* const> items);
// The same with each message's conversation key handed in: `keys[i]` is that of `items[i]`.
std::vector<ConversationSummary> thread_conversations(std::span<const MailItem* const> items,
                                                      std::span<const std::string> keys);

// The messages as a reply tree in display order: oldest root first, every message
// before its replies, each with its depth.
std::vector<ThreadEntry> conversation_tree(std::span<const MailItem* const> items);

}  // namespace qm::model
