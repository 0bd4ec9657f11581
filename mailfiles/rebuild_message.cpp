#include "mailfiles/rebuild_message.h"

#include "mime/message_builder.h"

namespace qm::mailfiles {
namespace {

std::vector<mime::Address> addresses(const std::vector<mime::Mailbox>& list) {
  return {list.begin(), list.end()};
}

}  // namespace

std::string rebuild_message(const model::MailItem& item, RebuildFor purpose) {
  mime::OutgoingMessage m;
  m.date = item.sent.value_or(item.received);
  m.from = item.from;
  m.sender = item.sender;
  m.to = addresses(item.to);
  m.cc = addresses(item.cc);
  m.bcc = addresses(item.bcc);
  m.reply_to = addresses(item.reply_to);
  m.include_bcc = purpose == RebuildFor::Keeping;
  m.subject = item.subject;
  m.message_id = item.message_id;
  m.in_reply_to = item.in_reply_to;
  m.references = item.references;
  if (item.importance == model::Importance::Low) m.importance = "low";
  if (item.importance == model::Importance::High) m.importance = "high";
  m.text = item.body.text;
  m.html = item.body.html;
  return mime::build_message(m);
}

}  // namespace qm::mailfiles
