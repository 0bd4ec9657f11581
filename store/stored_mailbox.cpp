#include "store/stored_mailbox.h"

#include "store/stored_account.h"
#include "store/stored_calendar.h"
#include "store/stored_contact.h"
#include "store/stored_enums.h"
#include "store/stored_folder.h"
#include "store/stored_io.h"
#include "store/stored_mail_item.h"
#include "store/stored_maps.h"
#include "store/stored_personal.h"
#include "store/stored_rules.h"
#include "store/stored_task_note.h"

namespace qm::store {
namespace {

thread_local MailMapReader* t_mail_map_reader = nullptr;

}  // namespace
}  // namespace qm::store

namespace qm::base {

namespace {

using MailMap = model::RecordMap<model::MailItem>;

// The mail map's usual stored form, read by the thread's MailMapReader when one is set.
const StoredType& mail_map_type() {
  static const StoredType type = [] {
    StoredType t;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      auto& map = *static_cast<MailMap*>(value);
      if (store::t_mail_map_reader != nullptr) return store::t_mail_map_reader->read(in, map);
      return store::read_mail_map(in, map);
    };
    t.write = [](JsonWriter& out, const void* value, const StoredType&) {
      return write_stored(out, *static_cast<const MailMap*>(value));
    };
    return t;
  }();
  return type;
}

}  // namespace

using model::JunkSettings;
using model::Mailbox;

template <>
const StoredType& stored_type<JunkSettings>() {
  static const Record<JunkSettings> type(
      "JunkSettings",
      {
          field<&JunkSettings::level>("level"),
          field<&JunkSettings::delete_suspected>("deleteSuspected"),
          field<&JunkSettings::disable_links>("disableLinks"),
          field<&JunkSettings::warn_suspicious_domains>("warnSuspiciousDomains"),
          field<&JunkSettings::trust_contacts>("trustContacts"),
          field<&JunkSettings::add_recipients_to_safe>("addRecipientsToSafe"),
          field<&JunkSettings::safe_senders>("safeSenders"),
          field<&JunkSettings::safe_recipients>("safeRecipients"),
          field<&JunkSettings::blocked_senders>("blockedSenders"),
          field<&JunkSettings::blocked_tlds>("blockedTlds"),
          field<&JunkSettings::blocked_encodings>("blockedEncodings"),
      },
      kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<Mailbox>() {
  static const Record<Mailbox> type(
      "Mailbox", {
                     field<&Mailbox::accounts>("accounts"),
                     field<&Mailbox::folders>("folders"),
                     field<&Mailbox::mail>("mail", &mail_map_type),
                     field<&Mailbox::appointments>("appointments"),
                     field<&Mailbox::contacts>("contacts"),
                     field<&Mailbox::tasks>("tasks"),
                     field<&Mailbox::notes>("notes"),
                     field<&Mailbox::categories>("categories"),
                     field<&Mailbox::rules>("rules"),
                     field<&Mailbox::quick_steps>("quick_steps"),
                     field<&Mailbox::views>("views"),
                     field<&Mailbox::next_id>("next_id"),
                     // Keys added later; older files leave them out.
                     field<&Mailbox::signatures>("signatures").defaulted(),
                     field<&Mailbox::signature_defaults>("signature_defaults").defaulted(),
                     field<&Mailbox::recent_recipients>("recent_recipients").defaulted(),
                     field<&Mailbox::custom_dictionary>("custom_dictionary").defaulted(),
                     field<&Mailbox::junk>("junk").defaulted(),
                 });
  return type;
}

}  // namespace qm::base

namespace qm::store {

MailMapReaderScope::MailMapReaderScope(MailMapReader& reader) : outer_(t_mail_map_reader) {
  t_mail_map_reader = &reader;
}

MailMapReaderScope::~MailMapReaderScope() {
  t_mail_map_reader = outer_;
}

bool read_mail_map(base::JsonReader& in, model::RecordMap<model::MailItem>& out) {
  return base::read_stored(in, out);
}

bool read_mailbox(base::JsonReader& in, model::Mailbox& out) {
  return base::read_stored(in, out);
}

std::expected<void, base::JsonWriteError> write_mailbox(base::JsonWriter& out,
                                                        const model::Mailbox& mailbox) {
  return write_result(out, base::write_stored(out, mailbox));
}

std::expected<void, base::JsonWriteError> write_mailbox_to_vec(const model::Mailbox& mailbox,
                                                               std::string& buffer) {
  const size_t before = buffer.size();
  base::JsonWriter out(buffer);
  auto written = write_mailbox(out, mailbox);
  if (!written) buffer.resize(before);
  return written;
}

std::expected<void, base::JsonWriteError> write_mailbox_to_file(const model::Mailbox& mailbox,
                                                                base::JsonFileSink& sink) {
  base::JsonWriter out(sink);
  return write_mailbox(out, mailbox);
}

}  // namespace qm::store
