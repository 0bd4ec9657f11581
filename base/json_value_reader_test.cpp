#include "base/json_value_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json_value_writer.h"

namespace qm::base {
namespace {

// What reading `input` gives: the compact text of the value read, or the error text.
std::string outcome(std::string_view input) {
  const auto value = read_json(input);
  if (!value) return value.error().text();
  return to_json(*value).value();
}

struct Case {
  std::string input;
  std::string expected;
};

std::string nested(int depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(ReadJson, SyntaxAndFaultTable) {
  const Case cases[] = {
      // Literals and whitespace (only space, tab, line feed, carriage return).
      {"null", "null"},
      {" \t\r\ntrue \n", "true"},
      {"false", "false"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"True", "expected value at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\f1", "expected value at line 1 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      // Numbers keep their kind: unsigned, signed (negative only) or float.
      {"[0, 7, -7, 1.0, 1.5e3, -0]", "[0,7,-7,1.0,1500.0,-0.0]"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e18"},
      {"1E2", "100.0"},
      {"1e400", "1.7976931348623157e308"},
      {"-1e400", "-1.7976931348623157e308"},
      {"1e-400", "0.0"},
      {"0.000000000000000000000000000001e30", "1.0"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {".5", "expected value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {"0x10", "trailing characters at line 1 column 2"},
      // Strings: escapes resolved, UTF-8 checked.
      {R"("a\u0041\"\\\/\b\f\n\r\t")", R"("aA\"\\/\b\f\n\r\t")"},
      {R"("\u00e9\u20ac\ud83d\ude00")", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"\"\xC3\xA9\xF0\x9F\x98\x80\x7F\"", "\"\xC3\xA9\xF0\x9F\x98\x80\x7F\""},
      {R"("\u0000")", R"("\u0000")"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "invalid escape at line 1 column 6"},
      {R"("\u12")", "EOF while parsing a string at line 1 column 6"},
      {R"("\uD800")", "unexpected end of hex escape at line 1 column 7"},
      {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"ab\xE2\x82\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column 2"},
      // Arrays.
      {"[ ]", "[]"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[,1]", "expected value at line 1 column 2"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1}", "expected `,` or `]` at line 1 column 3"},
      // Objects: members in ascending byte order, the last of a repeated key counts.
      {R"({"b":1,"a":2,"B":3,"\u00e9":4,"aa":5})",
       "{\"B\":3,\"a\":2,\"aa\":5,\"b\":1,\"\xC3\xA9\":4}"},
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {R"({"a"})", "expected `:` at line 1 column 5"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({1:2})", "key must be a string at line 1 column 2"},
      {R"({,})", "key must be a string at line 1 column 2"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      // Lines count from 1, columns count bytes from 1.
      {"[\n1,\n  x]", "expected value at line 3 column 3"},
      {"{\r\n\"a\": tru", "EOF while parsing a value at line 2 column 8"},
      // Nesting: 127 levels read, the 128th fails.
      {nested(127), nested(127)},
      {nested(128), "recursion limit exceeded at line 1 column 128"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(ReadJson, DeepObjectsCountLikeArrays) {
  std::string text;
  for (int i = 0; i < 127; ++i) text += "{\"k\":";
  text += "0";
  text += std::string(127, '}');
  EXPECT_TRUE(read_json(text).has_value());
  EXPECT_EQ(read_json("[" + text + "]").error().message, "recursion limit exceeded");
}

TEST(JsonReader, SkipValueReadsAnyDepthWithoutTheBudget) {
  const std::string deep = "{\"a\":" + nested(5000, "1,{\"x\":[true,null,\"s\"]}") + "}";
  JsonReader in(deep);
  ASSERT_TRUE(in.skip_value());
  EXPECT_TRUE(in.finish());

  // Skipping still checks the syntax all the way down.
  const std::string bad = nested(300, "1,]");
  JsonReader bad_in(bad);
  EXPECT_FALSE(bad_in.skip_value());
  EXPECT_EQ(bad_in.error().text(), "trailing comma at line 1 column 303");
}

}  // namespace
}  // namespace qm::base
