#pragma once

// Pinned messages: each folder keeps the ids it pins as its "mail.pinned=" state entry, a
// JSON array of ids such as [7,12,40].

#include <cstddef>
#include <set>

#include "model/ids.h"

namespace qm::engine {

struct Session;

inline constexpr size_t kMaxPinnedPerFolder = 200;

// The folder's pinned ids, the 200 smallest; empty without an entry or when the entry is
// not such an array.
std::set<model::ItemId> pinned_ids_of_folder(const Session& session, model::FolderId folder);

// The pinned ids of every folder whose message still exists, wherever it lies now.
std::set<model::ItemId> pinned_item_ids(const Session& session);
// The same without asking whether the messages exist.
std::set<model::ItemId> pinned_ids_of_all_folders(const Session& session);

}  // namespace qm::engine
