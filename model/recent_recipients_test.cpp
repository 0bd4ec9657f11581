#include "model/recent_recipients.h"

#include <gtest/gtest.h>

#include "model/custom_dictionary.h"

namespace qm::model {
namespace {

const base::DateTime kThen{1000, 0};
const base::DateTime kNow{2000, 60};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(RecentRecipients, RememberMovesToFrontAndCounts) {
  std::vector<RecentRecipient> list = {{"Ann", "ann@x.org", kThen, 3},
                                       {"Bob", "bob@x.org", kThen, 1}};
  remember_recipients(list,
                      {{"", "BOB@X.ORG"},
                       {"Nobody", "no-at-sign"},
                       {"Ann", ""},
                       {"  New\tPerson ", "  new@x.org "}},
                      kNow);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (RecentRecipient{"Bob", "BOB@X.ORG", kNow, 2}));
  EXPECT_EQ(list[1], (RecentRecipient{"NewPerson", "new@x.org", kNow, 1}));
  EXPECT_EQ(list[2], (RecentRecipient{"Ann", "ann@x.org", kThen, 3}));
}

TEST(RecentRecipients, NameReplacedOnlyByAnotherName) {
  std::vector<RecentRecipient> list = {{"Ann", "ann@x.org", kThen, 1}};
  remember_recipients(list, {{"ANN@x.org", "ann@x.org"}}, kNow);
  EXPECT_EQ(list[0].name, "Ann");
  remember_recipients(list, {{"Annie", "ann@x.org"}}, kNow);
  EXPECT_EQ(list[0].name, "Annie");
  EXPECT_EQ(list[0].uses, 3u);
}

TEST(RecentRecipients, SameAddressTwiceCountsTwiceAndCountSaturates) {
  std::vector<RecentRecipient> list = {{"", "max@x.org", kThen, 4294967295u}};
  remember_recipients(list, {{"", "a@x.org"}, {"", "b@x.org"}, {"", "A@x.org"}}, kNow);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].address, "a@x.org");
  EXPECT_EQ(list[0].uses, 2u);
  EXPECT_EQ(list[1].address, "b@x.org");
  remember_recipients(list, {{"", "max@x.org"}}, kNow);
  EXPECT_EQ(list[0].uses, 4294967295u);
}

TEST(RecentRecipients, ListIsCutToFiveHundred) {
  std::vector<RecentRecipient> list;
  for (int i = 0; i < 500; ++i) list.push_back({"", "u" + std::to_string(i) + "@x.org", kThen, 1});
  remember_recipients(list, {{"", "fresh@x.org"}}, kNow);
  ASSERT_EQ(list.size(), 500u);
  EXPECT_EQ(list.front().address, "fresh@x.org");
  EXPECT_EQ(list.back().address, "u498@x.org");
}

TEST(RecentRecipients, ForgetTrimsAndFoldsAsciiCaseOnly) {
  std::vector<RecentRecipient> list = {
      {"", "ann@x.org", kThen, 1}, {"", "jürgen@x.org", kThen, 1}, {"", "", kThen, 1}};
  forget_recipient(list, "  ANN@X.ORG ");
  ASSERT_EQ(list.size(), 2u);
  forget_recipient(list, "JÜRGEN@x.org");  // Ü is not an ASCII letter
  ASSERT_EQ(list.size(), 2u);
  forget_recipient(list, "nobody@x.org");
  ASSERT_EQ(list.size(), 2u);
  forget_recipient(list, "   ");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].address, "jürgen@x.org");
}

TEST(CustomDictionary, ChecksInOrder) {
  std::vector<std::string> words;
  EXPECT_TRUE(add_dictionary_word(words, "  Quillmere "));
  EXPECT_EQ(words, std::vector<std::string>{"Quillmere"});
  const struct {
    std::string word;
    bool added;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"two words", false},
      {"tab\there", false},
      {"line\nbreak", false},
      {"nb\u00a0sp", false},
      {"ctl\x01", false},
      {"QUILLMERE", false},
      {std::string(65, 'x'), false},
      {std::string(64, 'x'), true},
      {"ééé", true},
  };
  for (const auto& c : cases) EXPECT_EQ(add_dictionary_word(words, c.word), c.added) << c.word;
}

TEST(CustomDictionary, TenThousandWordsAtMost) {
  std::vector<std::string> words;
  for (int i = 0; i < 10000; ++i) words.push_back("w" + std::to_string(i));
  EXPECT_FALSE(add_dictionary_word(words, "brandnew"));
  EXPECT_EQ(words.size(), 10000u);
}

}  // namespace
}  // namespace qm::model
