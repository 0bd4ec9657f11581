#include "search/search_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "search/evaluate.h"
#include "search/ranking.h"

namespace qm::search {
namespace {

ItemFields item(uint64_t id, std::string subject, std::string body = "") {
  ItemFields f;
  f.id = id;
  f.folder = 1;
  f.subject = std::move(subject);
  f.body = std::move(body);
  return f;
}

std::string repeat(std::string_view word, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) (s += word) += ' ';
  return s;
}

std::vector<uint64_t> ids_of(const SearchIndex& index, const ItemSet& set) {
  std::vector<uint64_t> ids;
  for_each_item(set, index.items.size(), [&](uint32_t n) { ids.push_back(index.items[n].id); });
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<uint64_t> search(const SearchIndex& index, std::string_view text,
                             const QueryContext& context = {}, const ScopeFilter& scope = {}) {
  return ids_of(index, evaluate_in_scope(index, parse_query(text), context, scope));
}

TEST(SearchIndex, ReindexingRetiresTheOldRecord) {
  SearchIndex index;
  index_item(index, item(9, "alpha"));
  index_item(index, item(9, "beta"));
  EXPECT_EQ(index.items.size(), 2u);
  EXPECT_FALSE(index.items[0].live);
  EXPECT_TRUE(index.items[0].positions.empty());
  EXPECT_EQ(index.ids.at(9), 1u);
  EXPECT_EQ(index.removed, 1u);
  EXPECT_EQ(index.postings[*index.tokens.find("alpha")].size(), 1u);  // stale until compaction
  EXPECT_EQ(search(index, "alpha"), std::vector<uint64_t>{});
  EXPECT_EQ(search(index, "beta"), std::vector<uint64_t>{9});
  EXPECT_EQ(search(index, "NOT alpha"), std::vector<uint64_t>{9});
  EXPECT_FALSE(remove_indexed_item(index, 10));
  EXPECT_EQ(index.removed, 1u);
}

TEST(SearchIndex, CompactionRunsWhenRemovalsOutnumberLiveItemsAndPass4096) {
  for (const auto& [items, trigger] : {std::pair{5000, 4097}, std::pair{10000, 5001}}) {
    SearchIndex index;
    for (int i = 1; i <= items; ++i) index_item(index, item(i, i % 2 ? "odd" : "even"));
    for (int r = 1; r < trigger; ++r) ASSERT_TRUE(remove_indexed_item(index, r));
    EXPECT_EQ(index.items.size(), static_cast<size_t>(items));
    EXPECT_EQ(index.removed, static_cast<uint64_t>(trigger - 1));
    remove_indexed_item(index, trigger);
    EXPECT_EQ(index.removed, 0u) << items;
    ASSERT_EQ(index.items.size(), static_cast<size_t>(items - trigger));
    for (size_t n = 0; n < index.items.size(); ++n) {
      ASSERT_EQ(index.items[n].id, static_cast<uint64_t>(trigger + 1 + n));
      ASSERT_EQ(index.ids.at(index.items[n].id), n);
    }
    for (const auto& list : index.postings) {
      for (const Posting& p : list) ASSERT_TRUE(is_live(index, p.item));
    }
    EXPECT_EQ(search(index, "odd").size(), static_cast<size_t>((items - trigger) / 2));
  }
}

TEST(SearchIndex, FieldCapsSeparatorsAndCounts) {
  SearchIndex index;
  ItemFields f = item(1, repeat("s", 20000), repeat("b", 140000));
  f.to = {{"", "red@a"}, {"", "dog@b"}, {"  ", " "}};
  f.cc = {{"", "   "}};
  f.categories = {"Big Deal", "!!!"};
  index_item(index, f);
  const IndexedItem& r = index.items[0];
  EXPECT_EQ(r.field_ends[0], 16384u);
  EXPECT_EQ(r.field_ends[1], 16384u);  // empty fields repeat the previous end
  const std::vector<uint32_t> positions = decode_positions(r);
  const std::vector<uint32_t> to(positions.begin() + 16384, positions.begin() + r.field_ends[2]);
  ASSERT_EQ(to.size(), 6u);  // red a | dog b | (the blank address adds a separator only)
  EXPECT_EQ(to[2], kPositionSeparator);
  EXPECT_EQ(to[5], kPositionSeparator);
  EXPECT_EQ(r.field_ends[4] - r.field_ends[3], 131072u);
  size_t addresses = 0;
  for_each_address(r, [&](uint8_t, std::string_view) { ++addresses; });
  EXPECT_EQ(addresses, 2u);  // the blank to-address and the blank cc are left out
  EXPECT_EQ(r.categories, (std::vector<std::vector<std::string>>{{"big", "deal"}, {}}));
  EXPECT_EQ(index.postings[*index.tokens.find("b")][0].count, 65535);
  EXPECT_EQ(index.postings[*index.tokens.find("red")][0].fields, kFieldTo);
  EXPECT_EQ(search(index, "to:\"a dog\""), std::vector<uint64_t>{});
  EXPECT_EQ(search(index, "to:\"dog b\""), std::vector<uint64_t>{1});
}

TEST(Evaluate, SetsScopesAndTerms) {
  SearchIndex index;
  ItemFields a = item(1, "big red dog", "invoice attached");
  a.read = true;
  a.size = 10240;
  ItemFields b = item(2, "red", "dog invoices");
  b.folder = 2;
  b.from = {{"", " ANN@example.com "}};
  b.read = false;
  ItemFields c = item(3, "contact card");
  c.read = false;
  c.kind = ItemKind::Contact;
  for (const auto& f : {a, b, c}) index_item(index, f);
  QueryContext context;
  context.own_addresses = {"  Ann@Example.COM "};
  struct Case {
    std::string_view query;
    std::vector<uint64_t> ids;
  } cases[] = {
      {"", {1, 2, 3}},         {"NOT ()", {}},   {"\"red dog\"", {1}},  {"red dog", {1, 2}},
      {"\"red nothing\"", {}}, {"invo", {1, 2}}, {"\"invo\"", {}},      {"size:small", {1}},
      {"isread:no", {2, 3}},   {"from:me", {2}}, {"kind:contact", {3}}, {"-red", {3}},
  };
  for (const auto& k : cases) EXPECT_EQ(search(index, k.query, context), k.ids) << k.query;
  EXPECT_EQ(search(index, "", context, ScopeFilter{{ItemKind::Mail}, {}}),
            (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(search(index, "", context, ScopeFilter{{}, std::set<uint64_t>{2}}),
            std::vector<uint64_t>{2});
  EXPECT_EQ(search(index, "", context, ScopeFilter{{}, std::set<uint64_t>{}}),
            std::vector<uint64_t>{});
  context.own_addresses.clear();
  EXPECT_EQ(search(index, "from:me", context), std::vector<uint64_t>{});
  EXPECT_EQ(run_query_counts(index, parse_query("red OR contact"), context, {}),
            (QueryCounts{3, 2}));
}

TEST(Evaluate, PhrasesStayInsideOneTextOfOneField) {
  SearchIndex index;
  // Fields next to each other in the stored positions: the subject's last word and the
  // body's first are neighbours there.
  index_item(index, item(1, "a red", "dog b"));
  ItemFields crossing_then_inside = item(2, "red", "dog red dog");
  ItemFields addresses = item(3, "");
  addresses.to = {{"", "x@red"}, {"dog", "y@z"}};
  ItemFields frequent = item(4, repeat("red red", 40), repeat("dog red red", 60) + "red dog");
  for (const auto& f : {crossing_then_inside, addresses, frequent}) index_item(index, f);
  struct Case {
    std::string_view query;
    std::vector<uint64_t> ids;
  } cases[] = {
      {"\"red dog\"", {2, 4}},   {"subject:\"red dog\"", {}}, {"body:\"red dog\"", {2, 4}},
      {"\"a red\"", {1}},        {"\"dog b\"", {1}},          {"to:\"x red\"", {3}},
      {"subject:\"x red\"", {}}, {"\"red red red\"", {4}},
  };
  for (const auto& k : cases) EXPECT_EQ(search(index, k.query), k.ids) << k.query;
}

TEST(Evaluate, DateTermsAgreeWithTheOneItemMatcherAtDayEdges) {
  constexpr int64_t kMidnight = 1717200000;  // 2024-06-01 00:00 UTC
  const int64_t instants[] = {kMidnight - 1,
                              kMidnight,
                              kMidnight + 86399,
                              kMidnight + 86400,
                              kMidnight + 3 * 86400 - 1,
                              kMidnight - 7200,
                              kMidnight - 7201,
                              kMidnight + 50400,
                              std::numeric_limits<int64_t>::min(),
                              std::numeric_limits<int64_t>::max()};
  SearchIndex index;
  std::vector<ItemFields> items;
  for (const int64_t t : instants) {
    ItemFields f = item(items.size() + 1, "x");
    f.date = t;
    if (items.size() % 2 == 1) f.sent = t - 1;  // the least instant sits at an even place
    items.push_back(f);
    index_item(index, f);
  }
  for (const int32_t offset : {0, 120, -120, -720, 840, 1439, -1439}) {
    QueryContext context;
    context.now = kMidnight + 40000;
    context.offset_min = offset;
    for (const char* text :
         {"received:2024-06-01", "received:2024-06-01..2024-06-03", "received:>=2024-06-02",
          "received:<2024-06-01", "sent:2024-05-31", "received:today", "received:<=today"}) {
      std::vector<uint64_t> expected;
      for (const auto& f : items) {
        if (query_matches_item(parse_query(text), f, context)) expected.push_back(f.id);
      }
      EXPECT_EQ(search(index, text, context), expected) << text << " at offset " << offset;
    }
  }
}

TEST(Ranking, ScoresFollowFieldsIdfAndRecency) {
  SearchIndex index;
  QueryContext context;
  context.now = 100 * 86400;
  for (uint64_t id = 1; id <= 1000; ++id) {
    ItemFields f = item(id, "filler", id <= 10 ? "rare" : "");
    f.date = context.now;
    index_item(index, f);
  }
  const auto hits = run_query(index, parse_query("rare"), context, {});
  ASSERT_EQ(hits.size(), 10u);
  EXPECT_NEAR(hits[0].score, std::log(101.0f) + 3.0f, 1e-4);
  EXPECT_EQ(hits[0].id, 10u);  // equal scores and dates: greater id first

  SearchIndex two;
  ItemFields both = item(1, "word", "word");
  ItemFields body = item(2, "other", "word");
  both.date = body.date = context.now;
  index_item(two, both);
  index_item(two, body);
  const auto ranked = run_query(two, parse_query("word -other"), context, {});
  ASSERT_EQ(ranked.size(), 1u);
  // Subject and body: weight 4 (the best field), count 2.
  EXPECT_NEAR(ranked[0].score, (std::log(2.0f) + 1) * 4 * std::log(2.0f / 2 + 1) + 3.0f, 1e-4);

  EXPECT_FLOAT_EQ(recency_bonus(context.now, context.now - 14 * 86400 - 23 * 3600), 1.5f);
  EXPECT_FLOAT_EQ(recency_bonus(context.now, context.now + 3600), 3.0f);
  EXPECT_FLOAT_EQ(recency_bonus(context.now, context.now - 28 * 86400), 0.75f);
  const auto by_date = run_query(two, parse_query("isread:yes"), context, {});
  ASSERT_EQ(by_date.size(), 2u);
  EXPECT_EQ(by_date[0].id, 2u);
}

// Random items over a small vocabulary, so that queries hit and miss.
ItemFields random_item(std::mt19937& rng, uint64_t id) {
  static const std::vector<std::string> words = {"red", "dog", "Rèd",    "invoice", "invoices",
                                                 "big", "東",  "straße", "ann",     "x"};
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> len(0, 6), coin(0, 1), small(0, 4);
  auto text = [&] {
    std::string s;
    for (int n = len(rng); n > 0; --n) (s += words[word(rng)]) += small(rng) ? " " : "-";
    return s;
  };
  ItemFields f;
  f.id = id;
  f.folder = static_cast<uint64_t>(small(rng));
  f.subject = text();
  f.body = text();
  for (int n = small(rng) % 3; n > 0; --n) f.to.push_back({text(), words[word(rng)] + "@x.test"});
  if (coin(rng)) f.from.push_back({text(), coin(rng) ? "Ann@Example.com" : "bob@x.test"});
  if (coin(rng)) f.attachments.push_back(text() + ".pdf");
  if (coin(rng)) f.categories.push_back(text());
  f.read = coin(rng);
  f.flagged = coin(rng);
  f.has_attachments = coin(rng);
  f.importance = static_cast<uint8_t>(small(rng) % 3);
  f.kind = static_cast<ItemKind>(small(rng));
  f.size = static_cast<uint64_t>(small(rng)) * 10000;
  f.date = 1717243200 + (small(rng) - 2) * 86400;
  if (coin(rng)) f.sent = f.date - 3600;
  if (coin(rng)) f.expires = f.date + (small(rng) - 2) * 86400 * 4;
  return f;
}

std::string random_query(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"red",
                                                  "dog",
                                                  "rèd",
                                                  "invo",
                                                  "\"red dog\"",
                                                  "\"big re*\"",
                                                  "straße",
                                                  "strasse",
                                                  "東",
                                                  "x",
                                                  "-red",
                                                  "NOT",
                                                  "OR",
                                                  "(",
                                                  ")",
                                                  "from:me",
                                                  "to:me",
                                                  "participants:ann",
                                                  "tocc:x",
                                                  "subject:red",
                                                  "body:dog",
                                                  "attachments:pdf",
                                                  "category:any",
                                                  "category:none",
                                                  "category:\"red dog\"",
                                                  "folder:inbox",
                                                  "folder:old",
                                                  "isread:yes",
                                                  "isflagged:no",
                                                  "hasattachments:yes",
                                                  "importance:high",
                                                  "received:today",
                                                  "received:>=yesterday",
                                                  "sent:<today",
                                                  "received:this week",
                                                  "size:>=10000",
                                                  "size:small",
                                                  "kind:note",
                                                  "kind:email",
                                                  "expires:soon",
                                                  "expires:past",
                                                  "expires:none",
                                                  "expires:>=today",
                                                  "isread:maybe"};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> len(1, 5);
  std::string s;
  for (int n = len(rng); n > 0; --n) (s += pieces[pick(rng)]) += ' ';
  return s;
}

TEST(Evaluate, IndexAndOneItemMatcherAgreeThroughChangesAndCompactions) {
  std::mt19937 rng(7);
  SearchIndex index;
  std::map<uint64_t, ItemFields> items;
  QueryContext context;
  context.now = 1717243200 + 5000;
  context.offset_min = 120;
  context.own_addresses = {"ann@example.com"};
  context.folders = {{0, "Inbox"}, {1, "Old Inbox"}, {2, "Stuff"}};
  std::uniform_int_distribution<uint64_t> any_id(1, 150);
  std::uniform_int_distribution<int> action(0, 9);
  int compactions = 0;
  for (int round = 0; round < 40; ++round) {
    for (int step = 0; step < 200; ++step) {
      const uint64_t id = any_id(rng);
      if (action(rng) < 3) {
        remove_indexed_item(index, id);
        items.erase(id);
      } else {
        items[id] = random_item(rng, id);
        index_item(index, items[id]);
      }
      if (index.removed == 0 && !items.empty()) ++compactions;
    }
    for (int q = 0; q < 25; ++q) {
      const std::string text = random_query(rng);
      const Query query = parse_query(text);
      std::vector<uint64_t> expected;
      for (const auto& [id, f] : items) {
        if (query_matches_item(query, f, context)) expected.push_back(id);
      }
      ASSERT_EQ(search(index, text, context), expected) << text;
    }
  }
  EXPECT_GT(compactions, 0);
}

}  // namespace
}  // namespace qm::search
