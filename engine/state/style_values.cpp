#include "engine/state/style_values.h"

#include "engine/state/value_form.h"
#include "stored/document.h"

namespace qm::engine {

base::JsonValue text_style_to_value(const model::TextStyle& style) {
  return state::value_of(style);
}

base::JsonValue para_style_to_value(const model::ParaStyle& style) {
  return state::value_of(style);
}

std::expected<model::TextStyle, std::string> text_style_from_value(const base::JsonValue& value) {
  return state::from_value<model::TextStyle>(value);
}

std::expected<model::ParaStyle, std::string> para_style_from_value(const base::JsonValue& value) {
  return state::from_value<model::ParaStyle>(value);
}

}  // namespace qm::engine
