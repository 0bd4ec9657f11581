#include "search/filter_terms.h"

#include <gtest/gtest.h>

namespace qm::search {
namespace {

TEST(FilterTerms, TermsQuotedOnlyWhenNeeded) {
  EXPECT_EQ(query_term("from", "alpha"), "from:alpha");
  EXPECT_EQ(query_term("from", "alpha beta"), "from:\"alpha beta\"");
  EXPECT_EQ(query_term("from", ""), "from:\"\"");
  EXPECT_EQ(query_term("to", "say \"hi\""), "to:\"say hi\"");
  EXPECT_EQ(query_term("to", "a\u3000b"), "to:\"a\u3000b\"");
}

TEST(FilterTerms, SplitKeepsQuotedRuns) {
  EXPECT_EQ(split_filter_terms("a  \"b c\"  d"), (std::vector<std::string>{"a", "\"b c\"", "d"}));
  EXPECT_EQ(split_filter_terms("x \"open ended  text"),
            (std::vector<std::string>{"x", "\"open ended  text"}));
  EXPECT_TRUE(split_filter_terms(" \t ").empty());
}

TEST(FilterTerms, ToggleAddsOrRemovesEveryCopy) {
  EXPECT_EQ(toggle_filter_term("isread:no alpha", "isread:no"),
            std::make_pair(std::string("alpha"), false));
  EXPECT_EQ(toggle_filter_term("alpha", "isread:no"),
            std::make_pair(std::string("alpha isread:no"), true));
  EXPECT_EQ(toggle_filter_term("ISREAD:NO alpha isread:no", "isread:no"),
            std::make_pair(std::string("alpha"), false));
  EXPECT_EQ(toggle_filter_term("", "from:\"a b\""),
            std::make_pair(std::string("from:\"a b\""), true));
}

}  // namespace
}  // namespace qm::search
