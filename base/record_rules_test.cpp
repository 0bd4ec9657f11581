// The stored record reading rules as one table: each case reads a text as a sample
// record type and expects either the compact text written back or the error text.

#include <gtest/gtest.h>

#include <string>

#include "testdata/json/sample_records.h"

namespace qm::base {
namespace {

using namespace samples;

template <class T>
std::string outcome(std::string_view text) {
  const auto value = read_stored_text<T>(text);
  if (!value) return value.error().text();
  return to_stored_text(*value).value();
}

struct Case {
  std::string (*read)(std::string_view);
  std::string input;
  std::string expected;
};

// The required keys of a Person, and what they write back as.
const std::string kPerson =
    R"({"id":1,"name":"n","born":[0,0],"age":1,"height":1,"mood":"Calm","phones":[]})";
const std::string kPersonOut =
    R"({"id":1,"name":"n","nickname":null,"born":{"unix":0,"offset_min":0},"age":1,"height":1.0,)"
    R"("mood":"Calm","phones":[],"initial":null,"raw":null,"active":true,"tags":[],"seen":null})";
// kPerson with `member` added at the front.
std::string person_with(std::string_view member) {
  return "{" + std::string(member) + "," + kPerson.substr(1);
}

// kPerson with `from` replaced by `to`.
std::string person_in(std::string_view from, std::string_view to) {
  std::string out = kPerson;
  return out.replace(out.find(from), from.size(), to);
}

// kPersonOut with `from` replaced by `to`.
std::string person_out(std::string_view from, std::string_view to) {
  std::string out = kPersonOut;
  return out.replace(out.find(from), from.size(), to);
}

std::string deep(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(StoredRecordRules, Table) {
  const Case cases[] = {
      // Record forms: object with keys in any order, or array in field order.
      {outcome<Stamp>, R"({"unix":5,"offset_min":-300})", R"({"unix":5,"offset_min":-300})"},
      {outcome<Stamp>, R"( { "offset_min" : 60 , "unix" : -86400 } )",
       R"({"unix":-86400,"offset_min":60})"},
      {outcome<Stamp>, "[5,0]", R"({"unix":5,"offset_min":0})"},
      {outcome<Stamp>, R"({"unix":5,"offset_min":0,"tz":{"x":[1,{"y":null}]}})",
       R"({"unix":5,"offset_min":0})"},
      {outcome<Stamp>, R"({"\u0075nix":5,"offset_min":0})", R"({"unix":5,"offset_min":0})"},
      {outcome<Stamp>, R"({"Unix":5,"unix":6,"offset_min":0})", R"({"unix":6,"offset_min":0})"},
      {outcome<Stamp>, R"({"unix":5})", "missing field `offset_min` at line 1 column 9"},
      {outcome<Stamp>, R"({})", "missing field `unix` at line 1 column 1"},
      {outcome<Stamp>, R"({"unix":5,"unix":5,"offset_min":0})",
       "duplicate field `unix` at line 1 column 16"},
      {outcome<Stamp>, "[5]",
       "invalid length 1, expected struct Stamp with 2 elements at line 1 column 2"},
      {outcome<Stamp>, "[]",
       "invalid length 0, expected struct Stamp with 2 elements at line 1 column 1"},
      {outcome<Stamp>, "[5,0,0]", "trailing characters at line 1 column 6"},
      {outcome<Stamp>, "[5,0,]", "trailing comma at line 1 column 6"},
      {outcome<Stamp>, "[5 0]", "expected `,` or `]` at line 1 column 4"},
      {outcome<Stamp>, R"({"unix":5,"offset_min":0,})", "trailing comma at line 1 column 26"},
      {outcome<Stamp>, R"({"unix":5 "offset_min":0})", "expected `,` or `}` at line 1 column 11"},
      {outcome<Stamp>, R"({"unix" 5})", "expected `:` at line 1 column 9"},
      {outcome<Stamp>, R"({unix:5})", "key must be a string at line 1 column 2"},
      {outcome<Stamp>, R"({"unix":5,"offset_min":0)",
       "EOF while parsing an object at line 1 column 24"},
      {outcome<Stamp>, "[5,0", "EOF while parsing a list at line 1 column 4"},
      {outcome<Stamp>, "", "EOF while parsing a value at line 1 column 0"},
      {outcome<Stamp>, "null", "invalid type: null, expected struct Stamp at line 1 column 4"},
      {outcome<Stamp>, "\"x\"",
       "invalid type: string \"x\", expected struct Stamp at line 1 column 3"},
      {outcome<Stamp>, "true",
       "invalid type: boolean `true`, expected struct Stamp at line 1 column 4"},
      {outcome<Stamp>, "-7",
       "invalid type: integer `-7`, expected struct Stamp at line 1 column 2"},
      {outcome<Stamp>, "}", "expected value at line 1 column 1"},
      {outcome<Stamp>, "[5,0] \r\n\t", R"({"unix":5,"offset_min":0})"},
      {outcome<Stamp>, "[5,0] x", "trailing characters at line 1 column 7"},
      {outcome<Stamp>, "{\n  \"unix\": 1.5,\n  \"offset_min\": 0\n}",
       "invalid type: floating point `1.5`, expected i64 at line 2 column 13"},
      // Integers: width and signedness, never a fraction or exponent.
      {outcome<Header>, R"({"format":4294967295,"generation":18446744073709551615})",
       R"({"format":4294967295,"generation":18446744073709551615})"},
      {outcome<Header>, R"({"format":4294967296,"generation":0})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
      {outcome<Header>, R"({"format":-1,"generation":0})",
       "invalid value: integer `-1`, expected u32 at line 1 column 12"},
      {outcome<Header>, R"({"format":1.0,"generation":0})",
       "invalid type: floating point `1.0`, expected u32 at line 1 column 13"},
      {outcome<Header>, R"({"format":1e3,"generation":0})",
       "invalid type: floating point `1000.0`, expected u32 at line 1 column 13"},
      {outcome<Header>, R"({"format":-0,"generation":0})",
       "invalid type: floating point `-0.0`, expected u32 at line 1 column 12"},
      {outcome<Header>, R"({"format":1,"generation":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 45"},
      {outcome<Header>, R"({"format":"1","generation":0})",
       "invalid type: string \"1\", expected u32 at line 1 column 13"},
      {outcome<Header>, R"({"format":null,"generation":0})",
       "invalid type: null, expected u32 at line 1 column 14"},
      {outcome<Header>, R"({"format":[1],"generation":0})",
       "invalid type: sequence, expected u32 at line 1 column 10"},
      {outcome<Header>, R"({"format":01,"generation":0})", "invalid number at line 1 column 12"},
      {outcome<Stamp>, R"({"unix":-9223372036854775808,"offset_min":2147483647})",
       R"({"unix":-9223372036854775808,"offset_min":2147483647})"},
      {outcome<Stamp>, R"({"unix":0,"offset_min":2147483648})",
       "invalid value: integer `2147483648`, expected i32 at line 1 column 33"},
      {outcome<Stamp>, R"({"unix":-9223372036854775809,"offset_min":0})",
       "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 28"},
      // Unknown keys: skipped whole, not charged to the nesting budget, or refused.
      {outcome<Stamp>, R"({"x":)" + deep(200) + R"(,"unix":1,"offset_min":2})",
       R"({"unix":1,"offset_min":2})"},
      {outcome<Stamp>, R"({"x":[1,}],"unix":1,"offset_min":2})",
       "expected value at line 1 column 9"},
      {outcome<Header>, R"({"format":1,"generation":2,"x":3})",
       "unknown field `x`, expected `format` or `generation` at line 1 column 30"},
      {outcome<Header>, R"({"Format":1})",
       "unknown field `Format`, expected `format` or `generation` at line 1 column 9"},
      {outcome<Nothing>, R"({"a":1})", "unknown field `a`, there are no fields at line 1 column 4"},
      {outcome<Nothing>, "[]", "{}"},
      {outcome<Nothing>, "[1]", "trailing characters at line 1 column 2"},
      // Optional and defaulted fields.
      {outcome<Person>, kPerson, kPersonOut},
      {outcome<Person>, person_with(R"("nickname":null,"initial":null,"raw":null)"), kPersonOut},
      {outcome<Person>, person_with(R"("nickname":"N","tags":["a"],"active":false,"seen":[1,2])"),
       R"({"id":1,"name":"n","nickname":"N","born":{"unix":0,"offset_min":0},"age":1,"height":1.0,)"
       R"("mood":"Calm","phones":[],"initial":null,"raw":null,"active":false,"tags":["a"],)"
       R"("seen":{"unix":1,"offset_min":2}})"},
      {outcome<Person>, person_with(R"("nickname":null,"nickname":"x")"),
       "duplicate field `nickname` at line 1 column 27"},
      {outcome<Person>, person_with(R"("nickname":nul)"), "expected ident at line 1 column 16"},
      {outcome<Person>, person_with(R"("active":null)"),
       "invalid type: null, expected a boolean at line 1 column 14"},
      {outcome<Person>, R"([1,"n",null,[0,0],1,1,"Calm",[],null,null])", kPersonOut},
      {outcome<Person>, R"([1,"n",null,[0,0],1,1,"Calm",[],null,null,false])",
       person_out("true", "false")},
      {outcome<Person>, R"([1,"n",null,[0,0],1,1,"Calm",[],null])",
       "invalid length 9, expected struct Person with 13 elements at line 1 column 36"},
      {outcome<Person>, R"([1,"n",null,[0,0],1,1,"Calm",[],null,null,true,[],null,0])",
       "trailing characters at line 1 column 56"},
      {outcome<Person>, R"({"name":"n"})", "missing field `id` at line 1 column 11"},
      {outcome<Limits>, "{}", R"({"soft":10,"hard":20,"state":"On"})"},
      {outcome<Limits>, "[]", R"({"soft":10,"hard":20,"state":"On"})"},
      {outcome<Limits>, "[1]", R"({"soft":1,"hard":20,"state":"On"})"},
      {outcome<Limits>, R"({"state":"Off","soft":3})", R"({"soft":3,"hard":20,"state":"Off"})"},
      {outcome<Limits>, "[1,2,\"On\",4]", "trailing characters at line 1 column 11"},
      // Booleans, text, floats, characters, pairs and byte lists.
      {outcome<Person>, person_with(R"("active":1)"),
       "invalid type: integer `1`, expected a boolean at line 1 column 11"},
      {outcome<Person>, R"({"id":1,"name":7})",
       "invalid type: integer `7`, expected a string at line 1 column 16"},
      {outcome<Person>, R"({"id":1,"name":"a\u0000\n\"b"})",
       "missing field `born` at line 1 column 29"},
      {outcome<Person>, R"({"id":1,"name":"\ud800"})",
       "unexpected end of hex escape at line 1 column 22"},
      {outcome<Person>, person_in("\"height\":1", "\"height\":-4.5e0"), person_out("1.0", "-4.5")},
      {outcome<Person>, person_in("\"height\":1", "\"height\":1e39"),
       person_out("1.0", "3.4028235e+38")},
      {outcome<Person>, person_with(R"("height":"11")"),
       "invalid type: string \"11\", expected f32 at line 1 column 14"},
      {outcome<Person>, person_with(R"("initial":"\u00e9")"),
       person_out("\"initial\":null", "\"initial\":\"\xC3\xA9\"")},
      {outcome<Person>, person_with(R"("initial":"ab")"),
       "invalid value: string \"ab\", expected a character at line 1 column 15"},
      {outcome<Person>, person_with(R"("initial":"")"),
       "invalid value: string \"\", expected a character at line 1 column 13"},
      {outcome<Person>, person_with(R"("initial":5)"),
       "invalid type: integer `5`, expected a character at line 1 column 12"},
      {outcome<Person>, person_with(R"("phones":[["a","1"]])"),
       "duplicate field `phones` at line 1 column 94"},
      {outcome<Person>, R"({"phones":[["a"]]})",
       "invalid length 1, expected a tuple of size 2 at line 1 column 15"},
      {outcome<Person>, R"({"phones":[["a","b","c"]]})", "trailing characters at line 1 column 21"},
      {outcome<Person>, R"({"phones":[{"a":"b"}]})",
       "invalid type: map, expected a tuple of size 2 at line 1 column 11"},
      {outcome<Person>, R"({"phones":"a"})",
       "invalid type: string \"a\", expected a sequence at line 1 column 13"},
      {outcome<Person>, R"({"phones":null})",
       "invalid type: null, expected a sequence at line 1 column 14"},
      {outcome<Person>, person_with(R"("raw":[72,105])"),
       person_out("\"raw\":null", "\"raw\":[72,105]")},
      {outcome<Person>, person_with(R"("raw":[256])"),
       "invalid value: integer `256`, expected u8 at line 1 column 11"},
      {outcome<Person>, person_with(R"("raw":"x")"),
       "invalid type: string \"x\", expected a sequence at line 1 column 10"},
      // Enumerations without data.
      {outcome<Person>, person_with(R"("mood":{"Away":null})"),
       "duplicate field `mood` at line 1 column 78"},
      {outcome<Limits>, R"({"state":{ "Off" : null }})", R"({"soft":10,"hard":20,"state":"Off"})"},
      {outcome<Limits>, R"({"state":"\u004fff"})", R"({"soft":10,"hard":20,"state":"Off"})"},
      {outcome<Limits>, R"({"state":"off"})",
       "unknown variant `off`, expected `Off` or `On` at line 1 column 14"},
      {outcome<Limits>, R"({"state":""})",
       "unknown variant ``, expected `Off` or `On` at line 1 column 11"},
      {outcome<Person>, R"({"mood":"Calmer"})",
       "unknown variant `Calmer`, expected one of `Calm`, `Busy`, `Away` at line 1 column 16"},
      {outcome<Limits>, R"({"state":{"On":0}})",
       "invalid type: integer `0`, expected unit at line 1 column 16"},
      {outcome<Limits>, R"({"state":{"On":{}}})",
       "invalid type: map, expected unit at line 1 column 15"},
      {outcome<Limits>, R"({"state":{"On":null,"Off":null}})",
       "expected value at line 1 column 20"},
      {outcome<Limits>, R"({"state":{}})", "expected value at line 1 column 11"},
      {outcome<Limits>, R"({"state":{"Nope"}})",
       "unknown variant `Nope`, expected `Off` or `On` at line 1 column 16"},
      {outcome<Limits>, R"({"state":{5:null}})", "key must be a string at line 1 column 11"},
      {outcome<Limits>, R"({"state":{"On" null}})", "expected `:` at line 1 column 16"},
      {outcome<Limits>, R"({"state":{"On":null)",
       "EOF while parsing an object at line 1 column 19"},
      {outcome<Limits>, R"({"state":2})", "expected value at line 1 column 10"},
      {outcome<Limits>, R"({"state":true})", "expected value at line 1 column 10"},
      {outcome<Limits>, R"({"state":null})", "expected value at line 1 column 10"},
      {outcome<Limits>, R"({"state":["On"]})", "expected value at line 1 column 10"},
      // Tagged variants with data.
      {outcome<Directory>,
       R"({"people":{},"shapes":{"1":"Empty","2":{"Empty":null},"3":{"Circle":2},)"
       R"("4":{"Segment":[-1,2]},"5":{"Rect":[1,2,null]},"6":{"Rect":{"h":2,"w":1,"x":0}},)"
       R"("7":{"At":[1,2]}}})",
       R"({"people":{},"shapes":{"1":"Empty","2":"Empty","3":{"Circle":2.0},"4":{"Segment":[-1,2]},)"
       R"("5":{"Rect":{"w":1,"h":2,"label":null}},"6":{"Rect":{"w":1,"h":2,"label":null}},)"
       R"("7":{"At":{"unix":1,"offset_min":2}}},"trees":[],"limits":{"soft":10,"hard":20,"state":"On"},)"
       R"("extra":null})"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":"Circle"}})",
       "invalid type: unit variant, expected newtype variant at line 1 column 35"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":"Segment"}})",
       "invalid type: unit variant, expected tuple variant at line 1 column 36"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":"Rect"}})",
       "invalid type: unit variant, expected struct variant at line 1 column 33"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":"Square"}})",
       "unknown variant `Square`, expected one of `Empty`, `Circle`, `Segment`, `Rect`, `At` at "
       "line 1 column 35"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Circle":null}}})",
       "invalid type: null, expected f32 at line 1 column 41"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Segment":[1]}}})",
       "invalid length 1, expected tuple variant Shape::Segment with 2 elements at line 1 column "
       "40"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Segment":[1,2,3]}}})",
       "trailing characters at line 1 column 44"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Segment":{"from":1}}}})",
       "invalid type: map, expected tuple variant Shape::Segment at line 1 column 38"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Rect":[1]}}})",
       "invalid length 1, expected struct variant Shape::Rect with 3 elements at line 1 column 37"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Rect":{"w":1}}}})",
       "missing field `h` at line 1 column 41"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Rect":"x"}}})",
       "invalid type: string \"x\", expected struct variant Shape::Rect at line 1 column 38"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{"Empty":null,"Circle":1}}})",
       "expected value at line 1 column 41"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":{}}})",
       "expected value at line 1 column 29"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1":7}})",
       "expected value at line 1 column 28"},
      // Id-keyed maps: ascending ids, a repeated id keeps the later entry.
      {outcome<Directory>,
       R"({"people":{},"shapes":{"10":"Empty","2":{"Circle":1},"7":"Empty","2":{"Circle":3}}})",
       R"({"people":{},"shapes":{"2":{"Circle":3.0},"7":"Empty","10":"Empty"},"trees":[],)"
       R"("limits":{"soft":10,"hard":20,"state":"On"},"extra":null})"},
      {outcome<Directory>, R"({"people":{},"shapes":{"07":"Empty"}})",
       "invalid number at line 1 column 26"},
      {outcome<Directory>, R"({"people":{},"shapes":{"x":"Empty"}})",
       "invalid value: expected key to be a number in quotes at line 1 column 25"},
      {outcome<Directory>, R"({"people":{},"shapes":{" 1":"Empty"}})",
       "invalid value: expected key to be a number in quotes at line 1 column 25"},
      {outcome<Directory>, R"({"people":{},"shapes":{"1 ":"Empty"}})",
       "expected `\"` at line 1 column 26"},
      {outcome<Directory>, R"({"people":{},"shapes":{"":"Empty"}})",
       "invalid value: expected key to be a number in quotes at line 1 column 25"},
      {outcome<Directory>, R"({"people":{},"shapes":{"-1":"Empty"}})",
       "invalid value: integer `-1`, expected u32 at line 1 column 26"},
      {outcome<Directory>, R"({"people":{},"shapes":{"4294967296":"Empty"}})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 34"},
      {outcome<Directory>, R"({"people":{"18446744073709551616":[]},"shapes":{}})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 32"},
      {outcome<Directory>, R"({"people":[],"shapes":{}})",
       "invalid type: sequence, expected a map at line 1 column 10"},
      {outcome<Directory>, R"({"people":{1:2},"shapes":{}})",
       "key must be a string at line 1 column 12"},
      // Nesting: 127 levels are read, the 128th fails; skipped values do not count.
      {outcome<Directory>, R"({"people":{},"shapes":{},"extra":)" + deep(126) + "}",
       R"({"people":{},"shapes":{},"trees":[],"limits":{"soft":10,"hard":20,"state":"On"},"extra":)" +
           deep(126) + "}"},
      {outcome<Directory>, R"({"people":{},"shapes":{},"extra":)" + deep(127) + "}",
       "recursion limit exceeded at line 1 column 160"},
      {outcome<Directory>, R"({"people":{},"shapes":{},"x":)" + deep(1000) + "}",
       R"({"people":{},"shapes":{},"trees":[],"limits":{"soft":10,"hard":20,"state":"On"},"extra":null})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(c.input), c.expected) << "input: " << c.input;
  }
}

// A tree's each level costs three levels of the budget: the variant's object, its
// fields' object and the list of children.
TEST(StoredRecordRules, NestingBudgetCountsEveryArrayAndObject) {
  const auto tree = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"Branch":{"children":[)";
    text += R"({"Leaf":"x"})";
    for (int i = 0; i < depth; ++i) text += "]}}";
    return R"({"people":{},"shapes":{},"trees":[)" + text + "]}";
  };
  // The directory and its list of trees take two levels; each branch three; the leaf one.
  EXPECT_TRUE(read_stored_text<Directory>(tree(41)).has_value());
  const auto too_deep = read_stored_text<Directory>(tree(42));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
}

}  // namespace
}  // namespace qm::base
