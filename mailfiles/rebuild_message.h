#pragma once

#include <string>

#include "model/mail_item.h"

namespace qm::mailfiles {

// Why a message is rebuilt, which decides whether its blind-copy recipients are named.
enum class RebuildFor {
  // Export and "save as": the copy stays with the user, so Bcc is written.
  Keeping,
  // Forwarding, redirecting, resending and any other road out of the program: the
  // blind-copy recipients must not be revealed, so no Bcc header is written.
  Sending,
};

// An Internet message made from the item's stored fields when its raw text is gone:
// date (sent, else received), addresses, subject, ids, importance and the text and HTML
// bodies. Attachments exist only in the raw text, so the result has none. Needs no store
// and never fails.
std::string rebuild_message(const model::MailItem& item, RebuildFor purpose);

}  // namespace qm::mailfiles
