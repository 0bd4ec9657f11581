#pragma once

// The pull tokenizer over one JSON text (RFC 8259, UTF-8). The value reader
// (json_value_reader.h) and the stored-record readers (record.h) call it token by
// token; it builds nothing the caller does not ask for.
//
// Errors: every operation that can fail returns false after recording the first error
// (its fault text and the place where reading stopped); the caller then returns false
// at once, and error() gives the text with its line and column. Positions follow the
// reader's progress: a fault found in a token that was consumed is placed on that
// token's last byte, a fault found by looking at the next byte is placed on that byte.
//
// Nesting: enter() takes one level of the budget (128 for a whole text) for each array
// or object a caller descends into, and fails with "recursion limit exceeded" when the
// budget reaches 0, so 127 levels are read. skip_value() reads a whole value of any
// depth without charging the budget.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_error.h"

namespace qm::base {

// The syntax fault texts, shown to users and tools as they stand.
namespace json_fault {
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedQuote = "expected `\"`";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
}  // namespace json_fault

// One number token. Integers without fraction or exponent are Unsigned from 0 to
// 2^64-1 and Signed from -2^63 to -1; every other number (a fraction, an exponent, -0,
// an integer beyond those ranges) is Float. A float beyond the range of a 64-bit float
// is its largest finite value of that sign; one too small to represent is zero.
struct JsonNumber {
  enum class Kind : uint8_t { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;
  std::string_view text;  // the token as written
};

class JsonReader {
 public:
  static constexpr int kEnd = -1;
  static constexpr uint32_t kDepthBudget = 128;

  explicit JsonReader(std::string_view text, uint32_t depth_budget = kDepthBudget)
      : data_(text.data()), size_(text.size()), depth_(depth_budget) {}
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // Skips whitespace (space, tab, line feed, carriage return) and returns the next byte
  // without consuming it, or kEnd at the end of the text.
  int peek() {
    while (pos_ < size_) {
      const unsigned char c = static_cast<unsigned char>(data_[pos_]);
      if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return c;
      ++pos_;
    }
    return kEnd;
  }
  // The next byte without skipping whitespace, or kEnd.
  int peek_raw() const { return pos_ < size_ ? static_cast<unsigned char>(data_[pos_]) : kEnd; }
  // Consumes the byte that peek() returned.
  void skip_byte() { ++pos_; }
  // Bytes consumed so far.
  size_t offset() const { return pos_; }

  // --- Tokens; each starts at the byte that peek() returned.

  // A string, at its quotation mark, with escapes resolved. `out` stays valid until the
  // next string or key is read.
  bool read_string(std::string_view& out);
  // The same, decoded straight into `out` (its content replaced).
  bool read_string(std::string& out);
  // A number, at '-' or a digit.
  bool read_number(JsonNumber& out);
  // The literal `word` ("null", "true" or "false"), at its first byte.
  bool read_literal(std::string_view word);

  // --- Arrays and objects.

  // At '[' or '{': takes one nesting level and consumes the bracket.
  bool enter();
  // Gives the level back; callers do so before checking the closing bracket.
  void leave() { ++depth_; }
  // Inside an array: moves to the next element. `more` is false at the closing bracket,
  // which is left for end_array(). `first` is true before the first element.
  bool next_element(bool& first, bool& more);
  // Inside an object: reads the next key (up to, not including, the colon). `more` is
  // false at the closing brace, which is left for end_object().
  bool next_key(bool& first, bool& more, std::string_view& key);
  // As next_key, but stops at the key's opening quotation mark, for callers that read
  // the key themselves.
  bool next_member(bool& first, bool& more);
  // The colon after a key.
  bool read_colon();
  // The closing bracket of an array whose reader wants no further element.
  bool end_array();
  // The closing brace of an object whose reader wants no further member.
  bool end_object();

  // Reads any well-formed value and drops it, without charging the nesting budget.
  bool skip_value();
  // Succeeds when only whitespace is left; otherwise fails with "trailing characters".
  bool finish();

  // --- Errors.

  // Records `message` at the last byte consumed (fail) or at the next byte
  // (fail_next); both return false. Only the first error is kept.
  bool fail(std::string_view message) { return fail_at(pos_, message); }
  bool fail_next(std::string_view message) {
    return fail_at(pos_ < size_ ? pos_ + 1 : size_, message);
  }
  bool failed() const { return failed_; }
  // The recorded error with its line and column.
  JsonError error() const;

 private:
  bool fail_at(size_t index, std::string_view message);
  // Steps over the comma before the next array element or object member and leaves the
  // reader at its first byte; `more` is false at the `close` bracket.
  bool next_item(bool& first, bool& more, char close, std::string_view eof,
                 std::string_view expected_comma);
  // After a string's first stop: decodes the whole text from byte `run` on into the
  // scratch buffer, giving its length.
  bool read_string_rest(size_t run, size_t& length);
  // Makes the scratch buffer at least `at_least` bytes long, keeping what it holds.
  void grow_scratch(size_t at_least);
  // One escape after its reverse solidus: its UTF-8 bytes (at most 4) at `out`.
  bool read_escape(char* out, size_t& n);
  bool read_hex4(uint32_t& out);

  const char* data_;
  size_t size_;
  size_t pos_ = 0;
  uint32_t depth_;
  bool failed_ = false;
  size_t error_index_ = 0;
  std::string error_message_;
  std::string scratch_;               // decoded strings that held escapes; all of it is room
  std::vector<uint64_t> skip_stack_;  // skip_value(): one bit per open container, 1 = object
};

}  // namespace qm::base
