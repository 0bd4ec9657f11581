#include "formats/msg/msg_bridge.h"

#include "base/unicode.h"
#include "formats/msg/msg_read.h"
#include "formats/msg/msg_write.h"
#include "mime/attachments.h"
#include "mime/message.h"
#include "mime/message_builder.h"
#include "model/mail_from_mime.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxExportAttachments = 2000;

bool blank_bytes(std::string_view bytes) {
  return bytes.find_first_not_of(" \t\r\n\f") == std::string_view::npos;
}

model::BodyFormat body_format_of(MsgBodyFormat format) {
  switch (format) {
    case MsgBodyFormat::Html:
      return model::BodyFormat::Html;
    case MsgBodyFormat::Plain:
      return model::BodyFormat::PlainText;
    case MsgBodyFormat::Rtf:
      return model::BodyFormat::RichText;
  }
  return model::BodyFormat::PlainText;
}

MsgBodyFormat msg_format_of(model::BodyFormat format) {
  switch (format) {
    case model::BodyFormat::Html:
      return MsgBodyFormat::Html;
    case model::BodyFormat::PlainText:
      return MsgBodyFormat::Plain;
    case model::BodyFormat::RichText:
      return MsgBodyFormat::Rtf;
  }
  return MsgBodyFormat::Plain;
}

}  // namespace

std::vector<mime::Address> recipients_to_addresses(const std::vector<mime::Mailbox>& mailboxes) {
  std::vector<mime::Address> out;
  for (const mime::Mailbox& m : mailboxes) {
    if (!m.addr.empty()) out.emplace_back(m);
  }
  return out;
}

std::string msg_item_to_raw(const MsgItem& item, int depth) {
  mime::OutgoingMessage message;
  for (const MsgAttachment& a : item.attachments) {
    if (const auto* data = std::get_if<std::string>(&a.content)) {
      message.attachments.push_back(
          {a.name, a.mime_type.empty() ? "application/octet-stream" : a.mime_type, *data,
           a.inline_part && a.content_id ? a.content_id : std::nullopt});
    } else if (const auto& inner = std::get<std::shared_ptr<MsgItem>>(a.content);
               inner && depth < kMaxMsgDepth) {
      message.attachments.push_back({subject_file_name(inner->subject) + ".eml", "message/rfc822",
                                     msg_item_to_raw(*inner, depth + 1), std::nullopt});
    }
  }
  if (!item.categories.empty()) {
    std::string keywords;
    for (const std::string& category : item.categories) {
      if (!keywords.empty()) keywords += ", ";
      keywords += category;
    }
    message.extra_headers.push_back({"Keywords", keywords});
  }
  switch (item.sensitivity) {
    case model::Sensitivity::Personal:
      message.extra_headers.push_back({"Sensitivity", "Personal"});
      break;
    case model::Sensitivity::Private:
      message.extra_headers.push_back({"Sensitivity", "Private"});
      break;
    case model::Sensitivity::Confidential:
      message.extra_headers.push_back({"Sensitivity", "Company-Confidential"});
      break;
    case model::Sensitivity::Normal:
      break;
  }
  if (item.unsent) message.extra_headers.push_back({"X-Unsent", "1"});
  if (item.from && item.sender && !item.sender->addr.empty() &&
      !base::equals_ignore_ascii_case(item.sender->addr, item.from->addr)) {
    message.sender = item.sender;
  }
  if (item.from) {
    if (!item.from->addr.empty()) message.from = item.from;
  } else if (item.sender && !item.sender->addr.empty()) {
    message.from = item.sender;
  }
  message.to = recipients_to_addresses(item.to);
  message.cc = recipients_to_addresses(item.cc);
  message.bcc = recipients_to_addresses(item.bcc);
  message.include_bcc = true;
  message.subject = item.subject;
  message.message_id = item.message_id;
  message.in_reply_to = item.in_reply_to;
  message.references = item.references;
  if (item.sent) {
    message.date = *item.sent;
  } else if (item.received) {
    message.date = *item.received;
  } else if (item.created) {
    message.date = *item.created;
  }
  if (item.importance == model::Importance::High) message.importance = "high";
  if (item.importance == model::Importance::Low) message.importance = "low";
  message.text = item.body;
  message.html = item.html;
  return mime::build_message(message);
}

std::expected<model::MailItem, FormatError> mail_item_from_msg(const MsgItem& item,
                                                               model::FolderId folder,
                                                               base::DateTime fallback_time) {
  const std::string raw = msg_item_to_raw(item, 0);
  // A message above the store's limit would be kept as its headers only: refuse it whole.
  if (raw.size() > mime::kMaxMessageBytes) {
    return std::unexpected(unsupported_error(
        "msg", "the item's message is too large (" + std::to_string(raw.size()) +
                   " bytes; the limit is " + std::to_string(mime::kMaxMessageBytes) + ")"));
  }
  const auto parsed = mime::parse_raw_message(raw);
  if (!parsed)
    return std::unexpected(malformed_error("msg", mime::format_mime_error(parsed.error())));
  model::MailItem mail = model::mail_item_from_mime(*parsed, raw, fallback_time);
  mail.folder = folder;
  mail.sent = item.sent;
  mail.received = item.received  ? *item.received
                  : item.sent    ? *item.sent
                  : item.created ? *item.created
                                 : fallback_time;
  mail.read = item.read;
  mail.is_draft = item.unsent;
  mail.importance = item.importance;
  mail.sensitivity = item.sensitivity;
  mail.body.format = body_format_of(item.body_format);
  if (!item.categories.empty()) mail.categories = item.categories;
  if (!item.message_id && !item.unsent) mail.message_id.reset();
  return mail;
}

std::expected<model::MailItem, FormatError> import_msg(std::string_view bytes,
                                                       model::FolderId folder,
                                                       base::DateTime fallback_time) {
  auto item = open_msg_file(bytes);
  if (!item) return std::unexpected(item.error());
  return mail_item_from_msg(*item, folder, fallback_time);
}

MsgItem msg_item_from_mail(const model::MailItem& mail, int depth) {
  MsgItem item;
  if (mail.raw && mail.raw->size() <= mime::kMaxMessageBytes && !blank_bytes(*mail.raw)) {
    if (const auto parsed = mime::parse_raw_message(*mail.raw)) {
      const auto attachments = mime::list_attachments(*parsed);
      for (size_t i = 0; i < attachments.size() && i < kMaxExportAttachments; ++i) {
        const mime::ParsedAttachment& a = attachments[i];
        MsgAttachment out{a.name, a.media_type, a.content_id, a.data, a.inline_};
        if (base::equals_ignore_ascii_case(a.media_type, "message/rfc822") &&
            depth < kMaxMsgDepth) {
          if (const auto inner = mime::parse_raw_message(a.data)) {
            model::MailItem inner_mail = model::mail_item_from_mime(*inner, a.data, mail.received);
            out.content = std::make_shared<MsgItem>(msg_item_from_mail(inner_mail, depth + 1));
          }
        }
        item.attachments.push_back(std::move(out));
      }
    }
  }
  item.message_class = "IPM.Note";
  item.subject = mail.subject;
  item.to = mail.to;
  item.cc = mail.cc;
  item.bcc = mail.bcc;
  item.in_reply_to = mail.in_reply_to;
  item.references = mail.references;
  item.categories = mail.categories;
  item.from = mail.from;
  item.sender = mail.sender;
  item.message_id = mail.message_id;
  item.sent = mail.sent;
  if (!mail.is_draft) item.received = mail.received;
  item.created = mail.received;
  item.body = mail.body.text;
  item.html = mail.body.html;
  item.body_format = msg_format_of(mail.body.format);
  item.read = mail.read;
  item.unsent = mail.is_draft;
  item.importance = mail.importance;
  item.sensitivity = mail.sensitivity;
  return item;
}

std::expected<std::string, FormatError> export_msg(const model::MailItem& mail) {
  return write_msg_file(msg_item_from_mail(mail, 0));
}

}  // namespace qm::formats
