#include "base/unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/python.h"
#include "base/utf8.h"

namespace qm::base {
namespace {

// Words where full lower-casing differs from a per-character or ASCII mapping.
const std::vector<std::string> kWords = {
    "HELLO World",
    "\xC3\x84HRE",                         // ÄHRE
    "\xC4\xB0stanbul",                     // İstanbul: İ becomes i + U+0307
    "DIYARBAKIR",                          // dotless I stays a plain i in the root locale
    "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",    // ΟΔΟΣ: final sigma
    "\xCE\xA3",                            // Σ alone is not final
    "\xCE\xA3\xCE\x91",                    // ΣΑ: initial sigma
    "\xCE\x91\xCE\xA3 \xCE\x91\xCE\xA3.",  // ΑΣ ΑΣ.
    "A\xCE\xA3"
    "B",                                 // AΣB: medial
    "\xCE\x91\xCE\xA3'\xCE\xA3",         // apostrophe is case-ignorable
    "\xCE\x8C\xCE\xA3\xCE\x9F\xCE\xA3",  // ΌΣΟΣ
    "STRA\xE1\xBA\x9E"
    "E",  // STRAẞE: capital sharp s
    "STRASSE",
    "\xE1\x8F\xA3\xE1\x8E\xB3\xE1\x8E\xA9",    // ᏣᎳᎩ: Cherokee
    "\xC7\x85",                                // ǅ titlecase digraph
    "\xE2\x84\xA6 \xE2\x84\xAA \xE2\x84\xAB",  // Ohm, Kelvin, Angstrom signs
    "\xF0\x90\x90\x80",                        // Deseret capital long I
    "\xE1\xB2\x90\xE1\xB2\x91",                // Georgian Mtavruli
    "\xD4\xB5\xD5\x92",                        // Armenian
    "\xE2\x85\xA0\xE2\x85\xAB",                // Roman numerals Ⅰ Ⅻ
    "\xE2\x92\xB6",                            // circled Ⓐ
    "\xEF\xBC\xA1\xEF\xBC\xA2",                // fullwidth ＡＢ
    "\xE6\x97\xA5\xE6\x9C\xAC",                // 日本: no case
    "",
};

std::string hex_of(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
  return out;
}

// Python's mapping of each word (`method` is "lower" or "upper"), as hex lines.
std::vector<std::string> python_case_map(const std::vector<std::string>& words,
                                         std::string_view method) {
  std::string script = "import sys\nwords = [\n";
  for (const auto& w : words) script += "  bytes.fromhex('" + hex_of(w) + "').decode(),\n";
  script += "]\nfor w in words:\n  print(w." + std::string(method) + "().encode().hex())\n";
  const auto out = testing::run_python(script);
  std::vector<std::string> lines;
  std::istringstream in(out.value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Unicode, LowerCaseMatchesPython) {
  if (!testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  const std::vector<std::string> expected = python_case_map(kWords, "lower");
  ASSERT_EQ(expected.size(), kWords.size());
  for (size_t i = 0; i < kWords.size(); ++i) {
    EXPECT_EQ(hex_of(to_lower(kWords[i])), expected[i]) << kWords[i];
  }
}

TEST(Unicode, UpperCaseMatchesPython) {
  if (!testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  std::vector<std::string> words = kWords;
  words.push_back(
      "stra\xC3\x9F"
      "e");                     // straße: ß becomes SS
  words.push_back("\xC5\x89");  // ŉ becomes ʼN
  words.push_back("\xCE\x90");  // ΐ becomes three characters
  words.push_back(
      "\xEF\xAC\x81"
      "ne");  // ﬁne: the ligature becomes FI
  words.push_back(
      "\xC3\xA9"
      "cole i\xCC\x87");  // école, i with a combining dot
  const std::vector<std::string> expected = python_case_map(words, "upper");
  ASSERT_EQ(expected.size(), words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(hex_of(to_upper(words[i])), expected[i]) << words[i];
  }
  EXPECT_EQ(to_upper("a\x80"), "A\xEF\xBF\xBD");
}

TEST(Unicode, LowerCaseSpotChecks) {
  EXPECT_EQ(to_lower("\xC4\xB0"), "i\xCC\x87");
  EXPECT_EQ(to_lower("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82");
  EXPECT_EQ(to_lower("\xE1\xBA\x9E"), "\xC3\x9F");
  // Bad bytes are replaced before mapping, so the result is valid UTF-8.
  EXPECT_EQ(to_lower("\xC3\x84\xFF"
                     "A"),
            "\xC3\xA4\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(to_lower("A\x80"), "a\xEF\xBF\xBD");
  // Long texts that grow (2-byte İ to 3 bytes) still map whole.
  std::string dotted;
  for (int i = 0; i < 1000; ++i) dotted += "\xC4\xB0";
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "i\xCC\x87";
  EXPECT_EQ(to_lower(dotted), expected);
}

TEST(Unicode, AsciiCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("HeLLo \xC3\x84 @[`{"), "hello \xC3\x84 @[`{");
  EXPECT_EQ(ascii_upper("HeLLo \xC3\xA4 @[`{"), "HELLO \xC3\xA4 @[`{");
  EXPECT_TRUE(equals_ignore_ascii_case("Content-Type", "content-TYPE"));
  EXPECT_FALSE(equals_ignore_ascii_case("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(equals_ignore_ascii_case("abc", "abcd"));
  EXPECT_FALSE(equals_ignore_ascii_case("@", "`"));  // differ only in bit 0x20
}

TEST(Unicode, WhiteSpaceIsExactlyTheWhiteSpaceProperty) {
  const std::set<char32_t> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                       0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                       0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                       0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(is_white_space(c), expected.count(c) == 1) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(Unicode, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string text, both, start, end;
  };
  const std::string nbsp = "\xC2\xA0", ideo = "\xE3\x80\x80", zwsp = "\xE2\x80\x8B",
                    nel = "\xC2\x85";
  const std::vector<Case> cases = {
      {"", "", "", ""},
      {" \t\r\n", "", "", ""},
      {" a b ", "a b", "a b ", " a b"},
      {nbsp + "x" + ideo, "x", "x" + ideo, nbsp + "x"},
      {nel + "x" + nel, "x", "x" + nel, nel + "x"},
      {zwsp + "x" + zwsp, zwsp + "x" + zwsp, zwsp + "x" + zwsp, zwsp + "x" + zwsp},
      {"x\xA0", "x\xA0", "x\xA0", "x\xA0"},  // a stray byte is not white space
      {"\xE3\x80", "\xE3\x80", "\xE3\x80", "\xE3\x80"},
      {zwsp + " ", zwsp, zwsp + " ", zwsp},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_white_space(c.text), c.both) << c.text;
    EXPECT_EQ(trim_start_white_space(c.text), c.start) << c.text;
    EXPECT_EQ(trim_end_white_space(c.text), c.end) << c.text;
  }
}

TEST(Unicode, LetterPropertiesFollowUnicode) {
  struct Case {
    char32_t c;
    bool alphabetic, upper, lower, numeric, control;
  };
  const std::vector<Case> cases = {
      {U'a', true, false, true, false, false},     {U'Z', true, true, false, false, false},
      {U'5', false, false, false, true, false},    {U'_', false, false, false, false, false},
      {0x00, false, false, false, false, true},    {0x7F, false, false, false, false, true},
      {0x9F, false, false, false, false, true},    {0xA0, false, false, false, false, false},
      {0xC4, true, true, false, false, false},     // Ä
      {0xDF, true, false, true, false, false},     // ß
      {0x01C5, true, false, false, false, false},  // ǅ titlecase: neither upper nor lower
      {0x00AA, true, false, true, false, false},   // ª: Lowercase property, category Lo
      {0x2160, true, true, false, true, false},    // Ⅰ: Nl, Alphabetic, Uppercase
      {0x24B6, true, true, false, false, false},   // Ⓐ: So, but Alphabetic and Uppercase
      {0x0660, false, false, false, true, false},  // Arabic-Indic zero, Nd
      {0x00BD, false, false, false, true, false},  // ½, No
      {0x0345, true, false, true, false, false},   // combining ypogegrammeni, Mn
      {0x65E5, true, false, false, false, false},  // 日
      {0x200B, false, false, false, false, false}, {0x1F600, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_alphabetic(c.c), c.alphabetic) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_uppercase(c.c), c.upper) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_lowercase(c.c), c.lower) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_numeric(c.c), c.numeric) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_alphanumeric(c.c), c.alphabetic || c.numeric)
        << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_control(c.c), c.control) << std::hex << static_cast<uint32_t>(c.c);
  }
}

// Python's database may be a Unicode version older than ICU's; characters it does not
// assign are left out of the comparison.
TEST(Unicode, NumericAndControlMatchPythonCategories) {
  if (!testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  // Python prints runs of code points: kind, first, last; kind "?" marks code points it does
  // not assign (or surrogates), which are skipped.
  const auto out = testing::run_python(R"(
import unicodedata
def kind(cp):
    cat = unicodedata.category(chr(cp))
    if cat in ('Cn', 'Cs'):
        return '?'
    if cat in ('Nd', 'Nl', 'No'):
        return 'N'
    return 'C' if cat == 'Cc' else '-'
start, current = 0, kind(0)
for cp in range(1, 0x110000):
    k = kind(cp)
    if k != current:
        print(current, start, cp - 1)
        start, current = cp, k
print(current, start, 0x10FFFF)
)");
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  std::string kind;
  uint32_t first = 0, last = 0;
  size_t checked = 0;
  while (lines >> kind >> first >> last) {
    if (kind == "?") continue;
    for (uint32_t cp = first; cp <= last; ++cp) {
      ASSERT_EQ(is_numeric(cp), kind == "N") << std::hex << cp;
      ASSERT_EQ(is_control(cp), kind == "C") << std::hex << cp;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100000u);
}

}  // namespace
}  // namespace qm::base

namespace qm::base {
namespace {

struct ConvertCase {
  const char* converter;
  std::string bytes;
  std::string text;
};

TEST(Unicode, ConvertersDecodeToUtf8) {
  const std::vector<ConvertCase> cases = {
      // windows-1252 maps 80 to the euro sign and keeps 81 as a C1 control.
      {"windows-1252", "\x80\x93\x94\xE9\x81",
       "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xC3\xA9\xC2\x81"},
      {"ISO-8859-2", "\xB1\xE6", "\xC4\x85\xC4\x87"},
      {"ISO_2022,locale=ja,version=0", "\x1B$B\x46\x7C\x4B\x5C\x1B(B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"ibm-943_P15A-2003", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      // Surrogate pairs join; a byte-order mark is kept as a character, not sniffed.
      {"UTF-16LE",
       std::string("\xFF\xFE"
                   "A\0\x3D\xD8\x00\xDE",
                   8),
       "\xEF\xBB\xBF"
       "A\xF0\x9F\x98\x80"},
      {"UTF-16BE", std::string("\xFF\xFE\0A", 4),
       "\xEF\xBF\xBE"
       "A"},
      // Malformed input becomes U+FFFD, never an error.
      {"UTF-16LE", std::string("A\0B", 3), "A\xEF\xBF\xBD"},
      {"UTF-16LE",
       std::string("\x00\xDC"
                   "A\0",
                   4),
       "\xEF\xBF\xBD"
       "A"},
      {"UTF-8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"ibm-943_P15A-2003", "\x93", "\xEF\xBF\xBD"},
      {"windows-1252", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_with_converter(c.converter, c.bytes), c.text) << c.converter;
  }
}

TEST(Unicode, UnmappedSingleBytesBecomeReplacementCharacters) {
  // 0x80 is unassigned in this Shift_JIS table; ICU's default would write U+001A.
  EXPECT_EQ(decode_with_converter("ibm-943_P15A-2003",
                                  "a\x80"
                                  "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(decode_with_converter("ISO-8859-8",
                                  "a\xA1"
                                  "b"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(Unicode, UnknownConvertersAreRefused) {
  EXPECT_EQ(decode_with_converter("no-such-charset", "abc"), std::nullopt);
  EXPECT_EQ(decode_with_converter("", "abc"), std::nullopt);
  EXPECT_EQ(decode_with_converter(std::string_view("UTF-8\0x", 7), "abc"), std::nullopt);
  EXPECT_TRUE(converter_exists("windows-1252"));  // despite ICU's ambiguous-alias warning
  EXPECT_FALSE(converter_exists("x-user-defined"));
}

TEST(Unicode, OneCharacterMappings) {
  struct Case {
    char32_t c, lower, upper;
  };
  const Case cases[] = {
      {U'A', U'a', U'A'},
      {U'\u00DF', U'\u00DF', U'\u00DF'},  // ß: upper is two
      {U'\u0130', U'\u0130', U'\u0130'},  // İ: lower is two
      {U'\u03A3', U'\u03C3', U'\u03A3'},
      {U'\u03C2', U'\u03C2', U'\u03A3'},
      {U'\u01C5', U'\u01C6', U'\u01C4'},
      {U'\u0149', U'\u0149', U'\u0149'},
      {U'\U00010400', U'\U00010428', U'\U00010400'},
      {U'1', U'1', U'1'},
      {0xD800, 0xD800, 0xD800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lower_char(c.c), c.lower) << static_cast<uint32_t>(c.c);
    EXPECT_EQ(upper_char(c.c), c.upper) << static_cast<uint32_t>(c.c);
  }
}

TEST(Unicode, LongInputsConvertWhole) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    bytes += "\xE9\x80";
    expected += "\xC3\xA9\xE2\x82\xAC";
  }
  EXPECT_EQ(decode_with_converter("windows-1252", bytes), expected);
}

}  // namespace
}  // namespace qm::base
