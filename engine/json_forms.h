#pragma once

// JSON values the engine builds in memory for commands, the ui state and the control
// channel (not the stored records): enumerations take their stored spellings, so a value
// read back by a stored-record reader means the same thing.

#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/json_value.h"
#include "engine/view_state.h"
#include "model/mail_item.h"
#include "model/view_settings.h"

namespace qm::engine {

// A text given for a list option, cut at every comma, each piece trimmed of Unicode
// white space; empty pieces stay ("a,,b," gives four texts, "" gives one empty text).
std::vector<base::JsonValue> split_option_list(std::string_view text);

// "Low", "Normal", "High".
base::JsonValue importance_json(model::Importance importance);
// "Normal", "Personal", "Private", "Confidential".
base::JsonValue sensitivity_json(model::Sensitivity sensitivity);

// Sets the member `key` of `object` to "Descending" or "Ascending".
void set_sort_order(base::JsonObject& object, std::string_view key, model::SortOrder order);
// "All", "Unread", "Flagged", "Mentioned".
base::JsonValue list_filter_json(model::ListFilter filter);
// "Right", "Bottom", "Off".
base::JsonValue reading_pane_json(model::ReadingPanePos position);
// "Normal", "Minimized", "Off".
base::JsonValue folder_pane_json(FolderPaneState state);
// {"unix": seconds since 1970 UTC, "offset_min": the offset it is shown at}.
base::JsonValue date_time_json(const base::DateTime& time);

}  // namespace qm::engine
