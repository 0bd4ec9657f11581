#pragma once

#include <memory>
#include <utility>

namespace qm::model {

// A value shared by every copy until one of them changes it (copy on write). Copying
// costs one reference count; edit() copies the value first when another copy shares it.
// Reads go through * and ->. An empty Shared reads as a default T.
template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(T value) : ptr_(std::make_shared<T>(std::move(value))) {}  // NOLINT: implicit on purpose

  const T& operator*() const { return ptr_ ? *ptr_ : empty(); }
  const T* operator->() const { return &**this; }

  // The value for changing, shared by no other copy. The reference is invalid once this
  // Shared is copied, assigned or destroyed: take it, change, let go.
  T& edit() {
    if (!ptr_) {
      ptr_ = std::make_shared<T>();
    } else if (ptr_.use_count() > 1) {
      ptr_ = std::make_shared<T>(*ptr_);
    }
    return *ptr_;
  }

  friend bool operator==(const Shared& a, const Shared& b) { return a.ptr_ == b.ptr_ || *a == *b; }
  // Whether the two are unchanged copies of one another (constant time).
  friend bool same_nodes(const Shared& a, const Shared& b) { return a.ptr_ == b.ptr_; }

 private:
  static const T& empty() {
    static const T value{};
    return value;
  }

  std::shared_ptr<T> ptr_;
};

}  // namespace qm::model
