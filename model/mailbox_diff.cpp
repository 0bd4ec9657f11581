#include "model/mailbox_diff.h"

#include <type_traits>

#include "model/mailbox.h"

namespace qm::model {

MailboxDiff diff_mailbox(const Mailbox& before, const Mailbox& after) {
  MailboxDiff diff;
  diff.folders = RecordMap<Folder>::changes(before.folders, after.folders);
  diff.mail = RecordMap<MailItem>::changes(before.mail, after.mail);
  auto check = [&](MailboxField field, const auto& a, const auto& b) {
    if (!(a == b)) diff.other_fields.push_back(field);
  };
  auto list = [&](MailboxField field, auto& out, const auto& a, const auto& b) {
    out = std::remove_cvref_t<decltype(a)>::changes(a, b);
    if (!out.empty()) diff.other_fields.push_back(field);
  };
  check(MailboxField::Accounts, before.accounts, after.accounts);
  list(MailboxField::Appointments, diff.appointments, before.appointments, after.appointments);
  list(MailboxField::Contacts, diff.contacts, before.contacts, after.contacts);
  list(MailboxField::Tasks, diff.tasks, before.tasks, after.tasks);
  list(MailboxField::Notes, diff.notes, before.notes, after.notes);
  check(MailboxField::Categories, before.categories, after.categories);
  check(MailboxField::Rules, before.rules, after.rules);
  check(MailboxField::QuickSteps, before.quick_steps, after.quick_steps);
  list(MailboxField::Views, diff.views, before.views, after.views);
  check(MailboxField::Signatures, before.signatures, after.signatures);
  check(MailboxField::SignatureDefaults, before.signature_defaults, after.signature_defaults);
  check(MailboxField::RecentRecipients, before.recent_recipients, after.recent_recipients);
  check(MailboxField::CustomDictionary, before.custom_dictionary, after.custom_dictionary);
  check(MailboxField::Junk, before.junk, after.junk);
  return diff;
}

}  // namespace qm::model
