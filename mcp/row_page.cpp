#include "mcp/row_page.h"

#include <limits>

#include "base/unicode.h"

namespace qm::mcp {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

std::optional<JsonValue> flatten_row(const JsonValue& row) {
  const JsonObject* object = row.as_object();
  if (object == nullptr || object->empty()) return std::nullopt;
  const auto& [kind, fields] = *object->begin();
  JsonObject flat = fields.as_object() ? *fields.as_object() : JsonObject{};
  flat.set("type", base::to_lower(kind));
  return flat;
}

RowPage page_rows(const JsonValue& list_rows, uint64_t offset, uint64_t limit) {
  RowPage page;
  const JsonArray* rows = list_rows.as_array();
  if (rows == nullptr) return page;
  for (const JsonValue& row : *rows) {
    std::optional<JsonValue> flat = flatten_row(row);
    if (!flat) continue;
    const JsonValue* type = flat->find("type");
    if (type != nullptr && type->as_string() != nullptr && *type->as_string() == "item")
      ++page.items;
    if (page.total_rows >= offset && page.total_rows - offset < limit)
      page.rows.push_back(std::move(*flat));
    ++page.total_rows;
  }
  return page;
}

JsonObject page_json(RowPage page, uint64_t offset) {
  const uint64_t shown = page.rows.size();
  const uint64_t next = offset > std::numeric_limits<uint64_t>::max() - shown
                            ? std::numeric_limits<uint64_t>::max()
                            : offset + shown;
  return JsonObject{{"items", page.items},
                    {"next_offset", next < page.total_rows ? JsonValue(next) : JsonValue()},
                    {"offset", offset},
                    {"rows", std::move(page.rows)},
                    {"total_rows", page.total_rows}};
}

}  // namespace qm::mcp
