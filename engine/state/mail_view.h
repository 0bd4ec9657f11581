#pragma once

// A mail folder's view definition: columns, widths, column formats, format rules, custom
// filter and the saved view it came from. Kept as the folder's "mail.view=" entry of the
// ui state, in compact text:
//
//   {"columns": [...], "widths": {"size": 80}, "formats": {"received": {"label": "",
//    "format": "shortDate", "align": ""}}, "rules": null | [FormatRule],
//    "filter": null | CustomFilter, "name": ""}
//
// Every member may be missing (default); the array form lists them in this order and may
// end early. Inside `widths` and `formats` a key given twice takes the later value.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/state/custom_filter.h"
#include "engine/state/format_rule.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

struct ColumnFormat {
  std::string label;   // empty: the column's own label
  std::string format;  // one of the kind's format ids; empty: the kind's first
  std::string align;   // "left", "center", "right"; empty: the column's default

  friend bool operator==(const ColumnFormat&, const ColumnFormat&) = default;
};

struct MailView {
  std::vector<std::string> columns;  // empty: the default columns
  std::map<std::string, uint16_t> widths;
  std::map<std::string, ColumnFormat> formats;
  std::optional<std::vector<FormatRule>> rules;  // none: the built-in rules
  std::optional<CustomFilter> filter;
  std::string name;  // the saved view this one was last saved as or taken from

  friend bool operator==(const MailView&, const MailView&) = default;
};

inline constexpr size_t kMaxViewColumns = 24;

std::expected<MailView, std::string> mail_view_from_value(const base::JsonValue& value);
// From JSON text; the error carries its line and column.
std::expected<MailView, std::string> read_mail_view(std::string_view text);
// The compact text with all six members. Fails only for a value too deep to write.
std::expected<std::string, std::string> write_mail_view(const MailView& view);

// Canonical column ids (each once, at most 24, the default list stored as none), widths
// 16 to 1200, cleaned formats, rules and filter; never fails.
MailView normalise_mail_view(MailView view);

// The folder's definition, normalised; the default one when it has none or its entry does
// not read.
MailView mail_view_of_folder(const Session& session, model::FolderId folder);

// Stores the normalised definition as the folder's entry, or removes the entry when it is
// the default definition.
void save_mail_view(Session& session, model::FolderId folder, const MailView& view);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::ColumnFormat>();
template <>
const StoredType& stored_type<engine::MailView>();
}  // namespace qm::base
