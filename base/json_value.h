#pragma once

// The JSON value: null, a boolean, an unsigned, signed or floating number, a string, an
// array or an object whose members stay in ascending byte order of their keys. Numbers
// keep their kind: 1, -1 and 1.0 are three different values. A signed value is always
// negative; a non-negative integer is held as unsigned, whatever type it was built from.
// Read with read_json (json_value_reader.h), written with to_json (json_value_writer.h).

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm::base {

class JsonValue;

// An object: each key at most once, members in ascending byte order of their keys
// whatever the order in which they were set.
class JsonObject {
 public:
  using Member = std::pair<std::string, JsonValue>;
  using const_iterator = std::vector<Member>::const_iterator;

  JsonObject() = default;
  // Of a key given twice the later member counts.
  JsonObject(std::initializer_list<Member> members);
  // Takes members in any order; of a key given twice the later member counts.
  static JsonObject from_members(std::vector<Member> members);

  size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  // The value under `key`, or nullptr.
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);
  bool contains(std::string_view key) const;
  // The value under `key`, inserted as null when absent.
  JsonValue& operator[](std::string_view key);
  // Sets `key` to `value`, replacing any value it had.
  void set(std::string_view key, JsonValue value);
  // Removes `key`; false when it was absent.
  bool erase(std::string_view key);

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  friend struct JsonValueAccess;  // the value reader builds objects in place
  // The position of `key`, or of the first member after it.
  size_t lower_bound(std::string_view key) const;
  // The n members at `m`, moved out in ascending key order; of equal keys the later.
  static std::vector<Member> sorted_members(Member* m, size_t n);

  std::vector<Member> members_;
};

using JsonArray = std::vector<JsonValue>;

enum class JsonKind : uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : v_(value) {}
  // Built in the member's initializer: assigning to a null value afterwards makes GCC 12
  // under AddressSanitizer warn that the string it would destroy may be uninitialized.
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonValue(T value)
      : v_(value < T{0} ? Storage(std::in_place_index<3>, static_cast<int64_t>(value))
                        : Storage(std::in_place_index<2>, static_cast<uint64_t>(value))) {}
  JsonValue(double value) : v_(value) {}
  JsonValue(float value) : v_(static_cast<double>(value)) {}
  JsonValue(std::string value) : v_(std::move(value)) {}
  JsonValue(std::string_view value) : v_(std::string(value)) {}
  JsonValue(const char* value) : v_(std::string(value)) {}
  JsonValue(JsonArray value) : v_(std::move(value)) {}
  JsonValue(JsonObject value) : v_(std::move(value)) {}

  JsonKind kind() const { return static_cast<JsonKind>(v_.index()); }
  bool is_null() const { return kind() == JsonKind::Null; }
  bool is_number() const {
    return kind() == JsonKind::Unsigned || kind() == JsonKind::Signed || kind() == JsonKind::Float;
  }

  // Typed access; none (or nullptr) when the value is of another kind.
  std::optional<bool> as_bool() const;
  std::optional<uint64_t> as_u64() const;  // an unsigned value
  std::optional<int64_t> as_i64() const;   // a signed value, or an unsigned one up to 2^63-1
  std::optional<double> as_f64() const;    // any number, converted
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }
  const JsonArray* as_array() const { return std::get_if<JsonArray>(&v_); }
  JsonArray* as_array() { return std::get_if<JsonArray>(&v_); }
  const JsonObject* as_object() const { return std::get_if<JsonObject>(&v_); }
  JsonObject* as_object() { return std::get_if<JsonObject>(&v_); }
  // The member `key` of an object; nullptr for an absent key or another kind.
  const JsonValue* find(std::string_view key) const;

  // Same kind and same content; floats compare as numbers.
  friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.v_ == b.v_; }

 private:
  friend struct JsonValueAccess;  // the value reader builds values in place
  // The alternatives in the order of JsonKind.
  using Storage =
      std::variant<std::monostate, bool, uint64_t, int64_t, double, std::string, JsonArray, JsonObject>;
  Storage v_;
};

// JsonObject's members need JsonValue complete.
inline size_t JsonObject::size() const {
  return members_.size();
}
inline bool JsonObject::empty() const {
  return members_.empty();
}
inline JsonObject::const_iterator JsonObject::begin() const {
  return members_.begin();
}
inline JsonObject::const_iterator JsonObject::end() const {
  return members_.end();
}
inline bool JsonObject::contains(std::string_view key) const {
  return find(key) != nullptr;
}

}  // namespace qm::base
