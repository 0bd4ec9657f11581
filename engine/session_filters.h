#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/command_spec.h"
#include "model/ids.h"
#include "model/mailbox.h"

namespace qm::engine {

// Filters for lists the session keeps or loads, each keeping the order of what it keeps.

// Whether the id names a mail item, contact, appointment, task or note.
bool is_item_id(const model::Mailbox& data, model::ItemId id);

// Keeps the ids of mail items, contacts, appointments, tasks and notes (a folder id is
// no item id).
void retain_existing_item_ids(std::vector<model::ItemId>& ids, const model::Mailbox& data);

// Keeps the texts that are ids of the sorted registry, compared byte for byte.
void retain_registered_command_ids(std::vector<std::string>& ids,
                                   std::span<const CommandSpec> sorted_registry);

// The first `max_count` texts that are not blank once trimmed and hold at most 512
// characters; each as given, not trimmed.
std::vector<std::string> usable_recent_searches(const std::vector<std::string>& texts,
                                                size_t max_count);

}  // namespace qm::engine
