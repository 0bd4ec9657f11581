#pragma once

// Records picked out of the data set's collections by fixed rules: which rules run on
// arrival, on sending and on demand, and a few picks of the notes, folder, people,
// compose and calendar commands. Each walks its collection in its own order and yields
// copies; none changes anything or fails.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "model/appointment.h"
#include "model/contact.h"
#include "model/mailbox.h"
#include "model/record_map.h"
#include "model/rule.h"

namespace qm::engine {

// Enabled rules for messages that arrive: none of their conditions is AfterSending.
// (An AfterSending among the exceptions does not make a send rule.)
std::vector<model::Rule> receive_rules(const std::vector<model::Rule>& rules);
// Enabled rules with an AfterSending condition: they run on messages being sent.
std::vector<model::Rule> send_rules(const std::vector<model::Rule>& rules);
// With ids: the rules they name, enabled or not; without: the enabled ones.
std::vector<model::Rule> chosen_or_enabled_rules(const std::vector<model::Rule>& rules,
                                                 const std::optional<std::vector<uint64_t>>& ids);
std::vector<model::Rule> enabled_rules(const std::vector<model::Rule>& rules);

// The records the ids name, in the order of the ids (repeats repeated, absent ids
// skipped).
template <class T>
std::vector<T> records_by_ids(const model::RecordMap<T>& records, std::span<const uint64_t> ids) {
  std::vector<T> out;
  for (uint64_t id : ids) {
    if (const T* record = records.find(id)) out.push_back(*record);
  }
  return out;
}

// The records whose id is in the set, ascending.
template <class T>
std::vector<T> records_in_id_set(const model::RecordMap<T>& records,
                                 const std::set<uint64_t>& ids) {
  std::vector<T> out;
  for (uint64_t id : ids) {
    if (const T* record = records.find(id)) out.push_back(*record);
  }
  return out;
}

// The first record whose `name` equals the name, ignoring ASCII letter case.
template <class T>
std::optional<T> record_by_name(const std::vector<T>& records, std::string_view name) {
  for (const T& record : records) {
    if (base::equals_ignore_ascii_case(record.name, name)) return record;
  }
  return std::nullopt;
}

// The first address whose label is "business", ignoring ASCII letter case.
std::optional<model::PostalAddress> business_address(
    const std::vector<model::PostalAddress>& addresses);

// The appointments of `first` (ascending) in folder `in_first` that `second` lacks or
// holds in folder `in_second`.
std::vector<model::Appointment> appointments_absent_or_in_folder(
    const model::RecordMap<model::Appointment>& first,
    const model::RecordMap<model::Appointment>& second, model::FolderId in_first,
    model::FolderId in_second);

// [start, end) in Unix seconds.
struct TimeWindow {
  int64_t start = 0;
  int64_t end = 0;
};

// The appointments of a calendar folder, ascending; with a window only those with an
// occurrence overlapping it. A recurring appointment that is not all-day and names a
// known time zone repeats in that zone; any other at its stored offset.
std::vector<model::Appointment> appointments_in_window(const model::Mailbox& data,
                                                       model::FolderId folder,
                                                       std::optional<TimeWindow> window);

}  // namespace qm::engine
