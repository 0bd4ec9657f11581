#include "base/json_value_reader.h"

#include <utility>
#include <vector>

namespace qm::base {

bool read_json_value(JsonReader& in, JsonValue& out) {
  switch (in.peek()) {
    case JsonReader::kEnd:
      return in.fail_next(json_fault::kEofValue);
    case 'n':
      out = nullptr;
      return in.read_literal("null");
    case 't':
      out = true;
      return in.read_literal("true");
    case 'f':
      out = false;
      return in.read_literal("false");
    case '"': {
      std::string_view text;
      if (!in.read_string(text)) return false;
      out = JsonValue(text);
      return true;
    }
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
    case '9': {
      JsonNumber n;
      if (!in.read_number(n)) return false;
      switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
          out = n.u;
          break;
        case JsonNumber::Kind::Signed:
          out = n.i;
          break;
        case JsonNumber::Kind::Float:
          out = n.f;
          break;
      }
      return true;
    }
    case '[': {
      if (!in.enter()) return false;
      JsonArray items;
      bool first = true;
      bool more = false;
      for (;;) {
        if (!in.next_element(first, more)) return false;
        if (!more) break;
        if (!read_json_value(in, items.emplace_back())) return false;
      }
      in.leave();
      if (!in.end_array()) return false;
      out = std::move(items);
      return true;
    }
    case '{': {
      if (!in.enter()) return false;
      std::vector<JsonObject::Member> members;
      bool first = true;
      bool more = false;
      std::string_view key;
      for (;;) {
        if (!in.next_key(first, more, key)) return false;
        if (!more) break;
        JsonObject::Member& member = members.emplace_back(std::string(key), JsonValue());
        if (!in.read_colon() || !read_json_value(in, member.second)) return false;
      }
      in.leave();
      if (!in.end_object()) return false;
      out = JsonObject::from_members(std::move(members));
      return true;
    }
    default:
      return in.fail_next(json_fault::kExpectedValue);
  }
}

std::expected<JsonValue, JsonError> read_json(std::string_view text) {
  JsonReader in(text);
  JsonValue value;
  if (!read_json_value(in, value) || !in.finish()) return std::unexpected(in.error());
  return value;
}

}  // namespace qm::base
