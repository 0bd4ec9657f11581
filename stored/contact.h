#pragma once

// The stored form of a contact (29 keys; the last ten may be left out), its postal
// addresses and its picture, whose bytes are stored as Base64 text.

#include "base/record.h"
#include "model/contact.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Contact>();
template <>
const StoredType& stored_type<model::PostalAddress>();
template <>
const StoredType& stored_type<model::ContactPicture>();

}  // namespace qm::base

namespace qm::stored {

// The stored form of a picture's bytes: one line of padded standard Base64, read
// leniently (line breaks, blanks and "=" skipped anywhere, missing padding accepted).
const base::StoredType& base64_picture_type();

}  // namespace qm::stored
