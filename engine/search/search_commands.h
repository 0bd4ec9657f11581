#pragma once

#include <cstdint>
#include <vector>

#include "base/json_value.h"
#include "engine/command_spec.h"
#include "search/search_hit.h"

namespace qm::engine {

struct Session;

// The commands of the search box, the search highlights and the search tools, unsorted.
std::vector<CommandSpec> search_command_table();

// The state of the search box: its text, the canonical parsed text, scope, the
// include-deleted flag, the number of hits and the first 50 with their scores.
base::JsonValue search_state_json(const Session& session);

// One row per hit whose item still exists, at most `limit`.
base::JsonValue search_hit_rows(const Session& session, const std::vector<search::SearchHit>& hits,
                                size_t limit);

}  // namespace qm::engine
