#pragma once

// Two orderings of names that several lists share. Both are strict weak orders, for
// std::sort and friends.

#include <string_view>

namespace qm::engine {

// "inbox" in any ASCII letter case before every other text; otherwise, and among the
// spellings of "inbox", byte order ("INBOX" before "Inbox" before "inbox").
bool inbox_first_order(std::string_view a, std::string_view b);

// By the names after full Unicode lower-casing, then by the second texts' bytes: address
// suggestions sort by display name, then by address.
bool name_then_text_order(std::string_view name_a, std::string_view text_a, std::string_view name_b,
                          std::string_view text_b);

}  // namespace qm::engine
