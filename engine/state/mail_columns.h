#pragma once

// The eighteen columns a mail folder's message list can show, with the value formats of
// each column's kind.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/view_settings.h"

namespace qm::engine {

enum class ColumnKind : uint8_t { Icon, Text, Date, Size, Address };

struct ColumnFormatDef {
  std::string_view id;     // "bestFit"
  std::string_view label;  // "Best Fit"
};

struct ColumnDef {
  std::string_view id;     // canonical: "flagStatus"
  std::string_view label;  // "Flag Status"
  uint16_t default_width;  // pixels; 0 when the list sizes it
  std::optional<model::ArrangeBy> arrangement;
  ColumnKind kind;
};

// The columns in catalogue order.
std::span<const ColumnDef> mail_columns();

// The ids shown when a view lists no columns, in order.
std::span<const std::string_view> default_mail_columns();

// The formats of a kind, its default first.
std::span<const ColumnFormatDef> column_formats(ColumnKind kind);

// The column whose id or label equals the trimmed text, ASCII case ignored; null when none.
const ColumnDef* find_column(std::string_view text);

}  // namespace qm::engine
