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

// What changed from one data set to another. The id-keyed maps are listed id by id,
// ascending; `other_fields` names every field but folders and mail that differs (so the
// maps listed below appear there too when they changed). A change of the id counter alone
// is no difference.
struct MailboxDiff {
  std::vector<KeyChange<FolderId>> folders;
  std::vector<KeyChange<ItemId>> mail;
  std::vector<KeyChange<ItemId>> appointments;
  std::vector<KeyChange<ItemId>> contacts;
  std::vector<KeyChange<ItemId>> tasks;
  std::vector<KeyChange<ItemId>> notes;
  std::vector<KeyChange<FolderId>> views;
  std::vector<MailboxField> other_fields;  // in the order of the enumeration

  bool empty() const { return folders.empty() && mail.empty() && other_fields.empty(); }
};

// Compares two data sets, typically a copy and the same data set after a change. Shared
// records and shared map nodes are skipped by identity, so the cost follows the number of
// changes, not the size of the data set.
MailboxDiff diff_mailbox(const Mailbox& before, const Mailbox& after);

}  // namespace qm::model
