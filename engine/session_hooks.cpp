#include "engine/session_hooks.h"

#include "engine/search/search_index.h"
#include "engine/session.h"
#include "engine/views/list_model.h"

namespace qm::engine {

SessionHooks default_session_hooks() {
  SessionHooks hooks;
  hooks.index_apply_ops = &index_apply_ops;
  hooks.view_item_ids = &view_item_ids;
  return hooks;
}

std::optional<base::JsonValue> option_lookup(const Session& session, std::string_view key) {
  if (session.hooks.option_lookup == nullptr) return std::nullopt;
  return session.hooks.option_lookup(session, key);
}

bool option_bool(const Session& session, std::string_view key) {
  const std::optional<base::JsonValue> value = option_lookup(session, key);
  return value && value->as_bool() == true;
}

}  // namespace qm::engine
