#include "engine/views/pinned_items.h"

#include "base/json_value_reader.h"
#include "engine/session.h"
#include "engine/state/state_entries.h"

namespace qm::engine {
namespace {

std::set<model::ItemId> read_pins(std::string_view text) {
  std::set<model::ItemId> ids;
  auto value = base::read_json(text);
  if (!value) return {};
  const base::JsonArray* array = value->as_array();
  if (array == nullptr) return {};
  for (const base::JsonValue& element : *array) {
    const std::optional<uint64_t> id =
        element.kind() == base::JsonKind::Unsigned ? element.as_u64() : std::nullopt;
    if (!id) return {};
    ids.insert(*id);
  }
  while (ids.size() > kMaxPinnedPerFolder) ids.erase(std::prev(ids.end()));
  return ids;
}

}  // namespace

std::set<model::ItemId> pinned_ids_of_folder(const Session& session, model::FolderId folder) {
  const std::optional<std::string_view> text = tagged_entry(session.view, folder, kMailPinnedTag);
  if (!text) return {};
  return read_pins(*text);
}

std::set<model::ItemId> pinned_ids_of_all_folders(const Session& session) {
  std::set<model::ItemId> out;
  for (const auto& [folder, entries] : session.view.collapsed_groups) {
    const std::optional<std::string_view> text = tagged_entry(session.view, folder, kMailPinnedTag);
    if (!text) continue;
    const std::set<model::ItemId> pins = read_pins(*text);
    out.insert(pins.begin(), pins.end());
  }
  return out;
}

std::set<model::ItemId> pinned_item_ids(const Session& session) {
  std::set<model::ItemId> out = pinned_ids_of_all_folders(session);
  std::erase_if(out, [&](model::ItemId id) { return !session.data.mail.contains(id); });
  return out;
}

}  // namespace qm::engine
