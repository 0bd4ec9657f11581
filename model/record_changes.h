#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/mailbox.h"

namespace qm::model {

// The changes of the data set's collections other than folders and mail, as one journal
// record carries them: records of the id-keyed collections put (a record) or removed
// (none) by id, lists replaced whole; an absent member is unchanged. Its size follows
// what changed, not the size of the data set.
struct RecordChanges {
  std::optional<std::vector<Account>> accounts;
  std::optional<std::map<ItemId, std::optional<Appointment>>> appointments;
  std::optional<std::map<ItemId, std::optional<Contact>>> contacts;
  std::optional<std::map<ItemId, std::optional<Task>>> tasks;
  std::optional<std::map<ItemId, std::optional<Note>>> notes;
  std::optional<std::vector<Category>> categories;
  std::optional<std::vector<Rule>> rules;
  std::optional<std::vector<QuickStep>> quick_steps;
  std::optional<std::map<FolderId, std::optional<ViewSettings>>> views;
  uint64_t next_id = 0;  // the id counter is raised to it, never lowered
  std::optional<std::vector<Signature>> signatures;
  std::optional<std::vector<AccountSignatures>> signature_defaults;
  std::optional<std::vector<RecentRecipient>> recent_recipients;
  std::optional<std::vector<std::string>> custom_dictionary;
  std::optional<JunkSettings> junk;

  friend bool operator==(const RecordChanges&, const RecordChanges&) = default;
};

// Applies the changes; never fails. Folders and mail are not touched.
void apply_record_changes(Mailbox& mailbox, RecordChanges changes);

}  // namespace qm::model
