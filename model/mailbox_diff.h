#pragma once

#include <cstdint>
#include <vector>

#include "model/ids.h"
#include "model/persistent_map.h"

namespace qm::model {

struct Mailbox;

// The fields of the data set other than folders, mail and the id counter.
enum class MailboxField : uint8_t {
  Accounts,
  Appointments,
  Contacts,
  Tasks,
  Notes,
  Categories,
  Rules,
  QuickSteps,
  Views,
  Signatures,
  SignatureDefaults,
  RecentRecipients,
  CustomDictionary,
  Junk,
};

// What changed from one data set to another. Folders and mail are listed id by id,
// ascending; the other fields only say that they differ. A change of the id counter alone
// is no difference.
struct MailboxDiff {
  std::vector<KeyChange<FolderId>> folders;
  std::vector<KeyChange<ItemId>> mail;
  std::vector<MailboxField> other_fields;  // in the order of the enumeration

  bool empty() const { return folders.empty() && mail.empty() && other_fields.empty(); }
};

// Compares two data sets, typically a copy and the same data set after a change. Shared
// records and shared map nodes are skipped by identity, so the cost follows the number of
// changes, not the size of the data set.
MailboxDiff diff_mailbox(const Mailbox& before, const Mailbox& after);

}  // namespace qm::model
