#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace qm::model {

// Nodes of PersistentMap. Leaves and inner nodes share the layout up to `keys`, so the
// smallest key of any subtree is keys[0] without knowing its kind.
namespace pmap {

inline constexpr int kFanout = 32;            // entries per node at most
inline constexpr int kMinFill = kFanout / 4;  // entries per node at least, root aside
inline constexpr int kMaxHeight = 24;         // enough for 2^64 keys at kMinFill

struct NodeHead {
  std::atomic<uint32_t> refs{1};
  uint16_t count = 0;
  bool leaf = false;
};

template <class K>
struct Keyed : NodeHead {
  K keys[kFanout];  // ascending; in an inner node keys[i] is the smallest key below kids[i]
};

template <class K, class V>
struct Leaf : Keyed<K> {
  V vals[kFanout];
};

template <class K>
struct Inner : Keyed<K> {
  NodeHead* kids[kFanout];
  uint64_t sizes[kFanout];  // sizes[i]: the entries below kids[i], for rank access
};

// Index of the first key not below `k` among keys[0..n).
template <class K>
inline int lower_index(const K* keys, int n, const K& k) {
  int lo = 0;
  while (n > 0) {
    int half = n / 2;
    if (keys[lo + half] < k) {
      lo += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return lo;
}

// Index of the child whose range holds `k`: the last i with keys[i] <= k, or 0.
template <class K>
inline int child_index(const K* keys, int n, const K& k) {
  int i = lower_index(keys, n, k);
  if (i < n && !(k < keys[i])) return i;
  return i > 0 ? i - 1 : 0;
}

}  // namespace pmap

enum class MapChange : uint8_t { Added, Changed, Removed };

template <class K>
struct KeyChange {
  K key;
  MapChange change;

  friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

// An ordered map that shares its nodes between copies: a copy costs one reference count,
// a change copies the one path from the root to the changed entry (nodes that only this
// map holds are changed in place), and comparing two maps that share most of their nodes
// visits only the nodes that differ. Inner nodes count the entries below each child, so
// the entry at a position and the position of a key take O(log n) too. A B+ tree of
// reference-counted nodes.
//
// K needs a strict weak order by `<`; K and V must be default-constructible and copyable.
// Copies may be read from several threads at once; one map object is not to be changed
// while another thread reads it. Iterators and pointers from find() stay valid until the
// map they came from is changed or destroyed.
//
// The changing members are defined in persistent_map_impl.h, which is included only where
// a map type is instantiated (persistent_map.cpp for the data set's record maps).
template <class K, class V>
class PersistentMap {
  using Head = pmap::NodeHead;
  using Leaf = pmap::Leaf<K, V>;
  using Inner = pmap::Inner<K>;

 public:
  // Equality of two values; null means V's own ==.
  using ValueEq = bool (*)(const V&, const V&);

  class const_iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = std::pair<K, V>;
    using reference = std::pair<const K&, const V&>;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    const K& key() const { return leaf_->keys[idx_]; }
    const V& value() const { return leaf_->vals[idx_]; }
    reference operator*() const { return {key(), value()}; }
    const_iterator& operator++() {
      if (++idx_ == leaf_->count) next_leaf();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.leaf_ == b.leaf_ && a.idx_ == b.idx_;
    }

   private:
    friend class PersistentMap;

    // Descends from `n` to its leftmost leaf, pushing the inner nodes passed.
    void down_left(const Head* n) {
      while (!n->leaf) {
        path_[depth_] = static_cast<const Inner*>(n);
        pos_[depth_++] = 0;
        n = path_[depth_ - 1]->kids[0];
      }
      leaf_ = static_cast<const Leaf*>(n);
      idx_ = 0;
    }
    void next_leaf() {
      while (depth_ > 0) {
        int d = depth_ - 1;
        if (++pos_[d] < path_[d]->count) {
          down_left(path_[d]->kids[pos_[d]]);
          return;
        }
        --depth_;
      }
      leaf_ = nullptr;
      idx_ = 0;
    }

    const Leaf* leaf_ = nullptr;  // null at the end
    int idx_ = 0;
    int depth_ = 0;
    const Inner* path_[pmap::kMaxHeight];
    uint8_t pos_[pmap::kMaxHeight];
  };

  PersistentMap() = default;
  PersistentMap(const PersistentMap& other) noexcept
      : root_(other.root_), size_(other.size_), height_(other.height_) {
    if (root_) root_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  PersistentMap(PersistentMap&& other) noexcept
      : root_(other.root_), size_(other.size_), height_(other.height_) {
    other.root_ = nullptr;
    other.size_ = 0;
    other.height_ = 0;
  }
  PersistentMap& operator=(PersistentMap other) noexcept {
    swap(other);
    return *this;
  }
  ~PersistentMap() {
    if (root_) release(root_);
  }
  void swap(PersistentMap& other) noexcept {
    std::swap(root_, other.root_);
    std::swap(size_, other.size_);
    std::swap(height_, other.height_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // The value under `key`, or null.
  const V* find(const K& key) const {
    const Head* n = root_;
    if (!n) return nullptr;
    while (!n->leaf) {
      auto* in = static_cast<const Inner*>(n);
      n = in->kids[pmap::child_index(in->keys, in->count, key)];
    }
    auto* lf = static_cast<const Leaf*>(n);
    int i = pmap::lower_index(lf->keys, lf->count, key);
    if (i < lf->count && !(key < lf->keys[i])) return &lf->vals[i];
    return nullptr;
  }
  bool contains(const K& key) const { return find(key) != nullptr; }

  const_iterator begin() const {
    const_iterator it;
    if (root_) it.down_left(root_);
    return it;
  }
  const_iterator end() const { return {}; }

  // The first entry whose key is not below `key`.
  const_iterator lower_bound(const K& key) const {
    const_iterator it;
    const Head* n = root_;
    if (!n) return it;
    while (!n->leaf) {
      auto* in = static_cast<const Inner*>(n);
      int i = pmap::child_index(in->keys, in->count, key);
      it.path_[it.depth_] = in;
      it.pos_[it.depth_++] = static_cast<uint8_t>(i);
      n = in->kids[i];
    }
    it.leaf_ = static_cast<const Leaf*>(n);
    it.idx_ = pmap::lower_index(it.leaf_->keys, it.leaf_->count, key);
    if (it.idx_ == it.leaf_->count) it.next_leaf();
    return it;
  }

  // The entry at `index` in key order (0 is the smallest key), or end() when `index` is not
  // below size().
  const_iterator nth(size_t index) const {
    const_iterator it;
    if (index >= size_) return it;
    const Head* n = root_;
    while (!n->leaf) {
      auto* in = static_cast<const Inner*>(n);
      int i = 0;
      while (index >= in->sizes[i]) index -= in->sizes[i++];
      it.path_[it.depth_] = in;
      it.pos_[it.depth_++] = static_cast<uint8_t>(i);
      n = in->kids[i];
    }
    it.leaf_ = static_cast<const Leaf*>(n);
    it.idx_ = static_cast<int>(index);
    return it;
  }

  // The number of keys below `key`: the position of `key` when the map holds it, else the
  // position it would take.
  size_t rank(const K& key) const {
    size_t below = 0;
    const Head* n = root_;
    if (!n) return 0;
    while (!n->leaf) {
      auto* in = static_cast<const Inner*>(n);
      int i = pmap::child_index(in->keys, in->count, key);
      for (int j = 0; j < i; ++j) below += in->sizes[j];
      n = in->kids[i];
    }
    auto* lf = static_cast<const Leaf*>(n);
    return below + static_cast<size_t>(pmap::lower_index(lf->keys, lf->count, key));
  }

  // Stores `value` under `key`, replacing what was there. True when the key was new.
  bool set(const K& key, V value);
  // Removes the entry under `key`. True when there was one.
  bool erase(const K& key);

  // The keys whose entries differ between `before` and `after`, ascending. Subtrees the
  // two maps share are skipped unvisited; values under the same key are compared with
  // `value_eq`.
  static std::vector<KeyChange<K>> diff(const PersistentMap& before, const PersistentMap& after,
                                        ValueEq value_eq = nullptr);
  // Whether both hold the same keys with equal values; stops at the first difference.
  static bool equal(const PersistentMap& a, const PersistentMap& b, ValueEq value_eq = nullptr);

  // Whether both are copies of one another with no change since (a constant-time check).
  friend bool same_nodes(const PersistentMap& a, const PersistentMap& b) {
    return a.root_ == b.root_;
  }
  friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
    return equal(a, b, nullptr);
  }

 private:
  struct Split {
    Head* right = nullptr;  // the new right sibling, or null when no split happened
    K right_min{};
  };
  // Visitor of walk_diff; returns false to stop the walk.
  using DiffFn = bool (*)(void* ctx, MapChange, const K&);

  static void release(Head* n);
  static Head* clone(const Head* n);
  static Head* unique_kid(Inner* parent, int i);
  static Split insert(Head* n, const K& key, V& value, bool& added);
  static bool remove(Head* n, const K& key);
  static void rebalance(Inner* parent, int i);
  static void walk_diff(const PersistentMap& a, const PersistentMap& b, ValueEq value_eq, DiffFn fn,
                        void* ctx);
  void make_root_unique();

  Head* root_ = nullptr;
  size_t size_ = 0;
  int height_ = 0;  // levels from the root to the leaves; 0 when empty
};

}  // namespace qm::model
