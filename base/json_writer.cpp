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

JsonFileSink::JsonFileSink(int fd) : fd_(fd) {
  buffer_.reserve(kBufferSize);
}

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

namespace {

// The longest separator: a comma, a line feed and the indentation of the deepest level.
constexpr size_t kSeparatorMax = 2 + 2 * JsonWriter::kMaxDepth;

// Strings are written in pieces of this many bytes, so that a piece's room (six bytes
// for each byte that may need an escape) stays small.
constexpr size_t kStringPiece = 4096;

// Writes `text` (whose bytes need no quotation marks) with its escapes; returns the end.
// `o` has room for 6 bytes per byte of text and kJsonEscapeSlack more.
char* put_escaped(char* o, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    o = json_escape_plain(o, p, end);
    if (p == end) return o;
    // Not valid UTF-8: one U+FFFD for the ill-formed sequence.
    size_t pos = static_cast<size_t>(p - text.data());
    decode_utf8(text, pos);
    p = text.data() + pos;
    std::memcpy(o, "\xEF\xBF\xBD", 3);
    o += 3;
  }
}

// A cut of `text` at most `max` bytes long that does not split a UTF-8 sequence.
size_t piece_length(std::string_view text, size_t max) {
  if (text.size() <= max) return text.size();
  size_t n = max;
  while (n > max - 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

template <class Fill>
bool JsonWriter::emit(bool separate, size_t max, Fill&& fill) {
  if (failed_) return false;
  const size_t old = out_->size();
  out_->resize_and_overwrite(old + max + (separate ? kSeparatorMax : 0), [&](char* buf, size_t) {
    char* o = buf + old;
    if (separate) o = separator(o);
    return static_cast<size_t>(fill(o) - buf);
  });
  return out_->size() < flush_at_ || drain();
}

char* JsonWriter::separator(char* p) {
  if (after_key_) {
    after_key_ = false;
    return p;
  }
  if (depth_ == 0) return p;
  if (has_items(depth_)) *p++ = ',';
  set_has_items(depth_, true);
  if (style_ == JsonStyle::Indented) {
    *p++ = '\n';
    std::memset(p, ' ', size_t{depth_} * 2);
    p += size_t{depth_} * 2;
  }
  return p;
}

bool JsonWriter::open(char bracket) {
  if (!failed_ && depth_ >= max_depth_)
    return fail("cannot write JSON nested deeper than 127 levels");
  return emit(true, 1, [&](char* o) {
    *o++ = bracket;
    ++depth_;
    set_has_items(depth_, false);
    return o;
  });
}

bool JsonWriter::close(char bracket) {
  const bool indent = style_ == JsonStyle::Indented && has_items(depth_);
  return emit(false, kSeparatorMax + 1, [&](char* o) {
    --depth_;
    if (indent) {
      *o++ = '\n';
      std::memset(o, ' ', size_t{depth_} * 2);
      o += size_t{depth_} * 2;
    }
    *o++ = bracket;
    return o;
  });
}

bool JsonWriter::begin_object() {
  return open('{');
}
bool JsonWriter::end_object() {
  return close('}');
}
bool JsonWriter::begin_array() {
  return open('[');
}
bool JsonWriter::end_array() {
  return close(']');
}

bool JsonWriter::scalar(std::string_view text) {
  return emit(true, text.size(), [&](char* o) {
    std::memcpy(o, text.data(), text.size());
    return o + text.size();
  });
}

bool JsonWriter::write_null() {
  return scalar("null");
}
bool JsonWriter::write_bool(bool value) {
  return scalar(value ? "true" : "false");
}

bool JsonWriter::write_uint(uint64_t value) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  return scalar(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
}

bool JsonWriter::write_int(int64_t value) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  return scalar(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
}

bool JsonWriter::write_double(double value) {
  char text[kJsonNumberTextMax];
  return scalar(std::string_view(text, format_json_double(value, text)));
}

bool JsonWriter::write_float(float value) {
  char text[kJsonNumberTextMax];
  return scalar(std::string_view(text, format_stored_float(value, text)));
}

bool JsonWriter::write_string(std::string_view text) {
  // The opening quotation mark goes with the first piece and the closing one with the
  // last, so that a short string is one step.
  bool first = true;
  do {
    const size_t n = piece_length(text, kStringPiece);
    const bool last = n == text.size();
    const bool ok = emit(first, n * 6 + 2 + kJsonEscapeSlack, [&](char* o) {
      if (first) *o++ = '"';
      o = put_escaped(o, text.substr(0, n));
      if (last) *o++ = '"';
      return o;
    });
    if (!ok) return false;
    text.remove_prefix(n);
    first = false;
  } while (!text.empty());
  return true;
}

bool JsonWriter::key(std::string_view key) {
  if (key.size() <= kStringPiece) {
    // The usual short key: separator, key and colon in one step.
    return emit(true, key.size() * 6 + 4 + kJsonEscapeSlack, [&](char* o) {
      *o++ = '"';
      o = put_escaped(o, key);
      *o++ = '"';
      *o++ = ':';
      if (style_ == JsonStyle::Indented) *o++ = ' ';
      after_key_ = true;
      return o;
    });
  }
  if (!write_string(key)) return false;
  return emit(false, 2, [&](char* o) {
    *o++ = ':';
    if (style_ == JsonStyle::Indented) *o++ = ' ';
    after_key_ = true;
    return o;
  });
}

bool JsonWriter::id_key(uint64_t id) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, id);
  return key(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
}

}  // namespace qm::base
