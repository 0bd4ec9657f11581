#pragma once

// What a folder's view definition asks of its list: the custom filter and the
// conditional-formatting rules in effect.

#include <optional>
#include <vector>

#include "engine/state/custom_filter.h"
#include "engine/state/format_rule.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The folder's custom filter; none when its definition has none.
std::optional<CustomFilter> view_custom_filter(const Session& session, model::FolderId folder);

// The folder's own rules when its definition lists some (possibly none at all), else the
// three default rules.
std::vector<FormatRule> view_format_rules(const Session& session, model::FolderId folder);

}  // namespace qm::engine
