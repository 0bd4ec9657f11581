#pragma once

// The stored form of the whole data set (17 keys; the first 12 required) and of its
// junk filter settings (11 camel-case keys, every one defaulted). It is the `mailbox`
// of a snapshot file, the data of a Replace journal op, or a snapshot file's whole
// content when written without envelope.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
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

namespace qm::stored {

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

// How write_mailbox_in_runs writes the mail items.
struct MailRuns {
  size_t items = 256;               // items per run: about a megabyte of text for items with bodies
  size_t threads = 1;               // threads writing runs side by side
  uint32_t enclosing_levels = 0;    // levels the caller wrote as bytes around the data set
  std::function<void()> after_run;  // called after each run went to the sink
};

// Writes the data set through the file writer `sink` as write_mailbox does, the mail
// items in runs, each written into a buffer of its own and handed to the sink whole (the
// sink writes such a buffer straight to its file). The first failure ends the write.
std::expected<void, base::JsonWriteError> write_mailbox_in_runs(base::JsonFileSink& sink,
                                                                const model::Mailbox& mailbox,
                                                                const MailRuns& options);

// Writes the data set through the snapshot file's buffered writer, on the caller's
// thread; the first failure of the file ends the write and is returned.
std::expected<void, base::JsonWriteError> write_mailbox_to_file(const model::Mailbox& mailbox,
                                                                base::JsonFileSink& sink);

}  // namespace qm::stored
