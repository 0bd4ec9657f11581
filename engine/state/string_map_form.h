#pragma once

// The stored form of a map keyed by text: a JSON object, keys written in ascending byte
// order. Reading takes the members in any order; of a key given twice the later value
// counts (these maps are user data, not records, so a repeat is no error).

#include <map>
#include <string>
#include <string_view>

#include "base/record.h"

namespace qm::engine::state {

template <class V>
const base::StoredType& string_map_type() {
  using Map = std::map<std::string, V>;
  static const base::CustomType<Map> type(
      [](base::JsonReader& in, Map& map) {
        const int c = in.peek();
        if (c == base::JsonReader::kEnd) return in.fail_next(base::json_fault::kEofValue);
        if (c != '{') return base::fail_invalid_type(in, "a map");
        if (!in.enter()) return false;
        bool first = true;
        bool more = false;
        for (;;) {
          std::string_view key;
          if (!in.next_key(first, more, key)) return false;
          if (!more) break;
          std::string owned(key);
          if (!in.read_colon()) return false;
          V value{};
          if (!base::read_stored(in, value)) return false;
          map.insert_or_assign(std::move(owned), std::move(value));
        }
        in.leave();
        return in.end_object();
      },
      [](base::JsonWriter& out, const Map& map) {
        if (!out.begin_object()) return false;
        for (const auto& [key, value] : map) {
          if (!out.key(key) || !base::write_stored(out, value)) return false;
        }
        return out.end_object();
      });
  return type;
}

}  // namespace qm::engine::state
