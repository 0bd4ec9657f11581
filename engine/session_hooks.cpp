#include "engine/session_hooks.h"

#include "engine/options/option_values.h"
#include "engine/profile_load.h"
#include "engine/search/search_index.h"
#include "engine/session.h"
#include "engine/settings/session_settings.h"
#include "engine/views/list_model.h"

namespace qm::engine {

SessionHooks default_session_hooks() {
  SessionHooks hooks;
  hooks.index_apply_ops = &index_apply_ops;
  hooks.view_item_ids = &view_item_ids;
  hooks.option_lookup = &session_option_lookup;
  hooks.after_command = &settings_after_command;
  hooks.load_profile = &load_profile;
  return hooks;
}

std::optional<base::JsonValue> option_lookup(const Session& session, std::string_view key) {
  if (session.hooks.option_lookup == nullptr) return std::nullopt;
  return session.hooks.option_lookup(session, key);
}

bool option_bool(const Session& session, std::string_view key) {
  return looked_up_bool(option_lookup(session, key));
}

}  // namespace qm::engine
