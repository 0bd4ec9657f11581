#include "net/url.h"

#include <gtest/gtest.h>

namespace qm::net {
namespace {

TEST(ParseUrl, AcceptedUrls) {
  const struct {
    const char* text;
    ParsedUrl url;
    const char* origin;
  } cases[] = {
      {"https://Mail.Example.org",
       {"Mail.Example.org", "/", 443, true},
       "https://Mail.Example.org"},
      {"HTTP://h:8080/a/b?x=1#frag", {"h", "/a/b?x=1", 8080, false}, "http://h:8080"},
      {"  http://h?q  ", {"h", "/?q", 80, false}, "http://h"},
      {"https://h:443/", {"h", "/", 443, true}, "https://h"},
      {"https://h:0", {"h", "/", 0, true}, "https://h:0"},
      {"https://h:0080/", {"h", "/", 80, true}, "https://h:80"},
      {"https://[::1]:8443/x", {"::1", "/x", 8443, true}, "https://[::1]:8443"},
      {"https://[::1]", {"::1", "/", 443, true}, "https://[::1]"},
      {"http://fe80::1:2:8080/", {"fe80::1:2", "/", 8080, false}, "http://[fe80::1:2]:8080"},
      {"https://h/caf\xC3\xA9", {"h", "/caf\xC3\xA9", 443, true}, "https://h"},
  };
  for (const auto& c : cases) {
    const auto url = parse_url(c.text);
    ASSERT_TRUE(url.has_value()) << c.text << ": " << format_net_error(url.error());
    EXPECT_EQ(*url, c.url) << c.text;
    EXPECT_EQ(url_origin(*url), c.origin) << c.text;
    EXPECT_EQ(url_text(*url), c.origin + c.url.path) << c.text;
  }
}

TEST(ParseUrl, RefusedUrls) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"ftp://h/", "URL `ftp://h/`: only http and https URLs are supported"},
      {" https:// ", "URL `https://`: missing or invalid host"},
      {"https://h/a b", "URL `https://h/a b`: spaces or control characters in the path"},
      {"https://h/a\x7f", "URL `https://h/a\x7f`: spaces or control characters in the path"},
      {"https://u:p@h/", "URL `https://u:p@h/`: credentials in URLs are not supported"},
      {"https://[::1/", "URL `https://[::1/`: unterminated IPv6 address"},
      {"https://[::1]x/", "URL `https://[::1]x/`: junk after IPv6 address"},
      {"https://h:65536/", "URL `https://h:65536/`: bad port"},
      {"https://h:-1/", "URL `https://h:-1/`: bad port"},
      {"https://h:/", "URL `https://h:/`: bad port"},
      {"https://h:+80/", "URL `https://h:+80/`: bad port"},
      {"https://[::1]:/", "URL `https://[::1]:/`: bad port"},
      {"https://:80/", "URL `https://:80/`: missing or invalid host"},
      {"https://h\x01/", "URL `https://h\x01/`: missing or invalid host"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_url(c.text).error(), net_error(NetErrorKind::InvalidInput, c.message))
        << c.text;
  }
}

TEST(ResolveUrl, References) {
  const ParsedUrl base = *parse_url("https://h:8443/a/b?q=1");
  const struct {
    const char* reference;
    const char* result;
  } cases[] = {
      {"c", "https://h:8443/a/c"},       {"", "https://h:8443/a/"},
      {"../c", "https://h:8443/a/../c"}, {"/x?y", "https://h:8443/x?y"},
      {"//other/p", "https://other/p"},  {"HTTP://other:81/p", "http://other:81/p"},
      {" c ", "https://h:8443/a/c"},
  };
  for (const auto& c : cases) {
    const auto url = resolve_url(base, c.reference);
    ASSERT_TRUE(url.has_value()) << c.reference;
    EXPECT_EQ(url_text(*url), c.result) << c.reference;
  }
  EXPECT_EQ(url_text(*resolve_url(*parse_url("http://h/dir/"), "c")), "http://h/dir/c");
  EXPECT_EQ(url_text(*resolve_url(*parse_url("http://h"), "c")), "http://h/c");
  EXPECT_FALSE(resolve_url(base, "c d").has_value());
}

TEST(PercentCoding, EncodeAndDecode) {
  EXPECT_EQ(percent_encode("a b/c-._~\xC3\xA9@"), "a%20b%2Fc-._~%C3%A9%40");
  const struct {
    const char* text;
    bool plus;
    const char* decoded;
  } cases[] = {
      {"a%20b", false, "a b"}, {"a+b", false, "a+b"},         {"a+b", true, "a b"},
      {"100%", false, "100%"}, {"%4", false, "%4"},           {"%zz%41", false, "%zzA"},
      {"%+4", false, "%+4"},   {"%c3%a9", false, "\xC3\xA9"}, {"%ff", false, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.text, c.plus), c.decoded) << c.text;
  EXPECT_EQ(encode_form_pairs({{"grant type", "a&b=c"}, {"x", ""}}),
            (std::vector<std::string>{"grant%20type=a%26b%3Dc", "x="}));
}

}  // namespace
}  // namespace qm::net
