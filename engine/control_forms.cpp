#include "engine/control_forms.h"

#include "engine/session.h"

namespace qm::engine {

base::JsonValue command_rows_json(const Session& session) {
  base::JsonArray rows;
  rows.reserve(session.registry.size());
  for (const CommandSpec& spec : session.registry) {
    const bool enabled = spec.available == nullptr || !spec.available(session).has_value();
    rows.push_back(base::JsonObject{{"enabled", enabled},
                                    {"id", spec.id},
                                    {"label", spec.label},
                                    {"location", spec.location},
                                    {"params", spec.schema},
                                    {"shortcut", spec.shortcut}});
  }
  return rows;
}

base::JsonValue selection_json(const Session& session) {
  base::JsonArray items(session.selection.begin(), session.selection.end());
  return base::JsonObject{
      {"focus", session.focused ? base::JsonValue(*session.focused) : base::JsonValue()},
      {"folder", session.current_folder},
      {"items", std::move(items)}};
}

}  // namespace qm::engine
