#include <gtest/gtest.h>

#include <random>

#include "search/query.h"

namespace qm::search {
namespace {

Query text(TextField field, std::string word) {
  return make_term(TextTerm{field, TextMatch{word, {word}, false, true}});
}
Query any(std::string word) {
  return text(TextField::Any, std::move(word));
}
Query and_of(std::vector<Query> q) {
  return Query{QueryKind::And, std::move(q), {}};
}
Query or_of(std::vector<Query> q) {
  return Query{QueryKind::Or, std::move(q), {}};
}
Query not_of(Query q) {
  return Query{QueryKind::Not, {std::move(q)}, {}};
}
const Query kEmpty{};
const Query kNothing{QueryKind::Nothing, {}, {}};

TEST(QueryParser, TreesOfOperatorsAndStrayInput) {
  const Query a = any("a"), b = any("b"), c = any("c");
  struct Case {
    std::string_view text;
    Query tree;
  } cases[] = {
      {"", kEmpty},
      {" \t\u3000 ", kEmpty},
      {"a b", and_of({a, b})},
      {"a AND b", and_of({a, b})},
      {"a OR b c", or_of({a, and_of({b, c})})},
      {"(a OR b) c", and_of({or_of({a, b}), c})},
      {"a -b", and_of({a, not_of(b)})},
      {"NOT NOT a", a},
      {"-(-a)", a},
      {"-(a OR b)", not_of(or_of({a, b}))},
      {"a - b", and_of({a, b})},
      {"a or b", and_of({a, any("or"), b})},
      {"OR a", a},
      {"a OR", a},
      {"a AND", a},
      {"a NOT", a},
      {"a)", a},
      {"(a b", and_of({a, b})},
      {"()", kEmpty},
      {"NOT ()", kNothing},
      {"-()", kNothing},
      {"a NOT ()", kNothing},
      {"a OR !!!", kEmpty},
      {"from:me", make_term(MeTerm{TextField::From})},
      {"FROM:ME", make_term(MeTerm{TextField::From})},
      {"from:\"me\"", make_term(TextTerm{TextField::From, {"me", {"me"}, true, false}})},
      {"from:meg", text(TextField::From, "meg")},
      {"from:(x OR y)", or_of({text(TextField::From, "x"), text(TextField::From, "y")})},
      {"from:(x subject:y)", and_of({text(TextField::From, "x"), text(TextField::Subject, "y")})},
      {"subject:re:hello",
       make_term(TextTerm{TextField::Subject, {"re:hello", {"re", "hello"}, false, true}})},
      {"plan:x", make_term(TextTerm{TextField::Any, {"plan:x", {"plan", "x"}, false, true}})},
      {"from:", kEmpty},
      {"from: x", any("x")},
      {"isread:maybe", make_term(InvalidTerm{SearchField::IsRead, "maybe"})},
      {"isread:yes", make_term(IsReadTerm{true})},
      {"category:ANY", make_term(CategoryTerm{CategoryKind::AnyCategory, {}})},
      {"category:\"any\"",
       make_term(CategoryTerm{CategoryKind::Words, {"any", {"any"}, true, false}})},
      {"\"red do*\"", make_term(TextTerm{TextField::Any, {"red do*", {"red", "do"}, true, true}})},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_query(c.text), c.tree) << c.text;
}

TEST(QueryParser, DateValuesRunOverSeveralWords) {
  const Query last_week = parse_query("received:last week");
  ASSERT_EQ(last_week.kind, QueryKind::Term);
  EXPECT_EQ(std::get<DateTerm>(last_week.term).range.start, DateValue{NamedDate::LastWeek});
  const Query ago = parse_query("received:3 days ago");
  ASSERT_EQ(ago.kind, QueryKind::Term);
  EXPECT_EQ(std::get<DateTerm>(ago.term).range.start, (DateValue{AgoDate{DateUnit::Day, 3}}));
  const Query two = parse_query("received:(today OR yesterday)");
  ASSERT_EQ(two.kind, QueryKind::Or);
  EXPECT_EQ(std::get<DateTerm>(two.children[1].term).range.start, DateValue{NamedDate::Yesterday});
  // The unit word is not one: the count is unreadable and the rest is free text.
  EXPECT_EQ(query_to_text(parse_query("received:3 fortnights ago")),
            "received:\"3\" fortnights ago");
}

TEST(QueryParser, Limits) {
  // Only the first 2000 characters are read.
  auto long_word = [](size_t n) {
    return make_term(
        TextTerm{TextField::Any, {std::string(n, 'a'), {std::string(64, 'a')}, false, true}});
  };
  EXPECT_EQ(parse_query(std::string(1998, 'a') + " b"), and_of({long_word(1998), any("b")}));
  EXPECT_EQ(parse_query(std::string(2000, 'a') + " b"), long_word(2000));
  std::string words;
  for (int i = 0; i < 130; ++i) words += "w" + std::to_string(i) + " ";
  const Query many = parse_query(words);
  ASSERT_EQ(many.kind, QueryKind::And);
  ASSERT_EQ(many.children.size(), 128u);
  EXPECT_EQ(many.children.back(), any("w127"));
  // 25 opening parentheses make 24 groups; the innermost "(" is dropped.
  const Query nested = parse_query(std::string(25, '(') + "a OR b" + std::string(25, ')'));
  EXPECT_EQ(nested, or_of({any("a"), any("b")}));
  EXPECT_EQ(parse_query(std::string(25, '(') + "a" + std::string(25, ')') + " OR b"),
            or_of({any("a"), any("b")}));
}

TEST(QueryText, CanonicalForms) {
  struct Case {
    std::string_view text, canonical;
  } cases[] = {
      {"a b", "a b"},
      {"a AND b", "a b"},
      {"(a OR b) c", "(a OR b) c"},
      {"-(a OR b)", "NOT (a OR b)"},
      {"a OR -b", "a OR NOT b"},
      {"NOT ()", "NOT ()"},
      {"", ""},
      {"From:Me", "from:me"},
      {"attachment:x", "attachments:x"},
      {"\"two words\"", "\"two words\""},
      {"isread:1", "isread:yes"},
      {"importance:HIGH", "importance:high"},
      {"received:last week", "received:\"last week\""},
      {"received:2024-5-1", "received:2024-05-01"},
      {"received:>=2024-05-01", "received:>=2024-05-01"},
      {"received:5/1/2024..5/31/2024", "received:2024-05-01..2024-05-31"},
      {"sent:<today", "sent:<today"},
      {"received:1 day ago", "received:\"1 days ago\""},
      {"received:>=\"2 weeks ago\"", "received:\">=2 weeks ago\""},
      {"size:5mb", "size:>=5MB"},
      {"size:1536", "size:>=1536"},
      {"size:<1k", "size:<=1023"},
      {"size:10k..20k", "size:10KB..20KB"},
      {"size:1g", "size:>=1024MB"},
      {"size:\"very large\"", "size:verylarge"},
      {"kind:appointment", "kind:meeting"},
      {"isread:maybe", "isread:\"maybe\""},
      {"messagesize:huge!", "size:\"huge!\""},
      {"categories:none", "category:none"},
      {"expires:soon", "expires:\"soon\""},
      {"folder:\"Old Stuff\" from:(ann OR bob)", "folder:\"Old Stuff\" (from:ann OR from:bob)"},
  };
  for (const auto& c : cases) EXPECT_EQ(query_to_text(parse_query(c.text)), c.canonical) << c.text;
}

TEST(QueryText, LeafTermsCarryTheirNegation) {
  const Query q = parse_query("a AND NOT (b OR c)");
  std::vector<LeafTerm> leaves;
  collect_query_terms(q, false, leaves);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(std::get<TextTerm>(*leaves[0].term).match.text, "a");
  EXPECT_EQ(std::vector<bool>({leaves[0].negated, leaves[1].negated, leaves[2].negated}),
            std::vector<bool>({false, true, true}));
  leaves.clear();
  collect_query_terms(kNothing, false, leaves);
  collect_query_terms(kEmpty, false, leaves);
  EXPECT_TRUE(leaves.empty());
}

// Random search texts built from the pieces users type, operators and stray syntax.
std::string random_search(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"a",
                                                  "red",
                                                  "Dog",
                                                  "invo*",
                                                  "x:y",
                                                  "\"red dog\"",
                                                  "\"do*\"",
                                                  "\"",
                                                  "(",
                                                  ")",
                                                  "-",
                                                  "NOT",
                                                  "AND",
                                                  "OR",
                                                  "or",
                                                  "from:",
                                                  "from:me",
                                                  "to:ann",
                                                  "tocc:(a OR b)",
                                                  "subject:re:x",
                                                  "category:any",
                                                  "category:\"Big Deal\"",
                                                  "folder:inbox",
                                                  "isread:yes",
                                                  "isflagged:maybe",
                                                  "hasattachment:0",
                                                  "importance:high",
                                                  "received:",
                                                  "received:3",
                                                  "days",
                                                  "ago",
                                                  "sent:<today",
                                                  "received:last",
                                                  "week",
                                                  "received:2024-02-29..2024-03-01",
                                                  "received:>=",
                                                  "size:5mb",
                                                  "size:<0",
                                                  "size:very",
                                                  "large",
                                                  "kind:note",
                                                  "expires:soon",
                                                  "expires:",
                                                  "Ünïcode",
                                                  "東京",
                                                  "!!!",
                                                  "--x",
                                                  "-(",
                                                  "()",
                                                  "received:(today OR 2 weeks ago)",
                                                  "size:\"1k..2k\"",
                                                  "body:\"x y*\"",
                                                  "attachments:report.pdf",
                                                  "participants:me"};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> glue(0, 5);
  std::string s;
  for (int n = length(rng); n > 0; --n) {
    s += pieces[pick(rng)];
    if (glue(rng) > 0) s += ' ';
  }
  return s;
}

TEST(QueryText, ReadingTheCanonicalTextBackGivesTheSameTree) {
  std::mt19937 rng(20241);
  for (int i = 0; i < 4000; ++i) {
    const std::string s = random_search(rng);
    const Query q = parse_query(s);
    const std::string canonical = query_to_text(q);
    if (canonical.size() > kMaxQueryChars) continue;
    ASSERT_EQ(parse_query(canonical), q) << "search: " << s << "\ncanonical: " << canonical;
  }
}

}  // namespace
}  // namespace qm::search
