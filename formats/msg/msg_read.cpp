#include "formats/msg/msg_read.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/msg/code_pages.h"
#include "formats/msg/compressed_rtf.h"
#include "formats/text/binary_fields.h"
#include "formats/text/file_names.h"
#include "formats/text/text_bytes.h"
#include "mime/header_access.h"
#include "mime/message.h"

namespace qm::formats {
namespace {

constexpr uint64_t kMinBudget = 1048576;
constexpr size_t kMaxNamedEntries = 65536;
constexpr size_t kMaxRecipients = 10000;
constexpr size_t kMaxAttachments = 2000;
constexpr char kPublicStrings[] =
    "\x29\x03\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";

std::optional<base::DateTime> time_of(const PropertySet& set, uint16_t id) {
  const auto it = set.values.find({id, 0x0040});
  if (it == set.values.end()) return std::nullopt;
  const auto* time = std::get_if<PropertyTime>(&it->second);
  if (time == nullptr || time->filetime == 0) return std::nullopt;
  return base::DateTime{static_cast<int64_t>(time->filetime / 10000000) - 11644473600, 0};
}

std::string normalize_message_id(std::string_view id) {
  id = base::trim_white_space(id);
  while (id.starts_with('<')) id.remove_prefix(1);
  while (id.ends_with('>')) id.remove_suffix(1);
  return std::string(base::trim_white_space(id));
}

std::vector<std::string> message_ids(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text) return out;
  for (const std::string& id : mime::parse_message_ids(*text)) {
    std::string normalized = normalize_message_id(id);
    if (!normalized.empty()) out.push_back(std::move(normalized));
  }
  return out;
}

std::optional<uint16_t> find_keywords_id(MsgReadContext& context) {
  const auto entries = read_msg_stream(context, "/__nameid_version1.0/__substg1.0_00030102");
  if (!entries) return std::nullopt;
  const std::string strings =
      read_msg_stream(context, "/__nameid_version1.0/__substg1.0_00040102").value_or("");
  const std::string guids =
      read_msg_stream(context, "/__nameid_version1.0/__substg1.0_00020102").value_or("");
  const size_t count = std::min(entries->size() / 8, kMaxNamedEntries);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view entry = std::string_view(*entries).substr(i * 8, 8);
    const uint32_t offset = le32(entry, 0);
    const uint16_t word = static_cast<uint16_t>(static_cast<unsigned char>(entry[4]) |
                                                static_cast<unsigned char>(entry[5]) << 8);
    const uint16_t index = static_cast<uint16_t>(static_cast<unsigned char>(entry[6]) |
                                                 static_cast<unsigned char>(entry[7]) << 8);
    if ((word & 1) == 0) continue;
    const uint32_t guid = word >> 1;
    if (guid != 2) {
      if (guid < 3) continue;
      const uint64_t at = uint64_t{guid - 3} * 16;
      if (at + 16 > guids.size() || guids.compare(at, 16, kPublicStrings, 16) != 0) continue;
    }
    if (uint64_t{offset} + 4 > strings.size()) continue;
    const uint32_t length = std::min<uint32_t>(le32(strings, offset), 1024);
    if (uint64_t{offset} + 4 + length > strings.size()) continue;
    if (decode_utf16le_text(std::string_view(strings).substr(offset + 4, length)) != "Keywords")
      continue;
    if (index >= 0x8000) return std::nullopt;
    return static_cast<uint16_t>(0x8000 + index);
  }
  return std::nullopt;
}

std::vector<std::string> storages_with_prefix(const MsgReadContext& context, std::string_view path,
                                              std::string_view prefix) {
  std::vector<std::string> names;
  for (const CfbEntry& entry : list_storage_entries(context, path)) {
    if (!entry.is_stream && entry.name.starts_with(prefix)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void apply_rtf(MsgItem& item) {
  if (!item.rtf) return;
  const std::string_view rtf = *item.rtf;
  const std::string_view head = rtf.substr(0, 4096);
  const bool from_html = head.find("\\fromhtml1") != std::string_view::npos;
  if (item.html) return;
  if (from_html) {
    item.html = convert_rtf(rtf, false);
    item.body_format = MsgBodyFormat::Html;
  } else {
    item.body_format = MsgBodyFormat::Rtf;
    if (!item.body || base::trim_white_space(*item.body).empty()) item.body = rtf_to_text(rtf);
  }
}

void apply_transport_headers(MsgItem& item) {
  if (!item.transport_headers) return;
  const auto message = mime::parse_raw_message(*item.transport_headers + "\r\n\r\n");
  if (!message) return;
  if (!item.from || item.from->addr.empty()) {
    if (auto from = mime::header_from(*message)) item.from = std::move(from);
  }
  const auto mailboxes = [&](std::string_view name) {
    std::vector<mime::Mailbox> out;
    for (const mime::Address& address : mime::header_mailboxes(*message, name)) {
      for (mime::Mailbox& mailbox : mime::address_to_mailboxes(address))
        out.push_back(std::move(mailbox));
    }
    return out;
  };
  if (item.to.empty()) item.to = mailboxes("To");
  if (item.cc.empty()) item.cc = mailboxes("Cc");
  if (!item.message_id) {
    if (const auto id = mime::header_message_id(*message)) {
      std::string normalized = normalize_message_id(*id);
      if (!normalized.empty()) item.message_id = std::move(normalized);
    }
  }
  if (!item.sent) {
    if (const auto date = mime::header_date(*message))
      item.sent = base::DateTime{date->unix, date->offset_min};
  }
}

}  // namespace

std::optional<mime::Mailbox> mailbox_from_properties(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& smtp,
                                                     const std::optional<std::string>& email) {
  std::optional<std::string> address;
  if (smtp && smtp->find('@') != std::string::npos) {
    address = smtp;
  } else if (email) {
    address = email;
  }
  if (!address) {
    if (name) return mime::make_mailbox(*name, "");
    return std::nullopt;
  }
  std::optional<std::string_view> display;
  if (name) {
    std::string_view unquoted = *name;
    while (unquoted.starts_with('\'')) unquoted.remove_prefix(1);
    while (unquoted.ends_with('\'')) unquoted.remove_suffix(1);
    const bool same = base::equals_ignore_ascii_case(*name, *address) ||
                      base::equals_ignore_ascii_case(unquoted, *address);
    if (!same) display = *name;
  }
  return mime::make_mailbox(display, *address);
}

std::string subject_file_name(std::string_view subject) {
  std::string name = take_chars(base::trim_white_space(sanitize_file_name(subject)), 120);
  return name.empty() ? "message" : name;
}

MsgItem read_msg_item(MsgReadContext& context, std::string_view path, size_t header_size, int depth,
                      std::optional<uint16_t> keywords_id, uint32_t default_code_page) {
  MsgItem item;
  const PropertySet set = read_property_set(context, path, header_size, default_code_page);
  const std::string prefix = std::string(path) + "/";
  const auto recipients = storages_with_prefix(context, path, "__recip_version1.0_#");
  const auto attachments = storages_with_prefix(context, path, "__attach_version1.0_#");

  item.message_class = prop_trimmed_text(set, 0x001A).value_or("IPM.Note");
  item.subject = prop_text(set, 0x0037).value_or("");
  const auto sender =
      mailbox_from_properties(prop_trimmed_text(set, 0x0C1A), prop_trimmed_text(set, 0x5D01),
                              prop_trimmed_text(set, 0x0C1F));
  const auto representing =
      mailbox_from_properties(prop_trimmed_text(set, 0x0042), prop_trimmed_text(set, 0x5D02),
                              prop_trimmed_text(set, 0x0065));
  item.from = representing ? representing : sender;
  item.sender = sender;
  if (sender && representing && base::equals_ignore_ascii_case(sender->addr, representing->addr)) {
    item.sender.reset();
  }
  item.sent = time_of(set, 0x0039);
  item.received = time_of(set, 0x0E06);
  item.created = time_of(set, 0x3007);
  if (!item.created) item.created = time_of(set, 0x3008);
  if (const auto id = prop_trimmed_text(set, 0x1035)) {
    std::string normalized = normalize_message_id(*id);
    if (!normalized.empty()) item.message_id = std::move(normalized);
  }
  item.in_reply_to = message_ids(prop_trimmed_text(set, 0x1042));
  item.references = message_ids(prop_trimmed_text(set, 0x1039));
  if (const auto importance = prop_int(set, 0x0017)) {
    if (*importance == 0) item.importance = model::Importance::Low;
    if (*importance == 2) item.importance = model::Importance::High;
  }
  if (const auto sensitivity = prop_int(set, 0x0036);
      sensitivity && *sensitivity >= 0 && *sensitivity <= 3) {
    item.sensitivity = static_cast<model::Sensitivity>(*sensitivity);
  }
  if (const auto flags = prop_int(set, 0x0E07)) {
    item.read = (*flags & 0x1) != 0;
    item.unsent = (*flags & 0x8) != 0;
  }
  if (keywords_id) {
    for (const uint16_t type : {uint16_t{0x101F}, uint16_t{0x101E}}) {
      const auto it = set.values.find({*keywords_id, type});
      if (it == set.values.end()) continue;
      const auto* list = std::get_if<PropertyTextList>(&it->second);
      if (list == nullptr) continue;
      for (const std::string& value : list->values) {
        const std::string_view trimmed = base::trim_white_space(value);
        if (!trimmed.empty()) item.categories.emplace_back(trimmed);
      }
      break;
    }
  }
  if (auto headers = prop_text(set, 0x007D); headers && !base::trim_white_space(*headers).empty()) {
    item.transport_headers = std::move(headers);
  }
  item.body = prop_text(set, 0x1000);
  if (const auto it = set.values.find({0x1013, 0x0102});
      it != set.values.end() && std::holds_alternative<PropertyBytes>(it->second)) {
    const std::string& bytes = std::get<PropertyBytes>(it->second).value;
    if (base::is_valid_utf8(bytes)) {
      std::string html = bytes;
      while (!html.empty() && html.back() == '\0') html.pop_back();
      item.html = std::move(html);
    } else {
      const auto code_page = prop_int(set, 0x3FDE);
      const uint32_t cp = code_page && *code_page >= 0 && *code_page <= 0xFFFFFFFFll
                              ? static_cast<uint32_t>(*code_page)
                              : 65001;
      item.html = decode_terminated_text(bytes, cp);
    }
  } else {
    item.html = prop_text(set, 0x1013);
  }
  if (const auto it = set.values.find({0x1009, 0x0102}); it != set.values.end()) {
    if (const auto* bytes = std::get_if<PropertyBytes>(&it->second)) {
      if (auto rtf = decompress_rtf(bytes->value)) item.rtf = std::move(*rtf);
    }
  }
  item.body_format = item.html ? MsgBodyFormat::Html : MsgBodyFormat::Plain;
  apply_rtf(item);

  for (size_t i = 0; i < recipients.size() && i < kMaxRecipients; ++i) {
    const PropertySet r = read_property_set(context, prefix + recipients[i], 8, set.code_page);
    auto mailbox = mailbox_from_properties(
        prop_trimmed_text(r, 0x3001), prop_trimmed_text(r, 0x39FE), prop_trimmed_text(r, 0x3003));
    if (!mailbox) continue;
    const int64_t kind = prop_int(r, 0x0C15).value_or(1) & 0xF;
    (kind == 2 ? item.cc : kind == 3 ? item.bcc : item.to).push_back(std::move(*mailbox));
  }
  apply_transport_headers(item);

  for (size_t i = 0; i < attachments.size() && i < kMaxAttachments; ++i) {
    const std::string a_path = prefix + attachments[i];
    const PropertySet a = read_property_set(context, a_path, 8, set.code_page);
    MsgAttachment attachment;
    attachment.name = prop_trimmed_text(a, 0x3707).value_or(
        prop_trimmed_text(a, 0x3704).value_or(prop_trimmed_text(a, 0x3001).value_or("")));
    if (const auto cid = prop_trimmed_text(a, 0x3712)) {
      std::string normalized = normalize_message_id(*cid);
      if (!normalized.empty()) attachment.content_id = std::move(normalized);
    }
    const std::string object_path = a_path + "/__substg1.0_3701000D";
    bool embedded = false;
    if (prop_int(a, 0x3705) == 5 && context.file->is_storage(object_path)) {
      if (depth >= kMaxMsgDepth) continue;
      auto inner = std::make_shared<MsgItem>(
          read_msg_item(context, object_path, 24, depth + 1, keywords_id, set.code_page));
      if (attachment.name.empty()) attachment.name = subject_file_name(inner->subject) + ".msg";
      attachment.content = std::move(inner);
      embedded = true;
    } else {
      const auto it = a.values.find({0x3701, 0x0102});
      if (it == a.values.end() || !std::holds_alternative<PropertyBytes>(it->second)) continue;
      attachment.content = std::get<PropertyBytes>(it->second).value;
      if (attachment.name.empty()) attachment.name = "attachment";
    }
    attachment.mime_type = prop_trimmed_text(a, 0x370E).value_or(
        embedded ? "message/rfc822" : "application/octet-stream");
    if (attachment.content_id) {
      const auto hidden = a.values.find({0x7FFE, 0x000B});
      const bool hidden_flag = hidden != a.values.end() &&
                               std::holds_alternative<PropertyFlag>(hidden->second) &&
                               std::get<PropertyFlag>(hidden->second).value;
      const bool mhtml_ref = (prop_int(a, 0x3714).value_or(0) & 0x4) != 0;
      const bool referenced =
          item.html && item.html->find("cid:" + *attachment.content_id) != std::string::npos;
      attachment.inline_part = hidden_flag || mhtml_ref || referenced;
    }
    item.attachments.push_back(std::move(attachment));
  }
  return item;
}

std::expected<MsgItem, FormatError> open_msg_file(std::string_view bytes) {
  if (bytes.size() > kMsgLimit)
    return std::unexpected(too_large_error("msg", bytes.size(), kMsgLimit));
  if (bytes.size() < 8 || !bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    return std::unexpected(malformed_error("msg", "not a compound file"));
  }
  auto file = CompoundFile::open(bytes);
  if (!file) return std::unexpected(malformed_error("msg", file.error()));
  if (!file->is_stream("/__properties_version1.0")) {
    return std::unexpected(malformed_error("msg", "no property stream (not a .msg item)"));
  }
  MsgReadContext context{&*file, std::max<uint64_t>(uint64_t{bytes.size()} * 4, kMinBudget)};
  const auto keywords = find_keywords_id(context);
  return read_msg_item(context, "", 32, 0, keywords, 1252);
}

}  // namespace qm::formats
