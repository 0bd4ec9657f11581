#include "search/token_table.h"

#include <algorithm>
#include <cstring>

namespace qm::search {

uint64_t TokenTable::hash(std::string_view token, uint64_t& head) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ULL;
  uint64_t h = (token.size() + 1) * K;
  head = 0;
  for (size_t at = 0; at < token.size(); at += 8) {
    uint64_t w = 0;
    std::memcpy(&w, token.data() + at, std::min<size_t>(8, token.size() - at));
    if (at == 0) head = w;
    h = (h ^ w) * K;
    h ^= h >> 29;
  }
  return h;
}

uint32_t TokenTable::tag_of(uint64_t hash, size_t length) {
  return static_cast<uint32_t>(hash >> 40) << 8 |
         static_cast<uint32_t>(std::min<size_t>(length, 255));
}

std::optional<uint32_t> TokenTable::find(std::string_view token) const {
  if (slots_.empty()) return std::nullopt;
  uint64_t head;
  const uint64_t h = hash(token, head);
  const uint32_t tag = tag_of(h, token.size());
  const size_t mask = slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id1 == 0) return std::nullopt;
    if (slot.tag == tag && slot.head == head &&
        (token.size() <= 8 || text(slot.id1 - 1) == token)) {
      return slot.id1 - 1;
    }
  }
}

uint32_t TokenTable::add(std::string_view token) {
  if ((size() + 1) * 2 > slots_.size()) grow();
  const auto id = static_cast<uint32_t>(size());
  chars_.append(token);
  starts_.push_back(chars_.size());
  uint64_t head;
  const uint64_t h = hash(token, head);
  const size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  while (slots_[i].id1 != 0) i = (i + 1) & mask;
  slots_[i] = Slot{head, id + 1, tag_of(h, token.size())};
  return id;
}

void TokenTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id1 == 0) continue;
    uint64_t head;
    size_t i = hash(text(slot.id1 - 1), head) & mask;
    while (slots_[i].id1 != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

size_t TokenTable::memory_bytes() const {
  return slots_.capacity() * sizeof(Slot) + chars_.capacity() + starts_.capacity() * 8;
}

}  // namespace qm::search
