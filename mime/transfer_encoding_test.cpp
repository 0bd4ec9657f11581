#include "mime/transfer_encoding.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

TEST(TransferEncoding, LabelNormalisation) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" Base64 ", "base64"}, {"\"B\"", "base64"}, {"QUOTED_PRINTABLE", "quoted-printable"},
      {"qp", "quoted-printable"}, {" \"\"quoted-printable\" ", "quoted-printable"},
      {"x-uue", "x-uuencode"}, {"uue", "x-uuencode"}, {"UUENCODE", "x-uuencode"},
      {"7bit", ""}, {"8bit", ""}, {"binary", ""}, {"", ""}, {"base 64", ""},
  };
  for (auto [label, canonical] : cases) EXPECT_EQ(normalize_transfer_encoding(label), canonical) << label;
  EXPECT_EQ(decode_transfer_encoding("=41 raw", "8bit"), "=41 raw");
}

TEST(TransferEncoding, Base64Decoding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"aGVs\r\nbG8g d2\n9y bGQ=", "hello world"}, {"QQ", "A"}, {"QQ==QQ==", "AA"},
      {"Q", ""}, {"QUI=", "AB"}, {"QUJD", "ABC"}, {"-_*QUJD\xFF", "ABC"}, {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(decode_base64(in), out) << in;
}

TEST(TransferEncoding, QuotedPrintableDecoding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a=3Db", "a=b"}, {"a=3db", "a=b"}, {"soft=\r\nbreak", "softbreak"},
      {"soft=  \nbreak", "softbreak"}, {"keep  =\r\nx", "keep  x"},
      {"trail   \r\nnext", "trail\r\nnext"}, {"bare\nlf", "bare\nlf"}, {"end=A", "end=A"},
      {"x=GZ", "x=GZ"}, {"final=", "final"}, {"spaces at end   ", "spaces at end"},
      {"tab\t=20\n", "tab\t \n"}, {"=E9t=E9", "\xE9t\xE9"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(decode_quoted_printable(in), out) << in;
}

TEST(TransferEncoding, QuotedPrintableEncoding) {
  const std::string letters(80, 'a');
  EXPECT_EQ(encode_quoted_printable(letters), std::string(75, 'a') + "=\r\n" + std::string(5, 'a'));
  EXPECT_EQ(encode_quoted_printable(std::string(76, 'a')), std::string(76, 'a'));
  EXPECT_EQ(encode_quoted_printable("ends in space \nx"), "ends in space=20\r\nx");
  EXPECT_EQ(encode_quoted_printable("From here"), "=46rom here");
  EXPECT_EQ(encode_quoted_printable(".\r\n.x"), "=2E\r\n=2Ex");
  EXPECT_EQ(encode_quoted_printable("a\rb"), "a=0Db");
  EXPECT_EQ(encode_quoted_printable("caf\xC3\xA9=1"), "caf=C3=A9=3D1");
  EXPECT_EQ(encode_quoted_printable("tab\t"), "tab=09");
}

TEST(TransferEncoding, RoundTrips) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes += static_cast<char>(i);
  const std::string samples[] = {
      "", "a", "hello\nworld\n", all_bytes, std::string(1000, ' '),
      "line with trailing space \r\nnext\r\n", "From me\n.\n", std::string(200, '='),
      "\xC3\xA9\xE2\x82\xAC mixed\ttabs\t\n",
  };
  for (const std::string& s : samples) {
    EXPECT_EQ(decode_base64(encode_base64_lines(s)), s);
    EXPECT_EQ(decode_uuencode(encode_uuencode(s, "f.bin")), s);
    // Quoted-printable writes line ends as CR LF; compare with that form.
    std::string crlf;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) crlf += '\r';
      crlf += s[i];
    }
    const std::string qp = encode_quoted_printable(s);
    EXPECT_EQ(decode_quoted_printable(qp), crlf);
    size_t line = 0;
    for (char c : qp) {
      line = c == '\n' ? 0 : line + 1;
      EXPECT_LE(line, 77u);  // 76 plus the CR
    }
  }
}

TEST(TransferEncoding, Base64Lines) {
  EXPECT_EQ(encode_base64_lines(std::string(57, 'x')).size(), 76u);
  const std::string two = encode_base64_lines(std::string(58, 'x'));
  EXPECT_EQ(two.find("\r\n"), 76u);
  EXPECT_EQ(encode_base64_lines(""), "");
}

TEST(TransferEncoding, Uuencode) {
  EXPECT_EQ(encode_uuencode("", "  \x01 "), "begin 644 file\r\n`\r\nend\r\n");
  EXPECT_EQ(decode_uuencode("#0V%T\n"), "Cat");
  EXPECT_EQ(decode_uuencode("junk\nbegin 644 x\n#0V%T\nend\n#0V%T\n"), "Cat");
  EXPECT_EQ(decode_uuencode(encode_uuencode("hello", "x")), "hello");
  EXPECT_EQ(encode_transfer_encoding("hi", "x-uue", "name.txt").substr(0, 19), "begin 644 name.txt\r");
}

}  // namespace
}  // namespace qm::mime
