#include "mime/attachments.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/encoded_words.h"
#include "mime/header_writing.h"
#include "mime/text_part.h"
#include "mime/transfer_encoding.h"

namespace qm::mime {
namespace {

constexpr size_t kMaxReferences = 8'000;

struct Extension {
  std::string_view media_type;
  std::string_view extension;
};
constexpr Extension kExtensions[] = {
    {"text/plain", "txt"},
    {"text/html", "htm"},
    {"text/csv", "csv"},
    {"text/xml", "xml"},
    {"text/calendar", "ics"},
    {"text/vcard", "vcf"},
    {"text/x-vcard", "vcf"},
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/jpg", "jpg"},
    {"image/pjpeg", "jpg"},
    {"image/gif", "gif"},
    {"image/bmp", "bmp"},
    {"image/webp", "webp"},
    {"image/tiff", "tif"},
    {"image/svg+xml", "svg"},
    {"message/rfc822", "eml"},
    {"message/global", "eml"},
    {"application/pdf", "pdf"},
    {"application/zip", "zip"},
    {"application/xml", "xml"},
    {"application/json", "json"},
    {"application/msword", "doc"},
    {"application/vnd.ms-excel", "xls"},
    {"application/vnd.ms-powerpoint", "ppt"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx"},
};

bool is_reference_end(unsigned char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case '"':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

std::unordered_set<std::string> referenced_ids(std::string_view html) {
  std::unordered_set<std::string> ids;
  size_t pos = 0;
  while (pos + 4 <= html.size()) {
    size_t at = std::string_view::npos;
    for (size_t i = pos; i + 4 <= html.size(); ++i) {
      const char c = html[i];
      if ((c == 'c' || c == 'C') &&
          base::starts_with_ignore_ascii_case(html.substr(i, 4), "cid:")) {
        at = i;
        break;
      }
    }
    if (at == std::string_view::npos) break;
    size_t end = at + 4;
    while (end < html.size() && !is_reference_end(static_cast<unsigned char>(html[end]))) ++end;
    const std::string_view ref = html.substr(at + 4, end - at - 4);
    if (!ref.empty() && ids.size() < kMaxReferences) {
      ids.insert(base::to_lower(base::to_valid_utf8(percent_decode(ref))));
    }
    pos = end;
  }
  return ids;
}

const Header* first_cte(const MimePart& part) {
  return find_header(part.headers, "Content-Transfer-Encoding");
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && base::is_ascii_hex_digit(text[i + 1]) &&
        base::is_ascii_hex_digit(text[i + 2])) {
      out += static_cast<char>(base::hex_digit_value(text[i + 1]) * 16 +
                               base::hex_digit_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view extension_for_media_type(std::string_view media_type) {
  for (const Extension& e : kExtensions) {
    if (e.media_type == media_type) return e.extension;
  }
  return "dat";
}

std::string base_file_name(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path = path.substr(slash + 1);
  // Control characters never reach a file name shown or saved.
  const std::string clean = base::remove_controls(base::to_valid_utf8(path));
  std::string_view t = base::trim_white_space(clean);
  while (!t.empty() && t.back() == '.') t.remove_suffix(1);
  t = base::trim_white_space(t);
  if (t == "." || t == "..") return {};
  return std::string(t);
}

std::string attachment_name(const MimePart& part, size_t number,
                            std::optional<std::string_view> subject) {
  if (part.filename) {
    std::string base = base_file_name(*part.filename);
    if (!base.empty()) return base;
  }
  const std::string_view ext = extension_for_media_type(part.content_type.media_type);
  if (subject) {
    std::string s(*subject);
    for (char& c : s) {
      if (std::string_view("/\\*:?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    const std::string base = base_file_name(s);
    const std::string cut(base::truncate_scalars(base, 120));
    if (cut.empty()) return "message." + std::string(ext);
    return cut + "." + std::string(ext);
  }
  const std::string& media = part.content_type.media_type;
  const std::string_view main = std::string_view(media).substr(0, media.find('/'));
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string(main == "image" ? "image" : "attachment") + digits + "." + std::string(ext);
}

void collect_attachments(const MimePart& part, const MimePart* text_part, const MimePart* html_part,
                         const std::unordered_set<std::string>& referenced, size_t& counter,
                         std::vector<ParsedAttachment>& out) {
  if (const auto* mp = std::get_if<PartBody::Multipart>(&part.body.value)) {
    for (const MimePart& child : mp->parts) {
      collect_attachments(child, text_part, html_part, referenced, counter, out);
    }
    return;
  }
  if (const auto* m = std::get_if<PartBody::Message>(&part.body.value)) {
    ++counter;
    std::string subject;
    if (const Header* h = find_header(m->message->headers, "Subject")) {
      subject = decode_header_text(base::trim_white_space(h->value));
    }
    ParsedAttachment a;
    a.name = attachment_name(part, counter, subject);
    a.media_type = part.content_type.media_type;
    serialize_part(m->message->root, a.data);
    a.content_id = part.content_id;
    out.push_back(std::move(a));
    return;
  }
  if (&part == text_part || &part == html_part) return;
  const std::string& media = part.content_type.media_type;
  if ((media == "text/plain" || media == "text/html") && !part.filename &&
      part.disposition != Disposition::Attachment) {
    return;
  }
  ++counter;
  ParsedAttachment a;
  a.name = attachment_name(part, counter, std::nullopt);
  a.media_type = media;
  a.data = std::get<PartBody::Single>(part.body.value).bytes;
  a.content_id = part.content_id;
  a.inline_ = part.content_id && referenced.contains(base::to_lower(*part.content_id));
  out.push_back(std::move(a));
}

std::vector<ParsedAttachment> list_attachments(const MimeMessage& message) {
  const MimePart* text = find_text_part(message.root, false);
  const MimePart* html = find_text_part(message.root, true);
  std::unordered_set<std::string> referenced;
  if (html != nullptr) {
    if (const auto body = decode_text_part(*html)) referenced = referenced_ids(*body);
  }
  std::vector<ParsedAttachment> out;
  size_t counter = 0;
  collect_attachments(message.root, text, html, referenced, counter, out);
  return out;
}

void write_encoded_body(const MimePart& part, std::string_view bytes, std::string& out) {
  const Header* cte = first_cte(part);
  const std::string name = part.filename ? base_file_name(*part.filename) : std::string();
  out += encode_transfer_encoding(bytes, cte != nullptr ? std::string_view(cte->value) : "", name);
}

void serialize_part(const MimePart& part, std::string& out) {
  write_header_lines(out, part.headers);
  out += "\r\n";
  if (const auto* single = std::get_if<PartBody::Single>(&part.body.value)) {
    write_encoded_body(part, single->bytes, out);
    return;
  }
  if (const auto* m = std::get_if<PartBody::Message>(&part.body.value)) {
    const Header* cte = first_cte(part);
    if (cte != nullptr && !normalize_transfer_encoding(cte->value).empty()) {
      std::string inner;
      serialize_part(m->message->root, inner);
      write_encoded_body(part, inner, out);
    } else {
      serialize_part(m->message->root, out);
    }
    return;
  }
  const auto& children = std::get<PartBody::Multipart>(part.body.value).parts;
  const auto boundary = content_type_param(part.content_type, "boundary");
  if (children.size() == 1 && children[0].headers.empty() &&
      std::holds_alternative<PartBody::Single>(children[0].body.value)) {
    const Header* cte = first_cte(part);
    const std::string encoded =
        encode_transfer_encoding(std::get<PartBody::Single>(children[0].body.value).bytes,
                                 cte != nullptr ? std::string_view(cte->value) : "", "");
    const bool splits = boundary && split_multipart_body(encoded, *boundary).has_value();
    if (!splits || boundary->empty()) {
      out += encoded;
      return;
    }
  }
  if (boundary && !boundary->empty()) {
    for (const MimePart& child : children) {
      out += "--";
      out += *boundary;
      out += "\r\n";
      serialize_part(child, out);
      out += "\r\n";
    }
    out += "--";
    out += *boundary;
    out += "--\r\n";
    return;
  }
  std::string joined;
  for (const MimePart& child : children) {
    if (const auto* s = std::get_if<PartBody::Single>(&child.body.value)) joined += s->bytes;
  }
  write_encoded_body(part, joined, out);
}

}  // namespace qm::mime
