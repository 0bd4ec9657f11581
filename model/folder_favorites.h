#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "model/ids.h"
#include "model/model_error.h"

namespace qm::model {

struct Mailbox;

// The Favorites list: folders with a favorite_pos, by that position and then by id. Every
// change below leaves the positions 0, 1, 2 … without gaps, in list order.
std::vector<FolderId> favorite_folders(const Mailbox& mailbox);

// Appends the folder to the list; no change when it is on it already. NoSuchFolder for an
// unknown folder.
std::expected<void, ModelError> add_favorite(Mailbox& mailbox, FolderId folder);

// Takes the folder off the list (also when it was not on it) and renumbers the rest.
// NoSuchFolder for an unknown folder.
std::expected<void, ModelError> remove_favorite(Mailbox& mailbox, FolderId folder);

// Moves the folder `step` places up (negative) or down the list, stopping at either end.
// NoSuchFolder when the folder is not on the list.
std::expected<void, ModelError> move_favorite(Mailbox& mailbox, FolderId folder, int32_t step);

// Gives the folders of `order` the positions 0, 1, 2 … (and stores only the folders whose
// position changes).
void renumber_favorites(Mailbox& mailbox, const std::vector<FolderId>& order);

}  // namespace qm::model
