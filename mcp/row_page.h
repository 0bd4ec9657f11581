#pragma once

// A page of the message list as list_messages and search hand it out: the flattened rows
// of the page with the counts of the whole list.

#include <cstdint>
#include <optional>

#include "base/json_value.h"

namespace qm::mcp {

struct RowPage {
  uint64_t total_rows = 0;  // flattened rows, group headers included
  uint64_t items = 0;       // flattened rows of type "item"
  base::JsonArray rows;
};

// A message-list row {"Kind": {fields}} as {"type": "kind", fields}; none for a row
// that is not an object or is empty. Of several members the first in key order counts;
// a value that is not an object gives `type` alone.
std::optional<base::JsonValue> flatten_row(const base::JsonValue& row);

// The page [offset, offset + limit) of an answer of the "list_rows" query; an answer
// that is not an array is an empty list.
RowPage page_rows(const base::JsonValue& list_rows, uint64_t offset, uint64_t limit);

// {"items", "next_offset": offset + rows when that is short of total_rows, else null,
// "offset", "rows", "total_rows"}.
base::JsonObject page_json(RowPage page, uint64_t offset);

}  // namespace qm::mcp
