#include "base/json_value_reader.h"

#include <tuple>
#include <utility>
#include <vector>

namespace qm::base {

// Builds values in place. Members of the objects being read wait on one stack shared by
// all levels, so that each object gets its members in one allocation of the right size.
struct JsonValueAccess {
  std::vector<JsonObject::Member> stack;
  std::vector<JsonValue> items;  // elements of the arrays being read, likewise

  bool read(JsonReader& in, JsonValue& out) {
    auto& v = out.v_;
    switch (in.peek()) {
      case JsonReader::kEnd:
        return in.fail_next(json_fault::kEofValue);
      case 'n':
        v.emplace<std::monostate>();
        return in.read_literal("null");
      case 't':
        v.emplace<bool>(true);
        return in.read_literal("true");
      case 'f':
        v.emplace<bool>(false);
        return in.read_literal("false");
      case '"': {
        // Made at its length in one step.
        std::string_view text;
        if (!in.read_string(text)) return false;
        v.emplace<std::string>(text);
        return true;
      }
      case '[':
        return read_array(in, v.emplace<JsonArray>());
      case '{':
        return read_object(in, v.emplace<JsonObject>());
      default: {
        const int c = in.peek();
        if (c != '-' && (c < '0' || c > '9')) return in.fail_next(json_fault::kExpectedValue);
        JsonNumber n;
        if (!in.read_number(n)) return false;
        switch (n.kind) {
          case JsonNumber::Kind::Unsigned:
            v.emplace<uint64_t>(n.u);
            break;
          case JsonNumber::Kind::Signed:
            v.emplace<int64_t>(n.i);
            break;
          case JsonNumber::Kind::Float:
            v.emplace<double>(n.f);
            break;
        }
        return true;
      }
    }
  }

  // An array or object is read aside and then moved to its place among the items or
  // members: reading it may grow those stacks. Any other value is read in place.
  static bool opens_container(int c) { return c == '[' || c == '{'; }

  bool read_array(JsonReader& in, JsonArray& array) {
    if (!in.enter()) return false;
    const size_t base = items.size();
    bool first = true;
    bool more = false;
    for (;;) {
      if (!in.next_element(first, more)) return false;
      if (!more) break;
      if (opens_container(in.peek())) {
        JsonValue value;
        if (!read(in, value)) return false;
        items.push_back(std::move(value));
      } else if (!read(in, items.emplace_back())) {
        return false;
      }
    }
    in.leave();
    if (!in.end_array()) return false;
    array.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(base)),
                 std::make_move_iterator(items.end()));
    items.resize(base);
    return true;
  }

  bool read_object(JsonReader& in, JsonObject& object) {
    if (!in.enter()) return false;
    const size_t base = stack.size();
    bool first = true;
    bool more = false;
    std::string_view key;
    for (;;) {
      if (!in.next_key(first, more, key)) return false;
      if (!more) break;
      // The key goes on the stack at once: a key with escapes lives in the reader's
      // buffer only until the value is read.
      const size_t at = stack.size();
      stack.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple());
      if (!in.read_colon()) return false;
      if (opens_container(in.peek())) {
        JsonValue value;
        if (!read(in, value)) return false;
        stack[at].second = std::move(value);
      } else if (!read(in, stack[at].second)) {
        return false;
      }
    }
    in.leave();
    if (!in.end_object()) return false;
    object.members_ = JsonObject::sorted_members(stack.data() + base, stack.size() - base);
    stack.resize(base);
    return true;
  }
};

bool read_json_value(JsonReader& in, JsonValue& out) {
  JsonValueAccess builder;
  return builder.read(in, out);
}

std::expected<JsonValue, JsonError> read_json(std::string_view text) {
  JsonReader in(text);
  JsonValue value;
  if (!read_json_value(in, value) || !in.finish()) return std::unexpected(in.error());
  return value;
}

}  // namespace qm::base
