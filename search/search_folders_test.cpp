#include "search/search_folders.h"

#include <gtest/gtest.h>

namespace qm::search {
namespace {

std::string outcome(std::string_view id, std::string_view value) {
  const auto r = search_folder_query(id, value);
  return r ? r->name + " | " + r->query : "error: " + r.error().message;
}

TEST(SearchFolderTemplates, NamesAndQueries) {
  struct Case {
    std::string_view id, value, result;
  } cases[] = {
      {"unread", "", "Unread mail | isread:no"},
      {"unreadOrFlagged", "x",
       "Mail either unread or flagged for follow up | isread:no OR isflagged:yes"},
      {"old", "", "Old mail (7 days) | received:<\"7 days ago\""},
      {"large", "+250", "Large mail (250 KB) | size:>=250KB"},
      {"large", " 10000000 ", "Large mail (10000000 KB) | size:>=10000000KB"},
      {"large", "0", "error: `0` is not a positive number"},
      {"large", "-5", "error: `-5` is not a positive number"},
      {"large", "+", "error: `+` is not a positive number"},
      {"old", "12kb", "error: `12kb` is not a positive number"},
      {"large", "10000001", "error: `10000001` is not a positive number"},
      {"from", "Ann Lee", "Mail from specific people (Ann Lee) | from:\"Ann Lee\""},
      {"from", " ;, ;", "error: `from` needs people"},
      {"fromAndTo", "ann; bob",
       "Mail from and to specific people (ann; bob) | (from:\"ann\" OR tocc:\"ann\" OR "
       "from:\"bob\" OR tocc:\"bob\")"},
      {"words", "budget",
       "Mail with specific words (budget) | (subject:\"budget\" OR body:\"budget\")"},
      {"toGroup", "\"all\" staff",
       "Mail sent to public groups (\"all\" staff) | tocc:\"all staff\""},
      {"categorized", "", "Categorized mail | category:any"},
      {"categorized", ",", "error: `categorized` needs category?"},
      {"custom", "  isread:no  x ", "Create a custom Search Folder | isread:no  x"},
      {"custom", " ", "error: `custom` needs query"},
      {"Unread", "", "error: unknown search folder template `Unread`"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.id, c.value), c.result) << c.id << " " << c.value;
  EXPECT_EQ(search_folder_templates().size(), 14u);
  EXPECT_EQ(quote_term_value("\"\""), "\"\"");
}

TEST(RecentSearches, NewestFirstWithoutCopies) {
  std::vector<std::string> recent;
  for (int i = 0; i < 11; ++i) remember_recent_search(recent, "q" + std::to_string(i));
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), "q10");
  EXPECT_EQ(recent.back(), "q1");
  remember_recent_search(recent, "  q5 ");
  EXPECT_EQ(recent.front(), "q5");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), "q5"), 1);
  remember_recent_search(recent, " \t ");
  EXPECT_EQ(recent.front(), "q5");
  std::string long_text;
  for (int i = 0; i < 600; ++i) long_text += "é";
  remember_recent_search(recent, long_text);
  EXPECT_EQ(recent.front().size(), 1024u);  // 512 characters of two bytes
}

}  // namespace
}  // namespace qm::search
