#include "formats/msg/compressed_rtf.h"

#include <gtest/gtest.h>

#include <random>

namespace qm::formats {
namespace {

std::string hex_bytes(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// The worked examples of the published RTF-compression format.
TEST(CompressedRtf, PublishedExamples) {
  const std::string simple = hex_bytes(
      "2d 00 00 00 2b 00 00 00 4c 5a 46 75 f1 c5 c7 a7 03 00 0a 00 72 63 70 67 31 32 35 42 32 0a "
      "f3 20 68 65 6c 09 00 20 62 77 05 b0 6c 64 7d 0a 80 0f a0 ");
  EXPECT_EQ(decompress_rtf(simple).value(), "{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n");
  EXPECT_EQ(rtf_crc(std::string_view(simple).substr(16)), 0xa7c7c5f1u);

  const std::string crossing = hex_bytes(
      "1a 00 00 00 1c 00 00 00 4c 5a 46 75 e2 d4 4b 51 41 00 04 20 57 58 59 5a 0d 6e 7d 01 0e b0 ");
  EXPECT_EQ(decompress_rtf(crossing).value(), "{\\rtf1 WXYZWXYZWXYZWXYZWXYZ}");
  // Our compressor never lets a reference cross the write position, so its bytes differ
  // from the published ones; what they decompress to does not.
  for (const std::string& text :
       {decompress_rtf(simple).value(), decompress_rtf(crossing).value()}) {
    EXPECT_EQ(decompress_rtf(compress_rtf(text)).value(), text);
  }
}

TEST(CompressedRtf, HeadersAndDamage) {
  EXPECT_EQ(decompress_rtf("short").error(), "compressed RTF header too short");
  std::string unknown = compress_rtf("x");
  unknown[8] = 'Q';
  EXPECT_EQ(decompress_rtf(unknown).error().substr(0, 31), "unknown compressed RTF type 0x7");

  const std::string empty = compress_rtf("");
  EXPECT_EQ(empty.size(), 19u);  // header and a payload of three bytes
  EXPECT_EQ(empty.substr(0, 8), std::string("\x0f\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(decompress_rtf(empty).value(), "");

  std::string mela = std::string("\x14\0\0\0\x03\0\0\0MELA\0\0\0\0", 16) + "abcdef";
  EXPECT_EQ(decompress_rtf(mela).value(), "abc");
  EXPECT_EQ(decompress_rtf(mela.substr(0, 14)).value(), "");
  // A COMPSIZE smaller than the payload cuts it; a wrong CRC is accepted; a truncated
  // stream gives what was decoded.
  std::string text = "{\\rtf1 some longer text that repeats, repeats, repeats}";
  std::string packed = compress_rtf(text);
  packed[12] ^= 0x55;
  EXPECT_EQ(decompress_rtf(packed).value(), text);
  const auto truncated = decompress_rtf(packed.substr(0, packed.size() - 10));
  ASSERT_TRUE(truncated);
  EXPECT_TRUE(text.starts_with(*truncated));
  EXPECT_LT(truncated->size(), text.size());
}

TEST(CompressedRtf, RoundTripsOverRandomText) {
  std::mt19937 rng(11);
  const std::string alphabet = "{}\\ abcdefrtfpar\r\n0123456789";
  for (int round = 0; round < 60; ++round) {
    std::string text;
    const size_t length = rng() % 4000;
    for (size_t i = 0; i < length; ++i) {
      if (!text.empty() && rng() % 4 == 0) {
        const size_t from = rng() % text.size();
        text += text.substr(from, rng() % 30);
      } else {
        text += round % 3 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
      }
    }
    const std::string packed = compress_rtf(text);
    ASSERT_EQ(decompress_rtf(packed).value(), text) << round;
  }
}

TEST(RtfText, PlainTextAndEncapsulatedHtml) {
  EXPECT_EQ(convert_rtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}Hello\\par World}", true), "Hello\nWorld");
  const std::string html_rtf =
      "{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag1 <html>}{\\*\\htmltag2 <p>}\\htmlrtf Shown only in "
      "text\\htmlrtf0 {\\*\\htmltag3 </p></html>}}";
  EXPECT_EQ(convert_rtf(html_rtf, false), "<html><p></p></html>");
  EXPECT_EQ(convert_rtf(html_rtf, true), "Shown only in text");
  EXPECT_EQ(convert_rtf("{\\rtf1 \\u8364?x\\uc0\\u8364 y}", true), "\xE2\x82\xACx\xE2\x82\xACy");
  EXPECT_EQ(convert_rtf("{\\rtf1 \\u-10179?\\u-8704?}", true), "\xF0\x9F\x98\x80");
  EXPECT_EQ(convert_rtf("{\\rtf1 \\'e9}", true), "\xC3\xA9");
  EXPECT_EQ(convert_rtf("{\\rtf1\\ansicpg1251 \\'e9}", true), "\xD0\xB9");
  std::string deep = "{\\rtf1 a";
  for (int i = 0; i < 600; ++i) deep += "{x";
  for (int i = 0; i < 600; ++i) deep += "}";
  deep += "b}";
  const std::string flat = convert_rtf(deep, true);
  EXPECT_TRUE(flat.starts_with("a") && flat.ends_with("b"));
  EXPECT_LE(flat.size(), 2u + 512u);
  EXPECT_EQ(rtf_to_text("{\\rtf1 \\par text\\par \\par }"), "\ntext");
}

}  // namespace
}  // namespace qm::formats
