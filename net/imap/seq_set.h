#pragma once

// Sets of message numbers or UIDs as they appear in IMAP commands and response codes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::net::imap {

// The number that stands for "*", the largest number in use.
inline constexpr uint32_t kSeqStar = 4294967295u;

struct SeqRange {
  uint32_t low = 0;
  uint32_t high = 0;  // low <= high
  friend bool operator==(const SeqRange&, const SeqRange&) = default;
};

// Ranges in the order given; nothing is sorted or merged.
struct SeqSet {
  std::vector<SeqRange> ranges;
  bool empty() const { return ranges.empty(); }
  friend bool operator==(const SeqSet&, const SeqSet&) = default;
};

// "1:3,7,9:*": comma-separated numbers (not 0) or "*", a piece "a:b" giving the range of
// the smaller to the larger. White space at both ends is ignored; anything else that
// breaks the rules (an empty piece, 0, a second colon, a blank) gives nothing.
std::optional<SeqSet> parse_seq_set(std::string_view text);

// Zeros dropped, sorted, duplicates removed, runs of consecutive numbers joined.
SeqSet seq_set_from_uids(std::span<const uint32_t> uids);

// The sorted distinct numbers cut into groups of `n` (0 counts as 1), one set per group,
// ascending.
std::vector<SeqSet> seq_set_chunks(std::span<const uint32_t> uids, uint64_t n);

// The command form: ranges in stored order, "a:b" or "a", kSeqStar written "*".
std::string format_seq_set(const SeqSet& set);

// Every number of the set, range by range from low to high, at most `limit` of them.
std::vector<uint32_t> expand_seq_set(const SeqSet& set, size_t limit);

// The number of values the set covers, counted as 64 bits.
uint64_t seq_set_count(const SeqSet& set);

// Whether some range holds `n`.
bool seq_set_contains(const SeqSet& set, uint32_t n);

}  // namespace qm::net::imap
