#pragma once

// The stored forms of the data set's personal lists: colour categories, quick steps,
// signatures, each account's choice of signatures, and recent recipients.
//
//   Category           {"name", "color", "shortcut"}                 every key required
//   QuickStep          {"id", "name", "actions", "shortcut", "tooltip"}  every key required
//   QuickStepAction    "Delete" | {"MoveTo": 12} | {"MoveTo": null} | {"Forward": []} | ...
//   Signature          {"name", "body", "default_new", "default_reply"}  every key optional
//   AccountSignatures  {"account", "new_messages", "replies"}         every key optional
//   RecentRecipient    {"name", "address", "last_used", "uses"}       every key optional
//
// A missing key of the last three (or an element left off the end of their array
// form) keeps the record's default; null is still refused where the value is not
// optional (a signature's body, say). A move or copy whose folder is still to be chosen
// holds null; a new message or forward whose recipients are still to be chosen, [].

#include "base/record.h"
#include "model/category.h"
#include "model/quick_step.h"
#include "model/recent_recipients.h"
#include "model/signature.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Category>();
template <>
const StoredType& stored_type<model::QuickStepAction>();
template <>
const StoredType& stored_type<model::QuickStep>();
template <>
const StoredType& stored_type<model::Signature>();
template <>
const StoredType& stored_type<model::AccountSignatures>();
template <>
const StoredType& stored_type<model::RecentRecipient>();

}  // namespace qm::base
