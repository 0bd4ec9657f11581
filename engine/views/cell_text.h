#pragma once

// The text of one cell of the message list: a message under a catalogue column in the
// format in effect for that column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "mime/address.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// The cell text; column and format ids are compared exactly. In Drafts, Sent Items and
// Outbox the "from" column shows the recipients. Icon columns give text only under the
// format "text"; unknown columns give the empty text.
std::string list_cell_text(const Session& session, const model::MailItem& item,
                           std::string_view column, std::string_view format);

// A date in a date column's format at the session's offset; "None" without a date.
std::string date_cell_text(const Session& session, const std::optional<base::DateTime>& date,
                           std::string_view format);

// The message's `from`, else its `sender`, as a list of at most one address.
std::vector<mime::Mailbox> sender_of(const model::MailItem& item);

}  // namespace qm::engine
