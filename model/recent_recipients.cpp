#include "model/recent_recipients.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "model/text_helpers.h"

namespace qm::model {

void remember_recipients(std::vector<RecentRecipient>& list,
                         const std::vector<std::pair<std::string, std::string>>& recipients,
                         const base::DateTime& now) {
  // Last to first, each to the front: the message's first recipient ends up first.
  for (auto it = recipients.rbegin(); it != recipients.rend(); ++it) {
    std::string address =
        take_printable_chars(base::trim_white_space(it->second), kMaxRecipientChars);
    if (address.find('@') == std::string::npos) continue;
    std::string name = take_printable_chars(base::trim_white_space(it->first), kMaxRecipientChars);

    std::string old_name;
    uint32_t old_uses = 0;
    const auto old = std::find_if(list.begin(), list.end(), [&](const RecentRecipient& r) {
      return base::equals_ignore_ascii_case(r.address, address);
    });
    if (old != list.end()) {
      old_name = std::move(old->name);
      old_uses = old->uses;
      list.erase(old);
    }
    if (name.empty() || base::equals_ignore_ascii_case(name, address)) name = std::move(old_name);
    const uint32_t uses =
        old_uses == std::numeric_limits<uint32_t>::max() ? old_uses : old_uses + 1;
    list.insert(list.begin(), RecentRecipient{std::move(name), std::move(address), now, uses});
  }
  if (list.size() > kMaxRecentRecipients) list.resize(kMaxRecentRecipients);
}

void forget_recipient(std::vector<RecentRecipient>& list, std::string_view address) {
  const std::string_view key = base::trim_white_space(address);
  std::erase_if(list, [&](const RecentRecipient& r) {
    return base::equals_ignore_ascii_case(r.address, key);
  });
}

}  // namespace qm::model
