#include "engine/rows/conversation_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/session.h"
#include "model/date_text.h"

namespace qm::engine {
namespace {

using model::MailItem;

bool contains_ignore_ascii_case(const std::vector<std::string>& texts, std::string_view text) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return base::equals_ignore_ascii_case(t, text); });
}

RowConversation conversation_part(const Conversation& c, bool header, bool senders_above_subject) {
  RowConversation part;
  part.key = c.conversation_id;
  part.header = header;
  part.expanded = header ? c.expanded : true;
  part.count = c.members.size();
  part.unread = c.unread;
  part.senders_above_subject = senders_above_subject;
  part.contains_selection = c.has_selection;
  return part;
}

}  // namespace

std::vector<const MailItem*> conversation_members(const Session& session,
                                                  std::span<const ConversationMember> members) {
  std::vector<const MailItem*> out;
  out.reserve(members.size());
  for (const ConversationMember& member : members) {
    if (const MailItem* item = session.data.mail.find(member.id)) out.push_back(item);
  }
  return out;
}

ListItemRow conversation_header_row(const RowContext& context, const Conversation& c,
                                    const MailItem& first, bool senders_above_subject) {
  std::vector<const MailItem*> members = conversation_members(context.session, c.members);
  std::sort(members.begin(), members.end(), [](const MailItem* a, const MailItem* b) {
    if (a->received.unix != b->received.unix) return a->received.unix > b->received.unix;
    return a->id > b->id;
  });
  std::vector<std::string> senders;
  std::vector<std::string> categories;
  bool any_high = false;
  bool all_low = true;
  bool any_flagged = false;
  bool any_complete = false;
  bool any_attachment = false;
  bool any_draft = false;
  for (const MailItem* m : members) {
    const std::optional<std::string> sender = sender_text(*m);
    if (sender && !sender->empty() && !contains_ignore_ascii_case(senders, *sender)) {
      senders.push_back(*sender);
    }
    for (const std::string& name : m->categories) {
      if (!contains_ignore_ascii_case(categories, name)) categories.push_back(name);
    }
    any_high = any_high || m->importance == model::Importance::High;
    all_low = all_low && m->importance == model::Importance::Low;
    any_flagged = any_flagged || std::holds_alternative<model::FlagFlagged>(m->flag);
    any_complete = any_complete || std::holds_alternative<model::FlagComplete>(m->flag);
    any_attachment =
        any_attachment || std::any_of(m->attachments.begin(), m->attachments.end(),
                                      [](const model::AttachmentMeta& a) { return !a.is_inline; });
    any_draft = any_draft || context.draft_sources.contains(m->id);
  }

  ListItemRow row = message_row(context, first);
  row.who = senders.empty() ? "(unknown sender)" : fmt::to_string(fmt::join(senders, "; "));
  const std::string_view subject = base::trim_white_space(c.subject);
  row.subject = subject.empty() ? "(no subject)" : std::string(subject);
  row.time =
      model::format_list_date(c.latest_received, context.clock.now, context.clock.offset_min);
  row.unread = c.unread != 0;
  row.selected = c.has_selection && !c.expanded;
  row.draft_marker = any_draft;
  row.has_attachments = any_attachment;
  row.importance_high = any_high;
  row.importance_low = !any_high && all_low;
  row.flagged = any_flagged;
  row.flag_complete = !any_flagged && any_complete;
  row.categories.clear();
  for (const std::string& name : categories) {
    row.categories.push_back(category_color_text(context.session, name));
  }
  row.accessible = fmt::format("Conversation, From {}, Subject {}, Received {}, ", row.who,
                               row.subject, row.time);
  row.accessible += fmt::format("{} messages, {} unread, ", c.members.size(), c.unread);
  if (row.has_attachments) row.accessible += "With Attachments, ";
  if (row.flagged) row.accessible += "Flagged, ";
  if (!categories.empty())
    row.accessible += fmt::format("Categories {}, ", fmt::join(categories, ", "));
  row.accessible += c.expanded ? "Expanded, " : "Collapsed, ";
  row.conversation = conversation_part(c, true, senders_above_subject);
  row.conversation_depth = 0;
  return row;
}

ListItemRow conversation_member_row(const RowContext& context, const Conversation& c,
                                    const ConversationMember& member, const MailItem& item,
                                    bool senders_above_subject) {
  ListItemRow row = message_row(context, item);
  const std::optional<std::string> sender = sender_text(item);
  if (sender && !sender->empty()) row.who = *sender;
  row.conversation_depth = static_cast<uint8_t>(std::min<uint64_t>(member.level, 255));
  RowConversation part = conversation_part(c, false, senders_above_subject);
  if (c.outside_view.contains(member.id)) {
    const model::Folder* folder = context.session.data.folders.find(item.folder);
    part.other_folder = folder != nullptr ? folder->name : std::string();
    row.accessible += fmt::format("Folder {}, ", *part.other_folder);
  }
  row.conversation = std::move(part);
  return row;
}

void conversation_rows(std::vector<ListRow>& out, const Session& session, const Conversation& c,
                       bool senders_above_subject) {
  const MailItem* first = session.data.mail.find(c.first_in_view);
  if (first == nullptr) return;
  const RowContext context(session);
  if (c.members.size() < 2) {
    out.emplace_back(message_row(context, *first));
    return;
  }
  out.emplace_back(conversation_header_row(context, c, *first, senders_above_subject));
  if (!c.expanded) return;
  for (const ConversationMember& member : c.members) {
    if (const MailItem* item = session.data.mail.find(member.id)) {
      out.emplace_back(conversation_member_row(context, c, member, *item, senders_above_subject));
    }
  }
}

}  // namespace qm::engine
