#include "engine/json_forms.h"

#include "base/unicode.h"
#include "engine/state/view_state_form.h"
#include "stored/enums.h"

namespace qm::engine {

std::vector<base::JsonValue> split_option_list(std::string_view text) {
  std::vector<base::JsonValue> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    pieces.emplace_back(base::trim_white_space(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

base::JsonValue importance_json(model::Importance importance) {
  return stored::stored_name(importance);
}

base::JsonValue sensitivity_json(model::Sensitivity sensitivity) {
  return stored::stored_name(sensitivity);
}

void set_sort_order(base::JsonObject& object, std::string_view key, model::SortOrder order) {
  object.set(key, stored::stored_name(order));
}

base::JsonValue list_filter_json(model::ListFilter filter) {
  return stored::stored_name(filter);
}

base::JsonValue reading_pane_json(model::ReadingPanePos position) {
  return stored::stored_name(position);
}

base::JsonValue folder_pane_json(FolderPaneState state) {
  return stored::stored_name(state);
}

base::JsonValue date_time_json(const base::DateTime& time) {
  return base::JsonObject{{"unix", time.unix}, {"offset_min", time.offset_min}};
}

}  // namespace qm::engine
