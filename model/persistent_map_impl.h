#pragma once

// The changing members of PersistentMap. Include this only in the .cpp that instantiates
// a map type (explicitly, as persistent_map.cpp does), never in a header.

#include <stdexcept>

#include "model/persistent_map.h"

namespace qm::model {

template <class K, class V>
void PersistentMap<K, V>::release(Head* n) {
  if (n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (n->leaf) {
    delete static_cast<Leaf*>(n);
    return;
  }
  auto* in = static_cast<Inner*>(n);
  for (int i = 0; i < in->count; ++i) release(in->kids[i]);
  delete in;
}

template <class K, class V>
typename PersistentMap<K, V>::Head* PersistentMap<K, V>::clone(const Head* n) {
  if (n->leaf) {
    auto* from = static_cast<const Leaf*>(n);
    auto* to = new Leaf;
    to->leaf = true;
    to->count = from->count;
    for (int i = 0; i < from->count; ++i) {
      to->keys[i] = from->keys[i];
      to->vals[i] = from->vals[i];
    }
    return to;
  }
  auto* from = static_cast<const Inner*>(n);
  auto* to = new Inner;
  to->count = from->count;
  for (int i = 0; i < from->count; ++i) {
    to->keys[i] = from->keys[i];
    to->kids[i] = from->kids[i];
    to->sizes[i] = from->sizes[i];
    to->kids[i]->refs.fetch_add(1, std::memory_order_relaxed);
  }
  return to;
}

// Child i of a parent this map alone holds, made one that this map alone holds too.
template <class K, class V>
typename PersistentMap<K, V>::Head* PersistentMap<K, V>::unique_kid(Inner* parent, int i) {
  Head* kid = parent->kids[i];
  if (kid->refs.load(std::memory_order_acquire) == 1) return kid;
  Head* copy = clone(kid);
  release(kid);
  parent->kids[i] = copy;
  return copy;
}

template <class K, class V>
void PersistentMap<K, V>::make_root_unique() {
  if (root_->refs.load(std::memory_order_acquire) == 1) return;
  Head* copy = clone(root_);
  release(root_);
  root_ = copy;
}

namespace pmap {

// Moves entries [from, count) of `src` to the front of the empty `dst`.
template <class K, class V>
void move_tail(pmap::Leaf<K, V>* src, int from, pmap::Leaf<K, V>* dst) {
  for (int i = from; i < src->count; ++i) {
    dst->keys[i - from] = std::move(src->keys[i]);
    dst->vals[i - from] = std::move(src->vals[i]);
    src->vals[i] = V();
  }
  dst->count = static_cast<uint16_t>(src->count - from);
  src->count = static_cast<uint16_t>(from);
}

template <class K>
void move_tail(pmap::Inner<K>* src, int from, pmap::Inner<K>* dst) {
  for (int i = from; i < src->count; ++i) {
    dst->keys[i - from] = std::move(src->keys[i]);
    dst->kids[i - from] = src->kids[i];
    dst->sizes[i - from] = src->sizes[i];
  }
  dst->count = static_cast<uint16_t>(src->count - from);
  src->count = static_cast<uint16_t>(from);
}

// The entries below a node.
template <class K>
uint64_t subtree_size(const NodeHead* n) {
  if (n->leaf) return n->count;
  auto* in = static_cast<const Inner<K>*>(n);
  uint64_t total = 0;
  for (int i = 0; i < in->count; ++i) total += in->sizes[i];
  return total;
}

// Where a full node splits when an entry is added at `pos`. Appending at the end (the
// usual case, since ids grow) leaves the left node three quarters full instead of half,
// while the right one still gets kMinFill entries.
inline int split_point(int pos) {
  return pos == kFanout ? kFanout + 1 - kMinFill : (kFanout + 1) / 2;
}

}  // namespace pmap

// Inserts into the subtree of `n`, which this map alone holds.
template <class K, class V>
typename PersistentMap<K, V>::Split PersistentMap<K, V>::insert(Head* n, const K& key, V& value,
                                                                bool& added) {
  if (n->leaf) {
    auto* lf = static_cast<Leaf*>(n);
    int i = pmap::lower_index(lf->keys, lf->count, key);
    if (i < lf->count && !(key < lf->keys[i])) {
      lf->vals[i] = std::move(value);
      return {};
    }
    added = true;
    Split split;
    Leaf* target = lf;
    if (lf->count == pmap::kFanout) {
      int at = pmap::split_point(i);
      auto* right = new Leaf;
      right->leaf = true;
      pmap::move_tail(lf, at, right);
      if (i >= at) {
        target = right;
        i -= at;
      }
      split.right = right;
    }
    for (int j = target->count; j > i; --j) {
      target->keys[j] = std::move(target->keys[j - 1]);
      target->vals[j] = std::move(target->vals[j - 1]);
    }
    target->keys[i] = key;
    target->vals[i] = std::move(value);
    ++target->count;
    if (split.right) split.right_min = static_cast<Leaf*>(split.right)->keys[0];
    return split;
  }

  auto* in = static_cast<Inner*>(n);
  int i = pmap::child_index(in->keys, in->count, key);
  Head* kid = unique_kid(in, i);
  Split below = insert(kid, key, value, added);
  in->keys[i] = static_cast<pmap::Keyed<K>*>(kid)->keys[0];
  if (!below.right) {
    if (added) ++in->sizes[i];
    return {};
  }
  in->sizes[i] = pmap::subtree_size<K>(kid);
  const uint64_t right_size = pmap::subtree_size<K>(below.right);

  // Put the new child right after child i, splitting this node when it is full.
  int pos = i + 1;
  Split split;
  Inner* target = in;
  if (in->count == pmap::kFanout) {
    int at = pmap::split_point(pos);
    auto* right = new Inner;
    pmap::move_tail(in, at, right);
    if (pos >= at) {
      target = right;
      pos -= at;
    }
    split.right = right;
  }
  for (int j = target->count; j > pos; --j) {
    target->keys[j] = std::move(target->keys[j - 1]);
    target->kids[j] = target->kids[j - 1];
    target->sizes[j] = target->sizes[j - 1];
  }
  target->keys[pos] = below.right_min;
  target->kids[pos] = below.right;
  target->sizes[pos] = right_size;
  ++target->count;
  if (split.right) split.right_min = static_cast<Inner*>(split.right)->keys[0];
  return split;
}

template <class K, class V>
bool PersistentMap<K, V>::set(const K& key, V value) {
  if (!root_) {
    auto* lf = new Leaf;
    lf->leaf = true;
    lf->count = 1;
    lf->keys[0] = key;
    lf->vals[0] = std::move(value);
    root_ = lf;
    size_ = 1;
    height_ = 1;
    return true;
  }
  make_root_unique();
  bool added = false;
  Split split = insert(root_, key, value, added);
  if (split.right) {
    if (height_ == pmap::kMaxHeight) throw std::length_error("persistent map too deep");
    auto* top = new Inner;
    top->count = 2;
    top->keys[0] = static_cast<pmap::Keyed<K>*>(root_)->keys[0];
    top->kids[0] = root_;
    top->sizes[0] = pmap::subtree_size<K>(root_);
    top->keys[1] = split.right_min;
    top->kids[1] = split.right;
    top->sizes[1] = pmap::subtree_size<K>(split.right);
    root_ = top;
    ++height_;
  }
  if (added) ++size_;
  return added;
}

// Child i of `parent` has fallen below the minimum fill: merge it with a neighbour when
// both fit in one node, else share their entries evenly. Both nodes are made this map's
// own first.
template <class K, class V>
void PersistentMap<K, V>::rebalance(Inner* parent, int i) {
  int l = i + 1 < parent->count ? i : i - 1;
  Head* left = unique_kid(parent, l);
  Head* right = unique_kid(parent, l + 1);
  int total = left->count + right->count;
  int keep = total <= pmap::kFanout ? total : total / 2;  // entries the left node ends with

  auto shift = [&](auto* lt, auto* rt, auto&& move_entry) {
    if (lt->count < keep) {  // right to left
      int moved = keep - lt->count;
      for (int j = 0; j < moved; ++j) move_entry(rt, j, lt, lt->count + j);
      for (int j = moved; j < rt->count; ++j) move_entry(rt, j, rt, j - moved);
      lt->count = static_cast<uint16_t>(keep);
      rt->count = static_cast<uint16_t>(total - keep);
    } else if (lt->count > keep) {  // left to right
      int moved = lt->count - keep;
      for (int j = rt->count - 1; j >= 0; --j) move_entry(rt, j, rt, j + moved);
      for (int j = 0; j < moved; ++j) move_entry(lt, keep + j, rt, j);
      lt->count = static_cast<uint16_t>(keep);
      rt->count = static_cast<uint16_t>(total - keep);
    }
  };
  if (left->leaf) {
    shift(static_cast<Leaf*>(left), static_cast<Leaf*>(right),
          [](Leaf* s, int si, Leaf* d, int di) {
            d->keys[di] = std::move(s->keys[si]);
            d->vals[di] = std::move(s->vals[si]);
            if (s != d || si != di) s->vals[si] = V();
          });
  } else {
    shift(static_cast<Inner*>(left), static_cast<Inner*>(right),
          [](Inner* s, int si, Inner* d, int di) {
            d->keys[di] = std::move(s->keys[si]);
            d->kids[di] = s->kids[si];
            d->sizes[di] = s->sizes[si];
          });
  }
  if (right->count == 0) {
    release(right);  // empty: frees the node alone
    for (int j = l + 1; j + 1 < parent->count; ++j) {
      parent->keys[j] = std::move(parent->keys[j + 1]);
      parent->kids[j] = parent->kids[j + 1];
      parent->sizes[j] = parent->sizes[j + 1];
    }
    --parent->count;
  } else {
    parent->keys[l + 1] = static_cast<pmap::Keyed<K>*>(right)->keys[0];
    parent->sizes[l + 1] = pmap::subtree_size<K>(right);
  }
  parent->keys[l] = static_cast<pmap::Keyed<K>*>(left)->keys[0];
  parent->sizes[l] = pmap::subtree_size<K>(left);
}

// Removes `key`, which is present, from the subtree of `n`, which this map alone holds.
template <class K, class V>
bool PersistentMap<K, V>::remove(Head* n, const K& key) {
  if (n->leaf) {
    auto* lf = static_cast<Leaf*>(n);
    int i = pmap::lower_index(lf->keys, lf->count, key);
    if (i == lf->count || key < lf->keys[i]) return false;
    for (int j = i; j + 1 < lf->count; ++j) {
      lf->keys[j] = std::move(lf->keys[j + 1]);
      lf->vals[j] = std::move(lf->vals[j + 1]);
    }
    --lf->count;
    lf->vals[lf->count] = V();
    return true;
  }
  auto* in = static_cast<Inner*>(n);
  int i = pmap::child_index(in->keys, in->count, key);
  Head* kid = unique_kid(in, i);
  remove(kid, key);
  --in->sizes[i];
  in->keys[i] = static_cast<pmap::Keyed<K>*>(kid)->keys[0];
  if (kid->count < pmap::kMinFill && in->count > 1) rebalance(in, i);
  return true;
}

template <class K, class V>
bool PersistentMap<K, V>::erase(const K& key) {
  if (!find(key)) return false;
  make_root_unique();
  remove(root_, key);
  --size_;
  if (root_->count == 0) {  // an empty leaf
    release(root_);
    root_ = nullptr;
    height_ = 0;
  } else if (!root_->leaf && root_->count == 1) {
    auto* top = static_cast<Inner*>(root_);
    root_ = top->kids[0];
    top->count = 0;  // the child lives on as the root
    release(top);
    --height_;
  }
  return true;
}

namespace pmap {

// A position in one map during a diff: either at an entry of a leaf, or before a whole
// subtree not yet entered (so that a subtree both maps share can be skipped at once).
template <class K, class V>
struct DiffCursor {
  const NodeHead* node[kMaxHeight + 1];
  int pos[kMaxHeight + 1];
  int depth = 0;                    // frames in use; 0 with `whole` set or at the end
  const NodeHead* whole = nullptr;  // the root, before it is entered
  int height = 0;

  DiffCursor(const NodeHead* root, int h) : whole(root), height(h) {}

  bool at_end() const { return !whole && depth == 0; }
  bool at_subtree() const { return whole || !node[depth - 1]->leaf; }
  const NodeHead* subtree() const {
    return whole ? whole : static_cast<const Inner<K>*>(node[depth - 1])->kids[pos[depth - 1]];
  }
  int subtree_height() const { return whole ? height : height - depth; }
  const K& subtree_min() const { return static_cast<const Keyed<K>*>(subtree())->keys[0]; }
  const K& key() const {
    return static_cast<const Leaf<K, V>*>(node[depth - 1])->keys[pos[depth - 1]];
  }
  const V& value() const {
    return static_cast<const Leaf<K, V>*>(node[depth - 1])->vals[pos[depth - 1]];
  }
  void enter() {
    const NodeHead* n = subtree();
    whole = nullptr;
    node[depth] = n;
    pos[depth++] = 0;
  }
  // Moves past the current entry or subtree.
  void next() {
    if (whole) {
      whole = nullptr;
      return;
    }
    ++pos[depth - 1];
    while (depth > 0 && pos[depth - 1] == node[depth - 1]->count) {
      if (--depth > 0) ++pos[depth - 1];
    }
  }
};

}  // namespace pmap

template <class K, class V>
void PersistentMap<K, V>::walk_diff(const PersistentMap& a, const PersistentMap& b,
                                    ValueEq value_eq, DiffFn fn, void* ctx) {
  if (a.root_ == b.root_) return;
  pmap::DiffCursor<K, V> x(a.root_, a.height_), y(b.root_, b.height_);
  while (!x.at_end() || !y.at_end()) {
    if (x.at_end() || y.at_end()) {
      auto& c = x.at_end() ? y : x;
      if (c.at_subtree()) {
        c.enter();
        continue;
      }
      if (!fn(ctx, x.at_end() ? MapChange::Added : MapChange::Removed, c.key())) return;
      c.next();
      continue;
    }
    bool xs = x.at_subtree(), ys = y.at_subtree();
    if (xs && ys) {
      if (x.subtree() == y.subtree()) {
        x.next();
        y.next();
        continue;
      }
      int hx = x.subtree_height(), hy = y.subtree_height();
      if (hx >= hy) x.enter();
      if (hy >= hx) y.enter();
      continue;
    }
    if (xs) {  // y at an entry: it may come before all of x's subtree
      if (y.key() < x.subtree_min()) {
        if (!fn(ctx, MapChange::Added, y.key())) return;
        y.next();
      } else {
        x.enter();
      }
      continue;
    }
    if (ys) {
      if (x.key() < y.subtree_min()) {
        if (!fn(ctx, MapChange::Removed, x.key())) return;
        x.next();
      } else {
        y.enter();
      }
      continue;
    }
    if (x.key() < y.key()) {
      if (!fn(ctx, MapChange::Removed, x.key())) return;
      x.next();
    } else if (y.key() < x.key()) {
      if (!fn(ctx, MapChange::Added, y.key())) return;
      y.next();
    } else {
      const V& vx = x.value();
      const V& vy = y.value();
      if (!(value_eq ? value_eq(vx, vy) : vx == vy) && !fn(ctx, MapChange::Changed, x.key())) {
        return;
      }
      x.next();
      y.next();
    }
  }
}

template <class K, class V>
std::vector<KeyChange<K>> PersistentMap<K, V>::diff(const PersistentMap& before,
                                                    const PersistentMap& after, ValueEq value_eq) {
  std::vector<KeyChange<K>> out;
  walk_diff(
      before, after, value_eq,
      [](void* ctx, MapChange change, const K& key) {
        static_cast<std::vector<KeyChange<K>>*>(ctx)->push_back({key, change});
        return true;
      },
      &out);
  return out;
}

template <class K, class V>
bool PersistentMap<K, V>::equal(const PersistentMap& a, const PersistentMap& b, ValueEq value_eq) {
  if (a.root_ == b.root_) return true;
  if (a.size_ != b.size_) return false;
  bool same = true;
  walk_diff(
      a, b, value_eq,
      [](void* ctx, MapChange, const K&) {
        *static_cast<bool*>(ctx) = false;
        return false;
      },
      &same);
  return same;
}

}  // namespace qm::model
