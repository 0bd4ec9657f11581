#pragma once

// The character and paragraph styles as JSON values, for the "font" and "paragraph"
// dialog requests: the keys and values of their stored form (stored/document.h), with
// unset members as null.

#include <expected>
#include <string>

#include "base/json_value.h"
#include "model/doc.h"

namespace qm::engine {

base::JsonValue text_style_to_value(const model::TextStyle& style);
base::JsonValue para_style_to_value(const model::ParaStyle& style);
std::expected<model::TextStyle, std::string> text_style_from_value(const base::JsonValue& value);
std::expected<model::ParaStyle, std::string> para_style_from_value(const base::JsonValue& value);

}  // namespace qm::engine
