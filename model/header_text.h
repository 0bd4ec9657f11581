#pragma once

#include <string>

#include "model/mail_item.h"

namespace qm::model {

// Only this much of a raw message is searched for the end of its header block.
inline constexpr size_t kHeaderTextScanBytes = 262144;

// The header block of a message as text. With raw bytes: the bytes before the first
// blank line (CR LF CR LF or LF LF, whichever comes first) within the first
// kHeaderTextScanBytes, folded lines as written, bad UTF-8 replaced by U+FFFD. Without
// them: lines rebuilt from the item (From, Sender, To, Cc, Reply-To, Subject,
// Message-ID, In-Reply-To, References; never Bcc), each ending in LF.
std::string header_text(const MailItem& item);

}  // namespace qm::model
