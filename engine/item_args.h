#pragma once

#include <expected>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The `id` argument as an existing mail item: "`id` (non-negative integer) required" when
// it is missing or not such an integer, "no message with id {id}" when no mail item has it.
std::expected<model::ItemId, CommandError> arg_message_id(const Session& session,
                                                          const base::JsonValue& args);

// The ids of ids_arg that name mail items, each once, in their first order; contacts,
// tasks, notes and appointments are left out.
std::vector<model::ItemId> selected_existing_ids(const Session& session,
                                                 const base::JsonValue& args);

}  // namespace qm::engine
