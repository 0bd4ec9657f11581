#include "search/index_refresh.h"

#include <bit>

#include "search/stable_hash.h"

namespace qm::search {

namespace {

void address(StableHasher& h, const mime::Mailbox& m) {
  h.optional_present(m.name.has_value());
  if (m.name) h.text(*m.name);
  h.text(m.addr);
}

void optional_address(StableHasher& h, const std::optional<mime::Mailbox>& m) {
  h.optional_present(m.has_value());
  if (m) address(h, *m);
}

void address_list(StableHasher& h, const std::vector<mime::Mailbox>& list) {
  h.count(list.size());
  for (const auto& m : list) address(h, m);
}

void text_list(StableHasher& h, const std::vector<std::string>& list) {
  h.count(list.size());
  for (const auto& s : list) h.text(s);
}

void optional_time(StableHasher& h, const std::optional<base::DateTime>& t) {
  h.optional_present(t.has_value());
  if (t) h.i64(t->unix);
}

// The start shared by the items that are not mail: kind tag, folder, date, categories.
void record_head(StableHasher& h, ItemKind kind, uint64_t folder, int64_t date,
                 const std::vector<std::string>& categories) {
  h.u8(static_cast<uint8_t>(kind));
  h.u64(folder);
  h.i64(date);
  text_list(h, categories);
}

void clear_caches(SearchIndex& index) {
  ++index.generation;
  index.result_cache.clear();
  index.count_cache.clear();
}

// Indexes the item with this id from the first collection that holds it, and records its
// fingerprint; false when no collection holds it.
bool index_from_mailbox(SearchIndex& index, const model::Mailbox& mailbox, uint64_t id) {
  if (const auto* m = mailbox.mail.find(id)) {
    index_item(index, collect_mail_fields(*m));
    index.fingerprints[id] = mail_fingerprint(*m);
  } else if (const auto* a = mailbox.appointments.find(id)) {
    index_item(index, collect_appointment_fields(*a));
    index.fingerprints[id] = appointment_fingerprint(*a);
  } else if (const auto* c = mailbox.contacts.find(id)) {
    index_item(index, collect_contact_fields(*c));
    index.fingerprints[id] = contact_fingerprint(*c);
  } else if (const auto* t = mailbox.tasks.find(id)) {
    index_item(index, collect_task_fields(*t));
    index.fingerprints[id] = task_fingerprint(*t);
  } else if (const auto* n = mailbox.notes.find(id)) {
    index_item(index, collect_note_fields(*n));
    index.fingerprints[id] = note_fingerprint(*n);
  } else {
    return false;
  }
  return true;
}

// One collection of a full pass: the records added or changed since the last refresh
// whose fingerprint differs from the one indexed, and every pending record, are indexed
// again; the ids of removed records are gathered.
template <class Record, class Fingerprint, class Collect>
size_t pass_over(SearchIndex& index, const model::RecordMap<Record>& before,
                 const model::RecordMap<Record>& after, std::set<uint64_t>& pending,
                 std::vector<uint64_t>& removed, Fingerprint&& fingerprint, Collect&& collect) {
  size_t indexed = 0;
  for (const auto& change : model::RecordMap<Record>::changes(before, after)) {
    const bool was_pending = pending.erase(change.key) > 0;
    if (change.change == model::MapChange::Removed) {
      removed.push_back(change.key);
      continue;
    }
    const Record& record = *after.find(change.key);
    const uint64_t f = fingerprint(record);
    const auto it = index.fingerprints.find(change.key);
    if (it != index.fingerprints.end() && it->second == f && !was_pending) continue;
    index_item(index, collect(record));
    index.fingerprints[change.key] = f;
    ++indexed;
  }
  return indexed;
}

bool in_any_collection(const model::Mailbox& m, uint64_t id) {
  return m.mail.contains(id) || m.appointments.contains(id) || m.contacts.contains(id) ||
         m.tasks.contains(id) || m.notes.contains(id);
}

}  // namespace

uint64_t body_digest(std::string_view text) {
  constexpr uint64_t K = 0x517cc1b727220a95ULL;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  uint64_t h = (static_cast<uint64_t>(n) * K) ^ 1;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w = 0;
    for (int b = 7; b >= 0; --b) w = w << 8 | p[i + b];
    h = (std::rotl(h, 5) ^ w) * K;
  }
  for (; i < n; ++i) h = (std::rotl(h, 5) ^ p[i]) * K;
  return h;
}

// Lists and optional values carry their counts and presence, so that an address moved
// from To to Cc (or from the organizer to the attendees) changes the fingerprint.
uint64_t mail_fingerprint(const model::MailItem& item) {
  StableHasher h;
  h.u8(0);
  h.u64(item.folder);
  h.u8(item.read ? 1 : 0);
  h.u64(item.size);
  h.i64(item.received.unix);
  optional_time(h, item.sent);
  h.u8(static_cast<uint8_t>(item.importance));
  h.u8(std::holds_alternative<model::FlagState::Flagged>(item.flag) ? 1 : 0);
  bool has_attachments = false;
  for (const auto& a : item.attachments) has_attachments = has_attachments || !a.is_inline;
  h.u8(has_attachments ? 1 : 0);
  h.text(item.subject);
  text_list(h, item.categories);
  optional_address(h, item.from);
  optional_address(h, item.sender);
  address_list(h, item.to);
  address_list(h, item.cc);
  h.count(item.attachments.size());
  for (const auto& a : item.attachments) h.text(a.filename);
  h.u64(item.body.text ? body_digest(*item.body.text) : 0);
  h.u64(item.body.html ? body_digest(*item.body.html) : 0);
  // The expiry comes from the raw header, which no other field reflects.
  const auto expires = item.raw ? message_expiry(*item.raw) : std::nullopt;
  h.optional_present(expires.has_value());
  if (expires) h.i64(*expires);
  return h.finish();
}

uint64_t appointment_fingerprint(const model::Appointment& a) {
  StableHasher h;
  record_head(h, ItemKind::Appointment, a.folder, a.start.unix, a.categories);
  h.text(a.subject);
  h.text(a.location);
  h.text(a.body);
  optional_address(h, a.organizer);
  h.count(a.attendees.size());
  for (const auto& attendee : a.attendees) address(h, attendee.mailbox);
  return h.finish();
}

uint64_t contact_fingerprint(const model::Contact& c) {
  StableHasher h;
  record_head(h, ItemKind::Contact, c.folder, 0, c.categories);
  for (const std::string* s :
       {&c.title, &c.first_name, &c.middle_name, &c.last_name, &c.suffix, &c.company, &c.job_title,
        &c.department, &c.file_as, &c.web_page, &c.im_address, &c.notes}) {
    h.text(*s);
  }
  text_list(h, c.emails);
  h.count(c.phones.size());
  for (const auto& phone : c.phones) h.text(phone.second);
  return h.finish();
}

uint64_t task_fingerprint(const model::Task& t) {
  StableHasher h;
  record_head(h, ItemKind::Task, t.folder,
              t.due     ? t.due->unix
              : t.start ? t.start->unix
                        : 0,
              t.categories);
  h.text(t.subject);
  h.text(t.body);
  return h.finish();
}

uint64_t note_fingerprint(const model::Note& n) {
  StableHasher h;
  record_head(h, ItemKind::Note, n.folder, n.modified.unix, n.categories);
  h.text(n.text);
  return h.finish();
}

IndexStamp mailbox_stamp(const model::Mailbox& mailbox) {
  return IndexStamp{{mailbox.mail.size(), mailbox.appointments.size(), mailbox.contacts.size(),
                     mailbox.tasks.size(), mailbox.notes.size()},
                    mailbox.next_id};
}

void refresh_index(SearchIndex& index, const model::Mailbox& mailbox) {
  const IndexStamp stamp = mailbox_stamp(mailbox);
  if (index.built && !index.dirty && stamp == index.stamp) {
    if (index.pending.empty()) return;
    const std::set<uint64_t> pending = std::move(index.pending);
    index.pending.clear();
    for (const uint64_t id : pending) {
      if (!index_from_mailbox(index, mailbox, id)) {
        index.fingerprints.erase(id);
        remove_indexed_item(index, id);
      }
    }
    index.seen = std::make_shared<const model::Mailbox>(mailbox);
    clear_caches(index);
    return;
  }

  static const model::Mailbox kNothingSeen;
  const model::Mailbox& before = index.seen ? *index.seen : kNothingSeen;
  std::set<uint64_t> pending = std::move(index.pending);
  index.pending.clear();
  std::vector<uint64_t> removed;
  size_t indexed = 0;
  indexed += pass_over(index, before.mail, mailbox.mail, pending, removed, mail_fingerprint,
                       collect_mail_fields);
  indexed += pass_over(index, before.appointments, mailbox.appointments, pending, removed,
                       appointment_fingerprint, collect_appointment_fields);
  indexed += pass_over(index, before.contacts, mailbox.contacts, pending, removed,
                       contact_fingerprint, collect_contact_fields);
  indexed += pass_over(index, before.tasks, mailbox.tasks, pending, removed, task_fingerprint,
                       collect_task_fields);
  indexed += pass_over(index, before.notes, mailbox.notes, pending, removed, note_fingerprint,
                       collect_note_fields);
  // Pending ids the comparison did not name are indexed again all the same.
  for (const uint64_t id : pending) {
    if (index_from_mailbox(index, mailbox, id)) {
      ++indexed;
    } else {
      removed.push_back(id);
    }
  }
  bool changed = indexed > 0;
  for (const uint64_t id : removed) {
    if (in_any_collection(mailbox, id)) continue;
    const bool had_fingerprint = index.fingerprints.erase(id) > 0;
    changed = remove_indexed_item(index, id) || had_fingerprint || changed;
  }

  index.built = true;
  index.dirty = false;
  index.stamp = stamp;
  index.seen = std::make_shared<const model::Mailbox>(mailbox);
  if (indexed > 1024 && indexed * 2 >= index.ids.size()) trim_index(index);
  if (changed) clear_caches(index);
}

void index_note_changes(SearchIndex& index, const std::vector<uint64_t>& changed_mail,
                        bool replaced) {
  index.pending.insert(changed_mail.begin(), changed_mail.end());
  if (replaced) index.dirty = true;
  clear_caches(index);
}

uint64_t index_backlog(const SearchIndex& index, const model::Mailbox& mailbox) {
  const IndexStamp stamp = mailbox_stamp(mailbox);
  uint64_t total = 0;
  for (const uint64_t c : stamp.counts) total += c;
  if (!index.built) return total;
  if (!index.dirty && stamp == index.stamp) return index.pending.size();
  const uint64_t live = index.ids.size();
  const uint64_t difference = live > total ? live - total : total - live;
  return difference == 0 ? 1 : difference;
}

}  // namespace qm::search
