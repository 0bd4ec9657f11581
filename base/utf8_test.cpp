#include "base/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qm::base {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

std::string repeat_fffd(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kFffd;
  return s;
}

struct LossyCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Expected outputs follow the maximal-subpart rule: a lead byte followed by bytes that
// could still continue it forms one unit; bytes that can never start or continue form one
// unit each.
TEST(Utf8, LossyDecodingReplacesEachMaximalSubpart) {
  const std::vector<LossyCase> cases = {
      {"ascii", "plain text", "plain text"},
      {"valid multibyte", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lone continuation", "a\x80z", "a" + kFffd + "z"},
      {"run of continuations", "\x80\xBF\x80", repeat_fffd(3)},
      {"overlong two-byte lead C0", "\xC0\xAF", repeat_fffd(2)},
      {"overlong two-byte lead C1", "\xC1\xBF", repeat_fffd(2)},
      {"overlong three-byte", "\xE0\x80\xAF", repeat_fffd(3)},
      {"overlong four-byte", "\xF0\x80\x80\xAF", repeat_fffd(4)},
      {"surrogate D800", "\xED\xA0\x80", repeat_fffd(3)},
      {"surrogate DFFF", "\xED\xBF\xBF", repeat_fffd(3)},
      {"above U+10FFFF via F4 90", "\xF4\x90\x80\x80", repeat_fffd(4)},
      {"lead F5", "\xF5\x80\x80\x80", repeat_fffd(4)},
      {"byte FF", "\xFF", repeat_fffd(1)},
      {"truncated two-byte at end", "ab\xC3", "ab" + kFffd},
      {"truncated three-byte at end", "\xE2\x82", kFffd},
      {"truncated four-byte at end", "\xF0\x9F\x98", kFffd},
      {"truncated three-byte before ascii", "\xE2\x82z", kFffd + "z"},
      {"truncated four-byte before valid", "\xF0\x9F\xC3\xA4", kFffd + "\xC3\xA4"},
      {"lead then lead", "\xE2\xE2\x82\xAC", kFffd + "\xE2\x82\xAC"},
      {"the Unicode sample", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + kFffd + kFffd + kFffd + "b" + kFffd + "c" + kFffd + kFffd + "d"},
      {"largest scalar", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"NUL stays", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.input), c.expected) << c.name;
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected) << c.name;
    // Stepping with decode_utf8 must see the same text.
    std::string stepped;
    size_t pos = 0;
    while (pos < c.input.size()) append_utf8(stepped, decode_utf8(c.input, pos));
    EXPECT_EQ(stepped, c.expected) << c.name;
    EXPECT_EQ(pos, c.input.size()) << c.name;
    EXPECT_EQ(count_scalars(c.input), count_scalars(c.expected)) << c.name;
  }
}

TEST(Utf8, DecodeGivesScalarValuesAndAdvances) {
  const std::string text = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
  size_t pos = 0;
  EXPECT_EQ(decode_utf8(text, pos), U'A');
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(decode_utf8(text, pos), U'\u00E4');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(decode_utf8(text, pos), U'\u20AC');
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(decode_utf8(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 10u);
}

TEST(Utf8, AppendEncodesEveryScalarAndReplacesTheRest) {
  // Every scalar value round-trips through append and decode.
  std::string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    all.clear();
    append_utf8(all, c);
    size_t pos = 0;
    ASSERT_EQ(decode_utf8(all, pos), c);
    ASSERT_EQ(pos, all.size());
  }
  std::string bad;
  append_utf8(bad, 0xD800);
  append_utf8(bad, 0x110000);
  EXPECT_EQ(bad, repeat_fffd(2));
}

TEST(Utf8, TruncateBytesNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // 1 + 2 + 3 + 4 bytes
  const std::vector<std::pair<size_t, size_t>> cuts = {
      {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {7, 6}, {9, 6}, {10, 10}, {99, 10}};
  for (const auto& [max, expected] : cuts) {
    EXPECT_EQ(truncate_utf8(text, max).size(), expected) << "max " << max;
  }
}

// On ill-formed input the cut lands on the largest boundary that lossy decoding sees.
TEST(Utf8, TruncateBytesFollowsDecodingBoundariesOnBadInput) {
  std::mt19937 rng(7);
  const std::string pieces[] = {"a",
                                "\x80",
                                "\xC3",
                                "\xC3\xA4",
                                "\xE2\x82",
                                "\xE2\x82\xAC",
                                "\xF0\x9F\x98",
                                "\xF0\x9F\x98\x80",
                                "\xED\xA0\x80",
                                "\xFF"};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    std::vector<size_t> boundaries = {0};
    size_t pos = 0;
    while (pos < text.size()) {
      decode_utf8(text, pos);
      boundaries.push_back(pos);
    }
    for (size_t max = 0; max <= text.size() + 1; ++max) {
      size_t expected = 0;
      for (size_t b : boundaries) {
        if (b <= max) expected = b;
      }
      ASSERT_EQ(truncate_utf8(text, max).size(), expected) << "round " << round << " max " << max;
    }
  }
}

TEST(Utf8, TruncateScalarsCountsCharactersNotBytes) {
  const std::string text = "\xC3\xA4\xC3\xB6\xC3\xBC";  // äöü
  EXPECT_EQ(truncate_scalars(text, 0), "");
  EXPECT_EQ(truncate_scalars(text, 2), "\xC3\xA4\xC3\xB6");
  EXPECT_EQ(truncate_scalars(text, 3), text);
  EXPECT_EQ(truncate_scalars(text, 10), text);
  EXPECT_EQ(count_scalars(text), 3u);
  EXPECT_EQ(count_scalars(""), 0u);
}

// Runs of ASCII are counted a word at a time: characters and damage at every alignment
// must still count as one decode_utf8 step each.
TEST(Utf8, CountingAgreesWithDecodingAtEveryAlignment) {
  const char* const pieces[] = {"abcdefghij",       "x",        "\xC3\xA4", "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80", "\xE2\x82", "\xFF",     "\x80"};
  std::mt19937 rng(5);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 12); i > 0; --i)
      text += pieces[rng() % std::size(pieces)];
    size_t steps = 0;
    std::vector<size_t> ends;
    for (size_t pos = 0; pos < text.size(); ++steps) {
      decode_utf8(text, pos);
      ends.push_back(pos);
    }
    ASSERT_EQ(count_scalars(text), steps) << round;
    for (size_t k = 0; k <= steps + 1; ++k) {
      ASSERT_EQ(truncate_scalars(text, k).size(),
                k == 0 || steps == 0 ? 0 : ends[std::min(k, steps) - 1])
          << round << " " << k;
    }
  }
}

}  // namespace
}  // namespace qm::base
