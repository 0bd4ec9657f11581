#include "net/imap/seq_set.h"

#include <algorithm>

#include "base/unicode.h"
#include "net/number_text.h"

namespace qm::net::imap {
namespace {

std::optional<uint32_t> parse_element(std::string_view text) {
  if (text == "*") return kSeqStar;
  const auto n = parse_decimal(text);
  if (!n || *n == 0 || *n > kSeqStar) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

std::vector<uint32_t> sorted_distinct(std::span<const uint32_t> uids) {
  std::vector<uint32_t> out(uids.begin(), uids.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// `sorted` must be ascending without duplicates.
SeqSet join_runs(std::span<const uint32_t> sorted) {
  SeqSet set;
  for (uint32_t n : sorted) {
    if (n == 0) continue;
    if (!set.ranges.empty() && set.ranges.back().high != kSeqStar &&
        set.ranges.back().high + 1 == n) {
      set.ranges.back().high = n;
    } else {
      set.ranges.push_back({n, n});
    }
  }
  return set;
}

}  // namespace

std::optional<SeqSet> parse_seq_set(std::string_view text) {
  text = base::trim_white_space(text);
  if (text.empty()) return std::nullopt;
  SeqSet set;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    if (piece.empty()) return std::nullopt;
    const size_t colon = piece.find(':');
    const auto a = parse_element(piece.substr(0, colon));
    if (!a) return std::nullopt;
    uint32_t b = *a;
    if (colon != std::string_view::npos) {
      const auto high = parse_element(piece.substr(colon + 1));
      if (!high) return std::nullopt;
      b = *high;
    }
    set.ranges.push_back({std::min(*a, b), std::max(*a, b)});
    if (comma == std::string_view::npos) return set;
    text.remove_prefix(comma + 1);
  }
}

SeqSet seq_set_from_uids(std::span<const uint32_t> uids) {
  return join_runs(sorted_distinct(uids));
}

std::vector<SeqSet> seq_set_chunks(std::span<const uint32_t> uids, uint64_t n) {
  const std::vector<uint32_t> sorted = sorted_distinct(uids);
  const size_t group = static_cast<size_t>(std::clamp<uint64_t>(n, 1, sorted.size() + 1));
  std::vector<SeqSet> out;
  for (size_t at = 0; at < sorted.size(); at += group) {
    const size_t count = std::min(group, sorted.size() - at);
    out.push_back(join_runs(std::span(sorted).subspan(at, count)));
  }
  return out;
}

std::string format_seq_set(const SeqSet& set) {
  std::string out;
  auto number = [&out](uint32_t n) {
    if (n == kSeqStar) {
      out += '*';
    } else {
      out += std::to_string(n);
    }
  };
  for (const SeqRange& r : set.ranges) {
    if (!out.empty()) out += ',';
    number(r.low);
    if (r.high != r.low) {
      out += ':';
      number(r.high);
    }
  }
  return out;
}

std::vector<uint32_t> expand_seq_set(const SeqSet& set, size_t limit) {
  std::vector<uint32_t> out;
  for (const SeqRange& r : set.ranges) {
    for (uint64_t n = r.low; n <= r.high; ++n) {
      if (out.size() >= limit) return out;
      out.push_back(static_cast<uint32_t>(n));
    }
  }
  return out;
}

uint64_t seq_set_count(const SeqSet& set) {
  uint64_t total = 0;
  for (const SeqRange& r : set.ranges) total += uint64_t{r.high} - r.low + 1;
  return total;
}

bool seq_set_contains(const SeqSet& set, uint32_t n) {
  for (const SeqRange& r : set.ranges) {
    if (n >= r.low && n <= r.high) return true;
  }
  return false;
}

}  // namespace qm::net::imap
