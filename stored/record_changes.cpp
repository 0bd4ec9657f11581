#include "stored/record_changes.h"

#include "stored/account.h"
#include "stored/calendar.h"
#include "stored/contact.h"
#include "stored/folder.h"
#include "stored/io.h"
#include "stored/mailbox.h"
#include "stored/personal.h"
#include "stored/rules.h"
#include "stored/task_note.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RecordChanges>() {
  using model::RecordChanges;
  static const Record<RecordChanges> type(
      "RecordChanges",
      {
          field<&RecordChanges::accounts>("accounts").omit_when_none(),
          field<&RecordChanges::appointments>("appointments").omit_when_none(),
          field<&RecordChanges::contacts>("contacts").omit_when_none(),
          field<&RecordChanges::tasks>("tasks").omit_when_none(),
          field<&RecordChanges::notes>("notes").omit_when_none(),
          field<&RecordChanges::categories>("categories").omit_when_none(),
          field<&RecordChanges::rules>("rules").omit_when_none(),
          field<&RecordChanges::quick_steps>("quick_steps").omit_when_none(),
          field<&RecordChanges::views>("views").omit_when_none(),
          field<&RecordChanges::next_id>("next_id"),
          field<&RecordChanges::signatures>("signatures").omit_when_none(),
          field<&RecordChanges::signature_defaults>("signature_defaults").omit_when_none(),
          field<&RecordChanges::recent_recipients>("recent_recipients").omit_when_none(),
          field<&RecordChanges::custom_dictionary>("custom_dictionary").omit_when_none(),
          field<&RecordChanges::junk>("junk").omit_when_none(),
      },
      kRejectUnknownKeys);
  return type;
}

}  // namespace qm::base

namespace qm::stored {

bool read_record_changes(base::JsonReader& in, model::RecordChanges& out) {
  return base::read_stored(in, out);
}

std::expected<void, base::JsonWriteError> write_record_changes(
    base::JsonWriter& out, const model::RecordChanges& changes) {
  return write_result(out, base::write_stored(out, changes));
}

}  // namespace qm::stored
