#include "engine/state/building_blocks.h"

#include <algorithm>

#include "base/log.h"
#include "base/unicode.h"
#include "engine/session.h"
#include "engine/state/clean_text.h"
#include "engine/state/profile_file.h"
#include "engine/state/value_form.h"
#include "store/store_error.h"
#include "stored/document.h"
#include "stored/list_format.h"

namespace qm::base {

using engine::BuildingBlock;
using engine::BuildingBlocksFile;

template <>
const StoredType& stored_type<BuildingBlock>() {
  static const Record<BuildingBlock> type("BuildingBlock",
                                          {
                                              field<&BuildingBlock::gallery>("gallery"),
                                              field<&BuildingBlock::name>("name"),
                                              field<&BuildingBlock::blocks>("blocks"),
                                          });
  return type;
}

template <>
const StoredType& stored_type<BuildingBlocksFile>() {
  static const Record<BuildingBlocksFile> type("BuildingBlocksFile",
                                               {
                                                   field<&BuildingBlocksFile::version>("version"),
                                                   field<&BuildingBlocksFile::entries>("entries"),
                                               },
                                               kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxEntryNameChars = 64;
constexpr size_t kMaxListStyleLevels = 9;

std::optional<std::filesystem::path> profile_folder(const Session& session) {
  if (!session.store) return std::nullopt;
  return session.store->folder();
}

void keep_last(std::vector<BuildingBlock>& entries, size_t count) {
  if (entries.size() > count)
    entries.erase(entries.begin(), entries.end() - static_cast<ptrdiff_t>(count));
}

}  // namespace

bool is_insert_gallery(std::string_view gallery) {
  return gallery == "autoText" || gallery == "textBoxes" || gallery == "equations" ||
         gallery == "quickParts" || gallery == "quickTables";
}

std::expected<BuildingBlocksFile, std::string> read_building_blocks_file(std::string_view text) {
  return state::from_text<BuildingBlocksFile>(text);
}

std::expected<std::string, std::string> write_building_blocks_file(
    const std::vector<BuildingBlock>& entries) {
  BuildingBlocksFile file;
  file.version = 1;
  file.entries = entries;
  keep_last(file.entries, kMaxBuildingBlocks);
  std::string text;
  base::JsonWriter out(text, base::JsonStyle::Indented);
  if (!base::write_stored(out, file)) return std::unexpected(out.error().message);
  return text;
}

std::expected<std::vector<BuildingBlock>, std::string> read_building_block_entries(
    const std::filesystem::path& folder) {
  auto bytes = state::read_profile_file(folder / kBuildingBlocksFileName, kMaxBuildingBlocksBytes);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes) return std::vector<BuildingBlock>();
  auto file = read_building_blocks_file(**bytes);
  if (!file) return std::unexpected(file.error());
  if (file->entries.size() > kMaxBuildingBlocks) file->entries.resize(kMaxBuildingBlocks);
  return std::move(file->entries);
}

std::vector<BuildingBlock> load_building_block_entries(const Session& session) {
  const auto folder = profile_folder(session);
  if (!folder) return {};
  auto entries = read_building_block_entries(*folder);
  if (!entries) return {};
  return std::move(*entries);
}

std::expected<void, std::string> save_building_blocks(Session& session,
                                                      const std::vector<BuildingBlock>& entries) {
  const auto folder = profile_folder(session);
  if (!folder) return {};
  const std::string failed = "the building blocks could not be saved: ";
  auto text = write_building_blocks_file(entries);
  if (!text) return std::unexpected(failed + text.error());

  // A file that is there but cannot be used holds the user's blocks all the same: keep it.
  const std::filesystem::path path = *folder / kBuildingBlocksFileName;
  if (auto present = read_building_block_entries(*folder); !present) {
    auto aside = state::set_aside(path);
    if (!aside) return std::unexpected(failed + aside.error());
    queue_ui_request(session,
                     ui::Error{"Your building blocks could not be read (" + present.error() +
                               "); the file was kept as " + store::display_path(*aside) + "."});
  }
  auto written = state::write_profile_file(path, *text);
  if (!written) return std::unexpected(failed + written.error());
  return {};
}

void add_building_block(std::vector<BuildingBlock>& entries, BuildingBlock entry) {
  std::erase_if(entries, [&](const BuildingBlock& e) {
    return e.gallery == entry.gallery && base::equals_ignore_ascii_case(e.name, entry.name);
  });
  const bool list_style = entry.gallery == kListStylesGallery;
  entries.push_back(std::move(entry));
  if (list_style) {
    auto is_style = [](const BuildingBlock& e) { return e.gallery == kListStylesGallery; };
    if (static_cast<size_t>(std::count_if(entries.begin(), entries.end(), is_style)) >
        kMaxListStyles)
      entries.erase(std::find_if(entries.begin(), entries.end(), is_style));
  }
  keep_last(entries, kMaxBuildingBlocks);
}

std::expected<BuildingBlock, std::string> list_style_entry(
    std::string_view name, const std::vector<model::ListFormat>& levels) {
  BuildingBlock entry;
  entry.gallery = kListStylesGallery;
  entry.name = clean_text(name, kMaxEntryNameChars);
  if (entry.name.empty()) return std::unexpected("a list style needs a name");
  entry.blocks.push_back(model::PreBlock{state::text_of(levels)});
  return entry;
}

std::optional<std::vector<model::ListFormat>> list_style_levels(const BuildingBlock& entry) {
  if (entry.blocks.empty()) return std::nullopt;
  const auto* pre = std::get_if<model::PreBlock>(&entry.blocks.front());
  if (pre == nullptr) return std::nullopt;
  auto levels = base::read_stored_text<std::vector<model::ListFormat>>(pre->text);
  if (!levels || levels->empty() || levels->size() > kMaxListStyleLevels) return std::nullopt;
  return std::move(*levels);
}

}  // namespace qm::engine
