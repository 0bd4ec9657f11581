#include "engine/rows/reading_header.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/session.h"
#include "engine/views/group_keys.h"
#include "engine/views/size_text.h"
#include "engine/views/view_clock.h"
#include "mime/attachments.h"
#include "mime/message.h"
#include "model/date_text.h"

namespace qm::engine {
namespace {

using model::MailItem;

// The first character of the text in full upper case; empty for an empty text.
std::string upper_first(std::string_view text) {
  size_t pos = 0;
  base::decode_utf8(text, pos);
  return base::to_upper(text.substr(0, pos));
}

bool starts_word(char32_t c) {
  return base::is_alphanumeric(c);
}

std::string_view sensitivity_line(model::Sensitivity sensitivity) {
  switch (sensitivity) {
    case model::Sensitivity::Personal:
      return "This message is marked Personal.";
    case model::Sensitivity::Private:
      return "This message is marked Private.";
    case model::Sensitivity::Confidential:
      return "This message is marked Confidential.";
    case model::Sensitivity::Normal:
      break;
  }
  return "";
}

bool blank_bytes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
  });
}

}  // namespace

std::string name_initials(const std::optional<std::string>& name, std::string_view address) {
  std::vector<std::string_view> words;
  if (name) {
    const std::string_view text = *name;
    size_t start = 0;
    size_t pos = 0;
    auto keep = [&](size_t end) {
      const std::string_view word = text.substr(start, end - start);
      size_t first = 0;
      if (!word.empty() && starts_word(base::decode_utf8(word, first))) words.push_back(word);
    };
    while (pos < text.size()) {
      const size_t at = pos;
      const char32_t c = base::decode_utf8(text, pos);
      if (base::is_white_space(c) || c == U',') {
        keep(at);
        start = pos;
      }
    }
    keep(text.size());
  }
  if (words.size() >= 2) return upper_first(words.front()) + upper_first(words.back());
  if (words.size() == 1) return upper_first(words.front());
  size_t pos = 0;
  while (pos < address.size()) {
    const size_t at = pos;
    if (starts_word(base::decode_utf8(address, pos))) return upper_first(address.substr(at));
  }
  return {};
}

uint8_t persona_color(std::string_view address) {
  const std::string key = base::to_lower(base::trim_white_space(address));
  if (key.empty()) return 5;
  uint32_t v = 37;
  for (unsigned char b : key) v = ((v ^ b) * 179) % 256;
  return static_cast<uint8_t>(v % 16);
}

std::vector<std::string> info_bar_lines(const Session& session, const MailItem& item) {
  const int32_t offset = view_clock(session).offset_min;
  std::vector<std::string> lines;
  if (item.is_draft) lines.emplace_back("This message has not been sent.");
  if (const auto* flag = std::get_if<model::FlagFlagged>(&item.flag)) {
    const std::string_view label = base::trim_white_space(flag->label);
    std::string line = fmt::format("{}.", label.empty() ? "Follow up" : label);
    if (flag->start)
      line += fmt::format(" Start by {}.", model::format_date_long(*flag->start, offset));
    if (flag->due) line += fmt::format(" Due by {}.", model::format_date_long(*flag->due, offset));
    lines.push_back(std::move(line));
  } else if (const auto* done = std::get_if<model::FlagComplete>(&item.flag)) {
    lines.push_back(done->completed ? fmt::format("Completed on {}.",
                                                  model::format_date_long(*done->completed, offset))
                                    : std::string("Completed."));
  }
  if (item.importance == model::Importance::Low) {
    lines.emplace_back("This message was sent with Low importance.");
  } else if (item.importance == model::Importance::High) {
    lines.emplace_back("This message was sent with High importance.");
  }
  if (item.sensitivity != model::Sensitivity::Normal) {
    lines.emplace_back(sensitivity_line(item.sensitivity));
  }
  std::optional<base::DateTime> replied;
  if (const auto* r = std::get_if<model::Replied>(&item.response)) replied = r->at;
  if (const auto* r = std::get_if<model::RepliedAll>(&item.response)) replied = r->at;
  if (replied) {
    lines.push_back(fmt::format("You replied to this message on {}.",
                                model::format_datetime_short(*replied, offset)));
  } else if (const auto* f = std::get_if<model::Forwarded>(&item.response)) {
    lines.push_back(fmt::format("You forwarded this message on {}.",
                                model::format_datetime_short(f->at, offset)));
  }
  return lines;
}

std::optional<ReadingHeader> build_reading_header(const Session& session, model::ItemId id) {
  const MailItem* item = session.data.mail.find(id);
  if (item == nullptr) return std::nullopt;
  ReadingHeader header;
  header.subject = item->subject;
  if (const mime::Mailbox* sender = sender_address(*item)) {
    header.from = sender->name ? fmt::format("{} <{}>", *sender->name, sender->addr) : sender->addr;
    header.from_initials = name_initials(sender->name, sender->addr);
    header.persona_color = persona_color(sender->addr);
  }
  header.to = fmt::to_string(fmt::join(address_names(item->to), "; "));
  header.cc = fmt::to_string(fmt::join(address_names(item->cc), "; "));
  if (!item->is_draft) {
    header.date = model::format_weekday_datetime(item->sent.value_or(item->received),
                                                 view_clock(session).offset_min);
  }
  header.info = info_bar_lines(session, *item);
  for (const model::AttachmentMeta& a : item->attachments) {
    if (!a.is_inline) header.attachments.emplace_back(a.filename, format_size(a.size));
  }
  header.categories = item->categories;
  return header;
}

std::vector<std::pair<std::string, std::string>> inline_images(const Session& session,
                                                               model::ItemId id) {
  const MailItem* item = session.data.mail.find(id);
  if (item == nullptr ||
      std::none_of(item->attachments.begin(), item->attachments.end(),
                   [](const model::AttachmentMeta& a) { return a.content_id; })) {
    return {};
  }
  auto source = message_source(session, *item);
  if (!source || !*source) return {};
  const std::string& raw = **source;
  if (raw.size() > mime::kMaxMessageBytes || blank_bytes(raw)) return {};
  const mime::MimeMessage message = mime::parse_message(raw);
  std::vector<std::pair<std::string, std::string>> images;
  for (mime::ParsedAttachment& part : mime::list_attachments(message)) {
    if (images.size() == kMaxInlineImages) break;
    if (!part.content_id || !base::ascii_lower(part.media_type).starts_with("image/")) continue;
    images.emplace_back("cid:" + *part.content_id, std::move(part.data));
  }
  return images;
}

}  // namespace qm::engine
