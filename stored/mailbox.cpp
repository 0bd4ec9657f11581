#include "stored/mailbox.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "base/executor.h"
#include "stored/account.h"
#include "stored/calendar.h"
#include "stored/contact.h"
#include "stored/enums.h"
#include "stored/folder.h"
#include "stored/io.h"
#include "stored/mail_item.h"
#include "stored/maps.h"
#include "stored/personal.h"
#include "stored/rules.h"
#include "stored/task_note.h"

namespace qm::stored {
namespace {

thread_local MailMapReader* t_mail_map_reader = nullptr;

}  // namespace
}  // namespace qm::stored

namespace qm::base {

namespace {

using MailMap = model::RecordMap<model::MailItem>;

// The mail map's usual stored form, read by the thread's MailMapReader when one is set.
const StoredType& mail_map_type() {
  static const WrappedType type = [] {
    WrappedType t;
    t.inner = &stored_type<MailMap>;
    t.read = [](JsonReader& in, void* value, const StoredType&) {
      auto& map = *static_cast<MailMap*>(value);
      if (stored::t_mail_map_reader != nullptr) return stored::t_mail_map_reader->read(in, map);
      return stored::read_mail_map(in, map);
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

namespace qm::stored {

namespace {

// Runs waiting to be written, per thread.
constexpr size_t kRunsPerThread = 4;

// The mail map's entries, a run of items at a time on the threads asked for, each run into
// a buffer of its own; the buffers go to the sink in order. `levels` are the levels open around
// each item. The bytes are those the map's own writer gives.
bool write_mail_entries(base::JsonFileSink& sink, uint32_t levels,
                        const model::RecordMap<model::MailItem>& mail, const MailRuns& options,
                        std::optional<base::JsonWriteError>& error) {
  const size_t run_items = std::max<size_t>(options.items, 1);
  std::vector<std::pair<uint64_t, const model::MailItem*>> items;
  items.reserve(mail.size());
  for (auto it = mail.begin(); it != mail.end(); ++it) items.emplace_back(it.key(), &*it);
  const size_t runs = (items.size() + run_items - 1) / run_items;
  const size_t threads = std::max<size_t>(options.threads, 1);
  const size_t window = threads * kRunsPerThread;
  struct Slot {
    std::string text;
    std::optional<base::JsonWriteError> error;
  };
  std::vector<Slot> slots(std::min(window, runs));
  const bool written = base::run_in_order(
      runs, threads, window,
      [&](size_t run) {
        Slot& slot = slots[run % slots.size()];
        slot.text.clear();
        slot.error.reset();
        base::JsonWriter out(slot.text);
        out.set_enclosing_levels(levels);
        const size_t end = std::min(items.size(), (run + 1) * run_items);
        for (size_t i = run * run_items; i < end; ++i) {
          if (i > 0) slot.text += ',';
          slot.text += '"';
          char digits[24];
          slot.text.append(digits,
                           std::to_chars(digits, digits + sizeof digits, items[i].first).ptr);
          slot.text += "\":";
          if (!base::write_stored(out, *items[i].second)) {
            slot.error = out.error();
            return;
          }
        }
      },
      [&](size_t run) {
        Slot& slot = slots[run % slots.size()];
        if (slot.error) {
          error = std::move(slot.error);
          return false;
        }
        if (!sink.write(slot.text)) {
          error = sink.error();
          return false;
        }
        if (options.after_run) options.after_run();
        return true;
      });
  return written;
}

}  // namespace

std::expected<void, base::JsonWriteError> write_mailbox_in_runs(base::JsonFileSink& sink,
                                                                const model::Mailbox& mailbox,
                                                                const MailRuns& options) {
  base::JsonWriter writer(sink);
  writer.set_enclosing_levels(options.enclosing_levels);
  // The data set's record written key by key as its stored type does, but for the mail
  // map, which holds nearly all of the text and is written in runs.
  const auto& record = static_cast<const base::RecordType&>(base::stored_type<model::Mailbox>());
  void* const fields = const_cast<model::Mailbox*>(&mailbox);  // members are only read
  std::optional<base::JsonWriteError> error;
  bool ok = writer.begin_object();
  for (const base::FieldDesc& f : record.fields()) {
    if (!ok) break;
    const base::StoredType& type = f.type();
    const void* member = f.member(fields);
    if (f.omit_when_none && type.is_none(member)) continue;
    ok = writer.key(f.key);
    if (!ok) break;
    if (member == &mailbox.mail && !mailbox.mail.empty()) {
      ok = writer.begin_object() &&
           write_mail_entries(sink, options.enclosing_levels + writer.depth(), mailbox.mail,
                              options, error) &&
           writer.end_object();
    } else {
      ok = type.write(writer, member, type);
    }
  }
  ok = ok && writer.end_object();
  if (!ok) return std::unexpected(error ? *error : writer.error());
  return {};
}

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
  return write_mailbox_in_runs(sink, mailbox, MailRuns{});
}

}  // namespace qm::stored
