#pragma once

// The stored form of mail rules: a Rule record with its conditions, actions and
// exceptions. A condition or action without data is the string of its kind's name
// ("Delete", also read from {"Delete":null}); one with a value is the one-key object
// {"MoveTo":12}; one with two values holds them as a two-element array in the order
// they were given ({"SizeBetween":[500,100]}), never sorted.

#include "base/record.h"
#include "model/rule.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RuleCondition>();
template <>
const StoredType& stored_type<model::RuleAction>();
template <>
const StoredType& stored_type<model::Rule>();

}  // namespace qm::base
