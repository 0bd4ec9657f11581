#include "base/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qm::base {
namespace {

TEST(Base64, EncodesRfc4648Vectors) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes);
    EXPECT_EQ(base64_decode_tolerant(text), bytes);
  }
}

TEST(Base64, AlphabetsDifferOnlyInTheLastTwoCharacters) {
  const std::string bytes = "\xFB\xFF\xBF";
  EXPECT_EQ(base64_encode(bytes), "+/+/");
  EXPECT_EQ(base64url_encode(bytes), "-_-_");
  EXPECT_EQ(base64url_encode("f"), "Zg");  // no padding
}

TEST(Base64, EveryLengthRoundTrips) {
  std::mt19937 rng(1);
  for (size_t n = 0; n < 70; ++n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const std::string text = base64_encode(bytes);
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(base64_decode(text), bytes);
    EXPECT_EQ(base64_decode_tolerant(text), bytes);
    EXPECT_EQ(base64url_decode(base64url_encode(bytes)), bytes);
  }
}

struct DecodeCase {
  const char* name;
  std::string text;
  std::optional<std::string> expected;
};

TEST(Base64, StoredDecodingIsLenientAboutLayoutButNotAboutCharacters) {
  const std::vector<DecodeCase> cases = {
      {"empty", "", std::string()},
      {"only skipped characters", "= \r\n==", std::string()},
      {"line breaks and blanks anywhere", "Zm9v\r\nYm\nFy ", "foobar"},
      {"padding lost", "Zm9vYg", "foob"},
      {"equals sign in the middle is skipped", "Zm=9v", "foo"},
      {"one character adds nothing", "Q", std::string()},
      {"two characters give one byte", "QQ", "A"},
      {"three characters give two bytes", "QUI", "AB"},
      {"non-zero left-over bits are dropped", "QR", "A"},
      {"tab refused", "Zm9v\tYmFy", std::nullopt},
      {"url-safe minus refused", "ab-c", std::nullopt},
      {"url-safe underscore refused", "ab_c", std::nullopt},
      {"non-ASCII refused", "Zm9v\xC3\xA4", std::nullopt},
      {"NUL refused", std::string("Zm\0v", 4), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), c.expected) << c.name;
}

TEST(Base64, MailDecodingSkipsForeignBytesAndRestartsAtPadding) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"QQ", "A"},
      {"QQ==QQ==", "AA"},
      {"Q", ""},
      {"Q=QUI=", "AB"},  // a lone pending value is dropped at "="
      {"Zm9v\r\n Ym\tFy", "foobar"},
      {"Zm-9v_Ym\xC3\xA4"
       "Fy!",
       "foobar"},
      {"Zm9vYmFy====", "foobar"},
      {"=", ""},
      // Padding closes the data unless clean Base64 follows on its line or the next one.
      {"QUJD\r\nRA==\r\n\r\n-----\r\nList footer: see x.org\r\n", "ABCD"},
      {"QUI=\n-- \nsig", "AB"},
      {"QQ==junk!", "A"},
      {"QQ==\r\n\r\nQUJD\r\nRA==\r\n", "AABCD"},
      {"QQ== \t\n  \n QUJD \n", "AABC"},
      {"QQ==\nQUJDRA\n", "A"},  // not whole groups of four
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(base64_decode_tolerant(text), bytes) << text;
}

TEST(Base64, UrlSafeDecodingIsStrict) {
  const std::vector<DecodeCase> cases = {
      {"no padding", "-_-_Zg",
       "\xFB\xFF\xBF"
       "f"},
      {"padding completes the group", "Zg==", "f"},
      {"empty", "", std::string()},
      {"standard alphabet refused", "+/+/", std::nullopt},
      {"blank refused", "Zm9v Zg", std::nullopt},
      {"lone last character", "Zm9vZ", std::nullopt},
      {"non-zero left-over bits", "Zh", std::nullopt},
      {"too much padding", "Zg===", std::nullopt},
      {"padding in the middle", "Zg==Zg==", std::nullopt},
      {"padding that does not complete a group", "Zg=", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(base64url_decode(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace qm::base
