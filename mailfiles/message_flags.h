#pragma once

#include "model/mail_item.h"

namespace qm::mailfiles {

// The flags an imported message carries in its Maildir name or mbox status headers.
struct MessageFlags {
  bool seen = false;
  bool flagged = false;
  bool replied = false;
  bool passed = false;  // forwarded
  bool draft = false;
  bool trashed = false;

  friend bool operator==(const MessageFlags&, const MessageFlags&) = default;
};

// Sets read and draft from the flags, a "Follow up" flag when flagged, and Replied (or
// else, when passed, Forwarded) at the item's received time. Trashed plays no part.
void apply_message_flags(const MessageFlags& flags, model::MailItem& item);

}  // namespace qm::mailfiles
