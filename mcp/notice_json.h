#pragma once

#include "base/json_value.h"
#include "engine/ui_request.h"

namespace qm::mcp {

// A queued notice, externally tagged: {"Info": text}, {"Error": text}, {"OpenDialog":
// [name, payload]}, {"Compose": window id} or {"NewItemAlert": [text, item id]}.
base::JsonValue notice_json(const engine::UiRequest& notice);

}  // namespace qm::mcp
