#pragma once

#include <optional>
#include <string_view>

namespace qm::engine {

struct Session;

// Availability of app.paste, app.undo and app.redo: each only asks whether its list is
// empty ("nothing to paste", "nothing to undo", "nothing to redo").
std::optional<std::string_view> paste_check(const Session& session);
std::optional<std::string_view> undo_check(const Session& session);
std::optional<std::string_view> redo_check(const Session& session);

}  // namespace qm::engine
