#include "engine/views/group_keys.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/testing/view_samples.h"

namespace qm::engine {
namespace {

using model::ArrangeBy;
using model::SortOrder;
using namespace testing;

std::string label(const Session& s, const model::MailItem& m, ArrangeBy a) {
  return group_key_and_label(s, m, a).label;
}

TEST(GroupKeys, SizeBucketsAndHeadings) {
  const Session s = view_session();
  struct Case {
    uint64_t size;
    std::string_view bucket, heading;
  };
  for (const Case& c : {
           Case{9216, "Tiny (< 10 KB)", "Under 10 KB"},
           Case{9217, "Tiny (< 10 KB)", "10 to 25 KB"},
           Case{10239, "Tiny (< 10 KB)", "10 to 25 KB"},
           Case{10240, "Small (10 - 25 KB)", "10 to 25 KB"},
           Case{1047552, "Very Large (500 KB - 1 MB)", "500 KB to 1 MB"},
           Case{1048576, "Very Large (500 KB - 1 MB)", "1 to 5 MB"},
           Case{1048577, "Huge (> 1 MB)", "1 to 5 MB"},
           Case{5242880, "Huge (> 1 MB)", "Over 5 MB"},
       }) {
    model::MailItem m = message(kInbox, "s", kNoon);
    m.size = c.size;
    EXPECT_EQ(label(s, m, ArrangeBy::Size), c.bucket) << c.size;
    EXPECT_EQ(arrange_group_label(s, m, static_cast<uint8_t>(ArrangeBy::Size)), c.heading)
        << c.size;
  }
}

TEST(GroupKeys, TextArrangementsFoldCaseAndNameBlanks) {
  const Session s = view_session();
  model::MailItem a = message(kInbox, "s", kNoon);
  a.from = address("x@example.com", "Bob Smith");
  model::MailItem b = a;
  b.from = address("y@example.com", "BOB smith");
  EXPECT_EQ(group_key_and_label(s, a, ArrangeBy::From).key,
            group_key_and_label(s, b, ArrangeBy::From).key);
  EXPECT_EQ(label(s, b, ArrangeBy::From), "BOB smith");

  model::MailItem via_sender = a;
  via_sender.from.reset();
  via_sender.sender = address("s@example.com", "Sender Name");
  EXPECT_EQ(label(s, via_sender, ArrangeBy::From), "Sender Name");
  EXPECT_EQ(arrange_group_label(s, via_sender, 1), "(none)");  // the heading reads From only

  model::MailItem nobody = a;
  nobody.from.reset();
  EXPECT_EQ(group_key_and_label(s, nobody, ArrangeBy::From),
            (GroupKeyAndLabel{std::string(), "(none)"}));
  model::MailItem empty_name = a;
  empty_name.from = address("z@example.com", "");
  EXPECT_EQ(label(s, empty_name, ArrangeBy::From), "(none)");
  EXPECT_EQ(arrange_group_label(s, empty_name, 1), "z@example.com");

  model::MailItem prefixed = a;
  prefixed.subject = "  RE: Fwd: re:  Budget ";
  EXPECT_EQ(label(s, prefixed, ArrangeBy::Subject), "Budget");
  EXPECT_EQ(arrange_group_label(s, prefixed, 8), "Budget");
  prefixed.subject = "RE:  re: ";
  EXPECT_EQ(label(s, prefixed, ArrangeBy::Subject), "(none)");
  EXPECT_EQ(arrange_group_label(s, prefixed, 8), "(no subject)");

  a.categories = {"Red", "Blue"};
  EXPECT_EQ(label(s, a, ArrangeBy::Categories), "Red, Blue");
  EXPECT_EQ(arrange_group_label(s, a, 3), "Red");
}

TEST(GroupKeys, FlagsDatesAndSmallEnumerations) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "s", kNoon - kDay);
  EXPECT_EQ(label(s, m, ArrangeBy::Date), "Yesterday");
  EXPECT_EQ(label(s, m, ArrangeBy::FlagStatus), "Unflagged");
  EXPECT_EQ(group_key_and_label(s, m, ArrangeBy::FlagStartDate).key,
            GroupKey(std::numeric_limits<int64_t>::min()));
  m.flag = model::FlagComplete{};
  EXPECT_EQ(label(s, m, ArrangeBy::FlagStatus), "Completed");
  EXPECT_EQ(label(s, m, ArrangeBy::FlagDueDate), "(none)");
  model::FlagFlagged flag;
  flag.start = base::DateTime{kNoon, 0};
  m.flag = flag;
  EXPECT_EQ(label(s, m, ArrangeBy::FlagStatus), "Flagged");
  EXPECT_EQ(label(s, m, ArrangeBy::FlagStartDate), "Wednesday, January 15, 2025");
  EXPECT_EQ(arrange_group_label(s, m, 5), "Today");
  EXPECT_EQ(arrange_group_label(s, m, 6), "(none)");
  m.is_draft = true;
  EXPECT_EQ(label(s, m, ArrangeBy::Type), "Draft");
  m.attachments = {model::AttachmentMeta{"a.png", "image/png", 1, "c1", true}};
  EXPECT_EQ(label(s, m, ArrangeBy::Attachments), "Without Attachments");
  EXPECT_EQ(arrange_group_label(s, m, 10), "No attachments");
  m.importance = model::Importance::High;
  EXPECT_EQ(label(s, m, ArrangeBy::Importance), "High");
  EXPECT_EQ(label(s, m, ArrangeBy::Account), "Test");  // no address: the display name
  EXPECT_EQ(arrange_group_label(s, m, 11), "Test");
  EXPECT_EQ(arrange_group_label(s, m, 200), "Yesterday");
  // The session's offset, not the message's, decides the day.
  m.received = base::DateTime{kNoon - 13 * 3600, 600};
  EXPECT_EQ(label(s, m, ArrangeBy::Date), "Yesterday");
}

std::vector<model::ItemId> sorted_ids(const Session& s, SortOrder order, ArrangeBy a,
                                      std::vector<const model::MailItem*> items) {
  sort_view_items(s, order, a, items);
  std::vector<model::ItemId> ids;
  for (const auto* m : items) ids.push_back(m->id);
  return ids;
}

TEST(GroupKeys, SortTiesAndNoneKeys) {
  Session s = view_session();
  std::vector<model::MailItem> ms;
  auto add = [&](model::ItemId id, int64_t received, std::optional<std::string> from) {
    model::MailItem m = message(kInbox, "s", received);
    m.id = id;
    if (from) {
      m.from = address(*from + "@example.com", *from);
    } else {
      m.from.reset();
    }
    ms.push_back(m);
  };
  add(5, kNoon, "bob");
  add(3, kNoon, "bob");
  add(4, kNoon - 60, "bob");
  add(9, kNoon - 10, std::nullopt);
  std::vector<const model::MailItem*> items;
  for (const auto& m : ms) items.push_back(&m);
  EXPECT_EQ(sorted_ids(s, SortOrder::Ascending, ArrangeBy::Date, items),
            (std::vector<model::ItemId>{4, 9, 3, 5}));
  // Inside a sender's group newest first, ties by id; "(none)" first when ascending.
  EXPECT_EQ(sorted_ids(s, SortOrder::Ascending, ArrangeBy::From, items),
            (std::vector<model::ItemId>{9, 3, 5, 4}));
  EXPECT_EQ(sorted_ids(s, SortOrder::Descending, ArrangeBy::From, items),
            (std::vector<model::ItemId>{3, 5, 4, 9}));
}

// The comparator is a strict weak order (here total, ties broken by id) for every
// arrangement and order, over keys with many ties.
TEST(GroupKeys, ComparatorIsAStrictOrderProperty) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<SortEntry> entries;
  for (uint64_t id = 1; id <= 36; ++id) {
    SortEntry e;
    if (pick(2) == 0) {
      e.key = int64_t{pick(4)} - 2;
    } else {
      e.key = std::string(pick(3), 'a' + static_cast<char>(pick(2)));
    }
    e.secondary = pick(3);
    e.id = id;
    entries.push_back(e);
  }
  for (int a = 0; a <= 12; ++a) {
    for (SortOrder order : {SortOrder::Ascending, SortOrder::Descending}) {
      const auto arrangement = static_cast<ArrangeBy>(a);
      auto less = [&](const SortEntry& x, const SortEntry& y) {
        return sorts_before(x, y, order, arrangement);
      };
      for (const SortEntry& x : entries) {
        EXPECT_FALSE(less(x, x));
        for (const SortEntry& y : entries) {
          if (x.id != y.id) {
            EXPECT_NE(less(x, y), less(y, x)) << x.id << " " << y.id;
          }
          for (const SortEntry& z : entries) {
            if (less(x, y) && less(y, z)) {
              EXPECT_TRUE(less(x, z));
            }
          }
        }
      }
    }
  }
}

TEST(GroupKeys, AddressNames) {
  EXPECT_EQ(address_names({address("a@x"), address("b@x", ""), address("c@x", "C")}),
            (std::vector<std::string>{"a@x", "", "C"}));
}

}  // namespace
}  // namespace qm::engine
