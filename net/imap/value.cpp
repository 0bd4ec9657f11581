#include "net/imap/value.h"

#include <limits>

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net::imap {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::expected<std::string, NetError> parse_quoted(ResponseCursor& c) {
  ++c.pos;  // the opening quote
  std::string out;
  for (;;) {
    if (c.at_end()) return std::unexpected(imap_protocol_error("unterminated quoted string"));
    const char b = c.input[c.pos];
    if (b == '"') {
      ++c.pos;
      return out;
    }
    if (b == '\r' || b == '\n')
      return std::unexpected(imap_protocol_error("unterminated quoted string"));
    if (b == '\\') {
      if (c.pos + 1 >= c.input.size() || c.input[c.pos + 1] == '\r' || c.input[c.pos + 1] == '\n') {
        return std::unexpected(imap_protocol_error("bad escape in quoted string"));
      }
      out += c.input[c.pos + 1];
      c.pos += 2;
      continue;
    }
    out += b;
    ++c.pos;
  }
}

std::expected<Value, NetError> parse_list(ResponseCursor& c, size_t depth) {
  if (depth >= kMaxListDepth)
    return std::unexpected(imap_protocol_error("lists nested too deeply"));
  ++c.pos;  // the opening parenthesis
  std::vector<Value> items;
  for (;;) {
    c.skip_spaces();
    if (c.at_end()) return std::unexpected(imap_protocol_error("unterminated list"));
    if (c.input[c.pos] == ')') {
      ++c.pos;
      return Value::list_of(std::move(items));
    }
    auto item = parse_value(c, depth + 1);
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
}

}  // namespace

void ResponseCursor::skip_spaces() {
  while (pos < input.size() && input[pos] == ' ') ++pos;
}

NetError imap_protocol_error(std::string text) {
  return net_error(NetErrorKind::Protocol, std::move(text));
}

NetError expected_byte_error(char expected, size_t position) {
  return imap_protocol_error(fmt::format("expected `{}` at byte {}", expected, position));
}

std::string_view scan_atom(ResponseCursor& c) {
  const size_t start = c.pos;
  size_t brackets = 0;
  while (c.pos < c.input.size()) {
    const auto b = static_cast<unsigned char>(c.input[c.pos]);
    if (b == '\n' || b == '\r') break;
    if (brackets == 0 && (b == ' ' || b == '"' || b == '(' || b == ')' || b < 0x20 || b == 0x7F))
      break;
    if (b == '[') {
      ++brackets;
    } else if (b == ']' && brackets > 0) {
      --brackets;
    }
    ++c.pos;
  }
  return c.input.substr(start, c.pos - start);
}

std::string read_atom(ResponseCursor& c) {
  return base::to_valid_utf8(scan_atom(c));
}

std::string rest_of_response(ResponseCursor& c) {
  const std::string_view rest = c.at_end() ? std::string_view() : c.input.substr(c.pos);
  c.pos = c.input.size();
  return std::string(base::trim_end_white_space(base::to_valid_utf8(rest)));
}

std::expected<std::string, NetError> parse_literal(ResponseCursor& c) {
  if (!c.at_end() && c.input[c.pos] == '~') ++c.pos;
  if (c.at_end() || c.input[c.pos] != '{') return std::unexpected(expected_byte_error('{', c.pos));
  ++c.pos;
  const size_t digits_start = c.pos;
  while (!c.at_end() && is_digit(c.input[c.pos])) ++c.pos;
  const auto length = parse_decimal(c.input.substr(digits_start, c.pos - digits_start));
  if (!length || *length > std::numeric_limits<size_t>::max())
    return std::unexpected(imap_protocol_error("bad literal length"));
  if (!c.at_end() && c.input[c.pos] == '+') ++c.pos;
  if (c.at_end() || c.input[c.pos] != '}') return std::unexpected(expected_byte_error('}', c.pos));
  ++c.pos;
  if (!c.at_end() && c.input[c.pos] == '\r') ++c.pos;
  if (c.at_end() || c.input[c.pos] != '\n')
    return std::unexpected(expected_byte_error('\n', c.pos));
  ++c.pos;
  const auto n = static_cast<size_t>(*length);
  if (n > std::numeric_limits<size_t>::max() - c.pos)
    return std::unexpected(imap_protocol_error("literal length overflow"));
  if (c.pos + n > c.input.size())
    return std::unexpected(imap_protocol_error("literal longer than the response"));
  std::string data(c.input.substr(c.pos, n));
  c.pos += n;
  return data;
}

std::expected<Value, NetError> parse_value(ResponseCursor& c, size_t depth) {
  if (c.at_end()) return std::unexpected(imap_protocol_error("unexpected end of response"));
  const char b = c.input[c.pos];
  if (b == '"') {
    auto s = parse_quoted(c);
    if (!s) return std::unexpected(std::move(s.error()));
    return Value::str(std::move(*s));
  }
  if (b == '(') return parse_list(c, depth);
  if (b == '{' || (b == '~' && c.pos + 1 < c.input.size() && c.input[c.pos + 1] == '{')) {
    auto s = parse_literal(c);
    if (!s) return std::unexpected(std::move(s.error()));
    return Value::str(std::move(*s));
  }
  const size_t start = c.pos;
  const std::string_view atom = scan_atom(c);
  if (atom.empty()) {
    return std::unexpected(imap_protocol_error(
        fmt::format("unexpected byte 0x{:02x} at {}", static_cast<unsigned char>(b), start)));
  }
  if (atom.size() == 3 && base::equals_ignore_ascii_case(atom, "nil")) return Value::nil();
  if (atom.size() <= 19 && all_digits(atom)) return Value::num(*parse_decimal(atom));
  return Value::atom(base::to_valid_utf8(atom));
}

std::optional<std::string> value_as_bytes(const Value& v) {
  switch (v.kind) {
    case ValueKind::Atom:
    case ValueKind::Str:
      return v.bytes;
    case ValueKind::Number:
      return std::to_string(v.number);
    case ValueKind::Nil:
    case ValueKind::List:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> value_as_text(const Value& v) {
  if (v.kind == ValueKind::Str) return base::to_valid_utf8(v.bytes);
  return value_as_bytes(v);
}

std::vector<std::string> split_ascii_words(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && blank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !blank(text[at])) ++at;
    if (at > start) words.emplace_back(text.substr(start, at - start));
  }
  return words;
}

std::optional<uint64_t> parse_plus_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return parse_decimal(text);
}

std::optional<uint64_t> value_as_number(const Value& v) {
  switch (v.kind) {
    case ValueKind::Number:
      return v.number;
    case ValueKind::Atom:
    case ValueKind::Str:
      return parse_plus_number(base::trim_white_space(v.bytes));
    case ValueKind::Nil:
    case ValueKind::List:
      break;
  }
  return std::nullopt;
}

std::vector<std::string> value_as_strings(const Value& v) {
  std::vector<std::string> out;
  if (v.kind == ValueKind::List) {
    for (const Value& item : v.list) {
      if (auto text = value_as_text(item)) out.push_back(std::move(*text));
    }
  } else if (auto text = value_as_text(v)) {
    out.push_back(std::move(*text));
  }
  return out;
}

}  // namespace qm::net::imap
