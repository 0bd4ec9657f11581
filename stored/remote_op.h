#pragma once

// The stored form of a queued server operation (the `op` of a pending operation): a
// one-key object whose key names the kind and whose value holds the kind's fields as
// an object or an array, for example {"Expunge":{"folder":"INBOX","uid":7}}. Every
// field is required and none takes null; a kind's name as a plain string fails.

#include "base/record.h"
#include "model/account.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RemoteOp>();

}  // namespace qm::base
