#include "model/mail_from_mime.h"

#include <algorithm>

#include "base/unicode.h"
#include "mime/attachments.h"
#include "mime/encoded_words.h"
#include "mime/header_access.h"
#include "mime/mail_date.h"
#include "mime/text_part.h"
#include "model/message_id.h"

namespace qm::model {
namespace {

// The first header of that name, decoded and trimmed; none without one.
std::optional<std::string> decoded_header(const mime::MimeMessage& message, std::string_view name) {
  const mime::Header* h = mime::find_header(message.headers, name);
  if (h == nullptr) return std::nullopt;
  return std::string(
      base::trim_white_space(mime::decode_header_text(base::trim_white_space(h->value))));
}

std::optional<base::DateTime> received_header_date(const mime::MimeMessage& message) {
  const mime::Header* h = mime::find_header(message.headers, "Received");
  if (h == nullptr) return std::nullopt;
  const size_t semicolon = h->value.rfind(';');
  if (semicolon == std::string::npos) return std::nullopt;
  const auto date = mime::parse_mail_date(
      base::trim_white_space(std::string_view(h->value).substr(semicolon + 1)));
  if (!date) return std::nullopt;
  return *date;
}

std::vector<std::string> keyword_categories(const mime::MimeMessage& message) {
  std::vector<std::string> out;
  const std::optional<std::string> value = decoded_header(message, "Keywords");
  if (!value) return out;
  std::string_view rest = *value;
  while (true) {
    const size_t cut = rest.find_first_of(";,");
    const std::string_view piece = base::trim_white_space(rest.substr(0, cut));
    if (!piece.empty() && std::none_of(out.begin(), out.end(), [&](const std::string& taken) {
          return base::equals_ignore_ascii_case(taken, piece);
        }))
      out.emplace_back(piece);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return out;
}

Sensitivity header_sensitivity(const mime::MimeMessage& message) {
  const std::optional<std::string> value = decoded_header(message, "Sensitivity");
  if (!value) return Sensitivity::Normal;
  const std::string word = base::ascii_lower(*value);
  if (word == "personal") return Sensitivity::Personal;
  if (word == "private") return Sensitivity::Private;
  if (word == "confidential" || word == "company-confidential") return Sensitivity::Confidential;
  return Sensitivity::Normal;
}

std::vector<std::string> bare_ids(const mime::MimeMessage& message, std::string_view name) {
  std::vector<std::string> out;
  for (const std::string& id : mime::header_message_ids(message, name)) {
    std::string bare = normalize_message_id(id);
    if (!bare.empty()) out.push_back(std::move(bare));
  }
  return out;
}

std::vector<mime::Mailbox> header_address_list(const mime::MimeMessage& message,
                                               std::string_view name) {
  std::vector<mime::Mailbox> out;
  for (const mime::Address& a : mime::header_mailboxes(message, name)) {
    for (mime::Mailbox& m : mime::address_to_mailboxes(a)) out.push_back(std::move(m));
  }
  return out;
}

std::optional<std::string> decoded_text(const mime::MimeMessage& message, bool html) {
  const mime::MimePart* part = mime::find_text_part(message, html);
  if (part == nullptr) return std::nullopt;
  return mime::decode_text_part(*part);
}

}  // namespace

MailItem mail_item_from_mime(const mime::MimeMessage& message, std::string_view raw,
                             base::DateTime fallback_received) {
  MailItem item;
  item.sent = mime::header_date(message);
  if (const std::optional<base::DateTime> received = received_header_date(message))
    item.received = *received;
  else
    item.received = item.sent.value_or(fallback_received);

  const std::optional<std::string> importance = mime::header_importance(message);
  item.importance = importance == "low"    ? Importance::Low
                    : importance == "high" ? Importance::High
                                           : Importance::Normal;

  item.body.text = decoded_text(message, false);
  item.body.html = decoded_text(message, true);
  item.body.format = item.body.html ? BodyFormat::Html : BodyFormat::PlainText;
  item.preview = preview_text(item.body.text, item.body.html);

  for (mime::ParsedAttachment& a : mime::list_attachments(message)) {
    item.attachments.push_back(AttachmentMeta{std::move(a.name), std::move(a.media_type),
                                              a.data.size(), std::move(a.content_id), a.inline_});
  }

  item.categories = keyword_categories(message);
  if (std::optional<std::string> label = decoded_header(message, "X-Message-Flag");
      label && !label->empty())
    item.flag = FlagState::Flagged{std::move(*label), std::nullopt, std::nullopt, std::nullopt};
  item.is_draft = decoded_header(message, "X-Unsent") == "1";

  if (const std::optional<std::string> id = mime::header_message_id(message)) {
    std::string bare = normalize_message_id(*id);
    if (!bare.empty()) item.message_id = std::move(bare);
  }
  item.in_reply_to = bare_ids(message, "In-Reply-To");
  item.references = bare_ids(message, "References");
  item.subject = mime::header_subject(message);
  item.from = mime::header_from(message);
  item.sender = mime::header_sender(message);
  item.to = header_address_list(message, "To");
  item.cc = header_address_list(message, "Cc");
  item.bcc = header_address_list(message, "Bcc");
  item.reply_to = header_address_list(message, "Reply-To");
  item.sensitivity = header_sensitivity(message);

  item.size = raw.size();
  if (!raw.empty()) item.raw = std::string(raw);
  return item;
}

}  // namespace qm::model
