#pragma once

// The streaming JSON writer. Callers emit tokens in order (begin_object, key, a value,
// ..., end_object); the writer places commas, colons and, in the indented form, line
// feeds and indentation. Strings are written as UTF-8 as they are, except the quotation
// mark and reverse solidus (\" and \\) and U+0000 to U+001F (\b \f \n \r \t, else \u00
// and two lower-case hex digits); a byte that is not valid UTF-8 is written as U+FFFD
// so that the text always reads back.
//
// Destinations: a caller-owned string that only grows (never fails), or a JsonFileSink
// whose write may fail. Nesting deeper than 127 levels is refused, since no reader
// would take it back. The first failure stops the writer: no further byte is written,
// every later call returns false at once, and error() tells why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json_error.h"

namespace qm::base {

enum class JsonStyle : uint8_t {
  Compact,   // no white space between tokens
  Indented,  // one element or member per line, two spaces per level, ": " after keys
};

// The snapshot file writer: an 8192-byte buffer over an open file descriptor that it
// does not own. The first failed write is kept and refuses every later one.
class JsonFileSink {
 public:
  static constexpr size_t kBufferSize = 8192;

  explicit JsonFileSink(int fd);
  JsonFileSink(const JsonFileSink&) = delete;
  JsonFileSink& operator=(const JsonFileSink&) = delete;

  // Appends bytes, writing the buffer to the file whenever it fills.
  bool write(std::string_view bytes);
  // Writes what is buffered to the file (no fsync).
  bool flush();
  bool failed() const { return failed_; }
  const JsonWriteError& error() const { return error_; }

 private:
  friend class JsonWriter;
  bool write_to_file(const char* p, size_t n);

  int fd_;
  std::string buffer_;
  bool failed_ = false;
  JsonWriteError error_;
};

class JsonWriter {
 public:
  static constexpr uint32_t kMaxDepth = 127;

  // Appends to `out` after what it holds.
  explicit JsonWriter(std::string& out, JsonStyle style = JsonStyle::Compact);
  // Writes through `sink`; bytes may remain in its buffer until sink.flush().
  explicit JsonWriter(JsonFileSink& sink, JsonStyle style = JsonStyle::Compact);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // The value goes inside `levels` arrays or objects that the caller has already
  // written as bytes (an envelope): the writer then opens that many fewer levels, so
  // that the whole text stays within what a reader takes. Call before writing.
  void set_enclosing_levels(uint32_t levels) {
    max_depth_ = levels < kMaxDepth ? kMaxDepth - levels : 0;
  }

  bool begin_object();
  bool end_object();
  bool begin_array();
  bool end_array();
  // The key of the next object member.
  bool key(std::string_view key);
  // A key made of an id's decimal digits ("42"), for id-keyed maps.
  bool id_key(uint64_t id);

  bool write_null();
  bool write_bool(bool value);
  bool write_uint(uint64_t value);
  bool write_int(int64_t value);
  // Shortest round-trip text, always with a fraction or exponent ("1.0", "1e16"); an
  // infinity as the largest finite value of its sign, NaN as 0.0.
  bool write_double(double value);
  // The stored single-precision layout (json_number.h: format_stored_float).
  bool write_float(float value);
  bool write_string(std::string_view text);

  bool failed() const { return failed_; }
  const JsonWriteError& error() const { return error_; }
  // Arrays and objects open at this point.
  uint32_t depth() const { return depth_; }

 private:
  // Appends at most `max` bytes: `fill` writes them at the pointer it is given, after
  // the comma and indentation that the next value or key needs (when `separate`), and
  // returns where it stopped. Then hands a full buffer to the file sink.
  template <class Fill>
  bool emit(bool separate, size_t max, Fill&& fill);
  // Writes the separator before the next value or key: a comma after an earlier element
  // and, in the indented form, a line feed and the indentation.
  char* separator(char* p);
  bool open(char bracket);
  bool close(char bracket);
  bool scalar(std::string_view text);
  bool drain();
  bool fail(std::string message, int error_number = 0);

  bool has_items(uint32_t level) const { return (items_[level / 64] >> (level % 64)) & 1; }
  void set_has_items(uint32_t level, bool value) {
    const uint64_t bit = uint64_t{1} << (level % 64);
    items_[level / 64] = value ? (items_[level / 64] | bit) : (items_[level / 64] & ~bit);
  }

  std::string* out_;
  JsonFileSink* sink_ = nullptr;
  size_t flush_at_;
  JsonStyle style_;
  uint32_t depth_ = 0;
  uint32_t max_depth_ = kMaxDepth;
  bool after_key_ = false;
  bool failed_ = false;
  uint64_t items_[2] = {0, 0};  // per open level: whether it holds an element yet
  JsonWriteError error_;
};

}  // namespace qm::base
