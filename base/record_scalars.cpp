// The stored types of single values: booleans, integers of each width, floats, text,
// characters, byte lists and free JSON values; and the "invalid type" texts.

#include <cstdint>
#include <limits>
#include <string>

#include "base/ascii.h"
#include "base/json_number.h"
#include "base/json_value.h"
#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/record.h"
#include "base/record_internal.h"
#include "base/utf8.h"

namespace qm::base {
namespace {

using namespace json_fault;

std::string quoted(std::string_view text) {
  std::string out;
  JsonWriter w(out);
  w.write_string(text);
  return out;
}

// The found part of "invalid type" and "invalid value" texts for a number.
std::string number_found(const JsonNumber& n) {
  switch (n.kind) {
    case JsonNumber::Kind::Unsigned:
      return "integer `" + std::to_string(n.u) + "`";
    case JsonNumber::Kind::Signed:
      return "integer `" + std::to_string(n.i) + "`";
    case JsonNumber::Kind::Float:
      break;
  }
  char text[kJsonNumberTextMax];
  return "floating point `" + std::string(text, format_json_double(n.f, text)) + "`";
}

bool is_number_start(int c) {
  return c == '-' || is_ascii_digit(c);
}

bool fail_invalid_value(JsonReader& in, const std::string& found, std::string_view expecting) {
  return in.fail("invalid value: " + found + ", expected " + std::string(expecting));
}

// Whether the number just read is an integer that fits [min, max]; `width` names it
// in the texts ("u32").
bool check_integer(JsonReader& in, const JsonNumber& n, int64_t min, uint64_t max,
                   std::string_view width) {
  switch (n.kind) {
    case JsonNumber::Kind::Unsigned:
      if (n.u > max) return fail_invalid_value(in, number_found(n), width);
      return true;
    case JsonNumber::Kind::Signed:
      if (n.i < min) return fail_invalid_value(in, number_found(n), width);
      return true;
    case JsonNumber::Kind::Float:
      return in.fail("invalid type: " + number_found(n) + ", expected " + std::string(width));
  }
  return false;
}

// An integer value that fits [min, max].
bool read_integer(JsonReader& in, int64_t min, uint64_t max, std::string_view width,
                  JsonNumber& n) {
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (!is_number_start(c)) return fail_invalid_type(in, width);
  return in.read_number(n) && check_integer(in, n, min, max, width);
}

template <class T>
StoredType integer_type() {
  StoredType t;
  t.read = [](JsonReader& in, void* value, const StoredType&) {
    constexpr std::string_view width = std::is_same_v<T, uint8_t>    ? "u8"
                                       : std::is_same_v<T, uint16_t> ? "u16"
                                       : std::is_same_v<T, uint32_t> ? "u32"
                                       : std::is_same_v<T, uint64_t> ? "u64"
                                       : std::is_same_v<T, int32_t>  ? "i32"
                                                                     : "i64";
    JsonNumber n;
    if (!read_integer(in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), width, n)) {
      return false;
    }
    *static_cast<T*>(value) =
        n.kind == JsonNumber::Kind::Unsigned ? static_cast<T>(n.u) : static_cast<T>(n.i);
    return true;
  };
  t.write = [](JsonWriter& out, const void* value, const StoredType&) {
    const T v = *static_cast<const T*>(value);
    if constexpr (std::is_signed_v<T>) {
      return out.write_int(v);
    } else {
      return out.write_uint(v);
    }
  };
  return t;
}

// Any number, as a float of type F; `name` is "f32" or "f64".
template <class F>
bool read_float(JsonReader& in, F& out, std::string_view name) {
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (!is_number_start(c)) return fail_invalid_type(in, name);
  JsonNumber n;
  if (!in.read_number(n)) return false;
  switch (n.kind) {
    case JsonNumber::Kind::Unsigned:
      out = static_cast<F>(n.u);
      break;
    case JsonNumber::Kind::Signed:
      out = static_cast<F>(n.i);
      break;
    case JsonNumber::Kind::Float:
      // From the token, so that a single-precision value is rounded once.
      if constexpr (std::is_same_v<F, float>) {
        out = json_number_to_float(n.text);
      } else {
        out = n.f;
      }
      break;
  }
  return true;
}

bool read_text(JsonReader& in, std::string& out) {
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (c != '"') return fail_invalid_type(in, "a string");
  return in.read_string(out);
}

}  // namespace

bool fail_invalid_type(JsonReader& in, std::string_view expecting) {
  std::string found;
  switch (const int c = in.peek()) {
    case JsonReader::kEnd:
      return in.fail_next(kEofValue);
    case 'n':
      if (!in.read_literal("null")) return false;
      found = "null";
      break;
    case 't':
      if (!in.read_literal("true")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      if (!in.read_literal("false")) return false;
      found = "boolean `false`";
      break;
    case '"': {
      std::string_view text;
      if (!in.read_string(text)) return false;
      found = "string " + quoted(text);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default: {
      if (!is_number_start(c)) return in.fail_next(kExpectedValue);
      JsonNumber n;
      if (!in.read_number(n)) return false;
      found = number_found(n);
    }
  }
  return in.fail("invalid type: " + found + ", expected " + std::string(expecting));
}

bool read_id_key(JsonReader& in, bool u32, uint64_t& id) {
  in.skip_byte();  // the opening quotation mark
  if (!is_number_start(in.peek_raw())) {
    return in.fail_next("invalid value: expected key to be a number in quotes");
  }
  JsonNumber n;
  const uint64_t max = u32 ? UINT32_MAX : UINT64_MAX;
  if (!in.read_number(n) || !check_integer(in, n, 0, max, u32 ? "u32" : "u64")) return false;
  if (in.peek_raw() != '"') return in.fail_next(kExpectedQuote);
  in.skip_byte();
  id = n.u;
  return true;
}

bool read_stored_text(std::string_view text, const StoredType& type, void* value,
                      JsonError& error) {
  JsonReader in(text);
  if (type.read(in, value, type) && in.finish()) return true;
  error = in.error();
  return false;
}

std::string with_elements(std::string_view prefix, size_t count) {
  return std::string(prefix) + " with " + std::to_string(count) +
         (count == 1 ? " element" : " elements");
}

template <>
const StoredType& stored_type<bool>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      const int c = in.peek();
      if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
      if (c != 't' && c != 'f') return fail_invalid_type(in, "a boolean");
      *static_cast<bool*>(value) = c == 't';
      return in.read_literal(c == 't' ? "true" : "false");
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return out.write_bool(*static_cast<const bool*>(value));
    };
    return t;
  }();
  return type;
}

template <>
const StoredType& stored_type<uint8_t>() {
  static const StoredType type = integer_type<uint8_t>();
  return type;
}
template <>
const StoredType& stored_type<uint16_t>() {
  static const StoredType type = integer_type<uint16_t>();
  return type;
}
template <>
const StoredType& stored_type<uint32_t>() {
  static const StoredType type = integer_type<uint32_t>();
  return type;
}
template <>
const StoredType& stored_type<uint64_t>() {
  static const StoredType type = integer_type<uint64_t>();
  return type;
}
template <>
const StoredType& stored_type<int32_t>() {
  static const StoredType type = integer_type<int32_t>();
  return type;
}
template <>
const StoredType& stored_type<int64_t>() {
  static const StoredType type = integer_type<int64_t>();
  return type;
}

template <>
const StoredType& stored_type<float>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      return read_float(in, *static_cast<float*>(value), "f32");
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return out.write_float(*static_cast<const float*>(value));
    };
    return t;
  }();
  return type;
}

template <>
const StoredType& stored_type<double>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      return read_float(in, *static_cast<double*>(value), "f64");
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return out.write_double(*static_cast<const double*>(value));
    };
    return t;
  }();
  return type;
}

template <>
const StoredType& stored_type<std::string>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      return read_text(in, *static_cast<std::string*>(value));
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return out.write_string(*static_cast<const std::string*>(value));
    };
    return t;
  }();
  return type;
}

template <>
const StoredType& stored_type<char32_t>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      const int c = in.peek();
      if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
      if (c != '"') return fail_invalid_type(in, "a character");
      std::string_view text;
      if (!in.read_string(text)) return false;
      size_t pos = 0;
      const char32_t ch = text.empty() ? 0 : decode_utf8(text, pos);
      if (text.empty() || pos != text.size()) {
        return fail_invalid_value(in, "string " + quoted(text), "a character");
      }
      *static_cast<char32_t*>(value) = ch;
      return true;
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      std::string text;
      append_utf8(text, *static_cast<const char32_t*>(value));
      return out.write_string(text);
    };
    return t;
  }();
  return type;
}

template <>
const StoredType& stored_type<JsonValue>() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      return read_json_value(in, *static_cast<JsonValue*>(value));
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return write_json_value(out, *static_cast<const JsonValue*>(value));
    };
    return t;
  }();
  return type;
}

const StoredType& byte_list_type() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      const int c = in.peek();
      if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
      if (c != '[') return fail_invalid_type(in, "a sequence");
      if (!in.enter()) return false;
      std::string& bytes = *static_cast<std::string*>(value);
      bool first = true;
      bool more = false;
      JsonNumber n;
      for (;;) {
        if (!in.next_element(first, more)) return false;
        if (!more) break;
        if (!read_integer(in, 0, 255, "u8", n)) return false;
        bytes.push_back(static_cast<char>(n.u));
      }
      in.leave();
      return in.end_array();
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      if (!out.begin_array()) return false;
      for (const char c : *static_cast<const std::string*>(value)) {
        if (!out.write_uint(static_cast<unsigned char>(c))) return false;
      }
      return out.end_array();
    };
    return t;
  }();
  return type;
}

}  // namespace qm::base
