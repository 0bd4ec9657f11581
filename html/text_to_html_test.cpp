#include "html/text_to_html.h"

#include <gtest/gtest.h>

#include "html/convert.h"

namespace qm::html {
namespace {

struct TextCase {
  std::string_view text;
  std::string_view html;

  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }
};

class TextToHtmlTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToHtmlTest, Writes) {
  EXPECT_EQ(write_text_as_html(GetParam().text), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, TextToHtmlTest,
                         ::testing::Values(TextCase{"", ""}, TextCase{"\n \n\t\n", ""},
                                           TextCase{"one\ntwo", "<p>one<br>\ntwo</p>\n"},
                                           TextCase{"a\n\nb", "<p>a</p>\n<p>b</p>\n"},
                                           TextCase{"a\n\n\n\nb", "<p>a</p>\n<p>b</p>\n"},
                                           TextCase{"a\n   \nb", "<p>a</p>\n<p>b</p>\n"},
                                           TextCase{"a\rb\r\n\r\nc", "<p>a<br>\nb</p>\n<p>c</p>\n"},
                                           TextCase{"  x  y \t", "<p>&nbsp; x &nbsp;y</p>\n"},
                                           TextCase{"a \tb", "<p>a &nbsp;b</p>\n"},
                                           TextCase{"<b> & \"q\"",
                                                    "<p>&lt;b&gt; &amp; \"q\"</p>\n"}));

INSTANTIATE_TEST_SUITE_P(
    Links, TextToHtmlTest,
    ::testing::Values(
        TextCase{
            "see https://x.test/a?b=1&c.",
            "<p>see <a href=\"https://x.test/a?b=1&amp;c\">https://x.test/a?b=1&amp;c</a>.</p>\n"},
        TextCase{"(http://x.test/a)", "<p>(<a href=\"http://x.test/a\">http://x.test/a</a>)</p>\n"},
        TextCase{"http://x.test/f(1)",
                 "<p><a href=\"http://x.test/f(1)\">http://x.test/f(1)</a></p>\n"},
        TextCase{"http://x.test?!", "<p><a href=\"http://x.test\">http://x.test</a>?!</p>\n"},
        TextCase{"go www.x.test now",
                 "<p>go <a href=\"http://www.x.test\">www.x.test</a> now</p>\n"},
        TextCase{"www.example", "<p>www.example</p>\n"},
        TextCase{"awww.x.test", "<p>awww.x.test</p>\n"},
        TextCase{"HTTP://X.TEST", "<p><a href=\"HTTP://X.TEST\">HTTP://X.TEST</a></p>\n"},
        TextCase{"http://", "<p>http://</p>\n"}, TextCase{"http:// x", "<p>http:// x</p>\n"},
        TextCase{"http://.x", "<p>http://.x</p>\n"},
        TextCase{
            "http://\xc3\xa9t\xc3\xa9.test",
            "<p><a href=\"http://\xc3\xa9t\xc3\xa9.test\">http://\xc3\xa9t\xc3\xa9.test</a></p>\n"},
        TextCase{"http://[::1]/x]", "<p><a href=\"http://[::1]/x\">http://[::1]/x</a>]</p>\n"},
        TextCase{"mail a.b@x.test.", "<p>mail <a href=\"mailto:a.b@x.test\">a.b@x.test</a>.</p>\n"},
        TextCase{"x<a@b.test>", "<p>x&lt;<a href=\"mailto:a@b.test\">a@b.test</a>&gt;</p>\n"},
        TextCase{"..a@b.test", "<p>..<a href=\"mailto:a@b.test\">a@b.test</a></p>\n"},
        TextCase{"a@b.c", "<p>a@b.c</p>\n"}, TextCase{"a@b.c1", "<p>a@b.c1</p>\n"},
        TextCase{"a@.b.cd", "<p>a@.b.cd</p>\n"}, TextCase{"@b.cd", "<p>@b.cd</p>\n"},
        TextCase{"a@b-.cd-", "<p><a href=\"mailto:a@b-.cd\">a@b-.cd</a>-</p>\n"},
        TextCase{"MailTo:a@b.cd", "<p><a href=\"MailTo:a@b.cd\">MailTo:a@b.cd</a></p>\n"},
        TextCase{"http://u@x.test/p a@b.cd",
                 "<p><a href=\"http://u@x.test/p\">http://u@x.test/p</a> <a "
                 "href=\"mailto:a@b.cd\">a@b.cd</a></p>\n"},
        TextCase{"  http://x.y", "<p>&nbsp; <a href=\"http://x.y\">http://x.y</a></p>\n"}));

TEST(TextToHtmlTest, EntryPointNormalisesInput) {
  EXPECT_EQ(text_to_html("a\r\rb"), "<p>a</p>\n<p>b</p>\n");
}

TEST(TextToHtmlTest, PreparedTextCutsAtCharacterBoundaries) {
  std::string exact(kMaxInputBytes, 'a');
  EXPECT_EQ(normalize_input_text(exact).view().size(), kMaxInputBytes);
  exact += 'b';
  EXPECT_EQ(normalize_input_text(exact).view().size(), kMaxInputBytes);
  std::string split(kMaxInputBytes - 1, 'a');
  split += "\xe2\x82\xac";
  EXPECT_EQ(normalize_input_text(split).view().size(), kMaxInputBytes - 1);
  EXPECT_EQ(normalize_input_text("a\r\r\nb").view(), "a\n\nb");
  const std::string_view plain = "no carriage return";
  EXPECT_EQ(normalize_input_text(plain).view().data(), plain.data());
}

}  // namespace
}  // namespace qm::html
