#pragma once

// The stored forms of a folder (11 keys; the data of a PutFolder journal op) and of a
// folder's list view settings (10 keys, all required; values of the `views` map).

#include <expected>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/record.h"
#include "model/folder.h"
#include "model/view_settings.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Folder>();
template <>
const StoredType& stored_type<model::ViewSettings>();

}  // namespace qm::base

namespace qm::stored {

// Reads one folder (object or array form) at the reader's position into `out`, a default
// folder; false with the error recorded in `in`.
bool read_folder(base::JsonReader& in, model::Folder& out);

// Writes the compact form of `folder`; fails only when the writer's file fails.
std::expected<void, base::JsonWriteError> write_folder(base::JsonWriter& out,
                                                       const model::Folder& folder);

}  // namespace qm::stored
