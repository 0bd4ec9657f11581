#pragma once

// The columns a mail folder's list shows, resolved from its view definition and the
// column catalogue, and the small answers built on them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/state/mail_columns.h"
#include "engine/state/mail_view.h"
#include "mime/address.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

struct ViewColumn {
  std::string label;   // the view's label, else the catalogue's
  std::string id;      // canonical
  std::string format;  // one of the kind's formats
  std::string align;   // "left", "center" or "right"
  bool has_width = false;
  uint16_t width = 0;  // the view's width when it has one, else 0
  uint16_t catalogue_width = 0;
  ColumnKind kind = ColumnKind::Text;
  std::optional<model::ArrangeBy> arrangement;

  friend bool operator==(const ViewColumn&, const ViewColumn&) = default;
};

// The folder's columns in display order (the default list when its view names none).
std::vector<ViewColumn> view_columns(const Session& session, model::FolderId folder);

// The alignment a column of the kind gets when the view names none: right for sizes,
// centre for icons shown as icons, else left.
std::string_view default_column_align(ColumnKind kind, std::string_view format);

// What the Format Columns dialog shows of a column: {"align", "custom", "defaultLabel",
// "format", "formats": [{"id", "label"}], "id", "label"}; none for an id the catalogue
// does not hold.
std::optional<base::JsonValue> column_format_info(
    const ViewColumn& column, const std::map<std::string, ColumnFormat>& formats);

// Why the list's column and group commands cannot run, or none: "no folder is selected";
// "not available in this view" for calendar and notes folders, and for a contacts folder
// unless its people view is stored as "List" or "Phone".
std::optional<std::string_view> list_availability(const Session& session);

// The addresses as a column shows them, joined with "; ": "name" (the display name, else
// the address), "address", or "nameAndAddress" ("Name <address>").
std::string format_address_list(const std::vector<mime::Mailbox>& addresses,
                                std::string_view format);

}  // namespace qm::engine
