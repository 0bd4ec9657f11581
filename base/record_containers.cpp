// Lists, optional values and id-keyed maps.

#include "base/record.h"
#include "base/record_internal.h"

namespace qm::base {
namespace {

using namespace json_fault;

bool read_list(JsonReader& in, void* value, const StoredType& self) {
  const ListType& list = static_cast<const ListType&>(self);
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (c != '[') return fail_invalid_type(in, "a sequence");
  if (!in.enter()) return false;
  list.clear(value);
  const StoredType& element = list.element();
  bool first = true;
  bool more = false;
  for (;;) {
    if (!in.next_element(first, more)) return false;
    if (!more) break;
    if (!element.read(in, list.append(value), element)) return false;
  }
  in.leave();
  return in.end_array();
}

bool write_list(JsonWriter& out, const void* value, const StoredType& self) {
  const ListType& list = static_cast<const ListType&>(self);
  const StoredType& element = list.element();
  if (!out.begin_array()) return false;
  const size_t n = list.size(value);
  for (size_t i = 0; i < n; ++i) {
    if (!element.write(out, list.at(value, i), element)) return false;
  }
  return out.end_array();
}

bool read_optional(JsonReader& in, void* value, const StoredType& self) {
  const OptionalType& optional = static_cast<const OptionalType&>(self);
  if (in.peek() == 'n') return in.read_literal("null");
  const StoredType& inner = optional.inner();
  return inner.read(in, optional.emplace(value), inner);
}

bool write_optional(JsonWriter& out, const void* value, const StoredType& self) {
  const OptionalType& optional = static_cast<const OptionalType&>(self);
  const void* held = optional.get(value);
  if (held == nullptr) return out.write_null();
  const StoredType& inner = optional.inner();
  return inner.write(out, held, inner);
}

bool read_id_map(JsonReader& in, void* value, const StoredType& self) {
  const IdMapType& map = static_cast<const IdMapType&>(self);
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (c != '{') return fail_invalid_type(in, "a map");
  if (!in.enter()) return false;
  const StoredType& value_type = map.value();
  bool first = true;
  bool more = false;
  for (;;) {
    if (!in.next_member(first, more)) return false;
    if (!more) break;
    uint64_t id = 0;
    if (!read_id_key(in, map.u32_keys, id) || !in.read_colon()) return false;
    // A repeated id replaces the earlier entry.
    if (!map.read_entry(in, value, id, value_type)) return false;
  }
  in.leave();
  return in.end_object();
}

bool write_id_map(JsonWriter& out, const void* value, const StoredType& self) {
  const IdMapType& map = static_cast<const IdMapType&>(self);
  return out.begin_object() && map.write_entries(out, value, map.value()) && out.end_object();
}

}  // namespace

ListType::ListType() {
  kind = StoredKind::List;
  read = &read_list;
  write = &write_list;
}

OptionalType::OptionalType() {
  kind = StoredKind::Optional;
  read = &read_optional;
  write = &write_optional;
}

IdMapType::IdMapType() {
  kind = StoredKind::IdMap;
  read = &read_id_map;
  write = &write_id_map;
}

}  // namespace qm::base
