#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "model/shared_value.h"

namespace qm::compose {

// A list of values that its copies share, copy on write at three levels: an index of
// chunks, chunks of up to kMaxChunk values, and each value. Copying a list costs one
// reference count. Changing, inserting or removing one value copies the index and that
// value's chunk when another copy shares them (pointers only), and edit() copies the
// value itself only then; so a change costs O(size / chunk + chunk) whatever the values
// weigh, and copies kept for undo share everything the change did not touch.
// Comparing two lists skips the chunks they share.
//
// Iterators, references and pointers into a list stay valid until that list changes.
template <class T>
class SharedList {
  using Chunk = std::vector<model::Shared<T>>;
  struct Span {
    size_t end = 0;  // values in this chunk and in all chunks before it
    model::Shared<Chunk> chunk;
  };
  using Index = std::vector<Span>;

 public:
  static constexpr size_t kChunk = 64;      // values per chunk when a list is built
  static constexpr size_t kMaxChunk = 128;  // a chunk that grows past this is split

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const T& operator*() const { return *(*(*index_)[span_].chunk)[offset_]; }
    const T* operator->() const { return &**this; }
    const_iterator& operator++() {
      if (++offset_ == (*index_)[span_].chunk->size()) {
        ++span_;
        offset_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.span_ == b.span_ && a.offset_ == b.offset_;
    }

   private:
    friend class SharedList;
    const_iterator(const Index* index, size_t span) : index_(index), span_(span) {}
    const Index* index_ = nullptr;
    size_t span_ = 0;
    size_t offset_ = 0;
  };

  SharedList() = default;
  SharedList(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }
  explicit SharedList(std::vector<T> values) {
    for (T& v : values) push_back(std::move(v));
  }

  size_t size() const { return index_->empty() ? 0 : index_->back().end; }
  bool empty() const { return size() == 0; }

  // The value at i < size().
  const T& operator[](size_t i) const {
    const auto [span, offset] = locate(i);
    return *(*(*index_)[span].chunk)[offset];
  }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size() - 1]; }

  const_iterator begin() const { return const_iterator(&*index_, 0); }
  const_iterator end() const { return const_iterator(&*index_, index_->size()); }

  // The value at i < size() for changing, shared with no other list. The reference is
  // valid until this list changes again.
  T& edit(size_t i) {
    const auto [span, offset] = locate(i);
    return index_.edit()[span].chunk.edit()[offset].edit();
  }

  // Replaces the value at i < size().
  void set(size_t i, T value) {
    const auto [span, offset] = locate(i);
    index_.edit()[span].chunk.edit()[offset] = model::Shared<T>(std::move(value));
  }

  // Inserts before position i; i at or past the end appends.
  void insert(size_t i, T value) {
    Index& index = index_.edit();
    if (index.empty()) {
      index.push_back(Span{1, model::Shared<Chunk>(Chunk{model::Shared<T>(std::move(value))})});
      return;
    }
    size_t span = index.size() - 1;
    size_t offset = index.back().chunk->size();
    if (i < index.back().end) std::tie(span, offset) = locate(i);
    Chunk& chunk = index[span].chunk.edit();
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset),
                 model::Shared<T>(std::move(value)));
    for (size_t s = span; s < index.size(); ++s) ++index[s].end;
    if (chunk.size() > kMaxChunk) split(index, span);
  }
  void push_back(T value) { insert(size(), std::move(value)); }

  // Removes the value at i < size().
  void erase(size_t i) {
    Index& index = index_.edit();
    const auto [span, offset] = locate(i);
    Chunk& chunk = index[span].chunk.edit();
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(offset));
    for (size_t s = span; s < index.size(); ++s) --index[s].end;
    if (chunk.empty()) {
      index.erase(index.begin() + static_cast<std::ptrdiff_t>(span));
    } else if (span + 1 < index.size() && chunk.size() + index[span + 1].chunk->size() <= kChunk) {
      merge_next(index, span);
    }
  }
  // Removes the values [first, last) (clamped to the list).
  void erase(size_t first, size_t last) {
    last = std::min(last, size());
    while (last > first) erase(--last);
  }
  void clear() { index_ = model::Shared<Index>(); }

  // Whether the two are unchanged copies of one another (constant time).
  friend bool same_nodes(const SharedList& a, const SharedList& b) {
    return same_nodes(a.index_, b.index_);
  }

  // Equal values in equal order. Chunks the two share are skipped whole.
  friend bool operator==(const SharedList& a, const SharedList& b) {
    if (same_nodes(a.index_, b.index_)) return true;
    if (a.size() != b.size()) return false;
    const Index& x = *a.index_;
    const Index& y = *b.index_;
    size_t xs = 0, xo = 0, ys = 0, yo = 0;
    while (xs < x.size() && ys < y.size()) {
      const Chunk& cx = *x[xs].chunk;
      const Chunk& cy = *y[ys].chunk;
      if (xo == 0 && yo == 0 && same_nodes(x[xs].chunk, y[ys].chunk)) {
        ++xs;
        ++ys;
        continue;
      }
      if (!(cx[xo] == cy[yo])) return false;
      if (++xo == cx.size()) ++xs, xo = 0;
      if (++yo == cy.size()) ++ys, yo = 0;
    }
    return true;
  }

 private:
  // The chunk and the offset in it of value i < size().
  std::pair<size_t, size_t> locate(size_t i) const {
    const Index& index = *index_;
    const auto it = std::upper_bound(index.begin(), index.end(), i,
                                     [](size_t v, const Span& s) { return v < s.end; });
    const auto span = static_cast<size_t>(it - index.begin());
    const size_t before = span == 0 ? 0 : index[span - 1].end;
    return {span, i - before};
  }

  static void split(Index& index, size_t span) {
    Chunk& chunk = index[span].chunk.edit();
    const size_t half = chunk.size() / 2;
    Chunk tail(std::make_move_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(half)),
               std::make_move_iterator(chunk.end()));
    chunk.resize(half);
    const size_t end = index[span].end;
    index[span].end = end - tail.size();
    index.insert(index.begin() + static_cast<std::ptrdiff_t>(span + 1),
                 Span{end, model::Shared<Chunk>(std::move(tail))});
  }

  static void merge_next(Index& index, size_t span) {
    const Chunk& next = *index[span + 1].chunk;
    Chunk& chunk = index[span].chunk.edit();
    chunk.insert(chunk.end(), next.begin(), next.end());
    index[span].end = index[span + 1].end;
    index.erase(index.begin() + static_cast<std::ptrdiff_t>(span + 1));
  }

  model::Shared<Index> index_;
};

}  // namespace qm::compose
