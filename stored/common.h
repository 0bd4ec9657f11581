#pragma once

// The stored forms of the small values that many records hold: a point in time, an
// e-mail address with its display name, a colour and the follow-up flag. Records that
// hold one of them include this header.
//
//   DateTime       {"unix": i64, "offset_min": i32}
//   address        {"name": text or null, "addr": text}   ("struct Mailbox")
//   Color          {"r": u8, "g": u8, "b": u8, "a": u8}
//   FlagState      "None" | {"Flagged": {"label", "start", "due", "reminder"}}
//                         | {"Complete": {"completed"}}

#include "base/date_time.h"
#include "base/record.h"
#include "mime/address.h"
#include "model/color.h"
#include "model/mail_item.h"

namespace qm::base {

template <>
const StoredType& stored_type<DateTime>();
template <>
const StoredType& stored_type<mime::Mailbox>();
template <>
const StoredType& stored_type<model::Color>();
template <>
const StoredType& stored_type<model::FlagState>();

}  // namespace qm::base
