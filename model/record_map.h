#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/persistent_map.h"

namespace qm::model {

// The one map type behind every RecordMap, compiled once in persistent_map.cpp.
using SharedRecordTree = PersistentMap<uint64_t, std::shared_ptr<const void>>;

// Records of one kind keyed by id, ascending. Each record is immutable once stored and
// shared by every copy of the map, so copying the map copies nothing but a reference and
// comparing two copies looks only at what changed. Changing a record means storing a new
// one under the same id.
//
// T needs ==, which compares two records under the same id whose handles differ.
template <class T>
class RecordMap {
 public:
  using Handle = std::shared_ptr<const T>;
  using key_type = uint64_t;
  using mapped_type = T;

  class const_iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = T;
    using reference = const T&;
    using pointer = const T*;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    uint64_t key() const { return it_.key(); }
    const T& operator*() const { return *static_cast<const T*>(it_.value().get()); }
    const T* operator->() const { return static_cast<const T*>(it_.value().get()); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++it_;
      return old;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class RecordMap;
    explicit const_iterator(SharedRecordTree::const_iterator it) : it_(it) {}
    SharedRecordTree::const_iterator it_;
  };

  size_t size() const { return tree_.size(); }
  bool empty() const { return tree_.empty(); }
  bool contains(uint64_t id) const { return tree_.contains(id); }

  // The record under `id`, or null. Valid until this map is changed or destroyed.
  const T* find(uint64_t id) const {
    const auto* handle = tree_.find(id);
    return handle ? static_cast<const T*>(handle->get()) : nullptr;
  }
  // The shared record under `id`, or null; it outlives every change of the map.
  Handle find_shared(uint64_t id) const {
    const auto* handle = tree_.find(id);
    return handle ? std::static_pointer_cast<const T>(*handle) : nullptr;
  }

  const_iterator begin() const { return const_iterator(tree_.begin()); }
  const_iterator end() const { return const_iterator(tree_.end()); }
  const_iterator lower_bound(uint64_t id) const { return const_iterator(tree_.lower_bound(id)); }
  // The record at `index` in id order (0 is the lowest id), or end(); O(log n).
  const_iterator nth(size_t index) const { return const_iterator(tree_.nth(index)); }
  // The number of ids below `id`: its position in id order; O(log n).
  size_t rank(uint64_t id) const { return tree_.rank(id); }

  // Stores the record under `id`, replacing what was there. True when the id was new.
  bool put(uint64_t id, T record) { return put(id, std::make_shared<const T>(std::move(record))); }
  bool put(uint64_t id, Handle record) {
    return tree_.set(id, std::shared_ptr<const void>(std::move(record)));
  }
  // Stores a record under its own `id` field.
  bool put(T record) requires requires { record.id; }
  {
    uint64_t id = record.id;
    return put(id, std::move(record));
  }
  bool erase(uint64_t id) { return tree_.erase(id); }

  // The ids added, changed or removed from `before` to `after`, ascending.
  static std::vector<KeyChange<uint64_t>> changes(const RecordMap& before, const RecordMap& after) {
    return SharedRecordTree::diff(before.tree_, after.tree_, &same_record);
  }
  friend bool operator==(const RecordMap& a, const RecordMap& b) {
    return SharedRecordTree::equal(a.tree_, b.tree_, &same_record);
  }
  // Whether the two are unchanged copies of one another (constant time).
  friend bool same_nodes(const RecordMap& a, const RecordMap& b) {
    return same_nodes(a.tree_, b.tree_);
  }

 private:
  static bool same_record(const std::shared_ptr<const void>& a,
                          const std::shared_ptr<const void>& b) {
    return a == b || *static_cast<const T*>(a.get()) == *static_cast<const T*>(b.get());
  }

  SharedRecordTree tree_;
};

}  // namespace qm::model
