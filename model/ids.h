#pragma once

#include <cstdint>

namespace qm::model {

// Records of the data set name one another only by id. Folders, mail items,
// appointments, contacts, tasks and notes share one id space handed out by the
// data set, so a bare number names at most one of them; 0 is never handed out.
using ItemId = uint64_t;
using FolderId = uint64_t;

// Accounts are numbered apart: one more than the largest account id in use.
using AccountId = uint32_t;

}  // namespace qm::model
