#pragma once

// The stored form of model::RecordChanges, the data of a PutRecords journal op: the data
// set's keys for what changed, unchanged members left out; id-keyed collections as maps
// from the id in quotes to the record, or to null for a removed one; then `next_id`.

#include <expected>

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/record.h"
#include "model/record_changes.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RecordChanges>();

}  // namespace qm::base

namespace qm::stored {

// Reads the changes at the reader's position into `out`, default-constructed; false with
// the error recorded in `in`.
bool read_record_changes(base::JsonReader& in, model::RecordChanges& out);

std::expected<void, base::JsonWriteError> write_record_changes(base::JsonWriter& out,
                                                               const model::RecordChanges& changes);

}  // namespace qm::stored
