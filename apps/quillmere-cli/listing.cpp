#include "apps/quillmere-cli/listing.h"

#include <fmt/format.h>

#include <algorithm>

#include "apps/quillmere-cli/cli_output.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/catalog/feature_catalog.h"
#include "engine/command_registry.h"
#include "engine/session.h"
#include "mcp/headless_query.h"

namespace qm::cli {

namespace {

std::string_view text_member(const base::JsonValue& row, std::string_view key) {
  const base::JsonValue* value = row.find(key);
  const std::string* text = value != nullptr ? value->as_string() : nullptr;
  return text != nullptr ? std::string_view(*text) : std::string_view();
}

size_t column_width(const base::JsonArray& rows, std::string_view key, size_t minimum) {
  size_t width = minimum;
  for (const base::JsonValue& row : rows) {
    width = std::max(width, base::count_scalars(text_member(row, key)));
  }
  return width;
}

// The text followed by blanks up to `width` characters.
std::string pad_right(std::string_view text, size_t width) {
  std::string out(text);
  const size_t chars = base::count_scalars(text);
  if (chars < width) out.append(width - chars, ' ');
  return out;
}

uint64_t count_member(const base::JsonValue& value, std::string_view key) {
  const base::JsonValue* member = value.find(key);
  return member != nullptr ? member->as_u64().value_or(0) : 0;
}

}  // namespace

bool command_row_matches(const base::JsonValue& row, std::string_view lower_filter) {
  for (std::string_view key : {"id", "label", "location"}) {
    if (base::to_lower(text_member(row, key)).find(lower_filter) != std::string::npos) return true;
  }
  return false;
}

base::JsonArray filter_command_rows(const base::JsonValue& rows,
                                    const std::optional<std::string>& filter) {
  const base::JsonArray* all = rows.as_array();
  if (all == nullptr) return {};
  if (!filter) return *all;
  const std::string lower = base::to_lower(*filter);
  base::JsonArray kept;
  for (const base::JsonValue& row : *all) {
    if (command_row_matches(row, lower)) kept.push_back(row);
  }
  return kept;
}

std::string command_table_text(const base::JsonArray& rows) {
  const size_t id_width = column_width(rows, "id", 2);
  const size_t shortcut_width = column_width(rows, "shortcut", 8);
  const size_t location_width = column_width(rows, "location", 8);
  std::string out =
      fmt::format("{}  {}  {}  LABEL\n", pad_right("ID", id_width),
                  pad_right("SHORTCUT", shortcut_width), pad_right("LOCATION", location_width));
  for (const base::JsonValue& row : rows) {
    out += fmt::format("{}  {}  {}  {}\n", pad_right(text_member(row, "id"), id_width),
                       pad_right(text_member(row, "shortcut"), shortcut_width),
                       pad_right(text_member(row, "location"), location_width),
                       text_member(row, "label"));
  }
  out += fmt::format("{} command(s)\n", rows.size());
  return out;
}

std::string parity_text(const base::JsonValue& report) {
  double percent = 0;
  if (const base::JsonValue* value = report.find("percent")) percent = value->as_f64().value_or(0);
  std::string out = fmt::format(
      "Feature catalog parity: {} of {} mapped features implemented ({}%); {} catalog rows, {} "
      "not applicable.\n\n",
      count_member(report, "implemented_rows"), count_member(report, "mapped_rows"), percent,
      count_member(report, "total_rows"), count_member(report, "not_applicable"));
  out += fmt::format("{:<10}  {:>6}  {:>11}  {:>7}\n", "AREA", "MAPPED", "IMPLEMENTED", "MISSING");
  const base::JsonValue* by_area = report.find("by_area");
  if (by_area == nullptr || by_area->as_object() == nullptr) return out;
  for (const auto& [area, tally] : *by_area->as_object()) {
    const base::JsonValue* missing = tally.find("missing");
    const size_t missing_count =
        missing != nullptr && missing->as_array() != nullptr ? missing->as_array()->size() : 0;
    out += fmt::format("{}  {:>6}  {:>11}  {:>7}\n", pad_right(area, 10),
                       count_member(tally, "mapped"), count_member(tally, "implemented"),
                       missing_count);
  }
  return out;
}

std::expected<void, std::string> run_commands(bool json, const std::optional<std::string>& filter) {
  const engine::Session session{model::Mailbox{}};
  auto rows = mcp::headless_query(session, "commands", base::JsonObject{});
  if (!rows) return std::unexpected(rows.error());
  base::JsonArray kept = filter_command_rows(*rows, filter);
  if (json) return print_json(kept);
  return write_stdout(command_table_text(kept));
}

std::expected<void, std::string> run_parity(bool json) {
  const std::vector<engine::CommandSpec> registry =
      engine::sorted_registry(engine::command_registry());
  const base::JsonValue report = engine::parity_report(registry);
  if (json) return print_json(report);
  return write_stdout(parity_text(report));
}

}  // namespace qm::cli
