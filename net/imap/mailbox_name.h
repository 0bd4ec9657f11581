#pragma once

// The modified UTF-7 form of mailbox names (RFC 3501), used on the wire unless the server
// has enabled UTF-8.

#include <string>
#include <string_view>

namespace qm::net::imap {

// Printable ASCII stays ("&" becomes "&-"); every other run of characters becomes "&",
// its UTF-16 code units in modified base64, "-". Never fails; bad UTF-8 counts as U+FFFD.
std::string encode_mailbox_utf7(std::string_view name);

// The lenient inverse: runs that do not decode (bad characters, an odd byte count, no
// whole byte) and an "&" without a later "-" are kept as they stand; a lone surrogate
// becomes U+FFFD. Never fails.
std::string decode_mailbox_utf7(std::string_view wire);

}  // namespace qm::net::imap
