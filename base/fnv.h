#pragma once

#include <cstdint>
#include <string_view>

namespace qm::base {

inline constexpr uint64_t kFnv1a64OffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr uint64_t kFnv1a64Prime = 0x100000001b3ULL;

// 64-bit FNV-1a of the bytes. Pass a previous result as `seed` to hash a text given in
// pieces: fnv1a64(b, fnv1a64(a)) == fnv1a64(a + b).
constexpr uint64_t fnv1a64(std::string_view bytes, uint64_t seed = kFnv1a64OffsetBasis) {
  uint64_t hash = seed;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnv1a64Prime;
  }
  return hash;
}

}  // namespace qm::base
