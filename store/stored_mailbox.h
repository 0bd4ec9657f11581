#pragma once

// The stored form of the whole data set (17 keys; the first 12 required) and of its
// junk filter settings (11 camel-case keys, every one defaulted). It is the `mailbox`
// of a snapshot file, the data of a Replace journal op, or a snapshot file's whole
// content when written without envelope.

#include <expected>
#include <string>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/record.h"
#include "model/junk_settings.h"
#include "model/mailbox.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Mailbox>();
template <>
const StoredType& stored_type<model::JunkSettings>();

}  // namespace qm::base

namespace qm::store {

// Reads a data set (object or array form) at the reader's position into `out`, an empty
// data set; false with the error recorded in `in`. Nothing is checked across records.
bool read_mailbox(base::JsonReader& in, model::Mailbox& out);

// Reads the mail maps of data sets another way: while one is set on a thread, each mail
// map that read_mailbox meets on that thread is read by it, the reader at the map's first
// byte. For readers that take a large map in pieces on several threads.
class MailMapReader {
 public:
  virtual ~MailMapReader() = default;
  // Reads the map at the reader's position into `out`, an empty map; false with the
  // error recorded in `in`.
  virtual bool read(base::JsonReader& in, model::RecordMap<model::MailItem>& out) = 0;
};

// Sets `reader` for this thread while it lives.
class MailMapReaderScope {
 public:
  explicit MailMapReaderScope(MailMapReader& reader);
  MailMapReaderScope(const MailMapReaderScope&) = delete;
  MailMapReaderScope& operator=(const MailMapReaderScope&) = delete;
  ~MailMapReaderScope();

 private:
  MailMapReader* outer_;
};

// Reads a mail map the usual way, at the reader's position into `out`, an empty map.
bool read_mail_map(base::JsonReader& in, model::RecordMap<model::MailItem>& out);

// Writes the compact form of the data set through `out`, over either destination.
std::expected<void, base::JsonWriteError> write_mailbox(base::JsonWriter& out,
                                                        const model::Mailbox& mailbox);

// Appends the data set to the journal's record buffer. The buffer itself never fails; the
// write is refused only for a record nested deeper than any reader takes back (a
// document built that deep), and then the buffer is left as it was.
std::expected<void, base::JsonWriteError> write_mailbox_to_vec(const model::Mailbox& mailbox,
                                                               std::string& buffer);

// Writes the data set through the snapshot file's buffered writer; the first failure of
// the file ends the write and is returned.
std::expected<void, base::JsonWriteError> write_mailbox_to_file(const model::Mailbox& mailbox,
                                                                base::JsonFileSink& sink);

}  // namespace qm::store
