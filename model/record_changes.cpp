#include "model/record_changes.h"

#include <algorithm>
#include <utility>

namespace qm::model {

namespace {

template <class T>
void apply_map(RecordMap<T>& map, std::optional<std::map<uint64_t, std::optional<T>>>& changes) {
  if (!changes) return;
  for (auto& [id, record] : *changes) {
    if (record) {
      map.put(id, std::move(*record));
    } else {
      map.erase(id);
    }
  }
}

template <class T>
void apply_list(Shared<T>& list, std::optional<T>& changed) {
  if (changed) list = Shared<T>(std::move(*changed));
}

}  // namespace

void apply_record_changes(Mailbox& mailbox, RecordChanges changes) {
  apply_list(mailbox.accounts, changes.accounts);
  apply_map(mailbox.appointments, changes.appointments);
  apply_map(mailbox.contacts, changes.contacts);
  apply_map(mailbox.tasks, changes.tasks);
  apply_map(mailbox.notes, changes.notes);
  apply_list(mailbox.categories, changes.categories);
  apply_list(mailbox.rules, changes.rules);
  apply_list(mailbox.quick_steps, changes.quick_steps);
  apply_map(mailbox.views, changes.views);
  mailbox.next_id = std::max(mailbox.next_id, changes.next_id);
  apply_list(mailbox.signatures, changes.signatures);
  apply_list(mailbox.signature_defaults, changes.signature_defaults);
  apply_list(mailbox.recent_recipients, changes.recent_recipients);
  apply_list(mailbox.custom_dictionary, changes.custom_dictionary);
  apply_list(mailbox.junk, changes.junk);
}

}  // namespace qm::model
