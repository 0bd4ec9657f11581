#include "proof/tokens.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"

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

// The reference: every white-space-separated chunk cut on its own by ICU's word iterator.
std::vector<std::pair<size_t, size_t>> cut_chunk_by_chunk(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  std::vector<std::pair<size_t, size_t>> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    if (base::is_white_space(base::decode_utf8(text, next))) {
      pos = next;
      continue;
    }
    const size_t start = pos;
    while (pos < text.size()) {
      next = pos;
      if (base::is_white_space(base::decode_utf8(text, next))) break;
      pos = next;
    }
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data() + start, static_cast<int64_t>(pos - start), &status);
    iterator->setText(&utext, status);
    for (int32_t a = iterator->first(), b = iterator->next(); b != icu::BreakIterator::DONE;
         a = b, b = iterator->next()) {
      const std::string_view segment = text.substr(start + a, b - a);
      bool word = false;
      for (size_t i = 0; i < segment.size();) {
        const char32_t c = base::decode_utf8(segment, i);
        word = word || base::is_alphabetic(c) || base::is_numeric(c);
      }
      if (word) out.emplace_back(start + a, start + b);
    }
    utext_close(&utext);
  }
  EXPECT_FALSE(U_FAILURE(status));
  return out;
}

// Cutting the whole text once gives the same words as cutting each chunk alone, also where
// marks, joiners, format characters and scripts cut by dictionary follow white space.
TEST(Tokens, WholeTextBoundariesMatchChunkBoundaries) {
  const std::string_view pieces[] = {
      " ",
      "  ",
      "\n",
      "\t",
      "\xC2\xA0",
      "\xE3\x80\x80",  // white space
      "a",
      "Zq",
      "word",
      "1",
      "42",
      "_",
      "'",
      "\"",
      "(",
      ")",
      "-",
      ",",
      "!",
      "$",
      "\xCC\x81",      // combining acute accent
      "\xE2\x80\x8D",  // zero-width joiner
      "\xC2\xAD",      // soft hyphen (format)
      "\xE2\x80\x8B",  // zero-width space
      "\xF0\x9F\x98\x80",
      "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",                  // emoji, with a skin tone
      "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",                  // a flag: two regional indicators
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",              // 日本語
      "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2",  // ภาษา (Thai)
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
      "\xD7\xB4",                  // Hebrew, gershayim
      "\xE3\x82\xAB\xE3\x82\xBF",  // カタ
      "\xEF\xBC\x91",              // fullwidth 1
  };
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t count = 1 + random() % 12;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    std::vector<std::pair<size_t, size_t>> ours;
    for (const Token& token : word_tokens(text)) ours.emplace_back(token.start, token.end);
    ASSERT_EQ(ours, cut_chunk_by_chunk(text)) << text;
  }
}

}  // namespace
}  // namespace qm::proof
