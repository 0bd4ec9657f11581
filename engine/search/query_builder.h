#pragma once

#include <expected>
#include <string>

#include "base/json_value.h"
#include "engine/command_error.h"

// Advanced Find and the More Filters menu: query text built from form fields.
namespace qm::engine {

struct Session;

// The query text of the Advanced Find fields (query, words with in, from, sentTo, time
// with timeField), the parts joined by blanks; empty when no field is given.
std::expected<std::string, CommandError> build_advanced_query(const base::JsonValue& args);

// search.advancedFind: runs the built query over a folder or its subtree.
CommandResult search_advanced_find(Session& session, const base::JsonValue& args);
// search.refine: toggles the term of one filter kind in the search text.
CommandResult search_refine(Session& session, const base::JsonValue& args);

}  // namespace qm::engine
