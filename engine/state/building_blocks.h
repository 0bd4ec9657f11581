#pragma once

// The user's building blocks (quick parts, auto text, text boxes, equations, quick tables
// and saved list styles) in the profile's building-blocks.json:
//
//   {
//     "version": 1,
//     "entries": [
//       {
//         "gallery": "quickParts",
//         "name": "Signature block",
//         "blocks": [Block, ...]
//       }
//     ]
//   }
//
// `version` and `entries` may be missing; each entry needs all three members. One block
// that breaks the document form makes the whole file unreadable.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "model/doc.h"
#include "model/list_format.h"

namespace qm::engine {

struct Session;

struct BuildingBlock {
  std::string gallery;
  std::string name;
  std::vector<model::Block> blocks;

  friend bool operator==(const BuildingBlock&, const BuildingBlock&) = default;
};

struct BuildingBlocksFile {
  uint32_t version = 0;
  std::vector<BuildingBlock> entries;

  friend bool operator==(const BuildingBlocksFile&, const BuildingBlocksFile&) = default;
};

inline constexpr std::string_view kBuildingBlocksFileName = "building-blocks.json";
inline constexpr uint64_t kMaxBuildingBlocksBytes = 16777216;
inline constexpr size_t kMaxBuildingBlocks = 1000;
inline constexpr size_t kMaxListStyles = 100;
inline constexpr std::string_view kListStylesGallery = "listStyles";

// The galleries the insert commands save into ("autoText", "textBoxes", "equations",
// "quickParts", "quickTables"); "listStyles" is written by the list-style save alone.
bool is_insert_gallery(std::string_view gallery);

// Errors carry line and column.
std::expected<BuildingBlocksFile, std::string> read_building_blocks_file(std::string_view text);
// The indented file text with version 1 and the last 1000 entries. Refused (never
// written) when a block nests deeper than any reader takes back.
std::expected<std::string, std::string> write_building_blocks_file(
    const std::vector<BuildingBlock>& entries);

// The entries of the file in `folder`: none for a missing file; the error text when it
// exists but cannot be used (unreadable, larger than 16 MiB, malformed). At most 1000.
std::expected<std::vector<BuildingBlock>, std::string> read_building_block_entries(
    const std::filesystem::path& folder);

// The entries of the session's profile; none without a profile folder or when the file
// cannot be used.
std::vector<BuildingBlock> load_building_block_entries(const Session& session);

// Writes the whole list (the last 1000). Without a profile folder nothing is written. A
// file that is there but cannot be used is first set aside as building-blocks.json.bad,
// with one notice to the user; when that fails nothing is written. Errors: "the building
// blocks could not be saved: {error}".
std::expected<void, std::string> save_building_blocks(Session& session,
                                                      const std::vector<BuildingBlock>& entries);

// Appends the entry after removing the entries of its gallery with the same name (ASCII
// case ignored), then drops the oldest so that at most 1000 remain. For a list style the
// oldest list style goes first when there are more than 100 of them.
void add_building_block(std::vector<BuildingBlock>& entries, BuildingBlock entry);

// A saved list style: gallery "listStyles", the name cleaned (64 characters) and one Pre
// block holding the compact array of the levels; "a list style needs a name" when the
// name is empty.
std::expected<BuildingBlock, std::string> list_style_entry(
    std::string_view name, const std::vector<model::ListFormat>& levels);
// The levels of a saved list style: its first block is a Pre block whose text reads as an
// array of 1 to 9 list formats; none otherwise.
std::optional<std::vector<model::ListFormat>> list_style_levels(const BuildingBlock& entry);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::BuildingBlock>();
template <>
const StoredType& stored_type<engine::BuildingBlocksFile>();
}  // namespace qm::base
