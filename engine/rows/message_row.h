#pragma once

// The row of one message: who, subject, time, preview, category colours, the spoken
// description and the state flags.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/rows/list_row.h"
#include "engine/views/view_clock.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// What every row of one answer reads of the session, gathered once.
struct RowContext {
  const Session& session;
  ViewClock clock;
  std::unordered_set<model::ItemId> selection;      // the multi-selection
  std::unordered_set<model::ItemId> draft_sources;  // messages answered by an open compose window

  explicit RowContext(const Session& session);
};

// The message's row; `pinned`, `header_only`, `marked` and `style` are left for view_rows.
ListItemRow message_row(const Session& session, const model::MailItem& item);
ListItemRow message_row(const RowContext& context, const model::MailItem& item);

// "#rrggbb" of the category of that name (letter case ignored); "#ffffff" when no category
// has it, "#00000000" for a category without colour.
std::string category_color_text(const Session& session, std::string_view name);

// "Thu 1/2/2025": weekday and short date of the local day.
std::string weekday_date_text(int64_t unix, int32_t offset_min);

// Whether the message's body holds one of the session's mention tokens.
bool mentions_me(const Session& session, const model::MailItem& item);

// The sender shown for a message: display name (even empty) or address of its `from`,
// else of its `sender`; none without either.
std::optional<std::string> sender_text(const model::MailItem& item);

}  // namespace qm::engine
