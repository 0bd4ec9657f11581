#include "base/json_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace qm::base {
namespace {

// The plain run by the definition, one character at a time with the UTF-8 decoder.
size_t reference_run(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x20 || c == '"' || c == '\\') return pos;
    if (c < 0x80) {
      ++pos;
      continue;
    }
    size_t next = pos;
    if (decode_utf8(s, next) == kReplacementChar && s.substr(pos, 3) != "\xEF\xBF\xBD") return pos;
    pos = next;
  }
  return pos;
}

TEST(JsonPlainRun, AgreesWithTheUtf8DecoderAcrossBlockBoundaries) {
  const std::string pieces[] = {
      "a", "Z", " ", "~", "\x7F", "\"", "\\", "\n", std::string(1, '\0'), "\x1F",
      // Well-formed characters at the edges of each length and range.
      "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xE1\x80\x80", "\xEC\xBF\xBF", "\xED\x9F\xBF",
      "\xEE\x80\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF3\xBF\xBF\xBF",
      "\xF4\x8F\xBF\xBF", "\xC3\xA9", "\xE2\x82\xAC",
      // Ill-formed: stray continuations, overlongs, surrogates, too large, cut short.
      "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80",
      "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",
      "\xC3", "\xE2\x82", "\xF0\x9F\x98"};
  std::mt19937 rng(11);
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    const bool mostly_valid = rng() % 4 != 0;
    for (int i = 0; i < n; ++i) {
      size_t k = rng() % std::size(pieces);
      // Most inputs hold long plain stretches, as texts do.
      if (mostly_valid && k < 10 && rng() % 8 != 0) k = rng() % 4 == 0 ? 20 + rng() % 4 : 0;
      if (mostly_valid && k >= 24 && rng() % 16 != 0) k = 22;
      s += pieces[k];
      if (rng() % 3 == 0) s += std::string(rng() % 70, 'x');
    }
    ASSERT_EQ(json_plain_run(s.data(), s.data() + s.size()), reference_run(s)) << round;
  }
}

}  // namespace
}  // namespace qm::base
