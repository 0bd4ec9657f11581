#include "search/index_refresh.h"

#include <gtest/gtest.h>

#include <random>

#include "mime/mail_date.h"
#include "model/default_data_set.h"
#include "model/testing/fixture.h"
#include "search/query_cache.h"
#include "search/search_scope.h"

namespace qm::search {
namespace {

using model::fixture::kDeletedItems;
using model::fixture::kInbox;

class IndexRefresh : public ::testing::Test {
 protected:
  IndexRefresh() : mailbox(model::create_default_mailbox("Me")) {
    mail = add_mail("Quarterly report", "ann@example.com");
    model::Appointment a;
    a.id = model::allocate_id(mailbox);
    a.folder = model::fixture::kCalendar;
    a.subject = "Planning";
    mailbox.appointments.put(a);
    model::Contact c;
    c.id = model::allocate_id(mailbox);
    c.first_name = "Zed";
    mailbox.contacts.put(c);
    model::Task t;
    t.id = model::allocate_id(mailbox);
    t.subject = "Taxes";
    mailbox.tasks.put(t);
    model::Note n;
    n.id = model::allocate_id(mailbox);
    n.text = "Groceries";
    mailbox.notes.put(n);
  }

  uint64_t add_mail(std::string subject, std::string to, model::FolderId folder = kInbox) {
    model::MailItem m;
    m.folder = folder;
    m.subject = std::move(subject);
    m.to = {mime::Mailbox{std::nullopt, std::move(to)}};
    return model::insert_mail_item(mailbox, std::move(m));
  }

  void edit_mail(uint64_t id, const std::function<void(model::MailItem&)>& change) {
    model::MailItem m = *mailbox.mail.find(id);
    change(m);
    mailbox.mail.put(std::move(m));
  }

  std::vector<uint64_t> find(std::string_view text) {
    std::vector<uint64_t> ids;
    for (const auto& hit : query_index(index, mailbox, text, context, {})) ids.push_back(hit.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  model::Mailbox mailbox;
  uint64_t mail = 0;
  SearchIndex index;
  QueryContext context;
};

TEST_F(IndexRefresh, FirstQueryIndexesEveryKindAndLaterOnesReuseIt) {
  EXPECT_EQ(index_backlog(index, mailbox), 5u);
  EXPECT_EQ(find("quarterly OR planning OR zed OR taxes OR groceries").size(), 5u);
  const uint64_t generation = index.generation;
  refresh_index(index, mailbox);
  EXPECT_EQ(index.generation, generation);
  EXPECT_EQ(index_backlog(index, mailbox), 0u);
  EXPECT_EQ(index_stats(index).items, 5u);
}

TEST_F(IndexRefresh, ChangedMailGoesThroughThePendingSet) {
  refresh_index(index, mailbox);
  const uint64_t generation = index.generation;
  edit_mail(mail, [](model::MailItem& m) { m.read = true; });
  index_note_changes(index, {mail}, false);
  EXPECT_EQ(index.generation, generation + 1);
  EXPECT_EQ(index_backlog(index, mailbox), 1u);
  refresh_index(index, mailbox);
  EXPECT_EQ(index.generation, generation + 2);
  EXPECT_EQ(index.removed, 1u);  // exactly the one item was indexed again
  EXPECT_EQ(find("isread:yes kind:email"), std::vector<uint64_t>{mail});

  // A pending id that names nothing is a removal.
  index_note_changes(index, {999999}, false);
  refresh_index(index, mailbox);
  EXPECT_EQ(index.removed, 1u);
}

TEST_F(IndexRefresh, NewAndDeletedItemsMakeAFullPass) {
  refresh_index(index, mailbox);
  uint64_t generation = index.generation;
  const uint64_t added = add_mail("Fresh news", "bob@example.com");
  EXPECT_EQ(find("fresh"), std::vector<uint64_t>{added});
  EXPECT_EQ(index.generation, generation + 1);
  EXPECT_EQ(index.removed, 0u);
  mailbox.mail.erase(added);
  EXPECT_EQ(find("fresh"), std::vector<uint64_t>{});
  EXPECT_FALSE(index.fingerprints.contains(added));

  // A new folder changes the shape but no item: the pass changes nothing.
  generation = index.generation;
  model::fixture::put_folder(mailbox, 1, kInbox, "Sub");
  refresh_index(index, mailbox);
  EXPECT_EQ(index.generation, generation);
}

TEST_F(IndexRefresh, ReplacedDataIsCheckedByFingerprint) {
  refresh_index(index, mailbox);
  edit_mail(mail, [](model::MailItem& m) { m.sensitivity = model::Sensitivity::Private; });
  index_note_changes(index, {}, true);
  EXPECT_GE(index_backlog(index, mailbox), 1u);
  const uint64_t generation = index.generation;
  refresh_index(index, mailbox);
  EXPECT_EQ(index.generation, generation);  // the fingerprint does not see sensitivity
  EXPECT_FALSE(index.dirty);
  EXPECT_EQ(index.removed, 0u);
}

TEST_F(IndexRefresh, PendingIdsAreIndexedAgainEvenInAFullPass) {
  refresh_index(index, mailbox);
  index_note_changes(index, {mail}, true);
  refresh_index(index, mailbox);
  EXPECT_EQ(index.removed, 1u);
  EXPECT_TRUE(index.pending.empty());
}

TEST(Fingerprint, SeesExactlyWhatTheIndexReads) {
  model::MailItem base;
  base.subject = "s";
  base.to = {{std::nullopt, "a@x"}, {std::nullopt, "b@x"}};
  base.raw = "Subject: s\r\nExpires: Tue, 1 Oct 2024 10:00:00 +0000\r\n\r\nbody";
  const uint64_t f = mail_fingerprint(base);
  struct Case {
    std::string_view what;
    std::function<void(model::MailItem&)> change;
    bool changes;
  } cases[] = {
      {"to moved to cc",
       [](auto& m) {
         m.cc = {m.to.back()};
         m.to.pop_back();
       },
       true},
      {"expiry header", [](auto& m) { m.raw = "Expires: Wed, 2 Oct 2024 10:00:00 +0000\r\n\r\n"; },
       true},
      {"flagged", [](auto& m) { m.flag = model::FlagState::Flagged{}; }, true},
      {"completed flag", [](auto& m) { m.flag = model::FlagState::Complete{}; }, false},
      {"bcc",
       [](auto& m) {
         m.bcc = {{std::nullopt, "c@x"}};
       },
       false},
      {"preview", [](auto& m) { m.preview = "p"; }, false},
      {"body text", [](auto& m) { m.body.text = "b"; }, true},
      {"from becomes sender",
       [](auto& m) {
         m.sender = mime::Mailbox{std::nullopt, "a@x"};
       },
       true},
  };
  for (const auto& c : cases) {
    model::MailItem changed = base;
    c.change(changed);
    EXPECT_EQ(mail_fingerprint(changed) != f, c.changes) << c.what;
  }
  model::Appointment a;
  a.organizer = mime::Mailbox{std::nullopt, "o@x"};
  model::Appointment moved = a;
  moved.organizer.reset();
  moved.attendees = {{*a.organizer}};
  EXPECT_NE(appointment_fingerprint(a), appointment_fingerprint(moved));
}

TEST_F(IndexRefresh, AddressMovedFromToToCcIsFoundUnderItsNewField) {
  EXPECT_EQ(find("to:ann"), std::vector<uint64_t>{mail});
  edit_mail(mail, [](model::MailItem& m) {
    m.cc = m.to;
    m.to.clear();
  });
  index_note_changes(index, {}, true);
  EXPECT_EQ(find("to:ann"), std::vector<uint64_t>{});
  EXPECT_EQ(find("cc:ann"), std::vector<uint64_t>{mail});
}

TEST_F(IndexRefresh, AnswersComeFromTheCacheUntilSomethingChanges) {
  EXPECT_EQ(find("a b"), std::vector<uint64_t>{});
  ASSERT_EQ(index.result_cache.size(), 1u);
  find("a AND b");  // same canonical text: same entry
  EXPECT_EQ(index.result_cache.size(), 1u);
  for (int i = 0; i < 8; ++i) find("word" + std::to_string(i));
  EXPECT_EQ(index.result_cache.size(), kResultCacheSize);
  EXPECT_NE(index.result_cache.front().key,
            query_cache_key(parse_query("a b"), context, {}, index.generation));
  index_note_changes(index, {mail}, false);
  EXPECT_TRUE(index.result_cache.empty());
  EXPECT_EQ(query_index_counts(index, mailbox, "isread:no", context, {}), (QueryCounts{1, 1}));
  EXPECT_EQ(index.count_cache.size(), 1u);
}

TEST(QueryCacheKey, ChangesWithWhatTheAnswerDependsOn) {
  QueryContext c;
  c.now = 1717286400;  // midnight UTC
  c.folders = {{1, "Inbox"}};
  const Query yesterday = parse_query("received:yesterday");
  const Query by_folder = parse_query("folder:inbox");
  auto key = [](const Query& q, const QueryContext& ctx) { return query_cache_key(q, ctx, {}, 1); };
  QueryContext before = c;
  before.now -= 1;
  EXPECT_NE(key(yesterday, c), key(yesterday, before));
  QueryContext renamed = c;
  renamed.folders = {{1, "Received"}};
  EXPECT_EQ(key(yesterday, c), key(yesterday, renamed));
  EXPECT_NE(key(by_folder, c), key(by_folder, renamed));
  QueryContext shifted = c;
  shifted.offset_min = 60;
  EXPECT_NE(key(yesterday, c), key(yesterday, shifted));
  EXPECT_NE(query_cache_key(yesterday, c, {}, 1), query_cache_key(yesterday, c, {}, 2));
  EXPECT_NE(query_cache_key(yesterday, c, {}, 1),
            query_cache_key(yesterday, c, ScopeFilter{{ItemKind::Mail}, {}}, 1));
  // Expiry soon and past compare with the time itself, not just the day.
  QueryContext later = c;
  later.now += 600;
  for (std::string_view text : {"expires:past", "expires:soon", "a OR -expires:expired"}) {
    EXPECT_NE(key(parse_query(text), c), key(parse_query(text), later)) << text;
  }
  EXPECT_EQ(key(parse_query("expires:none"), c), key(parse_query("expires:none"), later));
  EXPECT_EQ(key(yesterday, c), key(yesterday, later));
}

TEST_F(IndexRefresh, CachedExpiryAnswersFollowTheClockWithinADay) {
  const int64_t expiry = 1717243200 + 3600;
  edit_mail(mail, [&](model::MailItem& m) {
    m.raw = "Expires: " + mime::format_mail_date({expiry, 0}) + "\r\n\r\n";
  });
  context.now = expiry - 60;
  EXPECT_EQ(find("expires:past"), std::vector<uint64_t>{});
  EXPECT_EQ(find("expires:soon"), std::vector<uint64_t>{mail});
  context.now = expiry + 60;
  EXPECT_EQ(find("expires:past"), std::vector<uint64_t>{mail});
  EXPECT_EQ(find("expires:soon"), std::vector<uint64_t>{});
}

TEST(SearchScopes, FoldersOfEachScope) {
  model::Mailbox m = model::create_default_mailbox("Me");
  const auto sub = model::fixture::put_folder(m, 1, kInbox, "Sub");
  const auto trash_sub = model::fixture::put_folder(m, 1, kDeletedItems, "Old");
  auto folders = [&](model::FolderId current, SearchScope scope, bool deleted) {
    return *search_scope_items(m, current, scope, deleted).folders;
  };
  EXPECT_EQ(folders(kInbox, SearchScope::CurrentFolder, false), std::set<uint64_t>{kInbox});
  EXPECT_EQ(folders(kInbox, SearchScope::Subfolders, false), (std::set<uint64_t>{kInbox, sub}));
  EXPECT_EQ(folders(kDeletedItems, SearchScope::Subfolders, false),
            (std::set<uint64_t>{kDeletedItems, trash_sub}));
  const auto mailbox_scope = folders(kInbox, SearchScope::CurrentMailbox, false);
  EXPECT_FALSE(mailbox_scope.contains(kDeletedItems));
  EXPECT_FALSE(mailbox_scope.contains(trash_sub));
  EXPECT_FALSE(mailbox_scope.contains(model::fixture::kCalendar));
  EXPECT_TRUE(mailbox_scope.contains(sub));
  EXPECT_TRUE(folders(kInbox, SearchScope::AllMailboxes, true).contains(trash_sub));
  const ScopeFilter all = search_scope_items(m, kInbox, SearchScope::AllItems, false);
  EXPECT_TRUE(all.kinds.empty());
  EXPECT_TRUE(all.folders->contains(model::fixture::kCalendar));
  EXPECT_EQ(search_scope_items(m, 424242, SearchScope::AllItems, false).folders,
            std::set<uint64_t>{});
  EXPECT_EQ(search_scope_items(m, kInbox, SearchScope::CurrentFolder, false).kinds,
            std::vector<ItemKind>{ItemKind::Mail});
  EXPECT_EQ(parse_search_scope("allItems"), SearchScope::AllItems);
  EXPECT_EQ(parse_search_scope("AllItems"), std::nullopt);

  // A search folder covers its account's mail outside Deleted Items and Junk Email.
  const auto search_folder = model::fixture::put_folder(m, 1, model::fixture::kSearchFolders,
                                                        "Unread", model::FolderKind::Search);
  const auto scope = *search_folder_scope(m, search_folder).folders;
  EXPECT_TRUE(scope.contains(kInbox));
  EXPECT_FALSE(scope.contains(kDeletedItems));
  EXPECT_FALSE(scope.contains(trash_sub));
  EXPECT_FALSE(scope.contains(model::fixture::kJunkEmail));
}

}  // namespace
}  // namespace qm::search

namespace qm::search {
namespace {

TEST(IndexRefreshProperty, RefreshedIndexAnswersAsTheMatcherOverTheDataSet) {
  std::mt19937 rng(99);
  model::Mailbox mailbox = model::create_default_mailbox("Me");
  SearchIndex index;
  const std::vector<std::string> words = {"red", "dog", "big", "invoice", "ann"};
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> action(0, 5), coin(0, 1);
  auto text = [&] { return words[word(rng)] + " " + words[word(rng)]; };
  const std::vector<std::string> queries = {"red",        "\"big dog\"",   "to:ann",    "cc:ann",
                                            "isread:yes", "isflagged:yes", "invo -dog", ""};
  for (int round = 0; round < 60; ++round) {
    std::vector<uint64_t> changed;
    bool replaced = false;
    for (int step = 0; step < 5; ++step) {
      const int a = action(rng);
      std::vector<uint64_t> ids;
      for (const auto& m : mailbox.mail) ids.push_back(m.id);
      if (a <= 1 || ids.empty()) {
        model::MailItem m;
        m.folder = model::fixture::kInbox;
        m.subject = text();
        m.to = {{std::nullopt, words[word(rng)] + "@x"}};
        changed.push_back(model::insert_mail_item(mailbox, std::move(m)));
        continue;
      }
      const uint64_t id = ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)];
      if (a == 2) {
        mailbox.mail.erase(id);
        changed.push_back(id);
        continue;
      }
      model::MailItem m = *mailbox.mail.find(id);
      if (a == 3) {
        std::swap(m.to, m.cc);
      } else if (a == 4) {
        m.read = !m.read;
        m.flag = coin(rng) ? model::FlagState{model::FlagState::Flagged{}} : model::FlagState{};
      } else {
        m.subject = text();
      }
      mailbox.mail.put(std::move(m));
      // Some changes arrive as a whole replacement of the data set.
      if (coin(rng)) {
        replaced = true;
      } else {
        changed.push_back(id);
      }
    }
    index_note_changes(index, changed, replaced);
    const QueryContext context;
    for (const auto& q : queries) {
      std::vector<uint64_t> expected, found;
      const Query query = parse_query(q);
      for (const auto& m : mailbox.mail) {
        if (query_matches_item(query, collect_mail_fields(m), context)) expected.push_back(m.id);
      }
      for (const auto& hit : query_index(index, mailbox, q, context, {})) found.push_back(hit.id);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, expected) << "round " << round << ": " << q;
    }
  }
}

}  // namespace
}  // namespace qm::search
