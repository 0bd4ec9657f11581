#pragma once

// The address boxes of a message being composed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/compose_window.h"
#include "mime/address.h"

namespace qm::compose {

// The entries of a recipient text: split at commas and semicolons outside quotes and
// angle brackets, each trimmed, empty ones dropped.
std::vector<std::string> split_address_list(std::string_view text);

// The mailbox of the first entry of a From text; none when it holds none.
std::optional<mime::Mailbox> from_mailbox(std::string_view text);

// The addresses (mailboxes or groups) an entry names; none when it names no address.
std::optional<std::vector<mime::Address>> parse_recipients(std::string_view entry);

struct RecipientPair {
  std::string name;  // empty without a display name
  std::string address;

  friend bool operator==(const RecipientPair&, const RecipientPair&) = default;
};

// Every mailbox of the To, Cc and Bcc boxes in that order (the members of groups), with
// duplicates; entries that are not addresses are left out.
std::vector<RecipientPair> compose_recipients(const ComposeWindow& window);

}  // namespace qm::compose
