#pragma once

// The addresses the user has sent to, most recent first, for address completion.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date_time.h"

namespace qm::model {

struct RecentRecipient {
  std::string name;  // display name last used with the address; may be empty
  std::string address;
  std::optional<base::DateTime> last_used;
  uint32_t uses = 0;  // stops at its maximum

  friend bool operator==(const RecentRecipient&, const RecentRecipient&) = default;
};

inline constexpr size_t kMaxRecentRecipients = 500;
// Addresses and names are cut to this many printable characters.
inline constexpr size_t kMaxRecipientChars = 320;

// Records a sent message's recipients (display name, address) in message order: each
// goes to the front (so the first recipient ends first), an address already listed
// (ignoring ASCII case) moves up with its count raised and its name kept unless a new
// one is given; pairs whose address holds no "@" are skipped. The list is cut to
// kMaxRecentRecipients.
void remember_recipients(std::vector<RecentRecipient>& list,
                         const std::vector<std::pair<std::string, std::string>>& recipients,
                         const base::DateTime& now);

// Removes every record whose address equals the trimmed text ignoring ASCII case.
void forget_recipient(std::vector<RecentRecipient>& list, std::string_view address);

}  // namespace qm::model
