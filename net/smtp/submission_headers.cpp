#include "net/smtp/submission_headers.h"

#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/smtp/message_data.h"

namespace qm::net::smtp {
namespace {

constexpr std::string_view kInternalPrefix = "X-Quillmere-Submit-";
constexpr std::string_view kDsnField = "X-Quillmere-Submit-DSN";

// The fields of a header section with their exact bytes; continuation lines (starting
// with a blank or a tab) stay with the field before them.
std::vector<std::string_view> split_fields(std::string_view header) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  size_t line = 0;
  while (line < header.size()) {
    const size_t lf = header.find('\n', line);
    const size_t next = lf == std::string_view::npos ? header.size() : lf + 1;
    const bool continuation = header[line] == ' ' || header[line] == '\t';
    if (!continuation && line > start) {
      fields.push_back(header.substr(start, line - start));
      start = line;
    }
    line = next;
  }
  if (start < header.size()) fields.push_back(header.substr(start));
  return fields;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         base::equals_ignore_ascii_case(text.substr(0, prefix.size()), prefix);
}

// The value after the first colon with every CR and LF turned into one blank.
std::string unfolded_value(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  std::string out;
  std::string_view rest = text.substr(colon + 1);
  bool first = true;
  for (;;) {
    const size_t brk = rest.find_first_of("\r\n");
    if (!first) out += ' ';
    first = false;
    out += rest.substr(0, brk);
    if (brk == std::string_view::npos) break;
    rest = rest.substr(brk + 1);
  }
  return out;
}

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool is_blank(char32_t c) {
  return base::is_white_space(c);
}

}  // namespace

StrippedSubmission strip_submission_headers(std::string_view message) {
  StrippedSubmission out;
  if (message.empty()) return out;
  const size_t end = header_section(message).size();
  out.message.reserve(message.size());
  std::optional<std::string> message_id;
  for (std::string_view field : split_fields(message.substr(0, end))) {
    const std::string text = base::to_valid_utf8(field);
    const size_t colon = text.find(':');
    const std::string_view name = base::trim_white_space(
        std::string_view(text).substr(0, colon == std::string::npos ? text.size() : colon));
    if (starts_with_ignore_case(name, kInternalPrefix)) {
      if (base::equals_ignore_ascii_case(name, kDsnField))
        out.dsn = parse_dsn_header(unfolded_value(text));
      continue;
    }
    if (base::equals_ignore_ascii_case(name, "message-id")) {
      const std::string value = unfolded_value(text);
      std::string_view id = base::trim_white_space(value);
      while (!id.empty() && id.front() == '<') id.remove_prefix(1);
      while (!id.empty() && id.back() == '>') id.remove_suffix(1);
      message_id = std::string(id);
    }
    out.message += field;
  }
  out.message += message.substr(end);
  if (out.dsn && message_id && !message_id->empty() && is_ascii(*message_id)) {
    std::string envid = xtext_encode(*message_id);
    if (envid.size() <= 100) out.dsn->envelope_id = std::move(envid);
  }
  return out;
}

std::optional<DsnRequest> parse_dsn_header(std::string_view value) {
  // Blanks around "," and "=" go, so "NOTIFY = SUCCESS , DELAY" reads as one token.
  std::string packed;
  size_t pos = 0;
  while (pos < value.size()) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(value, pos);
    const bool after_separator = !packed.empty() && (packed.back() == ',' || packed.back() == '=');
    if (is_blank(c) && after_separator) continue;
    if (c == ',' || c == '=') {
      const std::string_view trimmed = base::trim_end_white_space(packed);
      packed.resize(trimmed.size());
      packed += static_cast<char>(c);
      continue;
    }
    if (c == base::kReplacementChar) {
      base::append_utf8(packed, c);
    } else {
      packed.append(value.substr(start, pos - start));
    }
  }

  DsnRequest request;
  bool any = false;
  size_t at = 0;
  while (at <= packed.size()) {
    const size_t brk = packed.find_first_of(" \t;", at);
    const std::string_view token = base::trim_white_space(std::string_view(packed).substr(
        at, brk == std::string::npos ? std::string::npos : brk - at));
    at = brk == std::string::npos ? packed.size() + 1 : brk + 1;
    if (token.empty()) continue;
    const size_t eq = token.find('=');
    const std::string key = base::ascii_upper(token.substr(0, eq));
    const std::string_view val =
        eq == std::string_view::npos ? std::string_view() : token.substr(eq + 1);
    if (key == "RET") {
      request.headers_only = !base::equals_ignore_ascii_case(val, "FULL");
    } else if (key == "NOTIFY") {
      size_t item_at = 0;
      while (item_at <= val.size()) {
        const size_t comma = val.find(',', item_at);
        const std::string word = base::ascii_upper(base::trim_white_space(val.substr(
            item_at, comma == std::string_view::npos ? std::string_view::npos : comma - item_at)));
        item_at = comma == std::string_view::npos ? val.size() + 1 : comma + 1;
        if (word == "SUCCESS") {
          request.notify_success = any = true;
        } else if (word == "FAILURE") {
          request.notify_failure = any = true;
        } else if (word == "DELAY") {
          request.notify_delay = any = true;
        }
      }
    }
  }
  if (!any) return std::nullopt;
  return request;
}

std::string notify_value(const DsnRequest& request) {
  std::string out;
  auto add = [&out](bool on, std::string_view word) {
    if (!on) return;
    if (!out.empty()) out += ',';
    out += word;
  };
  add(request.notify_success, "SUCCESS");
  add(request.notify_failure, "FAILURE");
  add(request.notify_delay, "DELAY");
  return out.empty() ? std::string("NEVER") : out;
}

std::string xtext_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= '!' && c <= '~' && c != '+' && c != '=') {
      out += static_cast<char>(c);
    } else {
      out += '+';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace qm::net::smtp
