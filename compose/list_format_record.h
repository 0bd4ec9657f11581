#pragma once

// The JSON form of list formats and their bindings (the window's `list_formats`), and
// saved list styles: a building block whose one preformatted block holds the compact
// JSON array of the levels.
//   NumberStyle      "Decimal" | "DecimalZero" | "LowerAlpha" | …
//   ListFormat       {"Bullet": {"glyph"}} | {"Number": {"style", "prefix", "suffix", "chain"}}
//   ListFormatEntry  {"ordinal", "numbered", "key", "levels"}

#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "compose/list_format.h"
#include "model/doc.h"

namespace qm::base {

template <>
const StoredType& stored_type<compose::NumberStyle>();
template <>
const StoredType& stored_type<compose::ListFormat>();
template <>
const StoredType& stored_type<compose::ListFormatEntry>();

}  // namespace qm::base

namespace qm::compose {

inline constexpr size_t kMaxListLevels = 9;

// The blocks of a saved list style: one preformatted block of the levels' compact JSON.
std::vector<model::Block> saved_list_style_blocks(const std::vector<ListFormat>& levels);
// The levels of a saved list style; none unless its first block is a preformatted block
// whose text is an array of 1 to kMaxListLevels formats and nothing else.
std::optional<std::vector<ListFormat>> saved_list_style_levels(
    const std::vector<model::Block>& blocks);

}  // namespace qm::compose
