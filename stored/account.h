#pragma once

// The stored forms of an account (11 keys), its server settings (7 keys) and its server
// bookkeeping: the sync state, the remote state of each folder and the queue of pending
// server operations. No secret is part of any of them.

#include "base/record.h"
#include "model/account.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Account>();
template <>
const StoredType& stored_type<model::ServerSettings>();
template <>
const StoredType& stored_type<model::AccountSync>();
template <>
const StoredType& stored_type<model::RemoteFolderState>();
template <>
const StoredType& stored_type<model::PendingOp>();

}  // namespace qm::base
