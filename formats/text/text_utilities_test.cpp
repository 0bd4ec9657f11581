#include <gtest/gtest.h>

#include "formats/text/category_set.h"
#include "formats/text/escapes.h"
#include "formats/text/text_bytes.h"
#include "formats/text/unfold.h"

namespace qm::formats {
namespace {

using Lines = std::vector<std::string>;

TEST(TextBytes, ByteOrderMarksDecideTheEncoding) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "abc",
       "abc"},
      {std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       "ab"},
      {std::string("\xFE\xFF\0a\0b", 6), "ab"},
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       "a\xEF\xBF\xBD"},     // odd last byte
      {"\xE9", "\xC3\xA9"},  // windows-1252
      {"\x80", "\xE2\x82\xAC"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text_bytes(c.bytes), c.text) << c.bytes;
}

TEST(TextBytes, QuotedPrintable) {
  EXPECT_EQ(decode_quoted_printable_bytes("=C3=a9"), "\xC3\xA9");
  EXPECT_EQ(decode_quoted_printable_bytes("a="), "a");
  EXPECT_EQ(decode_quoted_printable_bytes("=G1 =4"), "=G1 =4");
  EXPECT_EQ(take_chars("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
  EXPECT_EQ(take_chars("ab", 5), "ab");
}

TEST(Unfold, JoinsContinuationsAndSkipsBlankLines) {
  EXPECT_EQ(unfold_lines("A:1\r\n 2\r\n\t3\r\n"), Lines{"A:123"});
  EXPECT_EQ(unfold_lines("A:1\r\rB:2\n\n\r\nC:3\n \n"), (Lines{"A:1", "B:2", "C:3"}));
  EXPECT_EQ(unfold_lines(" lead:x\r\n  more"), Lines{" lead:x more"});
  EXPECT_EQ(unfold_lines("A:1\r\n"), Lines{"A:1"});
}

TEST(Unfold, BoundsLongLinesAndLineCounts) {
  const std::string at_limit(kMaxLogicalLineBytes, 'x');
  EXPECT_EQ(unfold_lines(at_limit + "\n y")[0].size(), kMaxLogicalLineBytes);
  const std::string below(kMaxLogicalLineBytes - 1, 'x');
  EXPECT_EQ(unfold_lines(below + "\n yz")[0].size(), kMaxLogicalLineBytes);  // joined, then cut
  std::string many;
  for (size_t i = 0; i < kMaxLogicalLines + 3; ++i) many += "A:1\n";
  EXPECT_EQ(unfold_lines(many).size(), kMaxLogicalLines);
}

TEST(Escapes, TextValues) {
  EXPECT_EQ(escape_text_value("a,b;c\\d\ne\rf\tg\x01"),
            "a\\,b\\;c\\\\d\\ne"
            "f\tg");
  EXPECT_EQ(unescape_text_value("a\\nb\\Nc\\xd\\,\\;\\\\"), "a\nb\ncxd,;\\");
  EXPECT_EQ(unescape_text_value("end\\"), "end\\");
  const std::string round = "semi;colon, back\\slash\nline";
  EXPECT_EQ(unescape_text_value(escape_text_value(round)), round);
}

TEST(Escapes, SplitLists) {
  EXPECT_EQ(split_escaped_list("a\\,b,c", ',', 256), (Lines{"a,b", "c"}));
  EXPECT_EQ(split_escaped_list("", ',', 256), Lines{""});
  EXPECT_EQ(split_escaped_list("a,b,c", ',', 2), (Lines{"a", "b"}));
  EXPECT_EQ(split_unescaped("a\\;b;c;", ';', 32), (Lines{"a\\;b", "c", ""}));
}

TEST(Escapes, ParameterValues) {
  struct Case {
    std::string plain;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "say ^'hi^'"},
      {"x:y \"q\"", "\"x:y ^'q^'\""},
      {"line\r\nbreak", "line^nbreak"},
      {"caret^", "caret^^"},
      {"tab\there", "tabhere"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_param_value(c.plain), c.written) << c.plain;
  EXPECT_EQ(unescape_param_value("a^nb^'c^^d^N^"), "a\nb\"c^d^N^");
}

TEST(Categories, OnceWithoutRegardToAsciiCase) {
  CategorySet set;
  for (const char* name : {"Work", "  work ", "WORK", "", "\xC3\x84", "\xC3\xA4"}) {
    add_category_once(set, name);
  }
  EXPECT_EQ(set.names, (Lines{"Work", "\xC3\x84", "\xC3\xA4"}));
  for (int i = 0; i < 300; ++i) add_category_once(set, "c" + std::to_string(i));
  EXPECT_EQ(set.names.size(), kMaxCategories);
}

}  // namespace
}  // namespace qm::formats
