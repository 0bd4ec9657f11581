#include "mime/text_part.h"

#include <cstring>

#include "mime/charset.h"
#include "mime/text_util.h"

namespace qm::mime {
namespace {

constexpr size_t kSniffWindow = 2048;

std::string sniff_html_charset(std::string_view body) {
  const std::string window = ascii_lower(body.substr(0, kSniffWindow));
  const size_t at = window.find("charset=");
  if (at == std::string::npos) return "utf-8";
  size_t i = at + 8;
  if (i < window.size() && (window[i] == '"' || window[i] == '\'')) ++i;
  const size_t start = i;
  while (i < window.size()) {
    const char c = window[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                    c == ':' || c == '_';
    if (!ok) break;
    ++i;
  }
  if (i == start) return "utf-8";
  return window.substr(start, i - start);
}

std::string crlf_to_lf(std::string text) {
  size_t at = text.find("\r\n");
  if (at == std::string::npos) return text;
  // Compact in place: each CR LF loses its CR.
  size_t write = at;
  while (at != std::string::npos) {
    const size_t next = text.find("\r\n", at + 2);
    const size_t end = next == std::string::npos ? text.size() : next;
    std::memmove(text.data() + write, text.data() + at + 1, end - (at + 1));
    write += end - (at + 1);
    at = next;
  }
  text.resize(write);
  return text;
}

}  // namespace

std::optional<std::string> decode_text_part(const MimePart& part) {
  const auto* single = std::get_if<PartBody::Single>(&part.body.value);
  if (single == nullptr) return std::nullopt;
  const ContentType& type = part.content_type;
  std::string label;
  const auto charset = content_type_param(type, "charset");
  if (charset && !trim_white_space(*charset).empty()) {
    label = std::string(*charset);
  } else if (type.media_type == "text/html") {
    label = sniff_html_charset(single->bytes);
  } else {
    label = "us-ascii";
  }
  std::string text = crlf_to_lf(decode_charset(single->bytes, label));
  if (type.media_type == "text/plain") {
    const auto format = content_type_param(type, "format");
    if (format && equals_ignore_ascii_case(*format, "flowed")) {
      const auto delsp = content_type_param(type, "delsp");
      text = decode_flowed(text, delsp && equals_ignore_ascii_case(*delsp, "yes"));
    }
  }
  return text;
}

void push_flowed_line(std::string& out, size_t depth, std::string_view text) {
  if (depth > 0) {
    out.append(depth, '>');
    if (!text.empty()) {
      out += ' ';
      out += text;
    }
  } else {
    out += text;
  }
  out += '\n';
}

std::string decode_flowed(std::string_view text, bool delsp) {
  if (text.empty()) return {};
  const bool ends_with_lf = text.back() == '\n';
  if (ends_with_lf) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size() + 1);
  bool pending = false;
  size_t pending_depth = 0;
  std::string paragraph;
  size_t pos = 0;
  for (;;) {
    const size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? text.npos : lf - pos);
    size_t depth = 0;
    while (depth < line.size() && line[depth] == '>') ++depth;
    line.remove_prefix(depth);
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const bool flowed = !line.empty() && line.back() == ' ' && line != "-- ";
    if (pending && pending_depth == depth && line.empty()) {
      // An empty line ends the paragraph before it and stays a line of its own.
      push_flowed_line(out, pending_depth, paragraph);
      pending = false;
    }
    if (pending && pending_depth == depth) {
      paragraph += line;
    } else {
      if (pending) push_flowed_line(out, pending_depth, paragraph);
      paragraph.assign(line);
      pending_depth = depth;
      pending = true;
    }
    if (flowed) {
      if (delsp && !paragraph.empty()) paragraph.pop_back();
    } else {
      push_flowed_line(out, pending_depth, paragraph);
      pending = false;
    }
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  if (pending) push_flowed_line(out, pending_depth, paragraph);
  if (!ends_with_lf && !out.empty()) out.pop_back();
  return out;
}

}  // namespace qm::mime
