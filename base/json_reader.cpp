#include "base/json_reader.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "base/json_number.h"
#include "base/json_scan.h"

namespace qm::base {
namespace {

// The usual short string (a key, a name): plain ASCII up to its closing quotation mark
// within the 16 bytes at p. Gives its length, or false to take the general path.
inline bool short_ascii_string(const char* p, const char* end, size_t& length) {
#if defined(__SSE2__)
  if (end - p < 16) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // As signed bytes, every byte from 0x80 up is below 0x20 too.
  const unsigned stops = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))))));
  if (stops == 0) return false;
  length = static_cast<size_t>(__builtin_ctz(stops));
  return p[length] == '"';
#else
  (void)p;
  (void)end;
  (void)length;
  return false;
#endif
}

}  // namespace

using namespace json_fault;

bool JsonReader::fail_at(size_t index, std::string_view message) {
  if (!failed_) {
    failed_ = true;
    error_index_ = index;
    error_message_.assign(message);
  }
  return false;
}

JsonError JsonReader::error() const {
  JsonError e;
  e.message = error_message_;
  const std::string_view before(data_, error_index_);
  const size_t newline = before.rfind('\n');
  const size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
  e.line = 1;
  for (size_t i = 0; i < line_start; ++i) e.line += data_[i] == '\n';
  e.column = error_index_ - line_start;
  return e;
}

bool JsonReader::read_string(std::string_view& out) {
  const size_t start = ++pos_;  // after the opening quotation mark
  size_t length = 0;
  if (short_ascii_string(data_ + start, data_ + size_, length)) {
    out = std::string_view(data_ + start, length);
    pos_ += length + 1;
    return true;
  }
  pos_ += json_plain_run(data_ + pos_, data_ + size_);
  if (pos_ < size_ && data_[pos_] == '"') {
    // No escapes: the text is the input itself.
    out = std::string_view(data_ + start, pos_ - start);
    ++pos_;
    return true;
  }
  if (!read_string_rest(start, length)) return false;
  out = std::string_view(scratch_.data(), length);
  return true;
}

bool JsonReader::read_string(std::string& out) {
  const size_t start = ++pos_;
  size_t length = 0;
  if (short_ascii_string(data_ + start, data_ + size_, length)) {
    out.assign(data_ + start, length);
    pos_ += length + 1;
    return true;
  }
  pos_ += json_plain_run(data_ + pos_, data_ + size_);
  if (pos_ < size_ && data_[pos_] == '"') {
    out.assign(data_ + start, pos_ - start);
    ++pos_;
    return true;
  }
  // Decoded in the scratch buffer, which has room already, and then copied once at its
  // exact length.
  if (!read_string_rest(start, length)) return false;
  out.assign(scratch_.data(), length);
  return true;
}

void JsonReader::grow_scratch(size_t at_least) {
  size_t size = scratch_.empty() ? 4096 : scratch_.size() * 2;
  while (size < at_least) size *= 2;
  // The whole buffer is in use as room; what it holds so far is kept.
  scratch_.resize_and_overwrite(size, [](char*, size_t n) { return n; });
}

bool JsonReader::read_string_rest(size_t run, size_t& length) {
  const size_t before = pos_ - run;
  if (scratch_.size() < before + kJsonDecodeRoom) grow_scratch(before + kJsonDecodeRoom);
  std::memcpy(scratch_.data(), data_ + run, before);
  size_t used = before;
  for (;;) {
    if (scratch_.size() - used < kJsonDecodeRoom) grow_scratch(used + kJsonDecodeRoom);
    const char* src = data_ + pos_;
    char* dst = scratch_.data() + used;
    const bool stopped =
        json_decode_plain(src, data_ + size_, dst, scratch_.data() + scratch_.size());
    pos_ = static_cast<size_t>(src - data_);
    used = static_cast<size_t>(dst - scratch_.data());
    if (!stopped) continue;  // out of room
    if (pos_ == size_) return fail(kEofString);
    const unsigned char c = static_cast<unsigned char>(data_[pos_]);
    if (c == '"') {
      ++pos_;
      length = used;
      return true;
    }
    ++pos_;
    if (c != '\\') return fail(c < 0x20 ? kControlCharacter : kInvalidCodePoint);
    // The one-letter escapes were decoded above; a \u escape (or a fault) is left here.
    // The decoder stops with room to spare for the four bytes of one character.
    size_t n = 0;
    if (!read_escape(scratch_.data() + used, n)) return false;
    used += n;
  }
}

bool JsonReader::read_escape(char* out, size_t& n) {
  if (pos_ == size_) return fail(kEofString);
  const unsigned char c = static_cast<unsigned char>(data_[pos_++]);
  if (kJsonSimpleEscape[c] != 0) {
    out[0] = kJsonSimpleEscape[c];
    n = 1;
    return true;
  }
  if (c != 'u') return fail(kInvalidEscape);
  uint32_t cp = 0;
  if (!read_hex4(cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(kLoneSurrogate);
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // A leading surrogate must be followed by the escape of a trailing one.
    if (pos_ == size_) return fail(kEofString);
    if (data_[pos_] != '\\') return fail(kUnexpectedEndOfHexEscape);
    ++pos_;
    if (pos_ == size_) return fail(kEofString);
    if (data_[pos_] != 'u') return fail(kUnexpectedEndOfHexEscape);
    ++pos_;
    uint32_t low = 0;
    if (!read_hex4(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fail(kLoneSurrogate);
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  // Surrogates were refused above, so every value here has its own UTF-8 form.
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  return true;
}

bool JsonReader::read_hex4(uint32_t& out) {
  if (size_ - pos_ < 4) {
    pos_ = size_;
    return fail(kEofString);
  }
  uint32_t n = 0;
  for (int k = 0; k < 4; ++k) {
    const int v = hex_digit_value(data_[pos_++]);
    if (v < 0) return fail(kInvalidEscape);
    n = (n << 4) | static_cast<uint32_t>(v);
  }
  out = n;
  return true;
}

bool JsonReader::read_number(JsonNumber& out) {
  const size_t start = pos_;
  const bool negative = data_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ == size_) return fail(kEofValue);
  uint64_t value = 0;
  bool overflow = false;
  bool is_float = false;
  const char first = data_[pos_];
  if (first == '0') {
    ++pos_;
    // Only one leading zero.
    if (pos_ < size_ && is_ascii_digit(data_[pos_])) return fail_next(kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    do {
      const uint64_t d = static_cast<uint64_t>(data_[pos_] - '0');
      if (value > (UINT64_MAX - d) / 10) {
        overflow = true;
      } else {
        value = value * 10 + d;
      }
      ++pos_;
    } while (pos_ < size_ && is_ascii_digit(data_[pos_]));
  } else {
    ++pos_;
    return fail(kInvalidNumber);
  }
  if (pos_ < size_ && data_[pos_] == '.') {
    ++pos_;
    if (pos_ == size_) return fail_next(kEofValue);
    if (!is_ascii_digit(data_[pos_])) return fail_next(kInvalidNumber);
    while (pos_ < size_ && is_ascii_digit(data_[pos_])) ++pos_;
    is_float = true;
  }
  if (pos_ < size_ && (data_[pos_] == 'e' || data_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < size_ && (data_[pos_] == '+' || data_[pos_] == '-')) ++pos_;
    if (pos_ == size_) return fail(kEofValue);
    if (!is_ascii_digit(data_[pos_])) {
      ++pos_;
      return fail(kInvalidNumber);
    }
    while (pos_ < size_ && is_ascii_digit(data_[pos_])) ++pos_;
    is_float = true;
  }
  out.text = std::string_view(data_ + start, pos_ - start);
  if (!is_float && !overflow) {
    if (!negative) {
      out.kind = JsonNumber::Kind::Unsigned;
      out.u = value;
      return true;
    }
    if (value != 0 && value <= (uint64_t{1} << 63)) {
      out.kind = JsonNumber::Kind::Signed;
      out.i = static_cast<int64_t>(~value + 1);
      return true;
    }
    // -0 and negative integers below -2^63 are floats.
    out.kind = JsonNumber::Kind::Float;
    out.f = -static_cast<double>(value);
    return true;
  }
  out.kind = JsonNumber::Kind::Float;
  out.f = json_number_to_double(out.text);
  return true;
}

bool JsonReader::read_literal(std::string_view word) {
  ++pos_;  // its first byte was peeked
  for (size_t k = 1; k < word.size(); ++k) {
    if (pos_ == size_) return fail(kEofValue);
    if (data_[pos_++] != word[k]) return fail(kExpectedIdent);
  }
  return true;
}

bool JsonReader::enter() {
  if (--depth_ == 0) return fail_next(kRecursionLimit);
  ++pos_;
  return true;
}

bool JsonReader::next_item(bool& first, bool& more, char close, std::string_view eof,
                           std::string_view expected_comma) {
  int c = peek();
  if (c == close) {
    more = false;
    return true;
  }
  if (c == ',' && !first) {
    ++pos_;
    c = peek();
  } else if (c == kEnd) {
    return fail_next(eof);
  } else if (first) {
    first = false;
  } else {
    return fail_next(expected_comma);
  }
  if (c == close) return fail_next(kTrailingComma);
  if (c == kEnd) return fail_next(kEofValue);
  more = true;
  return true;
}

bool JsonReader::next_element(bool& first, bool& more) {
  return next_item(first, more, ']', kEofList, kExpectedListCommaOrEnd);
}

bool JsonReader::next_member(bool& first, bool& more) {
  if (!next_item(first, more, '}', kEofObject, kExpectedObjectCommaOrEnd)) return false;
  return !more || data_[pos_] == '"' || fail_next(kKeyMustBeString);
}

bool JsonReader::next_key(bool& first, bool& more, std::string_view& key) {
  if (!next_member(first, more)) return false;
  return !more || read_string(key);
}

bool JsonReader::read_colon() {
  const int c = peek();
  if (c == ':') {
    ++pos_;
    return true;
  }
  return fail_next(c == kEnd ? kEofObject : kExpectedColon);
}

bool JsonReader::end_array() {
  const int c = peek();
  if (c == ']') {
    ++pos_;
    return true;
  }
  if (c == ',') {
    ++pos_;
    return fail_next(peek() == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return fail_next(c == kEnd ? kEofList : kTrailingCharacters);
}

bool JsonReader::end_object() {
  const int c = peek();
  if (c == '}') {
    ++pos_;
    return true;
  }
  if (c == ',') return fail_next(kTrailingComma);
  return fail_next(c == kEnd ? kEofObject : kTrailingCharacters);
}

bool JsonReader::finish() {
  return peek() == kEnd || fail_next(kTrailingCharacters);
}

bool JsonReader::skip_value() {
  // Iterative, so that any depth is read without deep recursion. skip_stack_ holds one
  // bit per open container (1 for an object); `depth` counts them.
  skip_stack_.clear();
  size_t depth = 0;
  std::string_view text;
  JsonNumber number;
  bool first = false;
  for (;;) {
    // A value starts here.
    switch (peek()) {
      case kEnd:
        return fail_next(kEofValue);
      case '"':
        if (!read_string(text)) return false;
        break;
      case 'n':
        if (!read_literal("null")) return false;
        break;
      case 't':
        if (!read_literal("true")) return false;
        break;
      case 'f':
        if (!read_literal("false")) return false;
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        if (!read_number(number)) return false;
        break;
      case '[':
      case '{': {
        if (depth / 64 == skip_stack_.size()) skip_stack_.push_back(0);
        const uint64_t bit = uint64_t{1} << (depth % 64);
        uint64_t& word = skip_stack_[depth / 64];
        word = data_[pos_] == '{' ? (word | bit) : (word & ~bit);
        ++depth;
        ++pos_;
        first = true;
        break;
      }
      default:
        return fail_next(kExpectedValue);
    }
    // Move to the next value, closing every container that ends here.
    for (;;) {
      if (depth == 0) return true;
      const size_t top = depth - 1;
      const bool object = (skip_stack_[top / 64] >> (top % 64)) & 1;
      bool more = false;
      if (object) {
        if (!next_key(first, more, text)) return false;
        if (more) {
          if (!read_colon()) return false;
          break;
        }
        if (!end_object()) return false;
      } else {
        if (!next_element(first, more)) return false;
        if (more) break;
        if (!end_array()) return false;
      }
      --depth;
      first = false;
    }
  }
}

}  // namespace qm::base
