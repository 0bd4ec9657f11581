#pragma once

// The stored forms of the data set's shared containers: a Shared<T> is stored as the T
// it holds, and a RecordMap<T> as an id-keyed map (the ids in quotes, ascending).

#include <memory>
#include <utility>

#include "base/record.h"
#include "model/record_map.h"
#include "model/shared_value.h"

namespace qm::base {

template <class T>
struct IdMapAccess<model::RecordMap<T>> {
  static void put(model::RecordMap<T>& map, uint64_t id, T&& value) {
    map.put(id, std::move(value));
  }
  template <class F>
  static bool for_each(const model::RecordMap<T>& map, F&& f) {
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!f(it.key(), *it)) return false;
    }
    return true;
  }
};

template <class T>
struct StoredTypeOf<model::RecordMap<T>> {
  static const StoredType& get() {
    static const IdMapType type = [] {
      IdMapType t = static_cast<const IdMapType&>(id_map_type<model::RecordMap<T>>());
      // Each record is read straight into the shared handle that the map keeps.
      t.read_entry = [](JsonReader& in, void* map, uint64_t id, const StoredType& value_type) {
        auto record = std::make_shared<T>();
        if (!value_type.read(in, record.get(), value_type)) return false;
        static_cast<model::RecordMap<T>*>(map)->put(id, std::move(record));
        return true;
      };
      return t;
    }();
    return type;
  }
};

template <class T>
struct StoredTypeOf<model::Shared<T>> {
  static const StoredType& get() {
    static const WrappedType type = [] {
      WrappedType t;
      t.inner = &stored_type<T>;
      t.read = [](JsonReader& in, void* value, const StoredType&) {
        return read_stored(in, static_cast<model::Shared<T>*>(value)->edit());
      };
      t.write = [](JsonWriter& out, const void* value, const StoredType&) {
        return write_stored(out, **static_cast<const model::Shared<T>*>(value));
      };
      return t;
    }();
    return type;
  }
};

}  // namespace qm::base
