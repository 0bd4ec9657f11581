#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Stable 64-bit hashes of values that never leave memory (index fingerprints, query cache
// keys): SipHash-1-3 with both keys zero over the values' encoding.
namespace qm::search {

// SipHash with one compression and three finalisation rounds.
uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

// Builds the encoding: integers little-endian at their width, a text as its bytes and one
// 0xFF byte, a list as its 8-byte count and its elements, an optional value as 8-byte 0
// (absent) or 8-byte 1 and the value.
class StableHasher {
 public:
  void u8(uint8_t v) { bytes_ += static_cast<char>(v); }
  void u32(uint32_t v) { put(v, 4); }
  void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
  void u64(uint64_t v) { put(v, 8); }
  void i64(int64_t v) { put(static_cast<uint64_t>(v), 8); }
  void text(std::string_view s) {
    bytes_ += s;
    bytes_ += '\xFF';
  }
  void count(size_t n) { u64(n); }
  void optional_present(bool present) { u64(present ? 1 : 0); }

  uint64_t finish() const { return siphash13(bytes_); }
  void clear() { bytes_.clear(); }

 private:
  void put(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::string bytes_;
};

}  // namespace qm::search
