#pragma once

#include <string_view>

#include "base/date_time.h"
#include "mime/message.h"
#include "model/mail_item.h"

namespace qm::model {

// The mail item of a parsed message: addresses, ids, subject, dates, importance,
// sensitivity, categories (Keywords), follow-up flag (X-Message-Flag), draft state
// (X-Unsent), body, preview, attachment descriptions, size and a copy of the raw bytes
// (none when empty). `received` comes from the first Received header, else the Date,
// else `fallback_received`. What only the caller knows (id, folder, read state, server
// id …) keeps its default. Never fails: an unreadable header leaves its field default.
MailItem mail_item_from_mime(const mime::MimeMessage& message, std::string_view raw,
                             base::DateTime fallback_received);

}  // namespace qm::model
