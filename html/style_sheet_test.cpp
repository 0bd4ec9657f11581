#include "html/style_sheet.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::html {
namespace {

std::string dump(const PropertyList& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!out.empty()) out += ';';
    out +=
        std::string(css_property_name(list.property_at(i))) + ':' + std::string(list.value_at(i));
  }
  return out;
}

// The matched properties of an element, as "normal | important".
std::string match(std::string_view css, std::string_view tag, std::optional<std::string_view> id,
                  std::optional<std::string_view> classes) {
  StyleSheet sheet;
  add_style_text(sheet, css);
  uint64_t budget = 20'000'000;
  const auto matched = match_element(sheet, make_element_key(tag, id, classes), budget);
  return dump(matched.normal) + " | " + dump(matched.important);
}

TEST(StyleSheetTest, CascadesBySpecificityThenOrder) {
  EXPECT_EQ(match("p { color: red } .x { color: blue }", "p", {}, "x"), "color:blue | ");
  EXPECT_EQ(match(".x { color: blue } p.x { color: green }", "p", {}, "x"), "color:green | ");
  EXPECT_EQ(match(".x { color: blue } .y { color: green }", "p", {}, "y x"), "color:green | ");
  EXPECT_EQ(match("#m { color: red } p.x.y { color: blue }", "p", "m", "x y"), "color:red | ");
  EXPECT_EQ(match("* { color: red; margin: 0 } p { color: blue }", "p", {}, {}),
            "color:blue;margin:0 | ");
  EXPECT_EQ(match("p { color: red !important } p.x { color: blue }", "p", {}, "x"),
            "color:blue | color:red");
  EXPECT_EQ(match("p { color: red; color: blue }", "p", {}, {}), "color:blue | ");
  EXPECT_EQ(match("p { color: red !important; color: blue }", "p", {}, {}),
            "color:blue | color:red");
}

TEST(StyleSheetTest, IgnoresUnsupportedSelectorsAndAtRules) {
  for (const char* css : {"div p { color: red }", "p > a { color: red }", "a:hover { color: red }",
                          "input[type] { color: red }", "p.{ color: red }", "p# { color: red }",
                          "** { color: red }"}) {
    StyleSheet sheet;
    add_style_text(sheet, css);
    EXPECT_TRUE(sheet.rules.empty()) << css;
  }
  StyleSheet shared;
  add_style_text(shared, "p, div p, .a { color: red }");
  EXPECT_EQ(shared.rules.size(), 2u);
  EXPECT_EQ(shared.blocks.size(), 1u);

  EXPECT_EQ(match("@media print { p { color: red } } p { color: blue }", "p", {}, {}),
            "color:blue | ");
  EXPECT_EQ(match("@import url(x.css); p { color: blue }", "p", {}, {}), "color:blue | ");
  EXPECT_EQ(match("p { font-family: 'a;b'; color: red }", "p", {}, {}),
            "font-family:'a;b';color:red | ");
  EXPECT_EQ(match("p { content: '}'; color: red } a { color: blue }", "a", {}, {}),
            "color:blue | ");
  EXPECT_EQ(match("/* p { color: red } */ p { color: blue }", "p", {}, {}), "color:blue | ");
  EXPECT_EQ(match("p { color: blue } /* unterminated", "p", {}, {}), "color:blue | ");
  EXPECT_EQ(match("<!-- p { color: red } -->", "p", {}, {}), "color:red | ");
  EXPECT_EQ(match("garbage; p { color: red } } q { color: blue", "q", {}, {}), "color:blue | ");
}

TEST(StyleSheetTest, MatchesIdsAndClassesWithoutRegardToCase) {
  EXPECT_EQ(match("P#Main.Note { color: red }", "p", " MAIN ", "note"), "color:red | ");
  EXPECT_EQ(match("#main { color: red }", "p", {}, {}), " | ");
  EXPECT_EQ(match(".b.a { color: red }", "p", {}, "a b a"), "color:red | ");
  EXPECT_EQ(match(".\xc3\x89T\xc3\x89 { color: red }", "p", {}, "\xc3\xa9t\xc3\xa9"),
            "color:red | ");
  EXPECT_EQ(match("div { color: red }", "p", {}, {}), " | ");
}

TEST(StyleSheetTest, MakesElementKeys) {
  const auto key = make_element_key("p", " Main ", "b A b\ta");
  EXPECT_EQ(key.id, "main");
  EXPECT_EQ(key.classes, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(make_element_key("p", "  ", {}).id);

  std::string many;
  for (int i = 0; i < 65; ++i) many += "c" + std::to_string(i) + " ";
  EXPECT_EQ(make_element_key("p", {}, many).classes.size(), 64u);
}

TEST(StyleSheetTest, ParsesDeclarations) {
  const auto declarations =
      parse_declarations("colour: red; COLOR : Blue ; font-size:12px !IMPORTANT ; color:; color");
  ASSERT_EQ(declarations.size(), 2u);
  EXPECT_EQ(declarations[0], (Declaration{CssProperty::color, "Blue", false}));
  EXPECT_EQ(declarations[1], (Declaration{CssProperty::font_size, "12px", true}));

  EXPECT_EQ(parse_declarations("color: red ! important")[0],
            (Declaration{CssProperty::color, "red", true}));
  EXPECT_EQ(parse_declarations("background: url(a!b)")[0].value, "url(a!b)");
  EXPECT_EQ(parse_declarations("color: red !importantx")[0].value, "red !importantx");
  EXPECT_EQ(parse_declarations("color: /* x */ red")[0].value, "red");

  std::string many;
  for (int i = 0; i < 300; ++i) many += "color: c" + std::to_string(i) + ";";
  const auto capped = parse_declarations(many);
  ASSERT_EQ(capped.size(), 256u);
  EXPECT_EQ(capped.back().value, "c255");
}

TEST(StyleSheetTest, StripsComments) {
  EXPECT_EQ(strip_css_comments("a/* x */b/**/c"), "a b c");
  EXPECT_EQ(strip_css_comments("a/* open"), "a");
  EXPECT_EQ(strip_css_comments("a/*/b*/c"), "a c");
}

TEST(StyleSheetTest, CapsRulesPerIndexKey) {
  std::string css;
  for (int i = 0; i < 70; ++i) css += ".x { color: red }";
  css += ".x.y { color: blue } .y.x { color: green }";
  StyleSheet sheet;
  add_style_text(sheet, css);
  EXPECT_EQ(sheet.by_class["x"].size(), 64u);
  EXPECT_EQ(sheet.by_class["y"].size(), 1u);
  EXPECT_EQ(match(css, "p", {}, "x y"), "color:green | ");
}

TEST(StyleSheetTest, CapsStyleTextAcrossElements) {
  StyleSheet sheet;
  const std::string filler = "p{color:red}" + std::string(kMaxStyleBytes - 37, ' ');
  add_style_text(sheet, filler + "q { color: blue; margin: 1px 2px 3px 4px }");
  ASSERT_EQ(sheet.rules.size(), 2u);
  // The q rule set is cut after "margin: ": its declarations up to the cut count.
  EXPECT_EQ(sheet.blocks[1].size(), 1u);
  add_style_text(sheet, "a { color: green }");
  EXPECT_EQ(sheet.rules.size(), 2u);
  EXPECT_EQ(sheet.bytes_taken, kMaxStyleBytes);
}

TEST(StyleSheetTest, ReadsEachStyleTextOnItsOwn) {
  StyleSheet sheet;
  add_style_text(sheet, "p { color: red");
  add_style_text(sheet, "q { color: blue }");
  EXPECT_EQ(sheet.rules.size(), 2u);
}

TEST(StyleSheetTest, StopsAtTheMatchBudget) {
  StyleSheet sheet;
  add_style_text(sheet, "p { color: red } .x { color: blue; margin: 0 }");
  const auto key = make_element_key("p", {}, "x");
  uint64_t budget = 1;
  EXPECT_TRUE(match_element(sheet, key, budget).normal.empty());
  EXPECT_EQ(budget, 0u);
  budget = 4;  // two candidates, then one declaration fits and the next block of two does not
  EXPECT_EQ(dump(match_element(sheet, key, budget).normal), "color:red");
  EXPECT_EQ(budget, 0u);
}

TEST(StyleSheetTest, PropertyListReplacesInPlace) {
  PropertyList list;
  list.set(CssProperty::color, "red");
  list.set(CssProperty::margin, "0");
  list.set(CssProperty::color, "blue");
  EXPECT_EQ(dump(list), "color:blue;margin:0");
  EXPECT_EQ(list.get(CssProperty::margin), "0");
  EXPECT_FALSE(list.get(CssProperty::width));
  EXPECT_EQ(css_property_from_name("text-decoration-line"), CssProperty::text_decoration_line);
  EXPECT_FALSE(css_property_from_name("colour"));
}

}  // namespace
}  // namespace qm::html
