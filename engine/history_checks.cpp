#include "engine/history_checks.h"

#include "engine/session.h"

namespace qm::engine {

std::optional<std::string_view> paste_check(const Session& session) {
  if (session.clipboard.empty()) return "nothing to paste";
  return std::nullopt;
}

std::optional<std::string_view> undo_check(const Session& session) {
  if (session.history->undo_steps.empty()) return "nothing to undo";
  return std::nullopt;
}

std::optional<std::string_view> redo_check(const Session& session) {
  if (session.history->redo_steps.empty()) return "nothing to redo";
  return std::nullopt;
}

}  // namespace qm::engine
