#pragma once

// The lexical grammar of IMAP server data: atoms, numbers, NIL, quoted strings, literals
// (with the literal8 and non-synchronising forms) and parenthesised lists, read from one
// complete response, and the conversions of a parsed value to bytes, text and numbers.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_error.h"

namespace qm::net::imap {

// One complete response: its lines without their final CRLF, each literal's data inline
// after the CRLF of its announcement. Readers advance `pos` past what they consume.
struct ResponseCursor {
  std::string_view input;
  size_t pos = 0;

  bool at_end() const { return pos >= input.size(); }
  // Steps over a run of 0x20 bytes (tabs are not skipped).
  void skip_spaces();
};

enum class ValueKind : uint8_t { Nil, Atom, Number, Str, List };

// One parsed value. Atom holds its text (UTF-8, bad bytes replaced), Str its raw bytes,
// Number a value of 1 to 19 digits, List its elements in order.
struct Value {
  ValueKind kind = ValueKind::Nil;
  std::string bytes;  // Atom, Str
  uint64_t number = 0;
  std::vector<Value> list;

  static Value nil() { return {}; }
  static Value atom(std::string text) { return {ValueKind::Atom, std::move(text), 0, {}}; }
  static Value num(uint64_t n) { return {ValueKind::Number, {}, n, {}}; }
  static Value str(std::string b) { return {ValueKind::Str, std::move(b), 0, {}}; }
  static Value list_of(std::vector<Value> items) {
    return {ValueKind::List, {}, 0, std::move(items)};
  }

  friend bool operator==(const Value&, const Value&) = default;
};

// Protocol errors carry these texts; see parse_value and parse_literal.
NetError imap_protocol_error(std::string text);
NetError expected_byte_error(char expected, size_t position);

// Lists may nest this deep; one more is "lists nested too deeply".
inline constexpr size_t kMaxListDepth = 64;

// Reads one value at the cursor; `depth` counts the lists already open around it.
// Errors: "unexpected end of response", "unterminated quoted string", "bad escape in quoted
// string", "unterminated list", "lists nested too deeply", "unexpected byte 0x.. at N" and
// those of parse_literal.
std::expected<Value, NetError> parse_value(ResponseCursor& cursor, size_t depth);

// A literal's data; the cursor stands at "{" or at the "~" before it. Errors: "expected `c`
// at byte N", "bad literal length", "literal length overflow", "literal longer than the
// response".
std::expected<std::string, NetError> parse_literal(ResponseCursor& cursor);

// The atom at the cursor (brackets may enclose spaces and parentheses), possibly empty.
std::string read_atom(ResponseCursor& cursor);
// The same without decoding: the raw bytes taken.
std::string_view scan_atom(ResponseCursor& cursor);

// Everything from the cursor to the end, decoded, trailing white space removed.
std::string rest_of_response(ResponseCursor& cursor);

// Atom: its text; Number: its decimal digits; Str: its bytes; Nil and List: nothing.
std::optional<std::string> value_as_bytes(const Value& value);
// value_as_bytes decoded as UTF-8 with replacement.
std::optional<std::string> value_as_text(const Value& value);
// Number: its value; Atom and Str: their trimmed text as an optional "+" and digits that
// fit 64 bits; otherwise nothing.
std::optional<uint64_t> value_as_number(const Value& value);
// List: the texts of its elements that have one; Nil: none; any other value: its text.
std::vector<std::string> value_as_strings(const Value& value);

// The pieces of `text` between runs of ASCII white space (space, tab, LF, FF, CR).
std::vector<std::string> split_ascii_words(std::string_view text);

// A decimal with an optional leading "+", no overflow; the reading of numbers in texts.
std::optional<uint64_t> parse_plus_number(std::string_view text);

}  // namespace qm::net::imap
