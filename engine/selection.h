#pragma once

#include <vector>

#include "base/json_value.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The items a command acts on: the non-negative integers of an `ids` array (other
// elements skipped; an empty array gives none), else a copy of the selection, else the
// focused item alone, else none.
std::vector<model::ItemId> ids_arg(const Session& session, const base::JsonValue& args);

// Keeps the session's pointers into the data set valid after a change: a current folder
// that is gone gives way to the default folder (select_default_folder); otherwise the
// selection keeps only ids of existing items, a focused item that is gone gives way to
// the first selected one, and the clipboard keeps only existing mail items.
void prune_selection(Session& session);

// Makes the default account's Inbox current (the default account is the first marked
// default, else the first), else the first Inbox of any account, else the first mail
// folder, else the first folder, else folder id 0; empties the selection and the focus.
void select_default_folder(Session& session);

}  // namespace qm::engine
