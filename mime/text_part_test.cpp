#include "mime/text_part.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

std::string decode(const std::string& raw) {
  const MimeMessage m = parse_message(raw);
  return decode_text_part(m.root).value_or("<none>");
}

TEST(TextPart, CharsetChoice) {
  const std::string declared = "<meta charset=windows-1252>\x93q\x94";
  EXPECT_EQ(decode("Content-Type: text/html\n\n" + declared),
            "<meta charset=windows-1252>\xE2\x80\x9Cq\xE2\x80\x9D");
  const std::string far = std::string(2048, ' ') + "charset=windows-1252 \x93";
  EXPECT_EQ(decode("Content-Type: text/html\n\n" + far),
            std::string(2048, ' ') + "charset=windows-1252 \xEF\xBF\xBD");
  EXPECT_EQ(decode("Content-Type: text/html\n\n<meta charset=\"iso-8859-2\">\xB1"),
            "<meta charset=\"iso-8859-2\">\xC4\x85");
  EXPECT_EQ(decode("Content-Type: text/html\n\ncharset='\xE9"), "charset='\xEF\xBF\xBD");
  EXPECT_EQ(decode("Content-Type: text/html; charset=\" \"\n\ncharset=iso-8859-2 \xB1"),
            "charset=iso-8859-2 \xC4\x85");
  EXPECT_EQ(decode("Content-Type: text/plain; charset=\" \"\n\n\xE9"), "\xC3\xA9");
  EXPECT_EQ(decode("Content-Type: text/plain\n\n\xE9"), "\xC3\xA9");
  EXPECT_EQ(decode("Content-Type: text/plain\n\na\r\nb\rc"), "a\nb\nc");
  EXPECT_EQ(decode("Content-Type: multipart/mixed; boundary=x\n\n--x\n\na\n--x--"), "<none>");
}

TEST(TextPart, FormatFlowed) {
  struct Case {
    std::string text;
    bool delsp;
    std::string out;
  };
  const Case cases[] = {
      {"Hello \nworld", false, "Hello world"},
      {"Hello \nworld", true, "Helloworld"},
      {"-- \nsig", false, "-- \nsig"},
      {"para \n\nnext", false, "para \n\nnext"},
      {"para \n\nnext", true, "para\n\nnext"},
      {"> Hello \n> world\n", false, "> Hello world\n"},
      {">> a \n> b", false, ">> a \n> b"},
      {" From here", false, "From here"},
      {" ", false, ""},
      {"a\n", false, "a\n"},
      {"last \n", false, "last \n"},
      {">>>quoted\n>\n", false, ">>> quoted\n>\n"},
      {"", false, ""},
      {"one \ntwo \nthree\nfour", false, "one two three\nfour"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_flowed(c.text, c.delsp), c.out) << c.text;
}

TEST(TextPart, FlowedParameters) {
  EXPECT_EQ(decode("Content-Type: text/plain; format=Flowed; DelSp=YES\n\na \nb"), "ab");
  EXPECT_EQ(decode("Content-Type: text/plain; format=fixed\n\na \nb"), "a \nb");
  EXPECT_EQ(decode("Content-Type: text/html; format=flowed\n\na \nb"), "a \nb");
  EXPECT_EQ(decode("Content-Type: text/plain; format=flowed\n\na \r\nb\r\n"), "a b\n");
}

}  // namespace
}  // namespace qm::mime
