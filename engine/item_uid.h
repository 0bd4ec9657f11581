#pragma once

#include <cstdint>
#include <string>

#include "model/ids.h"

namespace qm::engine {

struct Session;

// A new globally unique id for a calendar or task item:
// "quillmere-{id}-{clock}-{hash}@quillmere.localhost", the hash an FNV-1a over the
// accounts' addresses, the id and the clock. Changes nothing.
std::string make_item_uid(const Session& session, model::ItemId id, int64_t clock);

}  // namespace qm::engine
