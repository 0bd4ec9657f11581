#include "engine/pim_changes.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "base/unicode.h"
#include "engine/command_args.h"
#include "engine/item_uid.h"
#include "engine/pim_collections.h"
#include "engine/quick_click.h"
#include "engine/session.h"
#include "model/category.h"
#include "model/folder_tree.h"

namespace qm::engine {

namespace {

// The first folder, by id, with the role Deleted Items in the account of `folder`.
std::optional<model::FolderId> deleted_items_of(const model::Mailbox& data,
                                                model::FolderId folder) {
  const model::Folder* f = data.folders.find(folder);
  if (f == nullptr) return std::nullopt;
  for (const model::Folder& d : data.folders) {
    if (d.account == f->account && d.role == model::FolderRole::DeletedItems) return d.id;
  }
  return std::nullopt;
}

std::expected<void, CommandError> check_target(const Session& session, model::FolderId target,
                                               PimKind kind) {
  if (folder_is_of_kind(session, target, kind)) return {};
  return std::unexpected(
      bad_params(fmt::format("folder {} cannot hold {} items", target, pim_kind_name(kind))));
}

std::expected<model::FolderId, CommandError> folder_number(const base::JsonValue& args) {
  if (std::optional<uint64_t> folder = arg_u64(args, "folder")) return *folder;
  return std::unexpected(bad_params("`folder` (number) required"));
}

using FolderChange = std::expected<std::vector<model::ItemId>, CommandError> (*)(
    Session&, const std::vector<model::ItemId>&, model::FolderId, PimKind);

// The command form of a copy or move: `folder` first, then the items, then {key: ids}.
CommandResult items_to_folder(Session& session, const base::JsonValue& args, PimKind kind,
                              FolderChange change, std::string_view key) {
  auto folder = folder_number(args);
  if (!folder) return std::unexpected(folder.error());
  auto ids = require_ids_of_kind(session, args, kind);
  if (!ids) return std::unexpected(ids.error());
  auto done = change(session, *ids, *folder, kind);
  if (!done) return std::unexpected(done.error());
  base::JsonObject result;
  result.set(key, ids_to_json(*done));
  return result;
}

bool same_category(std::string_view entry, std::string_view category) {
  return base::equals_ignore_ascii_case(base::trim_white_space(entry),
                                        base::trim_white_space(category));
}

bool carries(const std::vector<std::string>& categories, std::string_view category) {
  return std::any_of(categories.begin(), categories.end(),
                     [&](const std::string& entry) { return same_category(entry, category); });
}

}  // namespace

std::vector<model::ItemId> delete_pim_items(Session& session,
                                            const std::vector<model::ItemId>& ids) {
  model::Mailbox& data = session.data;
  std::vector<model::ItemId> handled;
  for (model::ItemId id : ids) {
    const std::optional<PimKind> kind = pim_kind_of(data, id);
    if (!kind) continue;
    const model::FolderId folder = *find_pim_item(data, id);
    const std::optional<model::FolderId> deleted = deleted_items_of(data, folder);
    if (deleted && !model::folder_is_within(data, folder, *deleted)) {
      set_pim_item_folder(data, id, *deleted);
    } else {
      visit_pim_collection(data, *kind, [&](auto& items) { items.erase(id); });
    }
    handled.push_back(id);
  }
  return handled;
}

CommandResult delete_items_of_kind(Session& session, const base::JsonValue& args, PimKind kind) {
  auto ids = require_ids_of_kind(session, args, kind);
  if (!ids) return std::unexpected(ids.error());
  return base::JsonObject{{"deleted", ids_to_json(delete_pim_items(session, *ids))}};
}

std::expected<std::vector<model::ItemId>, CommandError> copy_pim_items(
    Session& session, const std::vector<model::ItemId>& ids, model::FolderId target, PimKind kind) {
  if (auto ok = check_target(session, target, kind); !ok) return std::unexpected(ok.error());
  const int64_t clock = now(session).unix;
  std::vector<model::ItemId> copies;
  for (model::ItemId id : ids) {
    visit_pim_collection(session.data, kind, [&](auto& items) {
      const auto* item = items.find(id);
      if (item == nullptr) return;
      auto copy = *item;
      copy.id = model::allocate_id(session.data);
      copy.folder = target;
      using Record = std::remove_cvref_t<decltype(copy)>;
      if constexpr (std::is_same_v<Record, model::Appointment>) {
        copy.uid = make_item_uid(session, copy.id, clock);
        copy.recurrence_id.reset();
      } else if constexpr (std::is_same_v<Record, model::Task>) {
        copy.from_mail.reset();
      }
      copies.push_back(copy.id);
      items.put(std::move(copy));
    });
  }
  return copies;
}

CommandResult copy_items_to_folder(Session& session, const base::JsonValue& args, PimKind kind) {
  return items_to_folder(session, args, kind, &copy_pim_items, "copies");
}

std::expected<std::vector<model::ItemId>, CommandError> move_pim_items(
    Session& session, const std::vector<model::ItemId>& ids, model::FolderId target, PimKind kind) {
  if (auto ok = check_target(session, target, kind); !ok) return std::unexpected(ok.error());
  std::vector<model::ItemId> moved;
  for (model::ItemId id : ids) {
    const bool elsewhere = visit_pim_collection(session.data, kind, [&](const auto& items) {
      const auto* item = items.find(id);
      return item != nullptr && item->folder != target;
    });
    if (!elsewhere) continue;
    edit_pim_item(session.data, kind, id, [&](auto& item) { item.folder = target; });
    moved.push_back(id);
  }
  return moved;
}

CommandResult move_items_to_folder(Session& session, const base::JsonValue& args, PimKind kind) {
  return items_to_folder(session, args, kind, &move_pim_items, "moved");
}

CommandResult categorize_items(Session& session, const base::JsonValue& args, PimKind kind) {
  auto ids = require_ids_of_kind(session, args, kind);
  if (!ids) return std::unexpected(ids.error());
  if (arg_bool(args, "clear") == true) {
    for (model::ItemId id : *ids) {
      if (!item_categories(session.data, id).value_or(std::vector<std::string>{}).empty()) {
        set_item_categories(session.data, id, {});
      }
    }
    return base::JsonObject{{"cleared", true}, {"ids", ids_to_json(*ids)}};
  }

  std::string wanted;
  if (std::optional<std::string_view> name = arg_str(args, "name");
      name && !base::trim_white_space(*name).empty()) {
    wanted = std::string(base::trim_white_space(*name));
  } else if (std::optional<std::string> quick = quick_click_category(session)) {
    wanted = std::move(*quick);
  } else {
    return std::unexpected(bad_params("`name` required (there are no categories)"));
  }
  const model::Category* category = model::find_category(*session.data.categories, wanted);
  if (category == nullptr) {
    return std::unexpected(
        bad_params(fmt::format("no category named \"{}\"", base::trim_white_space(wanted))));
  }
  const std::string name = category->name;

  bool on = false;
  for (model::ItemId id : *ids) {
    const auto categories = item_categories(session.data, id);
    if (!categories || !carries(*categories, name)) on = true;
  }
  if (std::optional<bool> given = arg_bool(args, "on")) on = *given;

  for (model::ItemId id : *ids) {
    std::vector<std::string> categories =
        item_categories(session.data, id).value_or(std::vector<std::string>{});
    if (on && !carries(categories, name)) {
      categories.push_back(name);
    } else if (!on && carries(categories, name)) {
      std::erase_if(categories,
                    [&](const std::string& entry) { return same_category(entry, name); });
    } else {
      continue;
    }
    set_item_categories(session.data, id, std::move(categories));
  }
  return base::JsonObject{{"category", name}, {"ids", ids_to_json(*ids)}, {"on", on}};
}

}  // namespace qm::engine
