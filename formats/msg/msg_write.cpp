#include "formats/msg/msg_write.h"

#include <fmt/format.h>

#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/cfb/compound_file.h"
#include "formats/msg/compressed_rtf.h"
#include "formats/text/binary_fields.h"
#include "model/conversation.h"

namespace qm::formats {
namespace {

constexpr uint32_t kFlags = 0x00000006;

uint32_t clamp32(uint64_t v) {
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint64_t filetime(const base::DateTime& time) {
  int64_t t = 0;
  if (__builtin_add_overflow(time.unix, int64_t{11644473600}, &t))
    t = std::numeric_limits<int64_t>::max();
  if (t < 0) t = 0;
  uint64_t out = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(t), uint64_t{10000000}, &out)) return UINT64_MAX;
  return out;
}

std::string stream_name(uint16_t id, uint16_t type) {
  return fmt::format("__substg1.0_{:04X}{:04X}", id, type);
}

// The properties of one storage before it is written.
class PropertyList {
 public:
  explicit PropertyList(std::string header) : stream_(std::move(header)) {}

  void integer(uint16_t id, uint32_t value) { entry(id, 0x0003, value, 0); }
  void flag(uint16_t id, bool value) { entry(id, 0x000B, value ? 1 : 0, 0); }
  void time(uint16_t id, const base::DateTime& value) {
    const uint64_t ft = filetime(value);
    entry(id, 0x0040, static_cast<uint32_t>(ft), static_cast<uint32_t>(ft >> 32));
  }
  void object(uint16_t id) { entry(id, 0x000D, 0xFFFFFFFF, 1); }
  void text(uint16_t id, std::string_view value) {
    if (value.empty()) return;
    std::string bytes = utf16le_bytes(value);
    entry(id, 0x001F, clamp32(uint64_t{bytes.size()} + 2), 0);
    streams_.emplace_back(stream_name(id, 0x001F), std::move(bytes));
  }
  void binary(uint16_t id, std::string bytes) {
    entry(id, 0x0102, clamp32(bytes.size()), 0);
    streams_.emplace_back(stream_name(id, 0x0102), std::move(bytes));
  }
  void text_list(uint16_t id, const std::vector<std::string>& values) {
    std::string lengths;
    for (size_t i = 0; i < values.size(); ++i) {
      std::string bytes = utf16le_bytes(values[i]) + std::string(2, '\0');
      const uint64_t size = bytes.size();
      append_le32(lengths, size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size));
      streams_.emplace_back(fmt::format("{}-{:08X}", stream_name(id, 0x101F), i), std::move(bytes));
    }
    entry(id, 0x101F, lengths.size() > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(lengths.size()), 0);
    streams_.emplace_back(stream_name(id, 0x101F), std::move(lengths));
  }

  std::expected<void, std::string> write(CompoundFileWriter& writer,
                                         const std::string& path) const {
    auto done = writer.create_stream(path + "/__properties_version1.0", stream_);
    if (!done) return done;
    for (const auto& [name, bytes] : streams_) {
      done = writer.create_stream(path + "/" + name, bytes);
      if (!done) return done;
    }
    return {};
  }

 private:
  void entry(uint16_t id, uint16_t type, uint32_t low, uint32_t high) {
    append_le16(stream_, type);
    append_le16(stream_, id);
    append_le32(stream_, kFlags);
    append_le32(stream_, low);
    append_le32(stream_, high);
  }
  std::string stream_;
  std::vector<std::pair<std::string, std::string>> streams_;
};

std::string message_header(bool top_level, size_t recipients, size_t attachments) {
  std::string header(8, '\0');
  append_le32(header, clamp32(recipients));
  append_le32(header, clamp32(attachments));
  append_le32(header, clamp32(recipients));
  append_le32(header, clamp32(attachments));
  if (top_level) header.append(8, '\0');
  return header;
}

std::string normalized_subject(std::string_view subject) {
  std::string_view rest = base::trim_white_space(subject);
  for (int i = 0; i < 10000; ++i) {
    const auto prefix = model::reply_prefix_len(rest);
    if (!prefix || *prefix == 0 || *prefix > rest.size()) break;
    // Only a prefix that ends on a character boundary is removed.
    if (*prefix < rest.size() && (static_cast<unsigned char>(rest[*prefix]) & 0xC0) == 0x80) break;
    rest = base::trim_white_space(rest.substr(*prefix));
  }
  return std::string(rest);
}

std::string display_list(const std::vector<mime::Mailbox>& mailboxes) {
  std::string out;
  for (const mime::Mailbox& m : mailboxes) {
    if (!out.empty()) out += "; ";
    out += m.name ? *m.name : m.addr;
  }
  return out;
}

void mailbox_properties(PropertyList& list, const mime::Mailbox& m, uint16_t name_id,
                        uint16_t email_id, uint16_t type_id, uint16_t smtp_id) {
  list.text(name_id, m.name ? *m.name : m.addr);
  if (m.addr.empty()) return;
  list.text(email_id, m.addr);
  list.text(type_id, "SMTP");
  list.text(smtp_id, m.addr);
}

std::string ids_text(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) {
    if (!out.empty()) out += ' ';
    out += "<" + id + ">";
  }
  return out;
}

std::expected<void, std::string> write_msg_storage(CompoundFileWriter& writer,
                                                   const std::string& path, const MsgItem& m,
                                                   bool top_level, int depth) {
  struct Recipient {
    const mime::Mailbox* mailbox;
    uint32_t type;
  };
  std::vector<Recipient> recipients;
  for (const auto& mb : m.to) recipients.push_back({&mb, 1});
  for (const auto& mb : m.cc) recipients.push_back({&mb, 2});
  for (const auto& mb : m.bcc) recipients.push_back({&mb, 3});
  std::vector<const MsgAttachment*> attachments;
  for (const MsgAttachment& a : m.attachments) {
    const bool embedded = std::holds_alternative<std::shared_ptr<MsgItem>>(a.content);
    if (embedded && (depth >= kMaxMsgDepth || !std::get<std::shared_ptr<MsgItem>>(a.content)))
      continue;
    attachments.push_back(&a);
  }

  PropertyList list(message_header(top_level, recipients.size(), attachments.size()));
  const std::string_view message_class = base::trim_white_space(m.message_class);
  list.text(0x001A, message_class.empty() ? "IPM.Note" : message_class);
  list.text(0x0037, m.subject);
  list.text(0x0E1D, normalized_subject(m.subject));
  if (m.from || m.sender) {
    const mime::Mailbox& r = m.from ? *m.from : *m.sender;
    const mime::Mailbox& s = m.sender ? *m.sender : *m.from;
    mailbox_properties(list, r, 0x0042, 0x0065, 0x0064, 0x5D02);
    mailbox_properties(list, s, 0x0C1A, 0x0C1F, 0x0C1E, 0x5D01);
  }
  list.text(0x0E04, display_list(m.to));
  list.text(0x0E03, display_list(m.cc));
  list.text(0x0E02, display_list(m.bcc));
  if (m.sent) list.time(0x0039, *m.sent);
  if (m.received) list.time(0x0E06, *m.received);
  if (m.sent || m.received || m.created) {
    const base::DateTime& created = m.created ? *m.created : m.received ? *m.received : *m.sent;
    list.time(0x3007, created);
    list.time(0x3008, created);
  }
  if (m.message_id) list.text(0x1035, "<" + *m.message_id + ">");
  if (!m.in_reply_to.empty()) list.text(0x1042, ids_text(m.in_reply_to));
  if (!m.references.empty()) list.text(0x1039, ids_text(m.references));
  list.integer(0x0017, static_cast<uint32_t>(m.importance));
  list.integer(0x0036, static_cast<uint32_t>(m.sensitivity));
  uint32_t flags = (m.read ? 0x1u : 0u) | (m.unsent ? 0x8u : 0u);
  for (const MsgAttachment* a : attachments) {
    if (!a->inline_part) flags |= 0x10;
  }
  list.integer(0x0E07, flags);
  if (top_level) list.integer(0x340D, 0x00040000);
  if (m.body) list.text(0x1000, *m.body);
  if (m.html) {
    list.binary(0x1013, *m.html);
    list.integer(0x3FDE, 65001);
  } else if (m.rtf) {
    list.binary(0x1009, compress_rtf(*m.rtf));
  }
  if (m.transport_headers) list.text(0x007D, *m.transport_headers);
  if (!m.categories.empty()) list.text_list(0x8000, m.categories);
  if (auto done = list.write(writer, path); !done) return done;

  for (size_t n = 0; n < recipients.size(); ++n) {
    const std::string r_path = fmt::format("{}/__recip_version1.0_#{:08X}", path, n);
    if (auto done = writer.create_storage(r_path); !done) return done;
    PropertyList r(std::string(8, '\0'));
    r.integer(0x0C15, recipients[n].type);
    r.integer(0x3000, static_cast<uint32_t>(n));
    r.integer(0x0FFE, 6);
    r.integer(0x3900, 0);
    const mime::Mailbox& mb = *recipients[n].mailbox;
    r.text(0x3001, mb.name ? *mb.name : mb.addr);
    if (!mb.addr.empty()) {
      r.text(0x3003, mb.addr);
      r.text(0x3002, "SMTP");
      r.text(0x39FE, mb.addr);
    }
    if (auto done = r.write(writer, r_path); !done) return done;
  }

  for (size_t n = 0; n < attachments.size(); ++n) {
    const MsgAttachment& a = *attachments[n];
    const std::string a_path = fmt::format("{}/__attach_version1.0_#{:08X}", path, n);
    if (auto done = writer.create_storage(a_path); !done) return done;
    PropertyList p(std::string(8, '\0'));
    p.integer(0x0E21, static_cast<uint32_t>(n));
    p.integer(0x0FFE, 7);
    p.integer(0x370B, 0xFFFFFFFF);
    p.text(0x3001, a.name);
    p.text(0x3707, a.name);
    p.text(0x3704, a.name);
    if (const size_t dot = a.name.rfind('.'); dot != std::string::npos) {
      const size_t length = a.name.size() - dot - 1;
      if (length >= 1 && length <= 16) p.text(0x3703, a.name.substr(dot));
    }
    p.text(0x370E, a.mime_type);
    if (a.content_id) p.text(0x3712, *a.content_id);
    if (a.inline_part) {
      p.flag(0x7FFE, true);
      p.integer(0x3714, 0x00000004);
    }
    if (const auto* inner = std::get_if<std::shared_ptr<MsgItem>>(&a.content)) {
      p.integer(0x3705, 5);
      p.object(0x3701);
      if (auto done = p.write(writer, a_path); !done) return done;
      const std::string object_path = a_path + "/__substg1.0_3701000D";
      if (auto done = writer.create_storage(object_path); !done) return done;
      if (auto done = write_msg_storage(writer, object_path, **inner, false, depth + 1); !done) {
        return done;
      }
    } else {
      const std::string& data = std::get<std::string>(a.content);
      p.integer(0x3705, 1);
      p.integer(0x0E20, clamp32(data.size()));
      p.binary(0x3701, data);
      if (auto done = p.write(writer, a_path); !done) return done;
    }
  }
  return {};
}

}  // namespace

std::expected<std::string, FormatError> write_msg_file(const MsgItem& item) {
  CompoundFileWriter writer;
  const auto fail = [](const std::string& text) { return std::unexpected(io_error(text)); };
  if (auto done = writer.create_storage("/__nameid_version1.0"); !done) return fail(done.error());
  const std::string name = utf16le_bytes("Keywords");
  std::string entry;
  append_le32(entry, 0);
  append_le16(entry, 5);
  append_le16(entry, 0);
  std::string strings;
  append_le32(strings, static_cast<uint32_t>(name.size()));
  strings += name;
  while (strings.size() % 4 != 0) strings += '\0';
  const uint32_t crc = rtf_crc(name);
  std::string mapping;
  append_le32(mapping, crc);
  append_le16(mapping, 5);
  append_le16(mapping, 0);
  const std::string mapping_name =
      fmt::format("/__nameid_version1.0/__substg1.0_{:04X}0102", 0x1000 + ((crc ^ 5) % 31));
  for (const auto& [path, bytes] :
       {std::pair<std::string, std::string>{"/__nameid_version1.0/__substg1.0_00020102", ""},
        {"/__nameid_version1.0/__substg1.0_00030102", entry},
        {"/__nameid_version1.0/__substg1.0_00040102", strings},
        {mapping_name, mapping}}) {
    if (auto done = writer.create_stream(path, bytes); !done) return fail(done.error());
  }
  if (auto done = write_msg_storage(writer, "", item, true, 0); !done) return fail(done.error());
  auto bytes = writer.finish();
  if (!bytes) return fail(bytes.error());
  return std::move(*bytes);
}

}  // namespace qm::formats
