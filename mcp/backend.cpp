#include "mcp/backend.h"

namespace qm::mcp {

std::expected<RowPage, std::string> McpBackend::list_page(uint64_t offset, uint64_t limit) {
  auto rows = query("list_rows", base::JsonObject{});
  if (!rows) return std::unexpected(std::move(rows.error()));
  return page_rows(*rows, offset, limit);
}

}  // namespace qm::mcp
