#include "proof/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::proof {
namespace {

std::vector<std::string> texts(std::string_view text) {
  std::vector<std::string> out;
  for (const Token& token : word_tokens(text)) {
    EXPECT_EQ(token.text, text.substr(token.start, token.end - token.start));
    out.emplace_back(token.text);
  }
  return out;
}

using Words = std::vector<std::string>;

TEST(Tokens, CutsAtWordBoundariesAndKeepsAddressesWhole) {
  struct Case {
    std::string_view text;
    Words expected;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\n ", {}},
      {"(see the attached report.pdf).", {"see", "the", "attached", "report.pdf"}},
      {"well-known", {"well", "known"}},
      {"don't rock'n'roll", {"don't", "rock'n'roll"}},
      {"don\xE2\x80\x99t", {"don\xE2\x80\x99t"}},
      {"3.14 $100", {"3.14", "100"}},
      {"well.known e.g. U.S.", {"well.known", "e.g", "U.S"}},
      {"Mail <bob@example.com>, or visit https://example.org/a-b.",
       {"Mail", "bob@example.com", "or", "visit", "https://example.org/a-b"}},
      {"\"Quoted,\" she said...", {"Quoted", "she", "said"}},
      {"~/notes/todo.txt and C:\\dir", {"~/notes/todo.txt", "and", "C:\\dir"}},
      {"caf\xC3\xA9 na\xC3\xAFve", {"caf\xC3\xA9", "na\xC3\xAFve"}},
      {"x\xC2\xA0y\xE3\x80\x80z", {"x", "y", "z"}},  // no-break and ideographic spaces
      {"-- ... !!", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.text), c.expected) << c.text;
}

TEST(Tokens, OffsetsCountBytes) {
  const std::string text = "\xC3\xA9t\xC3\xA9 helo";  // été helo
  const std::vector<Token> tokens = word_tokens(text);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[1].start, 6u);
  EXPECT_EQ(tokens[1].end, 10u);
}

TEST(Tokens, CutsTextWithoutSpacesByDictionary) {
  // Japanese has no spaces between words; the segmenter still finds several words.
  const Words words = texts("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99");
  EXPECT_GE(words.size(), 2u);
}

TEST(Tokens, IllFormedBytesDoNotBreakTheCut) {
  const std::string text =
      "ab\xFF"
      "cd \xC3 ef\xE2\x80";
  for (const Token& token : word_tokens(text)) {
    EXPECT_LE(token.start, token.end);
    EXPECT_LE(token.end, text.size());
  }
}

}  // namespace
}  // namespace qm::proof
