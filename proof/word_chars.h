#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Words as sequences of lower-case characters, the form the suggestion search compares.
namespace qm::proof {

inline constexpr uint32_t kFnv1a32OffsetBasis = 2166136261u;
inline constexpr uint32_t kFnv1a32Prime = 16777619u;

// Each character of the word replaced by its full lower-case mapping, character by
// character (no context: a final capital sigma becomes σ). Appends to `out` after clearing.
void lowercase_chars(std::string_view word, std::u32string& out);
std::u32string lowercase_chars(std::string_view word);

// 32-bit FNV-1a over the four little-endian bytes of each character, continuing from
// `seed` so that a sequence can be hashed in pieces.
constexpr uint32_t fnv1a_chars(std::span<const char32_t> chars,
                               uint32_t seed = kFnv1a32OffsetBasis) {
  uint32_t hash = seed;
  for (const char32_t c : chars) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (static_cast<uint32_t>(c) >> shift) & 0xFF;
      hash *= kFnv1a32Prime;
    }
  }
  return hash;
}

// The characters as UTF-8 text.
std::string chars_to_text(std::span<const char32_t> chars);

}  // namespace qm::proof
