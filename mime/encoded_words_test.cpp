#include "mime/encoded_words.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

TEST(EncodedWords, Decoding) {
  const std::pair<std::string, std::string> cases[] = {
      {"=?UTF-8?Q?a?= =?UTF-8?Q?b?=", "ab"},
      {"=?UTF-8?Q?a?=\r\n   =?UTF-8?Q?b?=", "ab"},
      {"=?UTF-8?Q?a?= x =?UTF-8?Q?b?=", "a x b"},
      {"=?UTF-8?B?4g==?==?utf-8?B?gqw=?=", "\xE2\x82\xAC"},
      {"=?UTF-8?B?4g==?= =?utf-8?Q?=82=AC?=", "\xE2\x82\xAC"},
      {"=?UTF-8?B?4g==?= =?iso-8859-1?Q?=82=AC?=", "\xEF\xBF\xBD\xE2\x80\x9A\xC2\xAC"},
      {"=?utf-8?q?caf=C3=A9_au_lait?=", "caf\xC3\xA9 au lait"},
      {"=?utf-8?q?a b?=", "=?utf-8?q?a b?="},
      {"=?utf-8?b?YW Jj?=", "abc"},
      {"=?" + std::string(64, 'x') + "?Q?a?=", "a"},
      {"=?" + std::string(65, 'x') + "?Q?a?=", "=?" + std::string(65, 'x') + "?Q?a?="},
      {"=??Q?a?=", "=??Q?a?="},
      {"  =?utf-8?q?a?=  ", "  a  "},
      {"=?iso-8859-1?Q?=E9?=", "\xC3\xA9"},
      {"=?utf-8*en?Q?a?=", "a"},
      {"=?utf-8?x?a?=", "=?utf-8?x?a?="},
      {"=?utf-8?q?no end", "=?utf-8?q?no end"},
      {"pre=?=?utf-8?q?x?=post", "pre=?xpost"},
      {"=?utf-8?q?a=ZZ_?=", "a=ZZ "},
      {"=?utf-7?q?+Jjo-?=", "\xE2\x98\xBA"},
      {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_header_text(in), out) << in;
}

TEST(EncodedWords, EncodingHeaderText) {
  EXPECT_EQ(encode_header_text("Plain ASCII subject"), "Plain ASCII subject");
  EXPECT_EQ(encode_header_text("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"),
            "=?UTF-8?B?R3LDvMOfZQ==?= aus =?UTF-8?B?S8O2bG4=?=");
  EXPECT_EQ(encode_header_text("say =?x"), "say =?UTF-8?B?PT94?=");
  EXPECT_EQ(encode_header_text("a abcdefgh\xC3\xA9 b"), "a =?UTF-8?Q?abcdefgh=C3=A9?= b");
  EXPECT_EQ(encode_header_text("\xC3\xA9"), "=?UTF-8?B?w6k=?=");
  // Spaces between two encoded words go into the encoding.
  EXPECT_EQ(decode_header_text(encode_header_text("\xC3\xA9  \xC3\xA9 x")), "\xC3\xA9  \xC3\xA9 x");
}

TEST(EncodedWords, LongTextSplitsIntoWordsOfAtMost75) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "\xE2\x82\xAC" "a\xC3\xA9 ";
  for (size_t max : {75u, 64u, 16u}) {
    const std::string enc = encode_as_encoded_words(text, max);
    size_t start = 0;
    while (start < enc.size()) {
      size_t end = enc.find(' ', start);
      if (end == std::string::npos) end = enc.size();
      EXPECT_LE(end - start, max);
      EXPECT_EQ(decode_header_text(enc.substr(start, end - start)).find("\xEF\xBF\xBD"),
                std::string::npos);
      start = end + 1;
    }
    EXPECT_EQ(decode_header_text(enc), text);
  }
  EXPECT_EQ(encode_as_encoded_words("", 75), "=?UTF-8?Q?" "?=");
}

TEST(EncodedWords, RoundTripTable) {
  const std::string texts[] = {
      "", "a", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99",
      "mixed \xC3\xA9 and ascii  with  doubles", "=?not a word?=", "tab\there", " lead", "trail ",
      std::string(300, 'x') + "\xC3\xA9", "\xF0\x9F\x98\x80 emoji",
  };
  for (const std::string& t : texts) EXPECT_EQ(decode_header_text(encode_header_text(t)), t) << t;
}

TEST(EncodedWords, WordsTooLongToFoldAreEncoded) {
  const std::string word(1200, 'w');
  const std::string enc = encode_header_text("short " + word);
  EXPECT_TRUE(enc.starts_with("short =?UTF-8?"));
  EXPECT_EQ(decode_header_text(enc), "short " + word);
  EXPECT_EQ(encode_header_text(std::string(kMaxUnfoldableWord, 'w')),
            std::string(kMaxUnfoldableWord, 'w'));
}

}  // namespace
}  // namespace qm::mime
