#include "engine/catalog/feature_catalog.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "base/unicode.h"
#include "engine/command_registry.h"

namespace qm::engine {

namespace {

// The fields of a row line: four, and everything after a fourth bar as the fifth.
std::optional<std::array<std::string_view, 5>> split_row(std::string_view line) {
  std::array<std::string_view, 5> fields{};
  for (size_t i = 0; i < 3; ++i) {
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    fields[i] = base::trim_white_space(line.substr(0, bar));
    line.remove_prefix(bar + 1);
  }
  const size_t bar = line.find('|');
  fields[3] = base::trim_white_space(line.substr(0, bar));
  if (bar != std::string_view::npos) fields[4] = base::trim_white_space(line.substr(bar + 1));
  return fields;
}

struct AreaTally {
  uint64_t mapped = 0;
  uint64_t implemented = 0;
  std::set<std::string_view> missing;
};

base::JsonArray id_array(const std::set<std::string_view>& ids) {
  return base::JsonArray(ids.begin(), ids.end());
}

}  // namespace

std::vector<CatalogRow> catalog_rows(std::string_view text) {
  std::vector<CatalogRow> rows;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = base::trim_white_space(line);
    if (line.empty() || line.front() == '#') continue;
    const auto fields = split_row(line);
    if (!fields || (*fields)[3].empty()) continue;
    CatalogRow row{(*fields)[0], (*fields)[1], (*fields)[2], std::nullopt, {}};
    if ((*fields)[3] == "-") {
      std::string_view note = (*fields)[4];
      while (note.starts_with('#')) note.remove_prefix(1);
      row.note = base::trim_white_space(note);
    } else {
      row.command = (*fields)[3];
    }
    rows.push_back(row);
  }
  return rows;
}

base::JsonValue parity_report(std::span<const CommandSpec> registry, std::string_view text) {
  const std::vector<CatalogRow> rows = catalog_rows(text);
  std::map<std::string, AreaTally> areas;
  uint64_t not_applicable = 0;
  uint64_t mapped = 0;
  uint64_t implemented = 0;
  std::set<std::string_view> missing;
  for (const CatalogRow& row : rows) {
    AreaTally& area = areas[base::to_lower(row.area)];
    if (!row.command) {
      ++not_applicable;
      continue;
    }
    ++mapped;
    ++area.mapped;
    if (find_command(registry, *row.command) != nullptr) {
      ++implemented;
      ++area.implemented;
    } else {
      area.missing.insert(*row.command);
      missing.insert(*row.command);
    }
  }
  // std::round rounds halves away from zero.
  const double percent =
      mapped == 0
          ? 0.0
          : std::round(1000.0 * static_cast<double>(implemented) / static_cast<double>(mapped)) /
                10.0;
  base::JsonObject by_area;
  for (const auto& [key, tally] : areas) {
    by_area.set(key, base::JsonObject{{"implemented", tally.implemented},
                                      {"mapped", tally.mapped},
                                      {"missing", id_array(tally.missing)}});
  }
  return base::JsonObject{{"by_area", std::move(by_area)},
                          {"implemented_rows", implemented},
                          {"mapped_rows", mapped},
                          {"missing_ids", id_array(missing)},
                          {"not_applicable", not_applicable},
                          {"percent", percent},
                          {"total_rows", static_cast<uint64_t>(rows.size())}};
}

}  // namespace qm::engine
