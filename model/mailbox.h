#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/account.h"
#include "model/appointment.h"
#include "model/category.h"
#include "model/contact.h"
#include "model/folder.h"
#include "model/ids.h"
#include "model/junk_settings.h"
#include "model/mail_item.h"
#include "model/note.h"
#include "model/quick_step.h"
#include "model/recent_recipients.h"
#include "model/record_map.h"
#include "model/rule.h"
#include "model/shared_value.h"
#include "model/signature.h"
#include "model/task.h"
#include "model/view_settings.h"

namespace qm::model {

// The data set: the whole of one user's stored data. It is a plain value, but copying it
// costs only one reference count per field: records are immutable once stored and shared
// by every copy, the id-keyed maps share their nodes, and the lists are shared until one
// copy changes them (Shared::edit). So the engine can keep a copy before every command and
// compare old and new by looking only at what changed (diff_mailbox).
//
// The fields and their order are the stored form. In every map the key equals the
// record's id; maps iterate in ascending id, so "the first" match is the lowest id.
struct Mailbox {
  Shared<std::vector<Account>> accounts;  // in the order added
  RecordMap<Folder> folders;
  RecordMap<MailItem> mail;
  RecordMap<Appointment> appointments;
  RecordMap<Contact> contacts;
  RecordMap<Task> tasks;
  RecordMap<Note> notes;
  Shared<std::vector<Category>> categories;
  Shared<std::vector<Rule>> rules;
  Shared<std::vector<QuickStep>> quick_steps;
  RecordMap<ViewSettings> views;                              // keyed by FolderId
  uint64_t next_id = 0;                                       // the last id allocate_id handed out
  Shared<std::vector<Signature>> signatures;                  // in the user's order
  Shared<std::vector<AccountSignatures>> signature_defaults;  // at most one per account
  Shared<std::vector<RecentRecipient>> recent_recipients;     // most recent first
  Shared<std::vector<std::string>> custom_dictionary;
  Shared<JunkSettings> junk;

  friend bool operator==(const Mailbox&, const Mailbox&) = default;
};

// A fresh id from the one id space of folders, mail, appointments, contacts, tasks and
// notes: next_id + 1, skipping ids in use, and advancing next_id. Never 0, never reused
// while the counter has room; once next_id has reached the largest value it stays there
// and the answer is lowest_free_id.
uint64_t allocate_id(Mailbox& mailbox);

// The smallest id from 1 up that none of the six id-keyed collections uses (views and
// records outside those six do not count). Saturates at the largest value.
uint64_t lowest_free_id(const Mailbox& mailbox);

// Stores the item under a fresh id, with its id set to that id.
ItemId insert_mail_item(Mailbox& mailbox, MailItem item);

// Stores the item under `id` (its own id is set to `id`, keeping keys and ids equal) and
// hands back the record it replaced, or null. next_id is not touched.
RecordMap<MailItem>::Handle replace_mail_item(Mailbox& mailbox, ItemId id, MailItem item);

// The folder under `id`, or null; valid until the folders change.
const Folder* folder_by_id(const Mailbox& mailbox, FolderId id);
std::optional<AccountId> folder_account(const Mailbox& mailbox, FolderId id);

// The mail items filed in the folder, ascending by id; empty for an unknown folder.
// The pointers are valid until the mail changes.
std::vector<const MailItem*> mail_in_folder(const Mailbox& mailbox, FolderId folder);

}  // namespace qm::model
