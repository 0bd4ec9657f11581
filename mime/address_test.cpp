#include "mime/address.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

Mailbox mb(std::optional<std::string> name, std::string addr) {
  return {std::move(name), std::move(addr)};
}

TEST(Addresses, Parsing) {
  struct Case {
    std::string value;
    std::vector<Address> out;
  };
  const Case cases[] = {
      {"undisclosed-recipients:;", {Group{"undisclosed-recipients", {}}}},
      {"Doe, John <j@x.org>", {mb("John", "j@x.org")}},
      {"j@x.org (John =?utf-8?q?D=C3=B6e?=)",
       {mb("John D\xC3\xB6"
           "e",
           "j@x.org")}},
      {"Phrase <j@x.org> (Comment)", {mb("Phrase", "j@x.org")}},
      {"(Comment) <j@x.org>", {mb("Comment", "j@x.org")}},
      {"<postmaster>", {mb(std::nullopt, "postmaster")}},
      {"postmaster", {}},
      {"<@hop1,@hop2:j@x.org>", {mb(std::nullopt, "j@x.org")}},
      {"'Ann' <a@x>", {mb("Ann", "a@x")}},
      {"\"'Ann'\" <a@x>", {mb("'Ann'", "a@x")}},
      {"Ann Lee a@x.org trailing words", {mb("Ann Lee", "a@x.org")}},
      {"\"d\xC3\xA9j\xC3\xA0\"@x.org", {mb(std::nullopt, "d\xC3\xA9j\xC3\xA0@x.org")}},
      {"\"a b\"@x.org", {mb(std::nullopt, "\"a b\"@x.org")}},
      {"\"a..b\"@x.org", {mb(std::nullopt, "\"a..b\"@x.org")}},
      {"\"a\\\"b\"@x.org", {mb(std::nullopt, "\"a\\\"b\"@x.org")}},
      {"Team: a@x, B <b@x>; c@x",
       {Group{"Team", {mb(std::nullopt, "a@x"), mb("B", "b@x")}}, mb(std::nullopt, "c@x")}},
      {"=?utf-8?q?J=C3=B6rg?= <j@x>", {mb("J\xC3\xB6rg", "j@x")}},
      {"\"=?utf-8?q?J=C3=B6rg?=\" <j@x>", {mb("J\xC3\xB6rg", "j@x")}},
      {"a@[127.0.0.1]", {mb(std::nullopt, "a@[127.0.0.1]")}},
      {"a@x,, ,b@y", {mb(std::nullopt, "a@x"), mb(std::nullopt, "b@y")}},
      {"<unterminated@x", {mb(std::nullopt, "unterminated@x")}},
      // A group name or route inside brackets is no mailbox.
      {"<undisclosed-recipients:@example.net;>", {}},
      {"<@example.net>", {}},
      // No domain is a quoted string.
      {"<a@\"x\".org>", {}},
      {"a@\"x y\".org", {}},
      {"Name a@\"evil, b\"@x.org", {}},
      // Byte-order marks before a name show nothing and are dropped with its white space.
      {"\xEF\xBB\xBF \xEF\xBB\xBF\"Ann\" <a@x>", {mb("Ann", "a@x")}},
      {"a@x (\xEF\xBB\xBF"
       "Bo\xEF\xBB\xBF)",
       {mb("Bo\xEF\xBB\xBF", "a@x")}},
      // NUL is an atom character like any other.
      {std::string("a\0b@x.org", 9), {mb(std::nullopt, std::string("a\0b@x.org", 9))}},
      // Quoted white space of any kind keeps its quotes.
      {"\"a\xC2\xA0"
       "b\"@example.org",
       {mb(std::nullopt,
           "\"a\xC2\xA0"
           "b\"@example.org")}},
      {"<\"\xC2\xA0", {mb(std::nullopt, "\"\xC2\xA0\"")}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_address_list(c.value), c.out) << c.value;
}

TEST(Addresses, Limits) {
  std::string many;
  for (int i = 0; i < 10'001; ++i) many += "a" + std::to_string(i) + "@x,";
  const auto list = parse_address_list(many);
  EXPECT_EQ(list.size(), 10'000u);
  EXPECT_EQ(parse_first_mailbox("Empty:; G: m@x;"), mb(std::nullopt, "m@x"));
  EXPECT_EQ(parse_first_mailbox("nothing here"), std::nullopt);
}

TEST(Addresses, Writing) {
  struct Case {
    Mailbox mailbox;
    bool words;
    std::string out;
  };
  const Case cases[] = {
      {mb("Doe, John", "j@x"), true, "\"Doe, John\" <j@x>"},
      {mb("Two  spaces", "j@x"), true, "\"Two  spaces\" <j@x>"},
      {mb("say =?hi", "j@x"), false, "\"say =?hi\" <j@x>"},
      {mb("'quoted'", "j@x"), true, "\"'quoted'\" <j@x>"},
      {mb("O'Brien", "j@x"), true, "O'Brien <j@x>"},
      {mb("J\xC3\xB6rg", "j@x"), true, "=?UTF-8?B?SsO2cmc=?= <j@x>"},
      {mb("J\xC3\xB6rg Ek", "j@x"), false, "J\xC3\xB6rg Ek <j@x>"},
      {mb("J\xC3\xB6rg, Ek", "j@x"), false, "\"J\xC3\xB6rg, Ek\" <j@x>"},
      {mb("a?=b", "j@x"), true, "=?UTF-8?Q?a=3F=3Db?= <j@x>"},
      {mb("a?=b", "j@x"), false, "a?=b <j@x>"},
      {mb("  ", "j@x.org"), true, "j@x.org"},
      {mb(std::nullopt, "a b@x"), true, "<a b@x>"},
      {mb(std::nullopt, "single"), true, "<single>"},
      {mb(std::nullopt, "a\x01@x\x7F"), true, "a@x"},
      {mb(std::nullopt, ""), true, ""},
      {mb("Line\r\nbreak", "j@x"), false, "\"Line  break\" <j@x>"},
      {mb("back\\slash \"q\"", "j@x"), true, "\"back\\\\slash \\\"q\\\"\" <j@x>"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_mailbox(c.mailbox, c.words), c.out) << c.out;
  EXPECT_EQ(encode_address(Group{" ", {}}, true), "undisclosed-recipients:;");
  EXPECT_EQ(
      encode_mailbox_list(
          {Group{"G", {mb(std::nullopt, "a@x"), mb("B", "b@x")}}, mb(std::nullopt, "c@x")}, true),
      "G: a@x, B <b@x>;, c@x");
  EXPECT_EQ(encode_mailbox_list({}, true), "");
  EXPECT_EQ(display_mailbox(mb("N", "a@x")), "N <a@x>");
  EXPECT_EQ(display_mailbox(mb(std::nullopt, "a@x")), "a@x");
  EXPECT_EQ(make_mailbox(std::string_view(""), " a "), mb(std::nullopt, " a "));
}

TEST(Addresses, WriteThenReadRoundTrip) {
  const std::vector<Address> lists[] = {
      {mb("Jane Doe", "jane@example.com"), mb(std::nullopt, "bob@example.org")},
      {mb("Doe, Jane \"JD\"", "jane@example.com")},
      {mb("J\xC3\xB6rg M\xC3\xBCller", "j@example.de"),
       mb("\xE6\x97\xA5\xE6\x9C\xAC", "n@jp.example")},
      {Group{"Friends", {mb("A", "a@x.org"), mb(std::nullopt, "b@x.org")}}, mb("C", "c@x.org")},
      {Group{"Empty", {}}},
      {mb(std::nullopt, "\"odd local\"@x.org")},
      {mb(std::nullopt,
          "\"a\xC2\xA0"
          "b\"@example.org"),
       mb(std::nullopt, "\"\xC2\xA0\"")},
      {mb("=?not encoded?=", "x@y.org")},
  };
  for (const auto& list : lists) {
    for (bool words : {true, false}) {
      const std::string text = encode_mailbox_list(list, words);
      EXPECT_EQ(parse_address_list(text), list) << text;
    }
  }
}

TEST(Addresses, CheckRefusesInjectedRecipients) {
  for (std::string_view bad :
       {"a@x>, evil@y", "a@x,evil@y", "a@x;b", "<a@x", "a@x\r\nBcc: evil@y", "a\x01@x",
        "a@x\xC2\x85", " ", "\xC2\xA0", " \xE3\x80\x80\t", "\"a\"b@x", "a\"b\"@x", "\"a@x",
        "a@\"x\"", "\"a\\\"@x", "\"a\"\"b\"@x", "\"a\x01\"@x", "\"a\"@x, evil@y"}) {
    const auto r = check_address(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_TRUE(format_mime_error(r.error()).starts_with("invalid address: ")) << bad;
  }
  EXPECT_FALSE(check_address(std::string(1000, 'a') + "@x"));
  for (std::string_view good :
       {"a@x.org", "d\xC3\xA9j\xC3\xA0@x.org", "postmaster", "", "\"a\"@x",
        "\"john doe\"@example.com", "a.\"b c\".d@x", "\"a,b; <c>\"@x", "\"\"@x", "\"a\\\"b\"@x",
        "\"a\xC2\xA0"
        "b\"@example.org"}) {
    EXPECT_TRUE(check_address(good)) << good;
  }
}

}  // namespace
}  // namespace qm::mime
