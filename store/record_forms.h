#pragma once

#include <expected>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "model/folder.h"
#include "model/mail_item.h"
#include "model/mailbox.h"

namespace qm::store {

// What the store uses of the stored record forms: the pull readers and streaming writers
// of a mail item, a folder and the whole data set. Each reader reads one JSON value at
// the reader's position and returns false after recording the reader's error; each
// writer writes one compact value through the JSON writer and returns the writer's error
// on failure (a value nested too deep, a failed file write).
// A mail item is written with `raw` absent (the store passes such a copy) and reads back
// equal.
//
// The store reaches them through this table so that tests can run it on forms of their
// own.
struct RecordForms {
  bool (*read_mail_item)(base::JsonReader& in, model::MailItem& out);
  bool (*read_folder)(base::JsonReader& in, model::Folder& out);
  bool (*read_mailbox)(base::JsonReader& in, model::Mailbox& out);
  std::expected<void, base::JsonWriteError> (*write_mail_item)(base::JsonWriter& out,
                                                              const model::MailItem& item);
  std::expected<void, base::JsonWriteError> (*write_folder)(base::JsonWriter& out,
                                                           const model::Folder& folder);
  std::expected<void, base::JsonWriteError> (*write_mailbox)(base::JsonWriter& out,
                                                            const model::Mailbox& mailbox);
};

// The program's stored record forms.
const RecordForms& stored_record_forms();

}  // namespace qm::store
