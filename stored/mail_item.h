#pragma once

// The stored form of a mail item: 31 keys in field order, with its Body, its
// AttachmentMeta list and its ReplyState. A value of the data set's `mail` map and the
// data of a PutMail journal op.

#include <expected>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/record.h"
#include "model/mail_item.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::MailItem>();
template <>
const StoredType& stored_type<model::Body>();
template <>
const StoredType& stored_type<model::AttachmentMeta>();
template <>
const StoredType& stored_type<model::ReplyState>();

}  // namespace qm::base

namespace qm::stored {

// Reads one mail item (object or array form) at the reader's position into `out`, a
// default item; false with the error recorded in `in`.
bool read_mail_item(base::JsonReader& in, model::MailItem& out);

// Writes the compact form of `item`; fails only when the writer's file fails. `raw`, when
// present, is written as a list of byte values.
std::expected<void, base::JsonWriteError> write_mail_item(base::JsonWriter& out,
                                                          const model::MailItem& item);

}  // namespace qm::stored
