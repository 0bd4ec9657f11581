#include "store/record_forms.h"

#include <string>

namespace qm::store {

namespace {

// Until the stored record forms are wired in, every record read or write fails with this
// text rather than storing or loading a partial record.
constexpr std::string_view kNotWired = "stored record forms are not available in this build";

bool refuse_read_mail_item(base::JsonReader& in, model::MailItem&) { return in.fail(kNotWired); }
bool refuse_read_folder(base::JsonReader& in, model::Folder&) { return in.fail(kNotWired); }
bool refuse_read_mailbox(base::JsonReader& in, model::Mailbox&) { return in.fail(kNotWired); }

std::expected<void, base::JsonWriteError> refuse_write() {
  return std::unexpected(base::JsonWriteError{std::string(kNotWired), 0});
}
std::expected<void, base::JsonWriteError> refuse_write_mail_item(base::JsonWriter&,
                                                                 const model::MailItem&) {
  return refuse_write();
}
std::expected<void, base::JsonWriteError> refuse_write_folder(base::JsonWriter&,
                                                              const model::Folder&) {
  return refuse_write();
}
std::expected<void, base::JsonWriteError> refuse_write_mailbox(base::JsonWriter&,
                                                               const model::Mailbox&) {
  return refuse_write();
}

}  // namespace

const RecordForms& stored_record_forms() {
  static const RecordForms forms = {refuse_read_mail_item, refuse_read_folder,
                                    refuse_read_mailbox,   refuse_write_mail_item,
                                    refuse_write_folder,   refuse_write_mailbox};
  return forms;
}

}  // namespace qm::store
