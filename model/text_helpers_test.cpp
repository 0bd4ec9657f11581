#include "model/text_helpers.h"

#include <gtest/gtest.h>

#include "base/testing/python.h"

namespace qm::model {
namespace {

TEST(ContainsIgnoreCase, TrimsNeedleAndFoldsFullUnicodeCase) {
  const struct {
    const char* haystack;
    const char* needle;
    bool found;
  } cases[] = {
      {"", "   ", false},  // a blank needle never matches
      {"anything", "", false},
      {"The Quick Brown Fox", "  qUICK brown ", true},
      {"GRÜSSE aus Köln", "grüsse", true},
      {"ÄHRE", "ähre", true},
      {"ΟΔΟΣ", "\u03bf\u03b4\u03bf\u03c2", true},  // a final capital sigma becomes ς
      {"ΟΔΟΣ", "\u03bf\u03b4\u03bf\u03c3", false},
      {"ΟΔΟΣ", "οδ", true},
      {"abc", "abcd", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contains_ignore_case(c.haystack, c.needle), c.found)
        << c.haystack << " / " << c.needle;
}

// Python's str.lower() applies the same full mapping (final sigma included).
TEST(ContainsIgnoreCase, AgreesWithPythonOnAWordList) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  const std::vector<std::string> words = {
      "İstanbul", "ISTANBUL", "i̇stanbul", "straße", "STRASSE", "ΣΟΦΟΣ ΛΟΓΟΣ", "σοφος", "σοφοσ",
      "ǅemal",    "ǆemal",    "Ⅻ",        "ⅻ",      "ＡＢＣ",  "ａｂｃ",      "ǈ",     "ǉ",
      "Ωmega",    "ωMEGA",    "ẞ",        "ß"};
  std::string script = "words = [";
  for (const auto& w : words) script += "'" + w + "',";
  script +=
      "]\nfor h in words:\n  for n in words:\n    print(1 if n.strip().lower() in h.lower() "
      "else 0, end='')\n";
  const auto out = base::testing::run_python(script);
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->size(), words.size() * words.size());
  size_t i = 0;
  for (const auto& h : words)
    for (const auto& n : words)
      EXPECT_EQ(contains_ignore_case(h, n), (*out)[i++] == '1') << h << " / " << n;
}

TEST(CollapseWhitespace, CollapsesRunsAndCutsWithoutTrailingBlank) {
  const std::string long_word(300, 'x');
  const std::string two_words = std::string(254, 'a') + "   b";
  const struct {
    std::string text;
    size_t limit;
    std::string expected;
  } cases[] = {
      {"a b", 0, ""},
      {" \t\n\u00a0 ", 10, ""},
      {"one\u00a0two", 10, "one two"},
      {"  one \r\n\t two  ", 100, "one two"},
      {"ab cd", 3, "ab"},  // the blank would leave no room for "c"
      {"ab cd", 4, "ab c"},
      {long_word, 255, std::string(255, 'x')},
      {two_words, 255, std::string(254, 'a')},
      {"é ü", 3, "é ü"},  // characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(collapse_whitespace(c.text, c.limit), c.expected) << c.text;
}

TEST(TakePrintableChars, DropsControlCharactersAndCountsOthers) {
  EXPECT_EQ(take_printable_chars("a\tb\u0085c\x7f"
                                 "d",
                                 10),
            "abcd");
  EXPECT_EQ(take_printable_chars("a\tbcd", 2), "ab");
  EXPECT_EQ(take_printable_chars("ééé", 2), "éé");
}

TEST(AddressTexts, NameFirstWhenPresentEvenIfEmpty) {
  const std::vector<mime::Mailbox> in = {
      {std::nullopt, "a@x.org"}, {"Ann Lee", "ann@x.org"}, {"", "e@x.org"}};
  EXPECT_EQ(address_texts(in),
            (std::vector<std::string>{"a@x.org", "Ann Lee <ann@x.org>", " <e@x.org>"}));
}

}  // namespace
}  // namespace qm::model
