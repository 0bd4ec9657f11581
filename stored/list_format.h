#pragma once

// The stored form of a list level's marker format (a saved list style holds an array of
// them as compact text):
//
//   ListFormat  {"Bullet": {"glyph": "•"}}
//               | {"Number": {"style": "Decimal", "prefix": "", "suffix": ".", "chain": false}}
//
// Both variants carry fields, so a bare name is refused; every field is required.

#include "base/record.h"
#include "model/list_format.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::NumberStyle>();
template <>
const StoredType& stored_type<model::ListFormat>();

}  // namespace qm::base
