#include "model/conversation.h"

#include <gtest/gtest.h>

#include "base/fnv.h"

namespace qm::model {
namespace {

MailItem mail(ItemId id, int64_t received, std::string subject,
              std::optional<std::string> message_id = std::nullopt,
              std::vector<std::string> in_reply_to = {}, std::vector<std::string> references = {}) {
  MailItem m;
  m.id = id;
  m.received = base::DateTime{received, 60};
  m.subject = std::move(subject);
  m.message_id = std::move(message_id);
  m.in_reply_to = std::move(in_reply_to);
  m.references = std::move(references);
  return m;
}

std::vector<const MailItem*> refs(const std::vector<MailItem>& items) {
  std::vector<const MailItem*> out;
  for (const MailItem& m : items) out.push_back(&m);
  return out;
}

TEST(ReplyPrefix, Lengths) {
  const struct {
    const char* subject;
    std::optional<size_t> want;
  } cases[] = {
      {"Re: hi", 4},
      {"RE:hi", 3},
      {"re:", 3},
      {"re", std::nullopt},
      {"fw", std::nullopt},
      {"aw", std::nullopt},
      {"Fwd: x", 5},
      {"FWD:\t x", 6},
      {"Fw : x", 5},
      {"Re[2]: x", 7},
      {"Re(12) : x", 9},
      {"Re[]: x", std::nullopt},
      {"Re[2: x", std::nullopt},
      {"Re[2): x", std::nullopt},
      {"Re[2]", std::nullopt},
      {"Re   ", std::nullopt},
      {"Report: x", std::nullopt},
      {"SV\xEF\xBC\x9A x", 6},  // fullwidth colon
      {"VS: x", 4},
      {"WG: x", 4},
      {"Antw: x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(reply_prefix_len(c.subject), c.want) << c.subject;
}

TEST(ReplyPrefix, StripAndKey) {
  EXPECT_EQ(strip_reply_prefixes("  RE: Fwd: re[3]:  Plan  "), "Plan");
  EXPECT_EQ(strip_reply_prefixes("Re: Report: x"), "Report: x");
  EXPECT_EQ(conversation_key("RE:  Quarterly\t\tPLAN  review "), "quarterly plan review");
  EXPECT_EQ(conversation_key("Fw: ΣΟΦΟΣ"), "σοφος");
  EXPECT_EQ(conversation_key("re:"), "");
  EXPECT_EQ(conversation_key("   "), "");
}

TEST(ThreadConversations, GroupsByIdsAndSubjects) {
  const std::vector<MailItem> items = {
      mail(1, 100, "Budget", "a@x"),
      mail(2, 300, "Totally different", "b@x", {}, {"<a@x>"}),
      mail(3, 200, "RE:  budget", std::nullopt),  // joins by subject
      mail(4, 250, "Lunch", "c@x"),
      mail(1, 100, "Budget", "a@x"),  // the same message again
  };
  const auto conversations = thread_conversations(refs(items));
  ASSERT_EQ(conversations.size(), 2u);
  const ConversationSummary& budget = conversations[0];
  EXPECT_EQ(budget.ids, (std::vector<ItemId>{2, 3, 1}));
  EXPECT_EQ(budget.topic, "Budget");
  EXPECT_EQ(budget.latest, (base::DateTime{300, 60}));
  EXPECT_EQ(budget.unread, 3u);
  EXPECT_EQ(budget.key_hash, base::fnv1a64("budget"));
  EXPECT_EQ(conversations[1].ids, std::vector<ItemId>{4});
}

TEST(ThreadConversations, TheOrderOfTheInputChangesNothing) {
  // A chain joined through a middle message, one joined by subject only, and one alone.
  const std::vector<MailItem> items = {
      mail(7, 100, "Plan", "p1@x"),
      mail(2, 400, "Re: Plan", "p3@x", {"p2@x"}),
      mail(9, 200, "Other words", "p2@x", {}, {"p1@x"}),
      mail(4, 300, "fw: Trip", std::nullopt),
      mail(5, 150, "Trip", "t@x"),
      mail(3, 250, "Lone", "l@x"),
  };
  const auto want = thread_conversations(refs(items));
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(want[0].ids, (std::vector<ItemId>{2, 9, 7}));
  const std::vector<std::vector<size_t>> orders = {
      {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}, {1, 1, 0, 2, 5, 4, 3, 0}};
  for (const std::vector<size_t>& order : orders) {
    std::vector<const MailItem*> shuffled;
    for (size_t i : order) shuffled.push_back(&items[i]);
    EXPECT_EQ(thread_conversations(shuffled), want);
  }
}

TEST(ThreadConversations, KeyHashFallsBackOnIdsForEmptySubjects) {
  std::vector<MailItem> items = {
      mail(5, 100, "Re:", std::nullopt, {"p@x"}),
      mail(6, 200, "", "<p@x>"),
  };
  items[0].read = true;
  auto c = thread_conversations(refs(items));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].key_hash, base::fnv1a64("p@x"));  // from the oldest member with an id
  EXPECT_EQ(c[0].unread, 1u);
  EXPECT_EQ(c[0].topic, "");

  const std::vector<MailItem> alone = {mail(0x0102, 100, "")};
  const char bytes[8] = {0x02, 0x01, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(thread_conversations(refs(alone))[0].key_hash,
            base::fnv1a64(std::string_view(bytes, 8)));
  const std::vector<MailItem> only_brackets = {mail(9, 100, "", "<>")};
  EXPECT_EQ(thread_conversations(refs(only_brackets))[0].key_hash, base::kFnv1a64OffsetBasis);
}

TEST(ThreadConversations, OrderOfEqualTimesByNewestId) {
  const std::vector<MailItem> items = {mail(3, 100, "a"), mail(8, 100, "b"), mail(5, 100, "c")};
  const auto c = thread_conversations(refs(items));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].ids.front(), 8u);
  EXPECT_EQ(c[1].ids.front(), 5u);
  EXPECT_EQ(c[2].ids.front(), 3u);
  EXPECT_TRUE(thread_conversations({}).empty());
}

TEST(ConversationTree, ParentsAndDepths) {
  const std::vector<MailItem> items = {
      mail(1, 100, "root", "r@x"),
      mail(2, 200, "reply", "a@x", {"r@x"}),
      // names an unknown id in In-Reply-To, so the references decide: the last known one
      mail(3, 300, "deep", "b@x", {"unknown@x"}, {"<r@x>", "<a@x>"}),
      // replies to a message received later: a root
      mail(4, 150, "early", "c@x", {"d@x"}),
      mail(5, 400, "late", "d@x"),
      mail(2, 200, "reply", "a@x", {"r@x"}),
  };
  EXPECT_EQ(conversation_tree(refs(items)),
            (std::vector<ThreadEntry>{{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 0}}));
}

TEST(ConversationTree, LongChainsAreCappedInDepth) {
  std::vector<MailItem> items;
  for (ItemId i = 1; i <= 40; ++i) {
    items.push_back(mail(i, static_cast<int64_t>(i), "x", "m" + std::to_string(i),
                         i > 1 ? std::vector<std::string>{"m" + std::to_string(i - 1)}
                               : std::vector<std::string>{}));
  }
  const auto tree = conversation_tree(refs(items));
  ASSERT_EQ(tree.size(), 40u);
  for (size_t i = 0; i < tree.size(); ++i) {
    EXPECT_EQ(tree[i].id, i + 1);
    EXPECT_EQ(tree[i].depth, std::min<uint64_t>(i, kMaxThreadDepth));
  }
}

}  // namespace
}  // namespace qm::model
