#pragma once

// The reference feature catalog compiled into the command-line program, and the parity
// report that measures it against the command registry.
//
// Catalog text: UTF-8 lines; empty lines and lines starting with "#" are skipped. A row
// reads "area | location | label | command", or "area | location | label | - | reason"
// for a feature this program leaves out. Fields are trimmed; a line with fewer than three
// bars or an empty fourth field is no row.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/command_spec.h"

namespace qm::engine {

struct CatalogRow {
  std::string_view area;
  std::string_view location;
  std::string_view label;
  std::optional<std::string_view> command;  // none for a "-" row
  std::string_view note;                    // a "-" row's reason, leading "#" dropped
  friend bool operator==(const CatalogRow&, const CatalogRow&) = default;
};

// The compiled-in catalog.
std::string_view feature_catalog_text();

// The rows of a catalog text, in text order; they point into the text.
std::vector<CatalogRow> catalog_rows(std::string_view text);

// {"by_area": {area lower-cased: {"implemented", "mapped", "missing": [ids]}},
//  "implemented_rows", "mapped_rows", "missing_ids", "not_applicable", "percent",
//  "total_rows"} of the catalog text against `registry` (sorted by id, each id once).
// `percent` has one decimal place, halves rounded away from zero; 0 when nothing is mapped.
base::JsonValue parity_report(std::span<const CommandSpec> registry,
                              std::string_view text = feature_catalog_text());

}  // namespace qm::engine
