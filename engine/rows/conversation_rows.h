#pragma once

// The rows of one conversation: a header row that sums it up and, when it is expanded,
// one row per member. A conversation of one message is that message's plain row.

#include <span>
#include <vector>

#include "engine/rows/list_row.h"
#include "engine/rows/message_row.h"
#include "engine/views/conversations.h"

namespace qm::engine {

struct Session;

// Appends the conversation's rows; nothing when its first shown message is gone.
void conversation_rows(std::vector<ListRow>& out, const Session& session,
                       const Conversation& conversation, bool senders_above_subject);

// The header row of a conversation of two or more members.
ListItemRow conversation_header_row(const RowContext& context, const Conversation& conversation,
                                    const model::MailItem& first, bool senders_above_subject);
// The row of one member of an expanded conversation.
ListItemRow conversation_member_row(const RowContext& context, const Conversation& conversation,
                                    const ConversationMember& member, const model::MailItem& item,
                                    bool senders_above_subject);

// The messages of the members that exist, in the given order.
std::vector<const model::MailItem*> conversation_members(
    const Session& session, std::span<const ConversationMember> members);

}  // namespace qm::engine
