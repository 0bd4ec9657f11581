#include "html/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "html/char_refs.h"

namespace qm::html {
namespace {

// Tokens in a compact form: <name a="v"> or <name/> for start tags, </name>, 'text',
// #comment and #doctype, separated by single spaces.
std::string dump_tokens(std::string_view input) {
  HtmlTokenizer tokenizer(input);
  std::string out;
  while (auto token = tokenizer.next_token()) {
    if (!out.empty()) out += ' ';
    if (auto* start = std::get_if<StartTagToken>(&*token)) {
      out += '<' + start->name;
      for (const auto& a : start->attributes) out += ' ' + a.name + "=\"" + a.value + '"';
      out += start->self_closing ? "/>" : ">";
    } else if (auto* end = std::get_if<EndTagToken>(&*token)) {
      out += "</" + end->name + '>';
    } else if (auto* text = std::get_if<TextToken>(&*token)) {
      out += '\'' + text->text + '\'';
    } else if (std::holds_alternative<CommentToken>(*token)) {
      out += "#comment";
    } else {
      out += "#doctype";
    }
  }
  return out;
}

using namespace std::literals;

struct TokenCase {
  std::string_view input;
  std::string_view tokens;

  friend void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
  }
};

class TokenizerTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, Tokens) {
  EXPECT_EQ(dump_tokens(GetParam().input), GetParam().tokens) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TokenizerTest,
    testing::Values(
        TokenCase{"<A HREF=X Title='t'>", "<a href=\"X\" title=\"t\">"},
        TokenCase{"<br/>", "<br/>"}, TokenCase{"<br / >", "<br>"},
        TokenCase{"<a b c=1 b=2>", "<a b=\"\" c=\"1\">"}, TokenCase{"<a b=>x", "<a b=\"\"> 'x'"},
        TokenCase{"<a b= >", "<a b=\"\">"}, TokenCase{"<a href=x/y>", "<a href=\"x/y\">"},
        TokenCase{"<a =x>", "<a =x=\"\">"}, TokenCase{"<a b = \"q r\">", "<a b=\"q r\">"},
        TokenCase{"<a b='x\"y'c>", "<a b=\"x\"y\" c=\"\">"},
        TokenCase{"</a b=\"1\" c>t", "</a> 't'"},
        TokenCase{"<p\tclass=\"x\"\n>", "<p class=\"x\">"}, TokenCase{"<a/b>", "<a b=\"\">"}));

INSTANTIATE_TEST_SUITE_P(
    TextAndLessThan, TokenizerTest,
    testing::Values(TokenCase{"", ""}, TokenCase{"text <b", "'text '"},
                    TokenCase{"<p title='x>rest of the input", ""},
                    TokenCase{"x<p title='x>rest", "'x'"}, TokenCase{"a < b", "'a ' '< b'"},
                    TokenCase{"a<", "'a' '<'"}, TokenCase{"a</", "'a' '</'"},
                    TokenCase{"<3", "'<3'"}, TokenCase{"< p>", "'< p>'"},
                    TokenCase{"<\xc3\xa9>", "'<\xc3\xa9>'"}, TokenCase{"</ p>x", "#comment 'x'"},
                    TokenCase{"</>x", "#comment 'x'"}, TokenCase{"a\0b"sv, "'ab'"},
                    TokenCase{"<b>\0</b>"sv, "<b> </b>"}));

INSTANTIATE_TEST_SUITE_P(
    CommentsAndDeclarations, TokenizerTest,
    testing::Values(
        TokenCase{"<!-->x", "#comment 'x'"}, TokenCase{"<!--->x", "#comment 'x'"},
        TokenCase{"<!---->x", "#comment 'x'"}, TokenCase{"<!-- a -- b -->x", "#comment 'x'"},
        TokenCase{"<!-- x --!>y", "#comment 'y'"}, TokenCase{"<!-- x -- >y-->z", "#comment 'z'"},
        TokenCase{"<!-- never closed <b>x", "#comment"},
        TokenCase{"<!DOCTYPE html>x", "#doctype 'x'"},
        TokenCase{"<!doctype html>x", "#doctype 'x'"}, TokenCase{"<!doctype", "#doctype"},
        TokenCase{"<!doc>x", "#comment 'x'"}, TokenCase{"<![CDATA[a&amp;b]]>c", "'a&amp;b' 'c'"},
        TokenCase{"<![cdata[]]>c", "'' 'c'"}, TokenCase{"<![CDATA[x\0y"sv, "'x\0y'"sv},
        TokenCase{"<?xml version?>x", "#comment 'x'"}, TokenCase{"<!x>y", "#comment 'y'"},
        TokenCase{"<!", "#comment"}));

INSTANTIATE_TEST_SUITE_P(
    RawText, TokenizerTest,
    testing::Values(
        TokenCase{"<script>if (a<b) x='</p>';</script>", "<script> 'if (a<b) x='</p>';' </script>"},
        TokenCase{"<script>a</scriptx>b</SCRIPT >c", "<script> 'a</scriptx>b' </script> 'c'"},
        TokenCase{"<script/>x", "<script/> 'x'"},
        TokenCase{"<script></script>x", "<script> </script> 'x'"},
        TokenCase{"<style>a &amp; b</style>", "<style> 'a &amp; b' </style>"},
        TokenCase{"<title>A &amp; B</title>", "<title> 'A & B' </title>"},
        TokenCase{"<textarea>&lt;b&gt;</textarea/>", "<textarea> '<b>' </textarea>"},
        TokenCase{"<xmp><b>x</b></xmp>", "<xmp> '<b>x</b>' </xmp>"},
        TokenCase{"<iframe>never closed", "<iframe> 'never closed'"},
        TokenCase{"<plaintext>a</plaintext>b", "<plaintext> 'a</plaintext>b'"},
        TokenCase{"<noscript><b>x</b></noscript>", "<noscript> <b> 'x' </b> </noscript>"}));

TEST(TokenizerTest, NamesKeepTheirFirst64Bytes) {
  const std::string long_name(100, 'X');
  EXPECT_EQ(dump_tokens("<" + long_name + ">"), "<" + std::string(64, 'x') + ">");
  // The last kept character may be multi-byte: the name stops growing once it holds 64 bytes.
  const std::string name = std::string(63, 'a') + "\xe2\x82\xac" + "bbb";
  EXPECT_EQ(dump_tokens("<" + name + ">"), "<" + std::string(63, 'a') + "\xe2\x82\xac>");
  EXPECT_EQ(dump_tokens(std::string_view("<a\0b>", 5)),
            "<a\xef\xbf\xbd"
            "b>");
}

TEST(TokenizerTest, TagsKeepTheirFirst128Attributes) {
  std::string tag = "<p";
  for (int i = 0; i < 130; ++i) tag += " a" + std::to_string(i);
  tag += ">";
  HtmlTokenizer tokenizer(tag);
  const auto token = tokenizer.next_token();
  ASSERT_TRUE(token);
  const auto& attributes = std::get<StartTagToken>(*token).attributes;
  ASSERT_EQ(attributes.size(), 128u);
  EXPECT_EQ(attributes.back().name, "a127");
}

struct RefCase {
  std::string_view input;
  std::string_view in_text;
  std::string_view in_attribute;

  friend void PrintTo(const RefCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
  }
};

class CharRefTest : public testing::TestWithParam<RefCase> {};

TEST_P(CharRefTest, Decodes) {
  const auto& c = GetParam();
  EXPECT_EQ(decode_char_refs(c.input, RefContext::Text), c.in_text) << c.input;
  EXPECT_EQ(decode_char_refs(c.input, RefContext::Attribute), c.in_attribute) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Named, CharRefTest,
    testing::Values(
        RefCase{"&amp;", "&", "&"}, RefCase{"&AMP;", "&", "&"}, RefCase{"&amp", "&", "&"},
        RefCase{"&amp x", "& x", "& x"}, RefCase{"&Amp;", "&Amp;", "&Amp;"},
        RefCase{"&notit;", "\xc2\xacit;", "&notit;"},
        RefCase{"&notin;", "\xe2\x88\x89", "\xe2\x88\x89"},
        RefCase{"&copy=1", "\xc2\xa9=1", "&copy=1"}, RefCase{"&copyx", "\xc2\xa9x", "&copyx"},
        RefCase{"&copy;", "\xc2\xa9", "\xc2\xa9"}, RefCase{"&copy ", "\xc2\xa9 ", "\xc2\xa9 "},
        RefCase{"&hellip", "&hellip", "&hellip"},
        RefCase{"&hellip;", "\xe2\x80\xa6", "\xe2\x80\xa6"},
        RefCase{"&lang;&rang;", "\xe2\x9f\xa8\xe2\x9f\xa9", "\xe2\x9f\xa8\xe2\x9f\xa9"},
        RefCase{"&ltx", "<x", "&ltx"}, RefCase{"&l", "&l", "&l"}, RefCase{"&", "&", "&"},
        RefCase{"& &; &;x", "& &; &;x", "& &; &;x"},
        // The name is cut at 32 characters before it is looked up.
        RefCase{"&ampxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx;", "&xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx;",
                "&ampxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx;"},
        RefCase{"&NonBreakingSpace", "&NonBreakingSpace", "&NonBreakingSpace"}));

INSTANTIATE_TEST_SUITE_P(
    Numeric, CharRefTest,
    testing::Values(RefCase{"&#65;&#x41;&#X41&#65", "AAAA", "AAAA"},
                    RefCase{"&#;&#x;&#X;&#", "&#;&#x;&#X;&#", "&#;&#x;&#X;&#"},
                    RefCase{"&#0;", "\xef\xbf\xbd", "\xef\xbf\xbd"},
                    RefCase{"&#128;", "\xe2\x82\xac", "\xe2\x82\xac"},
                    RefCase{"&#129;", "\xc2\x81", "\xc2\x81"},
                    RefCase{"&#x99;", "\xe2\x84\xa2", "\xe2\x84\xa2"},
                    RefCase{"&#xD800;", "\xef\xbf\xbd", "\xef\xbf\xbd"},
                    RefCase{"&#99999999999;", "\xef\xbf\xbd", "\xef\xbf\xbd"},
                    RefCase{"&#x10FFFF;", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
                    RefCase{"&#x110000;", "\xef\xbf\xbd", "\xef\xbf\xbd"},
                    RefCase{"&#1;&#xFFFF;", "\x01\xef\xbf\xbf", "\x01\xef\xbf\xbf"},
                    RefCase{"&#65x", "Ax", "Ax"}, RefCase{"&#x4g", "\x04g", "\x04g"}));

TEST(CharRefTest, NulVanishesInTextAndIsReplacedInAttributes) {
  const std::string_view input("a\0b", 3);
  EXPECT_EQ(decode_char_refs(input, RefContext::Text), "ab");
  EXPECT_EQ(decode_char_refs(input, RefContext::Attribute),
            "a\xef\xbf\xbd"
            "b");
}

TEST(TokenizerTest, NulInAttributeValueBecomesReplacementCharacter) {
  EXPECT_EQ(dump_tokens(std::string_view("<a b='\0'>", 9)), "<a b=\"\xef\xbf\xbd\">");
}

}  // namespace
}  // namespace qm::html
