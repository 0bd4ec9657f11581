#include "engine/selections/send_receive_selections.h"

#include <gtest/gtest.h>

#include <map>

#include "base/json_value_writer.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

model::MailItem mail(model::ItemId id, model::FolderId folder,
                     std::optional<std::string> remote_id = std::nullopt) {
  model::MailItem item;
  item.id = id;
  item.folder = folder;
  item.remote_id = std::move(remote_id);
  return item;
}

TEST(SendReceiveSelections, Pop3UniqueIds) {
  model::Mailbox data = model::create_default_mailbox("Me");
  data.mail.put(mail(100, 1, "pop3:"));
  data.mail.put(mail(101, 1, "pop3:abc"));
  data.mail.put(mail(102, 1, "pop3"));
  data.mail.put(mail(103, 1, "POP3:upper"));
  data.mail.put(mail(104, 2, "pop3:elsewhere"));
  data.mail.put(mail(105, 1, "pop3:abc"));
  data.mail.put(mail(106, 1, "imap:7"));
  model::Contact contact;
  contact.id = 107;
  contact.folder = 1;
  data.contacts.put(contact);

  const std::vector<model::ItemId> ids = {100, 101, 102, 103, 104, 105, 106, 107, 999};
  EXPECT_EQ(pop3_unique_ids_of_items(ids, data, {1}), (std::set<std::string>{"", "abc"}));
  EXPECT_EQ(all_pop3_unique_ids(data), (std::set<std::string>{"", "abc", "elsewhere"}));
}

TEST(SendReceiveSelections, PendingFolderNames) {
  model::Account account;
  for (model::RemoteOp op : std::vector<model::RemoteOp>{
           model::remote::CreateFolder{"Projects"}, model::remote::RenameFolder{"Old", "New name"},
           model::remote::DeleteFolder{"Gone"}}) {
    model::PendingOp pending;
    pending.op = std::move(op);
    account.sync.pending.push_back(std::move(pending));
  }
  EXPECT_EQ(pending_folder_names(account), (std::set<std::string>{"New name", "Projects"}));
}

TEST(SendReceiveSelections, ChangesAServerMustLearnOf) {
  const base::DateTime at{1000, 0};
  model::MailItem base = mail(1, 5);
  base.raw = "raw";
  struct Case {
    const char* what;
    void (*change)(model::MailItem&);
    bool changed;
  };
  const Case cases[] = {
      {"nothing", [](model::MailItem&) {}, false},
      {"read", [](model::MailItem& m) { m.read = true; }, true},
      {"folder", [](model::MailItem& m) { m.folder = 6; }, true},
      {"flag", [](model::MailItem& m) { m.flag = model::FlagState::Complete{}; }, true},
      {"replied",
       [](model::MailItem& m) {
         m.response = model::Replied{{5, 0}};
       },
       true},
      {"remote id", [](model::MailItem& m) { m.remote_id = "x"; }, true},
      {"draft mark", [](model::MailItem& m) { m.is_draft = true; }, true},
      {"categories", [](model::MailItem& m) { m.categories = {"Red"}; }, false},
      {"subject", [](model::MailItem& m) { m.subject = "New"; }, false},
      {"raw of a message", [](model::MailItem& m) { m.raw = "other"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model::RecordMap<model::MailItem> before;
    before.put(base);
    model::RecordMap<model::MailItem> after = before;
    model::MailItem changed = base;
    c.change(changed);
    after.put(changed);
    EXPECT_EQ(mail_changed_for_server(base, after), c.changed);
  }

  // A reply of the same kind at another time, and drafts whose raw text changes.
  model::MailItem replied = base;
  replied.response = model::Replied{at};
  model::MailItem later = replied;
  later.response = model::Replied{{at.unix, 60}};
  model::RecordMap<model::MailItem> after;
  after.put(later);
  EXPECT_TRUE(mail_changed_for_server(replied, after));
  model::MailItem draft = base;
  draft.is_draft = true;
  struct Raw {
    std::optional<std::string> before;
    std::optional<std::string> after;
    bool changed;
  };
  for (const Raw& r : {Raw{"a", "a", false}, Raw{"a", "b", true}, Raw{std::nullopt, "a", true},
                       Raw{std::nullopt, std::nullopt, false}}) {
    draft.raw = r.before;
    model::MailItem rewritten = draft;
    rewritten.raw = r.after;
    model::RecordMap<model::MailItem> now;
    now.put(rewritten);
    EXPECT_EQ(mail_changed_for_server(draft, now), r.changed);
  }

  // Removed items are listed, added ones not.
  model::RecordMap<model::MailItem> old_table;
  old_table.put(mail(1, 5));
  old_table.put(mail(2, 5));
  old_table.put(mail(3, 5));
  model::RecordMap<model::MailItem> new_table = old_table;
  new_table.erase(2);
  model::MailItem read = mail(3, 5);
  read.read = true;
  new_table.put(read);
  new_table.put(mail(4, 5));
  EXPECT_EQ(changed_mail_ids(old_table, new_table), (std::set<model::ItemId>{2, 3}));
}

TEST(SendReceiveSelections, Pop3AccountsRunningOperationsAndKeywords) {
  struct Options {
    bool pop3 = false;
  };
  std::vector<model::Account> accounts(3);
  accounts[0].id = 1;
  accounts[1].id = 2;
  accounts[2].id = 3;
  const std::map<model::AccountId, Options> options = {{1, {true}}, {2, {false}}, {7, {true}}};
  EXPECT_EQ(pop3_account_ids(accounts, options), (std::set<model::AccountId>{1}));

  std::map<model::AccountId, AccountSyncStatus> status;
  EXPECT_TRUE(running_job_operations(status).empty());
  status[2].in_flight = InFlight{{9, 4}, {}};
  status[1].error = "idle account";
  status[3].in_flight = InFlight{};
  EXPECT_EQ(running_job_operations(status),
            (std::set<std::pair<model::AccountId, uint64_t>>{{2, 4}, {2, 9}}));

  EXPECT_EQ(base::to_json(jmap_keywords_object({"$seen", "$flagged", "$seen"})).value_or(""),
            R"({"$flagged":true,"$seen":true})");
  EXPECT_EQ(base::to_json(jmap_keywords_object({})).value_or(""), "{}");
}

}  // namespace
}  // namespace qm::engine
