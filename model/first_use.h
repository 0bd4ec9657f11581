#pragma once

// The first user of each text, such as the first message to carry a message id or a
// conversation key. One packed table probed in place: a node-based map spends most of
// its time allocating and chasing pointers at a hundred thousand messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm::model {

class FirstUse {
 public:
  // Room for `expected` texts before the table grows.
  explicit FirstUse(size_t expected);

  // The user recorded for `text`; records `user` (any number but SIZE_MAX) and returns it
  // when there is none. The text is kept as a view: its bytes must outlive the table.
  size_t claim(std::string_view text, size_t user);
  // The user recorded for `text`, if any.
  std::optional<size_t> find(std::string_view text) const;

 private:
  struct Slot {
    size_t hash = 0;
    std::string_view text;
    size_t user = kFree;
  };
  static constexpr size_t kFree = SIZE_MAX;

  size_t slot_of(size_t hash, std::string_view text) const;
  void grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace qm::model
