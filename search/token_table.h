#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::search {

// The exact-lookup token dictionary of the index: token texts to dense ids (the t-th
// distinct text added has id t). Texts live in one arena; lookups probe a flat table of
// hash tags and ids, so a hit costs one hash and usually one comparison.
class TokenTable {
 public:
  std::optional<uint32_t> find(std::string_view token) const;
  // Adds a text that is not in the table and returns its id, the number of texts before it.
  uint32_t add(std::string_view token);

  size_t size() const { return starts_.size() - 1; }
  std::string_view text(uint32_t id) const {
    return std::string_view(chars_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }
  // Heap bytes held.
  size_t memory_bytes() const;

 private:
  void grow();

  // Up to 8 leading bytes of a text are kept in its slot, so most lookups never touch the
  // arena.
  struct Slot {
    uint64_t head = 0;  // the first bytes of the text, zero-padded
    uint32_t id1 = 0;   // 0: empty; else the id plus one
    uint32_t tag = 0;   // high hash bits and the length (capped at 255)
  };
  static uint64_t hash(std::string_view token, uint64_t& head);
  static uint32_t tag_of(uint64_t hash, size_t length);

  std::vector<Slot> slots_;
  std::string chars_;                // every text, one after the other
  std::vector<uint64_t> starts_{0};  // text id spans [starts_[id], starts_[id + 1])
};

}  // namespace qm::search
