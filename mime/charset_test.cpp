#include "mime/charset.h"

#include <gtest/gtest.h>

#include "mime/charset_labels.h"

namespace qm::mime {
namespace {

using namespace std::string_literals;

TEST(Charset, LabelNormalisation) {
  EXPECT_EQ(normalize_charset_label(" \"'ISO-8859-1'\" "), "iso-8859-1");
  EXPECT_EQ(normalize_charset_label("utf-8*en"), "utf-8");
  EXPECT_EQ(encoding_for_label("\"ISO-8859-1\"")->name, "windows-1252");
  EXPECT_EQ(encoding_for_label("iso-2022-kr"), nullptr);
  EXPECT_EQ(encoding_for_label("x-unknown"), nullptr);
}

TEST(Charset, EveryAliasReachesItsEncoding) {
  const std::pair<std::string_view, std::string_view> aliases[] = {
      {"utf8", "utf-8"},
      {"utf_8", "utf-8"},
      {"x-utf8", "utf-8"},
      {"utf-8-sig", "utf-8"},
      {"latin1", "windows-1252"},
      {"latin-1", "windows-1252"},
      {"8859-1", "windows-1252"},
      {"iso8859-1", "windows-1252"},
      {"iso_8859_1", "windows-1252"},
      {"iso-8859-1:1987", "windows-1252"},
      {"cp1252", "windows-1252"},
      {"win-1252", "windows-1252"},
      {"windows1252", "windows-1252"},
      {"ms-ansi", "windows-1252"},
      {"cp1250", "windows-1250"},
      {"win-1250", "windows-1250"},
      {"cp1251", "windows-1251"},
      {"win-1251", "windows-1251"},
      {"cp1253", "windows-1253"},
      {"cp1254", "windows-1254"},
      {"cp1255", "windows-1255"},
      {"cp1256", "windows-1256"},
      {"cp1257", "windows-1257"},
      {"cp1258", "windows-1258"},
      {"latin2", "iso-8859-2"},
      {"latin-2", "iso-8859-2"},
      {"iso8859-2", "iso-8859-2"},
      {"latin9", "iso-8859-15"},
      {"latin-9", "iso-8859-15"},
      {"iso8859-15", "iso-8859-15"},
      {"sjis", "shift_jis"},
      {"x-sjis", "shift_jis"},
      {"shift-jis", "shift_jis"},
      {"ms_kanji", "shift_jis"},
      {"cp932", "shift_jis"},
      {"ms932", "shift_jis"},
      {"cp936", "gbk"},
      {"ms936", "gbk"},
      {"gb_2312", "gbk"},
      {"x-gb2312", "gbk"},
      {"gb2312-80", "gbk"},
      {"uhc", "euc-kr"},
      {"cp949", "euc-kr"},
      {"ms949", "euc-kr"},
      {"euckr", "euc-kr"},
      {"euc_kr", "euc-kr"},
      {"ks_c_5601", "euc-kr"},
      {"cp950", "big5"},
      {"ms950", "big5"},
      {"big-5", "big5"},
      {"big5hkscs", "big5"},
      {"cp866", "ibm866"},
      {"ibm-866", "ibm866"},
      {"koi8r", "koi8-r"},
      {"koi8u", "koi8-u"},
      {"eucjp", "euc-jp"},
      {"euc_jp", "euc-jp"},
      {"utf16", "utf-16le"},
      {"utf-16", "utf-16le"},
      {"ucs-2", "utf-16le"},
      {"unicode", "utf-16le"},
      {"utf16le", "utf-16le"},
      {"utf16be", "utf-16be"},
      {"cp874", "windows-874"},
      {"tis620", "windows-874"},
      {"tis-620", "windows-874"},
      {"iso2022jp", "iso-2022-jp"},
      {"iso_2022_jp", "iso-2022-jp"},
  };
  EXPECT_EQ(std::size(aliases), 68u);
  for (auto [alias, name] : aliases) {
    for (const std::string& written :
         {std::string(alias), "\"" + std::string(alias) + "\"", " '" + std::string(alias) + "' "}) {
      std::string upper = written;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (const std::string& l : {written, upper}) {
        const Encoding* e = encoding_for_label(l);
        ASSERT_NE(e, nullptr) << l;
        EXPECT_EQ(e->name, name) << l;
      }
    }
  }
}

TEST(Charset, DecodingRules) {
  struct Case {
    std::string bytes;
    std::string label;
    std::string text;
  };
  const Case cases[] = {
      {"\xC3\xA9", "us-ascii", "\xC3\xA9"},
      {"\xE9", "us-ascii", "\xC3\xA9"},
      {"\xE9", "ANSI_X3.4-1968", "\xC3\xA9"},
      {"\xEF\xBB\xBFok", "utf-8", "ok"},
      {"\xFF\xFEh\0i\0"s, "utf-16le", "hi"},
      {"\xFF\xFEh\0"s, "utf-16", "h"},
      {std::string("h\0", 2), "utf-16", "h"},
      // A big-endian mark under a label that names no byte order decides the order.
      {std::string("\xFE\xFF\0h\0i", 6), "utf-16", "hi"},
      {std::string("\xFE\xFF\0h", 4), "ucs-2", "h"},
      // Under an explicit little-endian label the mark is just a character.
      {std::string("\xFE\xFFh\0", 4), "utf-16le", "\xEF\xBF\xBEh"},
      {"a\xFF", "x-unknown", "a\xEF\xBF\xBD"},
      {"a\xFF", "", "a\xEF\xBF\xBD"},
      {"a\xFF", "iso-2022-kr", "a\xEF\xBF\xBD"},
      {"\x80\x81\x9F", "windows-1252", "\xE2\x82\xAC\xC2\x81\xC5\xB8"},
      {"\xA4", "iso-8859-15", "\xE2\x82\xAC"},
      {"\xAA\xBA", "iso-8859-16", "\xC8\x98\xC8\x99"},
      {"\x85\xFF", "iso-8859-16", "\xC2\x85\xC3\xBF"},
      {"\xC1", "koi8-r", "\xD0\xB0"},
      {"\x93\xFA\x96\x7B", "shift_jis", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\x1B$BF|K\\\x1B(B", "iso-2022-jp", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\xC4\xE3", "gb2312", "\xE4\xBD\xA0"},
      {"\xB0\xA1", "euc-kr", "\xEA\xB0\x80"},
      {"\xA4\xA4", "big5", "\xE4\xB8\xAD"},
      {"\x80", "x-user-defined", "\xEF\x9E\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_charset(c.bytes, c.label), c.text) << c.label;
}

TEST(Charset, Utf7) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"+Jjo-", "\xE2\x98\xBA"},
      {"a+-b", "a+b"},
      {"+ x", " x"},
      {"\x80", "\xEF\xBF\xBD"},
      {"+2D3eAA-", "\xF0\x9F\x98\x80"},
      {"end+", "end"},
      {"Hi Mom -+Jjo--!", "Hi Mom -\xE2\x98\xBA-!"},
      // ICU joins a surrogate pair split over two shifted runs.
      {"+2D0-+3gA-", "\xF0\x9F\x98\x80"},
      // A lone surrogate is U+FFFD.
      {"+2D0-x", "\xEF\xBF\xBDx"},
      // Bits left over at the end of a run vanish, even when they make no whole unit.
      {"+AGEb-c", "ac"},
      {"+AG-x", "x"},
      {"+Jjo\x80x", "\xE2\x98\xBA\xEF\xBF\xBDx"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(decode_charset(in, "UTF-7"), out) << in;
  EXPECT_EQ(decode_charset("+Jjo-", "unicode-1-1-utf-7"), "\xE2\x98\xBA");
}

TEST(Charset, StatefulCharsets) {
  for (std::string_view label :
       {"ISO-2022-JP", "csiso2022jp", "iso_2022_jp", "utf-7", "\"UTF7\""}) {
    EXPECT_TRUE(is_stateful_charset(label)) << label;
  }
  for (std::string_view label : {"utf-8", "shift_jis", "euc-jp", "iso-2022-kr", "", "x-unknown"}) {
    EXPECT_FALSE(is_stateful_charset(label)) << label;
  }
}

TEST(Charset, EveryWhatwgEncodingDecodesAscii) {
  // Every converter named in the label table opens and maps ASCII to itself.
  for (std::string_view label :
       {"utf-8",        "ibm866",        "iso-8859-2",   "iso-8859-3",     "iso-8859-4",
        "iso-8859-5",   "iso-8859-6",    "iso-8859-7",   "iso-8859-8",     "iso-8859-8-i",
        "iso-8859-10",  "iso-8859-13",   "iso-8859-14",  "iso-8859-15",    "iso-8859-16",
        "koi8-r",       "koi8-u",        "macintosh",    "windows-874",    "windows-1250",
        "windows-1251", "windows-1252",  "windows-1253", "windows-1254",   "windows-1255",
        "windows-1256", "windows-1257",  "windows-1258", "x-mac-cyrillic", "gbk",
        "gb18030",      "big5",          "euc-jp",       "iso-2022-jp",    "shift_jis",
        "euc-kr",       "x-user-defined"}) {
    const Encoding* e = whatwg_encoding(label);
    ASSERT_NE(e, nullptr) << label;
    EXPECT_EQ(decode_with_encoding(*e, "Hello, world 123"), "Hello, world 123") << label;
  }
}

}  // namespace
}  // namespace qm::mime
