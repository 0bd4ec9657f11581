#include "mime/message.h"

#include <cstring>

#include "base/ascii.h"
#include "base/unicode.h"
#include "mime/charset.h"
#include "mime/header_params.h"
#include "mime/transfer_encoding.h"

namespace qm::mime {
namespace {

constexpr size_t kMaxValueBytes = 1'048'576;
constexpr size_t kMaxBoundary = 200;
constexpr size_t kMaxPartsPerBody = 2'000;

bool is_token_char(char c) {
  if (c < '!' || c > '~') return false;
  return std::strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

bool is_valid_media_type(std::string_view t) {
  const size_t slash = t.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i != slash && !is_token_char(t[i])) return false;
  }
  return true;
}

// The line starting at `pos`: its end (before any LF) and the offset after it.
struct Line {
  size_t end;
  size_t next;
};
Line line_at(std::string_view s, size_t pos) {
  const void* lf = std::memchr(s.data() + pos, '\n', s.size() - pos);
  if (lf == nullptr) return {s.size(), s.size()};
  const size_t e = static_cast<const char*>(lf) - s.data();
  return {e, e + 1};
}

void increment(uint64_t& v) {
  if (v != UINT64_MAX) ++v;
}

MimeMessage parse_embedded(std::string_view raw, int depth, ParseBudget& budget) {
  MimeMessage message;
  message.root = build_part_tree(raw, depth, budget, default_content_type());
  message.headers = message.root.headers;
  return message;
}

}  // namespace

std::expected<MimeMessage, MimeError> parse_raw_message(std::string_view raw) {
  if (raw.size() > kMaxMessageBytes) return std::unexpected(too_large_error(raw.size()));
  bool content = false;
  for (unsigned char c : raw) {
    if (!base::is_ascii_space(c)) {
      content = true;
      break;
    }
  }
  if (!content) return std::unexpected(malformed_error("empty message"));
  return parse_message(raw);
}

MimeMessage parse_message(std::string_view raw) {
  ParseBudget budget;
  return parse_embedded(raw, 0, budget);
}

std::vector<Header> parse_message_headers(std::string_view raw) {
  return parse_header_section(raw).headers;
}

void push_header(std::vector<Header>& headers, std::string_view name, std::string_view raw_value) {
  if (headers.size() >= kMaxHeaders) return;
  headers.push_back(
      {std::string(name), decode_utf8_or_windows1252(base::trim_ascii_blanks(raw_value))});
}

HeaderSection parse_header_section(std::string_view s) {
  HeaderSection result;
  size_t pos = 0;
  bool first_line = true;
  bool pending = false;
  std::string_view pending_name;
  std::string pending_value;
  const auto finish = [&] {
    if (pending) push_header(result.headers, pending_name, pending_value);
    pending = false;
  };
  while (pos < s.size()) {
    const Line line = line_at(s, pos);
    std::string_view text = s.substr(pos, line.end - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) {
      finish();
      result.body_offset = line.next;
      return result;
    }
    if (text[0] == ' ' || text[0] == '\t') {
      if (pending && pending_value.size() <= kMaxValueBytes - 1) pending_value.append(text);
      first_line = false;
      pos = line.next;
      continue;
    }
    if (first_line && text.starts_with("From ")) {
      size_t k = 5;
      while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
      if (k >= text.size() || text[k] != ':') {
        first_line = false;
        pos = line.next;
        continue;
      }
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) break;
    const std::string_view name = base::trim_ascii_blanks(text.substr(0, colon));
    bool name_ok = !name.empty();
    for (char c : name) {
      if (c < '!' || c > '~') name_ok = false;
    }
    if (!name_ok) break;
    finish();
    pending = true;
    pending_name = name;
    pending_value.assign(text.substr(colon + 1, kMaxValueBytes));
    first_line = false;
    pos = line.next;
  }
  finish();
  result.body_offset = pos < s.size() ? pos : s.size();
  return result;
}

ContentType default_content_type() {
  return {"text/plain", {{"charset", "us-ascii"}}};
}

ContentType parse_content_type(std::string_view value) {
  HeaderParams hp = parse_header_params(value);
  ContentType type{base::ascii_lower(hp.value), std::move(hp.params)};
  if (!is_valid_media_type(type.media_type)) type.media_type = "text/plain";
  return type;
}

std::pair<Disposition, Params> parse_disposition(std::string_view value) {
  HeaderParams hp = parse_header_params(value);
  Disposition d = Disposition::Attachment;
  if (hp.value.empty()) {
    d = Disposition::Unspecified;
  } else if (base::equals_ignore_ascii_case(hp.value, "inline")) {
    d = Disposition::Inline;
  }
  return {d, std::move(hp.params)};
}

std::string parse_content_id(std::string_view value) {
  std::string_view t = base::trim_white_space(value);
  const size_t lt = t.find('<');
  const size_t gt = t.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt) {
    t = t.substr(lt + 1, gt - lt - 1);
  } else {
    while (!t.empty() && t.front() == '<') t.remove_prefix(1);
    while (!t.empty() && t.back() == '>') t.remove_suffix(1);
  }
  return base::remove_white_space(t);
}

std::optional<std::vector<std::pair<size_t, size_t>>> split_multipart_body(
    std::string_view body, std::optional<std::string_view> boundary) {
  if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary) return std::nullopt;
  const std::string delimiter = "--" + std::string(*boundary);
  std::vector<std::pair<size_t, size_t>> ranges;
  bool seen = false;
  bool open = false;
  size_t part_start = 0;
  // Only lines that start with the delimiter matter: search for it, not for every line.
  size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    if (at != 0 && body[at - 1] != '\n') {
      at = body.find(delimiter, at + 1);
      continue;
    }
    const Line line = line_at(body, at);
    std::string_view rest = body.substr(at + delimiter.size(), line.end - at - delimiter.size());
    bool closing = false;
    if (rest.starts_with("--")) {
      closing = true;
      rest.remove_prefix(2);
    }
    bool blank = true;
    for (char c : rest) {
      if (c != ' ' && c != '\t' && c != '\r') blank = false;
    }
    if (blank) {
      seen = true;
      if (open) {
        size_t end = at;
        if (end > part_start && body[end - 1] == '\n') --end;
        if (end > part_start && body[end - 1] == '\r') --end;
        ranges.emplace_back(part_start, end - part_start);
        open = false;
        if (ranges.size() >= kMaxPartsPerBody) return ranges;
      }
      if (closing) return ranges;
      open = true;
      part_start = line.next;
    }
    if (line.next >= body.size()) break;
    at = body.find(delimiter, line.next);
  }
  if (!seen) return std::nullopt;
  if (open) {
    const size_t start = part_start < body.size() ? part_start : body.size();
    ranges.emplace_back(start, body.size() - start);
  }
  return ranges;
}

std::optional<std::string_view> content_type_param(const ContentType& type, std::string_view name) {
  for (const auto& [n, v] : type.params) {
    if (base::equals_ignore_ascii_case(n, name)) return std::string_view(v);
  }
  return std::nullopt;
}

const Header* find_header(const std::vector<Header>& headers, std::string_view name) {
  for (const Header& h : headers) {
    if (base::equals_ignore_ascii_case(h.name, name)) return &h;
  }
  return nullptr;
}

MimePart build_part_tree(std::string_view entity, int depth, ParseBudget& budget,
                         const ContentType& default_type) {
  increment(budget.parts_seen);
  const uint64_t count = budget.parts_seen;
  HeaderSection section = parse_header_section(entity);
  const std::string_view body = entity.substr(section.body_offset);

  MimePart part;
  part.headers = std::move(section.headers);
  const Header* ct = find_header(part.headers, "Content-Type");
  if (ct != nullptr && !base::trim_white_space(ct->value).empty()) {
    part.content_type = parse_content_type(ct->value);
  } else {
    part.content_type = default_type;
  }
  Params disposition_params;
  if (const Header* cd = find_header(part.headers, "Content-Disposition")) {
    auto [d, params] = parse_disposition(cd->value);
    part.disposition = d;
    disposition_params = std::move(params);
  }
  std::optional<std::string_view> raw_name;
  for (const auto& [n, v] : disposition_params) {
    if (n == "filename") {
      raw_name = v;
      break;
    }
  }
  if (!raw_name) raw_name = content_type_param(part.content_type, "name");
  if (raw_name) {
    const std::string_view trimmed = base::trim_white_space(*raw_name);
    if (!trimmed.empty()) part.filename = std::string(trimmed);
  }
  if (const Header* cid = find_header(part.headers, "Content-ID")) {
    std::string id = parse_content_id(cid->value);
    if (!id.empty()) part.content_id = std::move(id);
  }
  const Header* cte = find_header(part.headers, "Content-Transfer-Encoding");
  const std::string_view label = cte != nullptr ? std::string_view(cte->value) : std::string_view();

  const std::string& media = part.content_type.media_type;
  const bool expandable = depth < kMaxDepth && count < kMaxParts;
  if (expandable && media.starts_with("multipart/")) {
    const ContentType child_default =
        media == "multipart/digest" ? ContentType{"message/rfc822", {}} : default_content_type();
    const auto ranges =
        split_multipart_body(body, content_type_param(part.content_type, "boundary"));
    PartBody::Multipart multi;
    if (!ranges) {
      increment(budget.parts_seen);
      MimePart child;
      child.content_type = default_content_type();
      child.body.value = PartBody::Single{decode_transfer_encoding(body, label)};
      multi.parts.push_back(std::move(child));
    } else {
      for (const auto& [off, len] : *ranges) {
        if (budget.parts_seen >= kMaxParts) break;
        multi.parts.push_back(
            build_part_tree(body.substr(off, len), depth + 1, budget, child_default));
      }
    }
    part.body.value = std::move(multi);
  } else if (expandable && (media == "message/rfc822" || media == "message/global")) {
    const std::string_view canonical = normalize_transfer_encoding(label);
    std::string decoded;
    std::string_view inner = body;
    uint64_t charged = 0;
    if (!canonical.empty()) {
      decoded = decode_transfer_encoding(body, label);
      if (decoded.size() > budget.nested_bytes_left) {
        part.body.value = PartBody::Single{std::move(decoded)};
        return part;
      }
      inner = decoded;
      charged = decoded.size();
    }
    budget.nested_bytes_left -= charged;
    auto message = std::make_shared<MimeMessage>(parse_embedded(inner, depth + 1, budget));
    budget.nested_bytes_left += charged;
    part.body.value = PartBody::Message{std::move(message)};
  } else {
    part.body.value = PartBody::Single{decode_transfer_encoding(body, label)};
  }
  return part;
}

namespace {
void walk(const MimePart& part, std::vector<const MimePart*>& out) {
  out.push_back(&part);
  if (const auto* m = std::get_if<PartBody::Message>(&part.body.value)) {
    walk(m->message->root, out);
  } else if (const auto* mp = std::get_if<PartBody::Multipart>(&part.body.value)) {
    for (const MimePart& child : mp->parts) walk(child, out);
  }
}
}  // namespace

std::vector<const MimePart*> walk_parts(const MimePart& part) {
  std::vector<const MimePart*> out;
  walk(part, out);
  return out;
}

const MimePart* find_text_part(const MimePart& part, bool want_html) {
  if (std::holds_alternative<PartBody::Single>(part.body.value)) {
    const bool match = part.content_type.media_type == (want_html ? "text/html" : "text/plain");
    return match && part.disposition != Disposition::Attachment ? &part : nullptr;
  }
  const auto* mp = std::get_if<PartBody::Multipart>(&part.body.value);
  if (mp == nullptr) return nullptr;
  const std::string& media = part.content_type.media_type;
  const std::string_view subtype = std::string_view(media).substr(media.find('/') + 1);
  if (subtype == "alternative") {
    for (auto it = mp->parts.rbegin(); it != mp->parts.rend(); ++it) {
      if (const MimePart* hit = find_text_part(*it, want_html)) return hit;
    }
    return nullptr;
  }
  if (subtype == "related") {
    if (mp->parts.empty()) return nullptr;
    const MimePart* chosen = &mp->parts.front();
    if (const auto start = content_type_param(part.content_type, "start")) {
      const std::string id = parse_content_id(*start);
      for (const MimePart& child : mp->parts) {
        if (child.content_id && *child.content_id == id) {
          chosen = &child;
          break;
        }
      }
    }
    return find_text_part(*chosen, want_html);
  }
  for (const MimePart& child : mp->parts) {
    if (const MimePart* hit = find_text_part(child, want_html)) return hit;
  }
  return nullptr;
}

const MimePart* find_text_part(const MimeMessage& message, bool want_html) {
  return find_text_part(message.root, want_html);
}

}  // namespace qm::mime
