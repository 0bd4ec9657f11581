#include "engine/dialog_requests.h"

#include <string>
#include <utility>

#include "engine/session.h"

namespace qm::engine {

base::JsonValue request_dialog(Session& session, std::string_view name, base::JsonValue payload) {
  queue_ui_request(session, ui::Dialog{std::string(name), std::move(payload)});
  return base::JsonObject{{"dialog", name}};
}

CommandResult push_ui_request(Session& session, std::string_view name, base::JsonValue payload) {
  return request_dialog(session, name, std::move(payload));
}

CommandResult dialog_result(Session& session, std::string_view name, const base::JsonValue& args) {
  queue_ui_request(session, ui::Dialog{std::string(name), args});
  return base::JsonObject{{"dialog", name}, {"params", args}};
}

}  // namespace qm::engine
