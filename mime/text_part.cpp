#include "mime/text_part.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "mime/charset.h"

namespace qm::mime {
namespace {

constexpr size_t kSniffWindow = 2048;

std::string sniff_html_charset(std::string_view body) {
  const std::string window = base::ascii_lower(body.substr(0, kSniffWindow));
  const size_t at = window.find("charset=");
  if (at == std::string::npos) return "utf-8";
  size_t i = at + 8;
  if (i < window.size() && (window[i] == '"' || window[i] == '\'')) ++i;
  const size_t start = i;
  while (i < window.size()) {
    const char c = window[i];
    const bool ok = (c >= 'a' && c <= 'z') || base::is_ascii_digit(c) || c == '-' || c == '.' ||
                    c == ':' || c == '_';
    if (!ok) break;
    ++i;
  }
  if (i == start) return "utf-8";
  return window.substr(start, i - start);
}

// A run of CRs before an LF is one line end (some programs write CR CR LF); a CR that no LF
// follows is a line end of its own.
std::string normalize_line_ends(std::string text) {
  if (text.find('\r') == std::string::npos) return text;
  size_t write = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\r') {
      text[write++] = text[i++];
      continue;
    }
    size_t run_end = i;
    while (run_end < text.size() && text[run_end] == '\r') ++run_end;
    if (run_end == text.size() || text[run_end] != '\n') {
      for (; i < run_end; ++i) text[write++] = '\n';
    }
    i = run_end;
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
  if (charset && !base::trim_white_space(*charset).empty()) {
    label = std::string(*charset);
  } else if (type.media_type == "text/html") {
    label = sniff_html_charset(single->bytes);
  } else {
    label = "us-ascii";
  }
  std::string text = normalize_line_ends(decode_charset(single->bytes, label));
  if (type.media_type == "text/plain") {
    const auto format = content_type_param(type, "format");
    if (format && base::equals_ignore_ascii_case(*format, "flowed")) {
      const auto delsp = content_type_param(type, "delsp");
      text = decode_flowed(text, delsp && base::equals_ignore_ascii_case(*delsp, "yes"));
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
