#pragma once

// Conditional formatting of message rows, and the expiry date a message's headers give.

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "engine/rows/list_row.h"
#include "engine/state/format_rule.h"
#include "engine/views/view_clock.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// The style the rules (in order, those switched on) give the message's row: flags add
// up, a later colour replaces an earlier one. "unread" matches an unread row; "overdue"
// a flag due on an earlier local day than today; "expired" a message whose expiry date
// has come; "custom" its condition, unless that is the empty filter.
RowStyle format_rule_style(const Session& session, const std::vector<FormatRule>& rules,
                           const model::MailItem& item, bool unread);
RowStyle format_rule_style(const Session& session, const ViewClock& clock,
                           const std::vector<FormatRule>& rules, const model::MailItem& item,
                           bool unread);

// The date of the first "Expires" or "Expiry-Date" header (name in any case, folded lines
// joined) in the header block of the message's raw text; none without raw text, without
// such a header or when its value is not a date. Reads at most the first 64 KiB.
std::optional<base::DateTime> expiry_date(const model::MailItem& item);

}  // namespace qm::engine
