#include "model/mailbox_diff.h"

#include "model/mailbox.h"

namespace qm::model {

MailboxDiff diff_mailbox(const Mailbox& before, const Mailbox& after) {
  MailboxDiff diff;
  diff.folders = RecordMap<Folder>::changes(before.folders, after.folders);
  diff.mail = RecordMap<MailItem>::changes(before.mail, after.mail);
  auto check = [&](MailboxField field, const auto& a, const auto& b) {
    if (!(a == b)) diff.other_fields.push_back(field);
  };
  check(MailboxField::Accounts, before.accounts, after.accounts);
  check(MailboxField::Appointments, before.appointments, after.appointments);
  check(MailboxField::Contacts, before.contacts, after.contacts);
  check(MailboxField::Tasks, before.tasks, after.tasks);
  check(MailboxField::Notes, before.notes, after.notes);
  check(MailboxField::Categories, before.categories, after.categories);
  check(MailboxField::Rules, before.rules, after.rules);
  check(MailboxField::QuickSteps, before.quick_steps, after.quick_steps);
  check(MailboxField::Views, before.views, after.views);
  check(MailboxField::Signatures, before.signatures, after.signatures);
  check(MailboxField::SignatureDefaults, before.signature_defaults, after.signature_defaults);
  check(MailboxField::RecentRecipients, before.recent_recipients, after.recent_recipients);
  check(MailboxField::CustomDictionary, before.custom_dictionary, after.custom_dictionary);
  check(MailboxField::Junk, before.junk, after.junk);
  return diff;
}

}  // namespace qm::model
