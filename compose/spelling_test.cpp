#include "compose/spelling.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

// A checker that flags every word it does not know (ASCII case ignored), as a speller
// would, with character indices.
std::vector<SpellingIssue> flag_unknown(std::string_view text) {
  static const std::vector<std::string> known = {"the", "a", "is", "word", "text", "from"};
  std::vector<SpellingIssue> issues;
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) chars.push_back(base::decode_utf8(text, pos));
  for (size_t i = 0; i < chars.size();) {
    if (!std::isalpha(static_cast<int>(chars[i] < 128 ? chars[i] : 0))) {
      ++i;
      continue;
    }
    size_t end = i;
    std::string word;
    while (end < chars.size() && chars[end] < 128 && std::isalpha(static_cast<int>(chars[end]))) {
      word += static_cast<char>(std::tolower(static_cast<int>(chars[end])));
      ++end;
    }
    if (std::find(known.begin(), known.end(), word) == known.end()) {
      issues.push_back({"", {"the"}, i, end});
    }
    i = end;
  }
  return issues;
}

std::vector<std::string> words(const ComposeWindow& w) {
  std::vector<std::string> out;
  for (const auto& f : w.spelling_findings) out.push_back(f.word);
  return out;
}

TEST(Spelling, WhatIsChecked) {
  ComposeWindow w = window_with(
      "P{'teh word'} P{<u>{'linkk'} 'mono'{mono} 'cons'{family=consolas}} PRE\"preformat\" "
      "T[C[P{'cell'}]] HR P{'From: Quoted text'}");
  w.kind = ComposeKind::Reply;
  // A list of families is not one of the monospace names.
  model::TextStyle families;
  families.font_family = "Consolas, monospace";
  std::get<Block::Paragraph>(w.body.blocks.edit(1))
      .inlines.push_back(model::TextInline{" list", families});
  ASSERT_TRUE(check_body_spelling(w, false, flag_unknown));
  EXPECT_EQ(words(w), (std::vector<std::string>{"teh", "list", "cell"}));
  EXPECT_EQ(w.spelling_findings[0].kind, "spelling");
  EXPECT_EQ(w.spelling_findings[2].start, (DocPosition{{3, 0, 0, 0}, 0}));
  EXPECT_FALSE(check_body_spelling(w, false, flag_unknown));  // still current
  w.proof_original = true;
  ASSERT_TRUE(check_body_spelling(w, true, flag_unknown));
  EXPECT_EQ(words(w), (std::vector<std::string>{"teh", "list", "cell", "Quoted"}));
}

TEST(Spelling, Ignoring) {
  ComposeWindow w = window_with("P{'teh Teh TEH teh'}");
  ASSERT_TRUE(check_body_spelling(w, true, flag_unknown));
  EXPECT_EQ(ignore_spelling_issue(w, std::nullopt, false, DocPosition{{0}, 5}), 1u);
  EXPECT_EQ(words(w), (std::vector<std::string>{"teh", "TEH", "teh"}));
  EXPECT_EQ(ignore_spelling_issue(w, std::string("TEH"), false, DocPosition{{0}, 0}), 0u);
  EXPECT_EQ(ignore_spelling_issue(w, std::string("teh"), true, std::nullopt), 3u);
  ASSERT_TRUE(check_body_spelling(w, true, flag_unknown));
  EXPECT_TRUE(w.spelling_findings.empty());
  EXPECT_EQ(ignore_spelling_issue(w, std::string(""), true, std::nullopt), 0u);
  ComposeWindow once = window_with("P{'teh teh'}");
  ASSERT_TRUE(check_body_spelling(once, true, flag_unknown));
  EXPECT_EQ(ignore_spelling_issue(once, std::nullopt, false, DocPosition{{0}, 3}), 1u);
  ASSERT_TRUE(check_body_spelling(once, true, flag_unknown));
  EXPECT_EQ(once.spelling_findings.size(), 1u);
  EXPECT_EQ(once.spelling_findings[0].start.offset, 4u);
}

TEST(Spelling, Correcting) {
  ComposeWindow w = window_with("P{'teh x teh y Teh'}");
  ASSERT_TRUE(check_body_spelling(w, true, flag_unknown));
  EXPECT_EQ(correct_spelling_issue(w, "the", DocPosition{{0}, 1}, true), 3u);
  EXPECT_EQ(dump(w.body), "P{'the x the y the'}");
  EXPECT_EQ(w.undo_stack.size(), 1u);
  EXPECT_EQ(words(w), (std::vector<std::string>{"x", "y"}));
  ComposeWindow line = window_with("P{'teh word'}");
  ASSERT_TRUE(check_body_spelling(line, true, flag_unknown));
  EXPECT_EQ(correct_spelling_issue(line, "a\nb", DocPosition{{0}, 0}, false), 1u);
  EXPECT_EQ(dump(line.body), "P{'a b word'}");
  ComposeWindow stale = window_with("P{'teh word'}");
  ASSERT_TRUE(check_body_spelling(stale, true, flag_unknown));
  stale.body = testing::parse_body("P{'ten word'}");
  EXPECT_EQ(correct_spelling_issue(stale, "the", DocPosition{{0}, 0}, false), 0u);
  EXPECT_EQ(dump(stale.body), "P{'ten word'}");
}

TEST(Spelling, AtMostFiveThousandFindings) {
  std::string text;
  for (int i = 0; i < 5100; ++i) text += "xx ";
  ComposeWindow w;
  w.body.blocks = BlockList{Block::Paragraph{{}, {model::TextInline{text, {}}}}};
  ASSERT_TRUE(check_body_spelling(w, true, flag_unknown));
  EXPECT_EQ(w.spelling_findings.size(), kMaxSpellingFindings);
  EXPECT_EQ(w.spelling_findings.back().start.offset, 3u * (kMaxSpellingFindings - 1));
}

}  // namespace
}  // namespace qm::compose
