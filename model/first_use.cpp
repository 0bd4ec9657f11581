#include "model/first_use.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace qm::model {

FirstUse::FirstUse(size_t expected)
    : slots_(std::bit_ceil(std::max<size_t>(16, expected + expected / 2))) {}

size_t FirstUse::slot_of(size_t hash, std::string_view text) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.user == kFree || (slot.hash == hash && slot.text == text)) return at;
  }
}

size_t FirstUse::claim(std::string_view text, size_t user) {
  const size_t hash = std::hash<std::string_view>{}(text);
  Slot& slot = slots_[slot_of(hash, text)];
  if (slot.user != kFree) return slot.user;
  slot = Slot{hash, text, user};
  // At most two thirds full, so that a probe meets a free slot soon.
  if (++used_ * 3 > slots_.size() * 2) grow();
  return user;
}

std::optional<size_t> FirstUse::find(std::string_view text) const {
  const Slot& slot = slots_[slot_of(std::hash<std::string_view>{}(text), text)];
  if (slot.user == kFree) return std::nullopt;
  return slot.user;
}

void FirstUse::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.user != kFree) slots_[slot_of(slot.hash, slot.text)] = slot;
  }
}

}  // namespace qm::model
