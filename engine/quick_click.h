#pragma once

#include <optional>
#include <string>

namespace qm::engine {

struct Session;

// The category that advanced.quickClickCategory names (both sides trimmed, ASCII case
// ignored); the first category when it names none or is empty; none without categories.
std::optional<std::string> quick_click_category(const Session& session);

}  // namespace qm::engine
