#include "base/json_writer.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "base/json_number.h"
#include "base/json_scan.h"
#include "base/utf8.h"

namespace qm::base {

JsonFileSink::JsonFileSink(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

bool JsonFileSink::write_to_file(const char* p, size_t n) {
  if (failed_) return false;
  while (n > 0) {
    const ssize_t written = ::write(fd_, p, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      error_ = {std::strerror(errno), errno};
      return false;
    }
    p += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

bool JsonFileSink::write(std::string_view bytes) {
  if (failed_) return false;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!flush()) return false;
    if (bytes.size() >= kBufferSize) return write_to_file(bytes.data(), bytes.size());
  }
  buffer_.append(bytes);
  return true;
}

bool JsonFileSink::flush() {
  const bool ok = write_to_file(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

JsonWriter::JsonWriter(std::string& out, JsonStyle style)
    : out_(&out), flush_at_(std::numeric_limits<size_t>::max()), style_(style) {}

JsonWriter::JsonWriter(JsonFileSink& sink, JsonStyle style)
    : out_(&sink.buffer_), sink_(&sink), flush_at_(JsonFileSink::kBufferSize), style_(style) {
  if (sink.failed()) fail(sink.error().message, sink.error().error_number);
}

bool JsonWriter::fail(std::string message, int error_number) {
  if (!failed_) {
    failed_ = true;
    error_ = {std::move(message), error_number};
  }
  return false;
}

bool JsonWriter::drain() {
  if (!sink_->flush()) return fail(sink_->error().message, sink_->error().error_number);
  return true;
}

void JsonWriter::put_bytes(const char* p, size_t n) {
  if (out_->size() + n > flush_at_) {
    // Only a file sink has a finite flush point; a run larger than its buffer goes
    // straight to the file.
    if (!drain()) return;
    if (n >= flush_at_) {
      if (!sink_->write_to_file(p, n)) fail(sink_->error().message, sink_->error().error_number);
      return;
    }
  }
  out_->append(p, n);
}

void JsonWriter::put_newline(uint32_t level) {
  static constexpr char kSpaces[] = "                                ";  // 32
  put('\n');
  size_t n = size_t{level} * 2;
  while (n > 0) {
    const size_t k = n < 32 ? n : 32;
    put_bytes(kSpaces, k);
    n -= k;
  }
}

void JsonWriter::put_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  put('"');
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const size_t run = json_plain_run(p, end);
    if (run > 0) put_bytes(p, run);
    p += run;
    if (p == end) break;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      // Not valid UTF-8: one U+FFFD for the ill-formed sequence.
      size_t pos = static_cast<size_t>(p - text.data());
      decode_utf8(text, pos);
      p = text.data() + pos;
      put_bytes("\xEF\xBF\xBD", 3);
      continue;
    }
    ++p;
    char escape[6] = {'\\', 0, 0, 0, 0, 0};
    size_t length = 2;
    switch (c) {
      case '"':
        escape[1] = '"';
        break;
      case '\\':
        escape[1] = '\\';
        break;
      case '\b':
        escape[1] = 'b';
        break;
      case '\f':
        escape[1] = 'f';
        break;
      case '\n':
        escape[1] = 'n';
        break;
      case '\r':
        escape[1] = 'r';
        break;
      case '\t':
        escape[1] = 't';
        break;
      default:
        escape[1] = 'u';
        escape[2] = '0';
        escape[3] = '0';
        escape[4] = kHex[c >> 4];
        escape[5] = kHex[c & 0xF];
        length = 6;
    }
    put_bytes(escape, length);
  }
  put('"');
}

bool JsonWriter::before_value() {
  if (failed_) return false;
  if (after_key_) {
    after_key_ = false;
    return true;
  }
  if (depth_ > 0) {
    if (has_items(depth_)) put(',');
    set_has_items(depth_, true);
    if (style_ == JsonStyle::Indented) put_newline(depth_);
  }
  return true;
}

bool JsonWriter::open(char bracket) {
  if (!before_value()) return false;
  if (depth_ == kMaxDepth) {
    return fail("cannot write JSON nested deeper than 127 levels");
  }
  ++depth_;
  set_has_items(depth_, false);
  put(bracket);
  return drained();
}

bool JsonWriter::close(char bracket) {
  if (failed_) return false;
  const bool had_items = has_items(depth_);
  --depth_;
  if (style_ == JsonStyle::Indented && had_items) put_newline(depth_);
  put(bracket);
  return drained();
}

bool JsonWriter::begin_object() { return open('{'); }
bool JsonWriter::end_object() { return close('}'); }
bool JsonWriter::begin_array() { return open('['); }
bool JsonWriter::end_array() { return close(']'); }

bool JsonWriter::key(std::string_view key) {
  if (failed_) return false;
  if (has_items(depth_)) put(',');
  set_has_items(depth_, true);
  if (style_ == JsonStyle::Indented) put_newline(depth_);
  put_string(key);
  put(':');
  if (style_ == JsonStyle::Indented) put(' ');
  after_key_ = true;
  return drained() && !failed_;
}

bool JsonWriter::id_key(uint64_t id) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, id);
  return key(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
}

bool JsonWriter::write_null() {
  if (!before_value()) return false;
  put_bytes("null", 4);
  return drained() && !failed_;
}

bool JsonWriter::write_bool(bool value) {
  if (!before_value()) return false;
  if (value) {
    put_bytes("true", 4);
  } else {
    put_bytes("false", 5);
  }
  return drained() && !failed_;
}

bool JsonWriter::write_uint(uint64_t value) {
  if (!before_value()) return false;
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  put_bytes(digits, static_cast<size_t>(res.ptr - digits));
  return drained() && !failed_;
}

bool JsonWriter::write_int(int64_t value) {
  if (!before_value()) return false;
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  put_bytes(digits, static_cast<size_t>(res.ptr - digits));
  return drained() && !failed_;
}

bool JsonWriter::write_double(double value) {
  if (!before_value()) return false;
  char text[kJsonNumberTextMax];
  put_bytes(text, format_json_double(value, text));
  return drained() && !failed_;
}

bool JsonWriter::write_float(float value) {
  if (!before_value()) return false;
  char text[kJsonNumberTextMax];
  put_bytes(text, format_stored_float(value, text));
  return drained() && !failed_;
}

bool JsonWriter::write_string(std::string_view text) {
  if (!before_value()) return false;
  put_string(text);
  return drained() && !failed_;
}

}  // namespace qm::base
