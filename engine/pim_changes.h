#pragma once

// Delete, copy, move and categorize for appointments, contacts, tasks and notes, with the
// wrappers their commands call. Every check runs before the first change; ids that name
// no item of the kind are skipped, and the lists answered show what was done.

#include <expected>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "engine/pim_items.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// Moves each item into its account's Deleted Items, or removes it for good when it is
// there (or below it) already, its folder is unknown or its account has none. The ids
// handled, in order.
std::vector<model::ItemId> delete_pim_items(Session& session,
                                            const std::vector<model::ItemId>& ids);
// {"deleted": ids} for require_ids_of_kind's items.
CommandResult delete_items_of_kind(Session& session, const base::JsonValue& args, PimKind kind);

// Copies of the items of the kind in the target folder, each with a new id (an
// appointment also with a new uid and without recurrence id, a task without its link to
// a message); the new ids. BadParams "folder {folder} cannot hold {kind} items".
std::expected<std::vector<model::ItemId>, CommandError> copy_pim_items(
    Session& session, const std::vector<model::ItemId>& ids, model::FolderId target, PimKind kind);
// {"copies": new ids}; BadParams "`folder` (number) required" first.
CommandResult copy_items_to_folder(Session& session, const base::JsonValue& args, PimKind kind);

// Files the items of the kind in the target folder; the ids moved (those already there
// are left out). The same error as copying.
std::expected<std::vector<model::ItemId>, CommandError> move_pim_items(
    Session& session, const std::vector<model::ItemId>& ids, model::FolderId target, PimKind kind);
// {"moved": ids}; errors as copy_items_to_folder.
CommandResult move_items_to_folder(Session& session, const base::JsonValue& args, PimKind kind);

// With `clear` true empties the items' categories ({"cleared": true, "ids"}). Otherwise
// the category `name` (else the quick-click category) is added to every item, or removed
// from every item when all carry it already; `on` true or false decides instead.
// Answers {"category", "ids", "on"}. BadParams "`name` required (there are no
// categories)" and "no category named "{name}"".
CommandResult categorize_items(Session& session, const base::JsonValue& args, PimKind kind);

}  // namespace qm::engine
