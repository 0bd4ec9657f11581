#pragma once

// The address boxes of a message being composed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mime/address.h"

namespace qm::compose {

// The entries of a recipient text: split at commas and semicolons outside quotes and
// angle brackets, each trimmed, empty ones dropped.
std::vector<std::string> split_address_list(std::string_view text);

// The mailbox of the first entry of a From text; none when it holds none.
std::optional<mime::Mailbox> from_mailbox(std::string_view text);

}  // namespace qm::compose
