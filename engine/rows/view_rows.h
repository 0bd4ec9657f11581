#pragma once

// The rows of the message list of the current folder, in display order: group headers,
// message rows and conversation rows, each finished with its conditional formatting,
// pin, download mark and headers-only state.

#include <cstdint>
#include <vector>

#include "engine/rows/list_row.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// Every row of the list.
std::vector<ListRow> view_rows(const Session& session);

// The number of rows of the list.
size_t view_row_count(const Session& session);

// The rows [first, first + count) that exist, kept until something they show changes: a
// repeated call for the same rows answers at once. Valid until the next call.
const std::vector<ListRow>& view_rows_range(const Session& session, size_t first, size_t count);

// The message ids of the list's message rows in row order, each once.
std::vector<model::ItemId> visible_row_ids(const Session& session);

// Whether the message of a server account is held as headers only: in the headers-only
// set without raw text, or without raw text and without any body.
bool is_header_only(const Session& session, const model::MailItem& item);

// How many messages of the current view are held as headers only.
uint64_t count_header_only_in_view(const Session& session);

}  // namespace qm::engine
