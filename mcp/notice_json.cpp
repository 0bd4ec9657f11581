#include "mcp/notice_json.h"

namespace qm::mcp {

namespace {

struct NoticeForm {
  base::JsonValue operator()(const engine::ui::Info& n) const {
    return base::JsonObject{{"Info", n.text}};
  }
  base::JsonValue operator()(const engine::ui::Error& n) const {
    return base::JsonObject{{"Error", n.text}};
  }
  base::JsonValue operator()(const engine::ui::Dialog& n) const {
    return base::JsonObject{{"OpenDialog", base::JsonArray{n.name, n.payload}}};
  }
  base::JsonValue operator()(const engine::ui::ComposeOpened& n) const {
    return base::JsonObject{{"Compose", n.window}};
  }
  base::JsonValue operator()(const engine::ui::Alert& n) const {
    return base::JsonObject{{"NewItemAlert", base::JsonArray{n.text, n.item}}};
  }
};

}  // namespace

base::JsonValue notice_json(const engine::UiRequest& notice) {
  return std::visit(NoticeForm{}, notice);
}

}  // namespace qm::mcp
