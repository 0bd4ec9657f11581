#include "base/json_value_writer.h"

namespace qm::base {

bool write_json_value(JsonWriter& out, const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null:
      return out.write_null();
    case JsonKind::Bool:
      return out.write_bool(*value.as_bool());
    case JsonKind::Unsigned:
      return out.write_uint(*value.as_u64());
    case JsonKind::Signed:
      return out.write_int(*value.as_i64());
    case JsonKind::Float:
      return out.write_double(*value.as_f64());
    case JsonKind::String:
      return out.write_string(*value.as_string());
    case JsonKind::Array:
      if (!out.begin_array()) return false;
      for (const JsonValue& item : *value.as_array()) {
        if (!write_json_value(out, item)) return false;
      }
      return out.end_array();
    case JsonKind::Object:
      if (!out.begin_object()) return false;
      for (const auto& [key, member] : *value.as_object()) {
        if (!out.key(key) || !write_json_value(out, member)) return false;
      }
      return out.end_object();
  }
  return false;
}

std::expected<std::string, JsonWriteError> to_json(const JsonValue& value, JsonStyle style) {
  std::string text;
  JsonWriter out(text, style);
  if (!write_json_value(out, value)) return std::unexpected(out.error());
  return text;
}

}  // namespace qm::base
