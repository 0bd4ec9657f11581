#include "model/mailbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "model/mailbox_diff.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(AllocateId, CountsUpSkippingIdsInUse) {
  Mailbox mb;
  EXPECT_EQ(allocate_id(mb), 1u);
  EXPECT_EQ(allocate_id(mb), 2u);
  EXPECT_EQ(allocate_id(mb), 3u);

  Mailbox lagging;
  lagging.next_id = 5;
  Contact c;
  c.id = 6;
  lagging.contacts.put(c);
  EXPECT_EQ(allocate_id(lagging), 7u);
  EXPECT_EQ(lagging.next_id, 7u);

  // Ids in views or outside the six collections do not block.
  Mailbox views_only;
  views_only.views.put(1, ViewSettings{});
  EXPECT_EQ(allocate_id(views_only), 1u);
}

TEST(AllocateId, AtTheLargestValueHandsOutTheLowestFreeId) {
  struct Case {
    const char* what;
    void (*fill)(Mailbox&);
    uint64_t expected;
  };
  const Case cases[] = {
      {"gap at 3",
       [](Mailbox& mb) {
         Note n;
         n.id = 1;
         mb.notes.put(n);
         Task t;
         t.id = 2;
         mb.tasks.put(t);
         Appointment a;
         a.id = 4;
         mb.appointments.put(a);
       },
       3},
      {"empty", [](Mailbox&) {}, 1},
      {"a stored id 0 does not hide 1 and 2 in use",
       [](Mailbox& mb) {
         for (uint64_t id : {0, 1, 2}) {
           Note n;
           n.id = id;
           mb.notes.put(n);
         }
       },
       3},
      {"the same id in two collections",
       [](Mailbox& mb) {
         put_folder(mb, 1, std::nullopt, "f");  // takes 1 before next_id is set below
         MailItem m;
         m.id = 1;
         mb.mail.put(m);
         m.id = 2;
         mb.mail.put(m);
       },
       3},
  };
  for (const Case& c : cases) {
    Mailbox mb;
    c.fill(mb);
    mb.next_id = kMax;
    EXPECT_EQ(allocate_id(mb), c.expected) << c.what;
    EXPECT_EQ(allocate_id(mb), c.expected) << c.what << ": nothing stored in between";
    EXPECT_EQ(mb.next_id, kMax);
  }
}

TEST(AllocateId, ReachingTheLargestValueSticks) {
  Mailbox mb;
  mb.next_id = kMax - 2;
  MailItem m;
  m.id = kMax - 1;
  mb.mail.put(m);
  m.id = kMax;
  mb.mail.put(m);
  EXPECT_EQ(allocate_id(mb), 1u);
  EXPECT_EQ(mb.next_id, kMax);
  EXPECT_EQ(lowest_free_id(mb), 1u);
}

TEST(MailItems, InsertReplaceAndListByFolder) {
  Mailbox mb = create_default_mailbox("Me");
  ItemId first = put_mail(mb, kInbox);
  put_mail(mb, kDrafts);
  ItemId third = put_mail(mb, kInbox);
  EXPECT_EQ(first, 16u);
  EXPECT_EQ(mb.mail.find(first)->id, first);

  std::vector<ItemId> in_inbox;
  for (const MailItem* m : mail_in_folder(mb, kInbox)) in_inbox.push_back(m->id);
  EXPECT_THAT(in_inbox, ElementsAre(first, third));
  EXPECT_THAT(mail_in_folder(mb, 999), IsEmpty());

  MailItem fresh;
  fresh.subject = "new";
  EXPECT_EQ(replace_mail_item(mb, 500, fresh), nullptr);
  EXPECT_EQ(mb.mail.find(500)->subject, "new");
  EXPECT_EQ(mb.mail.find(500)->id, 500u);
  fresh.subject = "newer";
  EXPECT_EQ(replace_mail_item(mb, 500, fresh)->subject, "new");
  EXPECT_EQ(mb.next_id, third);

  EXPECT_EQ(folder_by_id(mb, kInbox)->name, "Inbox");
  EXPECT_EQ(folder_by_id(mb, 999), nullptr);
  EXPECT_EQ(folder_account(mb, kInbox), 1u);
  EXPECT_EQ(folder_account(mb, 999), std::nullopt);
}

// A copy shares everything; changing the copy leaves the original as it was, and the diff
// names exactly what changed.
TEST(DiffMailbox, NamesWhatChangedInACopy) {
  Mailbox base = create_default_mailbox("Me");
  ItemId kept = put_mail(base, kInbox);
  ItemId moved = put_mail(base, kInbox);
  ItemId gone = put_mail(base, kInbox);
  FolderId sub = put_folder(base, 1, kInbox, "sub");

  Mailbox after = base;
  EXPECT_TRUE(diff_mailbox(base, after).empty());
  EXPECT_TRUE(base == after);

  MailItem m = *after.mail.find(moved);
  m.folder = kDrafts;
  after.mail.put(m);
  after.mail.erase(gone);
  ItemId added = put_mail(after, kInbox);
  after.folders.erase(sub);
  after.categories.edit().pop_back();
  after.junk.edit().safe_senders.push_back("a@b.example");

  MailboxDiff diff = diff_mailbox(base, after);
  EXPECT_THAT(diff.mail, ElementsAre(KeyChange<ItemId>{moved, MapChange::Changed},
                                     KeyChange<ItemId>{gone, MapChange::Removed},
                                     KeyChange<ItemId>{added, MapChange::Added}));
  EXPECT_THAT(diff.folders, ElementsAre(KeyChange<FolderId>{sub, MapChange::Removed}));
  EXPECT_THAT(diff.other_fields, ElementsAre(MailboxField::Categories, MailboxField::Junk));

  EXPECT_EQ(base.mail.find(moved)->folder, kInbox);
  EXPECT_TRUE(base.mail.contains(gone));
  EXPECT_TRUE(base.folders.contains(sub));
  EXPECT_EQ(base.categories->size(), 6u);
  EXPECT_THAT(base.junk->safe_senders, IsEmpty());
  EXPECT_EQ(base.mail.find(kept), after.mail.find(kept));  // still the one shared record
}

TEST(DiffMailbox, EqualContentIsNoChangeAndTheCounterAloneIsNone) {
  Mailbox base = create_default_mailbox("Me");
  Mailbox after = base;
  after.next_id += 10;
  after.folders.put(folder(base, kInbox));            // an equal record, new handle
  after.rules.edit();                                 // an equal list, own copy
  after.accounts.edit().front().display_name = "Me";  // unchanged value
  EXPECT_TRUE(diff_mailbox(base, after).empty());
  EXPECT_FALSE(base == after);  // next_id differs

  after.accounts.edit().front().sync.next_op = 1;
  after.views.put(kInbox, ViewSettings{});
  Contact c;
  c.id = 77;
  after.contacts.put(c);
  MailboxDiff diff = diff_mailbox(base, after);
  EXPECT_THAT(diff.other_fields,
              ElementsAre(MailboxField::Accounts, MailboxField::Contacts, MailboxField::Views));
  EXPECT_THAT(diff.views, ElementsAre(KeyChange<FolderId>{kInbox, MapChange::Added}));
  EXPECT_THAT(diff.contacts, ElementsAre(KeyChange<ItemId>{77, MapChange::Added}));
  EXPECT_THAT(diff.appointments, IsEmpty());
}

}  // namespace
}  // namespace qm::model
