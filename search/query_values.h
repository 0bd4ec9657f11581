#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/query.h"

// Readers of the values of field terms. Each is a pure function of its text that gives
// nothing when the text cannot be read; none needs a clock.
namespace qm::search {

// White-space runs become one space, the ends are trimmed and the text is lower-cased.
std::string normalize_value(std::string_view text);

// "1", "on", "yes", "true" and "0", "off", "no", "false", in any ASCII case.
std::optional<bool> parse_flag_word(std::string_view text);
// "low", "normal", "high" (normalised text) as 0, 1, 2.
std::optional<uint8_t> parse_importance_word(std::string_view text);
std::optional<ItemKind> parse_kind_word(std::string_view text);
std::optional<DateValue> parse_date_value(std::string_view text);
std::optional<DateRange> parse_date_range(std::string_view text);
// A byte count with an optional unit (b, k, kb, m, mb, g, gb); saturates.
std::optional<uint64_t> parse_size(std::string_view text);
std::optional<SizeMatch> parse_size_match(std::string_view text);
std::optional<ExpiryMatch> parse_expiry(std::string_view text);

// Lengthens a received or sent value by the words that follow it in `input` from `pos`
// ("3" then "days" then "ago"), at most 6 words; `pos` moves past the words taken.
std::string join_date_words(const std::u32string& input, size_t& pos, std::string value);

}  // namespace qm::search
