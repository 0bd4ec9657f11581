#include "mime/message_builder.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <variant>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/fnv.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/encoded_words.h"
#include "mime/header_writing.h"
#include "mime/transfer_encoding.h"

namespace qm::mime {
namespace {

std::atomic<uint64_t> outgoing_message_counter{0};

// Names and values that would not fit a header line of 998 octets are not written.
constexpr size_t kMaxHeaderName = 76;

struct OutgoingPart;
struct OutgoingLeaf {
  std::vector<Header> headers;
  std::string encoded_body;
  bool raw_body = false;  // written unencoded, so it may contain a boundary line
};
struct OutgoingMulti {
  std::vector<Header> headers;
  Params type_params;
  std::vector<OutgoingPart> children;
  std::string subtype;
};
struct OutgoingPart {
  std::variant<OutgoingLeaf, OutgoingMulti> value;
};

void append_be64(std::string& out, uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

uint64_t random_nonce() {
  uint64_t v = 0;
  size_t got = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&v);
  while (got < sizeof v) {
    const ssize_t n = getrandom(bytes + got, sizeof v - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got == sizeof v) return v;
  // No kernel randomness: still distinct per process and instant.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::string seed;
  append_be64(seed, static_cast<uint64_t>(ts.tv_sec));
  append_be64(seed, static_cast<uint64_t>(ts.tv_nsec));
  append_be64(seed, static_cast<uint64_t>(getpid()));
  return base::fnv1a64(seed);
}

// Removes White_Space, control characters and angle brackets from a given id.
std::string clean_id(std::string_view id) {
  const std::string valid = base::to_valid_utf8(id);
  std::string out;
  for (size_t i = 0; i < valid.size();) {
    if (const size_t n = base::white_space_at(valid, i)) {
      i += n;
      continue;
    }
    const size_t start = i;
    const char32_t c = base::decode_utf8(valid, i);
    if (base::is_control(c) || c == '<' || c == '>') continue;
    out.append(valid, start, i - start);
  }
  return out;
}

std::string reply_ids(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) {
    const std::string clean = clean_id(id);
    if (clean.empty() || clean.size() > kMaxUnfoldableWord) continue;
    if (!out.empty()) out += ' ';
    out += '<' + clean + '>';
  }
  return out;
}

// Words too long to fold become encoded words; the rest of the value stays as written.
std::string encode_long_words(std::string_view value) {
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] != ' ') continue;
    const std::string_view word = value.substr(start, i - start);
    if (start > 0) out += ' ';
    if (word.size() > kMaxUnfoldableWord) {
      out += encode_as_encoded_words(base::to_valid_utf8(word), 75);
    } else {
      out += word;
    }
    start = i + 1;
  }
  return out;
}

bool address_ok(const Mailbox& mb) {
  return check_address(mb.addr).has_value();
}

std::optional<Mailbox> usable(const std::optional<Mailbox>& mb) {
  if (mb && address_ok(*mb)) return mb;
  return std::nullopt;
}

std::vector<Address> usable(const std::vector<Address>& list) {
  std::vector<Address> out;
  for (const Address& a : list) {
    if (const auto* mb = std::get_if<Mailbox>(&a)) {
      if (address_ok(*mb)) out.push_back(*mb);
      continue;
    }
    Group g = std::get<Group>(a);
    std::erase_if(g.members, [](const Mailbox& m) { return !address_ok(m); });
    out.push_back(std::move(g));
  }
  return out;
}

std::expected<void, MimeError> check_list(const std::vector<Address>& list) {
  for (const Address& a : list) {
    for (const Mailbox& mb : address_to_mailboxes(a)) {
      if (auto ok = check_address(mb.addr); !ok) return ok;
    }
  }
  return {};
}

bool reserved_name(std::string_view name) {
  static constexpr std::string_view kReserved[] = {"To",
                                                   "Cc",
                                                   "Bcc",
                                                   "From",
                                                   "Date",
                                                   "Sender",
                                                   "Subject",
                                                   "Reply-To",
                                                   "Message-ID",
                                                   "References",
                                                   "Importance",
                                                   "X-Priority",
                                                   "In-Reply-To",
                                                   "Content-Type",
                                                   "MIME-Version",
                                                   "Content-Disposition",
                                                   "Content-Transfer-Encoding"};
  for (std::string_view r : kReserved) {
    if (base::equals_ignore_ascii_case(name, r)) return true;
  }
  return false;
}

OutgoingLeaf build_text_part(std::string_view text, std::string_view subtype) {
  bool seven_bit = true;
  size_t line = 0;
  for (size_t i = 0; i < text.size() && seven_bit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      if (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) seven_bit = false;
      line = 0;
      continue;
    }
    if (c >= 0x80 || c == '\r' || c == 0x7F || (c < 0x20 && c != '\t')) seven_bit = false;
    if (line == 0 && text.substr(i, 5) == "From ") seven_bit = false;
    if (++line > 78) seven_bit = false;
  }
  if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) seven_bit = false;
  OutgoingLeaf leaf;
  leaf.headers.push_back({"Content-Type", fmt::format("text/{}; charset=\"utf-8\"", subtype)});
  if (seven_bit) {
    leaf.encoded_body.reserve(text.size() + text.size() / 40);
    for (char c : text) {
      if (c == '\n') leaf.encoded_body += '\r';
      leaf.encoded_body += c;
    }
    leaf.raw_body = true;
    leaf.headers.push_back({"Content-Transfer-Encoding", "7bit"});
  } else {
    leaf.encoded_body = encode_quoted_printable(text);
    leaf.headers.push_back({"Content-Transfer-Encoding", "quoted-printable"});
  }
  return leaf;
}

// A file name never carries control characters or path separators.
std::string clean_file_name(std::string_view name) {
  std::string out = base::remove_controls(base::to_valid_utf8(name));
  for (char& c : out) {
    if (c == '/' || c == '\\') c = '_';
  }
  return out;
}

OutgoingLeaf build_attachment_part(const OutgoingAttachment& att, bool inline_image) {
  const ContentType parsed = parse_content_type(att.content_type);
  std::string media = parsed.media_type;
  Params params = parsed.params;
  const bool blank = base::trim_white_space(att.content_type).empty();
  const bool unreadable =
      media == "text/plain" &&
      base::ascii_lower(att.content_type).find("text/plain") == std::string::npos;
  if (blank || media.starts_with("multipart/") || unreadable || media.size() > kMaxUnfoldableWord) {
    media = "application/octet-stream";
    params.clear();
  }
  const std::string file_name = clean_file_name(att.name);

  std::string type_value = media;
  for (const auto& [n, v] : params) {
    if (n == "name" || n.size() > kMaxHeaderName) continue;
    type_value += "; " + format_param(n, v);
  }
  if (!file_name.empty()) {
    type_value += "; ";
    bool printable = true;
    for (unsigned char c : file_name) printable = printable && c >= 0x20 && c <= 0x7E;
    const bool opener = file_name.find("=?") != std::string::npos;
    const bool closer = file_name.find("?=") != std::string::npos;
    if (printable && !opener && !closer) {
      type_value += format_param("name", file_name);
    } else if (!opener) {
      type_value += "name=\"" + encode_as_encoded_words(file_name, 64) + "\"";
    } else {
      type_value += format_param("name", file_name);
    }
  }
  std::string disposition = inline_image ? "inline" : "attachment";
  if (!file_name.empty()) disposition += "; " + format_param("filename", file_name);

  OutgoingLeaf leaf;
  leaf.headers.push_back({"Content-Type", type_value});
  leaf.headers.push_back({"Content-Disposition", disposition});
  if (att.content_id) {
    std::string id;
    const std::string valid = base::to_valid_utf8(*att.content_id);
    for (size_t i = 0; i < valid.size();) {
      if (const size_t n = base::white_space_at(valid, i)) {
        i += n;
      } else if (valid[i] == '<' || valid[i] == '>') {
        ++i;
      } else {
        id += valid[i++];
      }
    }
    if (!id.empty() && id.size() <= kMaxUnfoldableWord) {
      leaf.headers.push_back({"Content-ID", "<" + id + ">"});
    }
  }
  if (media == "message/rfc822" || media == "message/global") {
    bool seven = true;
    for (unsigned char c : att.data) seven = seven && c < 0x80;
    leaf.encoded_body = att.data;
    leaf.raw_body = true;
    leaf.headers.push_back({"Content-Transfer-Encoding", seven ? "7bit" : "8bit"});
  } else {
    leaf.encoded_body = encode_base64_lines(att.data);
    leaf.headers.push_back({"Content-Transfer-Encoding", "base64"});
  }
  return leaf;
}

OutgoingPart build_html_body(const std::vector<const OutgoingAttachment*>& inline_images,
                             std::string_view html) {
  OutgoingLeaf html_part = build_text_part(html, "html");
  if (inline_images.empty()) return {std::move(html_part)};
  OutgoingMulti related;
  related.subtype = "related";
  related.type_params.emplace_back("type", "text/html");
  related.children.push_back({std::move(html_part)});
  for (const OutgoingAttachment* img : inline_images) {
    related.children.push_back({build_attachment_part(*img, true)});
  }
  return {std::move(related)};
}

bool holds_raw(const OutgoingPart& part) {
  if (const auto* leaf = std::get_if<OutgoingLeaf>(&part.value)) return leaf->raw_body;
  for (const OutgoingPart& c : std::get<OutgoingMulti>(part.value).children) {
    if (holds_raw(c)) return true;
  }
  return false;
}

void write_part(const OutgoingPart& part, std::string& out, uint64_t seed, uint32_t& counter) {
  if (const auto* leaf = std::get_if<OutgoingLeaf>(&part.value)) {
    write_header_lines(out, leaf->headers);
    out += "\r\n";
    out += leaf->encoded_body;
    return;
  }
  const auto& multi = std::get<OutgoingMulti>(part.value);
  std::vector<std::string> buffers;
  for (const OutgoingPart& child : multi.children) {
    buffers.emplace_back();
    write_part(child, buffers.back(), seed, counter);
  }
  std::string boundary;
  for (;;) {
    ++counter;
    boundary = fmt::format("----=_QM_{:016x}_{:04}", seed, counter);
    if (counter > 10000) break;
    const std::string delimiter = "--" + boundary;
    bool clash = false;
    for (size_t i = 0; i < buffers.size() && !clash; ++i) {
      if (holds_raw(multi.children[i])) clash = buffers[i].find(delimiter) != std::string::npos;
    }
    if (!clash) break;
  }
  std::string type = "multipart/" + multi.subtype + "; boundary=\"" + boundary + "\"";
  for (const auto& [n, v] : multi.type_params) type += "; " + format_param(n, v);
  std::vector<Header> headers = multi.headers;
  headers.push_back({"Content-Type", type});
  write_header_lines(out, headers);
  out += "\r\n";
  for (const std::string& b : buffers) {
    out += "--";
    out += boundary;
    out += "\r\n";
    out += b;
    out += "\r\n";
  }
  out += "--";
  out += boundary;
  out += "--\r\n";
}

}  // namespace

uint64_t take_message_counter() {
  return outgoing_message_counter.fetch_add(1);
}

std::string format_message_id(const OutgoingMessage& message, int64_t time, uint64_t counter,
                              uint64_t nonce) {
  std::string bytes;
  append_be64(bytes, static_cast<uint64_t>(time));
  bytes += '\xFF';
  bytes += message.subject;
  bytes += '\xFF';
  if (message.from) bytes += message.from->addr;
  bytes += '\xFF';
  append_be64(bytes, counter);
  bytes += '\xFF';
  const uint64_t hash = base::fnv1a64(bytes);

  std::string domain;
  if (message.from) {
    const size_t at = message.from->addr.rfind('@');
    if (at != std::string::npos) {
      for (char c : std::string_view(message.from->addr).substr(at + 1)) {
        if (base::is_ascii_alnum(c) || c == '-' || c == '.') {
          domain += c;
        }
      }
    }
  }
  while (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
  while (!domain.empty() && domain.back() == '.') domain.pop_back();
  if (domain.empty() || domain.size() > 253) domain = kDefaultIdDomain;
  return fmt::format("{:x}.{:016x}.{}.{:016x}@{}", time < 0 ? 0 : time, hash, counter, nonce,
                     domain);
}

std::string make_message_id(const OutgoingMessage& message, int64_t time) {
  return format_message_id(message, time, take_message_counter(), random_nonce());
}

std::string build_message(const OutgoingMessage& input, const base::Clock& clock) {
  const DateTime date = input.date ? *input.date : now_datetime(clock);
  const uint64_t counter = take_message_counter();

  const std::optional<Mailbox> from = usable(input.from);
  const std::optional<Mailbox> sender = usable(input.sender);
  std::vector<Header> headers;
  if (from) headers.push_back({"From", encode_mailbox(*from, true)});
  if (sender) headers.push_back({"Sender", encode_mailbox(*sender, true)});
  const auto add_list = [&](const char* name, const std::vector<Address>& list) {
    const std::vector<Address> ok = usable(list);
    if (!ok.empty()) headers.push_back({name, encode_mailbox_list(ok, true)});
  };
  add_list("Reply-To", input.reply_to);
  add_list("To", input.to);
  add_list("Cc", input.cc);
  if (input.include_bcc) add_list("Bcc", input.bcc);
  headers.push_back({"Subject", encode_header_text(input.subject)});
  headers.push_back({"Date", format_mail_date(date)});

  std::string id;
  if (input.message_id) id = clean_id(*input.message_id);
  if (id.empty() || id.size() > kMaxUnfoldableWord) {
    OutgoingMessage for_id;
    for_id.subject = input.subject;
    for_id.from = from;
    id = format_message_id(for_id, date.unix, counter, random_nonce());
  }
  headers.push_back({"Message-ID", "<" + id + ">"});
  if (std::string ids = reply_ids(input.in_reply_to); !ids.empty()) {
    headers.push_back({"In-Reply-To", std::move(ids)});
  }
  if (std::string ids = reply_ids(input.references); !ids.empty()) {
    headers.push_back({"References", std::move(ids)});
  }
  if (input.importance) {
    const std::string level = base::ascii_lower(base::trim_white_space(*input.importance));
    if (level == "low" || level == "high") {
      headers.push_back({"Importance", level});
      headers.push_back({"X-Priority", level == "low" ? "5 (Lowest)" : "1 (Highest)"});
    }
  }
  for (const Header& extra : input.extra_headers) {
    const std::string_view name = base::trim_white_space(extra.name);
    bool ok = !name.empty() && name.size() <= kMaxHeaderName && !reserved_name(name);
    for (char c : name) ok = ok && c >= 33 && c <= 126 && c != ':';
    if (!ok) continue;
    headers.push_back({std::string(name), encode_long_words(flatten_line_breaks(extra.value))});
  }
  headers.push_back({"MIME-Version", "1.0"});

  // Body structure.
  std::vector<const OutgoingAttachment*> inline_images, regular;
  for (const OutgoingAttachment& a : input.attachments) {
    const bool is_inline =
        input.html && a.content_id && !base::trim_white_space(*a.content_id).empty();
    (is_inline ? inline_images : regular).push_back(&a);
  }
  OutgoingPart body;
  if (!input.html) {
    body = {build_text_part(input.text.value_or(""), "plain")};
  } else if (!input.text) {
    body = build_html_body(inline_images, *input.html);
  } else {
    OutgoingMulti alt;
    alt.subtype = "alternative";
    alt.children.push_back({build_text_part(*input.text, "plain")});
    alt.children.push_back(build_html_body(inline_images, *input.html));
    body = {std::move(alt)};
  }
  OutgoingPart root;
  if (!regular.empty()) {
    OutgoingMulti mixed;
    mixed.subtype = "mixed";
    mixed.children.push_back(std::move(body));
    for (const OutgoingAttachment* a : regular) {
      mixed.children.push_back({build_attachment_part(*a, false)});
    }
    root = {std::move(mixed)};
  } else {
    root = std::move(body);
  }
  std::visit(
      [&](auto& p) {
        headers.insert(headers.end(), p.headers.begin(), p.headers.end());
        p.headers = std::move(headers);
      },
      root.value);

  std::string seed_bytes;
  append_be64(seed_bytes, static_cast<uint64_t>(date.unix));
  seed_bytes += '\xFF';
  seed_bytes += id;
  seed_bytes += '\xFF';
  const uint64_t seed = base::fnv1a64(seed_bytes);
  std::string out;
  uint32_t boundary_counter = 0;
  write_part(root, out, seed, boundary_counter);
  return out;
}

std::expected<std::string, MimeError> build_message_checked(const OutgoingMessage& message,
                                                            const base::Clock& clock) {
  for (const auto* mb : {&message.from, &message.sender}) {
    if (*mb) {
      if (auto ok = check_address((*mb)->addr); !ok) return std::unexpected(ok.error());
    }
  }
  for (const auto* list : {&message.reply_to, &message.to, &message.cc, &message.bcc}) {
    if (auto ok = check_list(*list); !ok) return std::unexpected(ok.error());
  }
  return build_message(message, clock);
}

}  // namespace qm::mime
