#include "mime/header_params.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

TEST(HeaderParams, Table) {
  struct Case {
    std::string input;
    std::string value;
    Params params;
  };
  const Case cases[] = {
      {"text/plain; charset=UTF-8 (a comment)", "text/plain", {{"charset", "UTF-8"}}},
      {"multipart/mixed ; Boundary = \"a;b\"", "multipart/mixed", {{"boundary", "a;b"}}},
      {"x; a=\"say \\\"hi\\\"\"", "x", {{"a", "say \"hi\""}}},
      {"x; a=\"one\r\n  two\"", "x", {{"a", "one  two"}}},
      {"x; a=\"  spaced  \" trailing junk; b=2", "x", {{"a", "  spaced  "}, {"b", "2"}}},
      {"x; title*1=b; title*0*=us-ascii'en'a%20", "x", {{"title", "a b"}}},
      {"x; name*=utf-8''%E2%82%AC", "x", {{"name", "\xE2\x82\xAC"}}},
      {"x; name*=''%E9", "x", {{"name", "\xC3\xA9"}}},
      {"x; name*=iso-8859-1''%E9%zz%4", "x", {{"name", "\xC3\xA9%zz%4"}}},
      {"x; filename*0=a; filename*1=b; filename=c", "x", {{"filename", "ab"}}},
      {"x; charset=a; CHARSET=b", "x", {{"charset", "a"}}},
      {"x; x*1000=v; novalue; =empty", "x", {{"x*1000", "v"}}},
      {"x; a**=1; b*x=2", "x", {{"a**", "1"}, {"b*x", "2"}}},
      {"x; file name=x", "x", {{"filename", "x"}}},
      {"x; filename=\"=?utf-8?q?caf=C3=A9?=\"; other=\"=?utf-8?q?a?=\"",
       "x",
       {{"filename", "caf\xC3\xA9"}, {"other", "=?utf-8?q?a?="}}},
      {"  te xt / pl ain ; a=1", "text/plain", {{"a", "1"}}},
      {"x; a=\"unterminated", "x", {{"a", "unterminated"}}},
      {"x; a=(comment)1", "x", {{"a", "1"}}},
      {"x; a=b(c)d", "x", {{"a", "b d"}}},
      {"x; s*0*=%41; s*00=dup; s*1=B", "x", {{"s", "AB"}}},
  };
  for (const Case& c : cases) {
    const HeaderParams hp = parse_header_params(c.input);
    EXPECT_EQ(hp.value, c.value) << c.input;
    EXPECT_EQ(hp.params, c.params) << c.input;
  }
}

TEST(HeaderParams, AtMost256Parameters) {
  std::string v = "x";
  for (int i = 0; i < 300; ++i) v += "; p" + std::to_string(i) + "=" + std::to_string(i);
  const HeaderParams hp = parse_header_params(v);
  ASSERT_EQ(hp.params.size(), 256u);
  EXPECT_EQ(hp.params.back().first, "p255");
}

TEST(HeaderParams, SectionsOfALongValueAreNotCountedAsParameters) {
  std::string v = "x";
  for (int i = 0; i < 400; ++i) v += "; name*" + std::to_string(i) + "=ab";
  v += "; size=5";
  const HeaderParams hp = parse_header_params(v);
  ASSERT_EQ(hp.params.size(), 2u);
  EXPECT_EQ(hp.params[0].second.size(), 800u);
  EXPECT_EQ(hp.params[1], (std::pair<std::string, std::string>("size", "5")));
}

}  // namespace
}  // namespace qm::mime
