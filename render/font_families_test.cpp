#include "render/font_families.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::render {
namespace {

// Face indexes of the catalogue.
constexpr uint16_t kInter = 0, kInterMedium = 1, kInterSemiBold = 2, kSans = 3, kSansBold = 4,
                   kSansItalic = 5, kSansBoldItalic = 6, kSerif = 7, kMono = 10, kCarlito = 12,
                   kCarlitoItalic = 14;

TEST(ResolveFontTest, FollowsCssMatchingOverTheCatalogue) {
  const FontCatalog catalog = load_font_catalog();
  struct Case {
    std::string families;
    uint16_t weight;
    bool italic;
    uint16_t face;
  };
  const Case cases[] = {
      {"", 0, false, kInter},
      {"", 400, false, kInter},
      {" , ,,", 0, false, kInter},
      {"'\"'", 0, false, kInter},
      {"Wingdings, cursive, fantasy, math", 400, false, kInter},
      {"Calibri", 0, false, kCarlito},
      {"Arial Black", 400, false, kSansBold},
      {"Segoe UI Semibold", 400, false, kInterSemiBold},
      {"Segoe UI Semibold", 500, false, kInterMedium},  // a requested weight wins over the name
      {"Inter", 400, true, kInter},                     // no italic Inter, no other family
      {"Inter", 700, false, kInterSemiBold},
      {"Inter", 300, false, kInter},
      {"Inter", 2000, false, kInterSemiBold},
      {"Arial", 450, false, kSans},  // lighter before heavier
      {"Courier New", 400, true, kMono},
      {"Calibri", 700, true, kCarlitoItalic},  // style before weight
      {"Arial Bold Italic", 0, false, kSansBoldItalic},
      {"  HELVETICA   neue ", 0, true, kSansItalic},
      {"\"Times New Roman (Body)\"", 0, false, kSerif},
      {"Nonesuch, 'Liberation Mono', Arial", 0, false, kMono},
      {"sans-serif", 0, false, kSans},
      {"monospace", 700, false, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_font(catalog, c.families, c.weight, c.italic), c.face)
        << c.families << " " << c.weight << " " << c.italic;
  }
}

TEST(ResolveFontTest, LooksAtNoMoreThanSixtyFourNames) {
  const FontCatalog catalog = load_font_catalog();
  std::string list;
  for (int i = 0; i < 64; ++i) list += "nothing" + std::to_string(i) + ", ";
  EXPECT_EQ(resolve_font(catalog, list + "Arial", 400, false), kInter);
  EXPECT_EQ(resolve_font(catalog, "Arial, " + list, 400, false), kSans);
}

TEST(ParseFontFamiliesTest, HonoursQuotesAndEscapes) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Arial, Helvetica", {"arial", "helvetica"}},
      {"'Ar\\69 al'", {"arial"}},            // hex escape swallows one space
      {"\"a,b\", 'it''s'", {"a,b", "its"}},  // comma inside quotes; quotes join
      {"\"say 'hi'\"", {"say 'hi'"}},        // the other quote is copied
      {"x\\\ny", {"xy"}},                    // escaped newline disappears
      {"\\,z, \\\"q", {",z", "\"q"}},        // other escaped characters are literal
      {"\\0 a, \\D800 b, \\110000 c",
       {"\xef\xbf\xbd"
        "a",
        "\xef\xbf\xbd"
        "b",
        "\xef\xbf\xbd"
        "c"}},
      {"end\\", {"end"}},
      {"  Multiple \t  Words  ", {"multiple words"}},
      {"\xc3\x84RIAL", {"\xc3\xa4rial"}},
      {",,", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_font_families(c.text), c.names) << c.text;

  const std::string long_name(300, 'x');
  EXPECT_EQ(parse_font_families(long_name), std::vector<std::string>{std::string(128, 'x')});
}

TEST(FamilyNamesTest, CompareNormalised) {
  EXPECT_TRUE(family_names_equal("Liberation  SANS", "liberation sans"));
  EXPECT_TRUE(family_names_equal(" \tinter", "Inter"));
  EXPECT_FALSE(family_names_equal("Inter", "Inter Display"));
  EXPECT_TRUE(family_names_equal(std::string(128, 'a') + "b", std::string(128, 'A') + "c"));
  EXPECT_TRUE(family_names_equal("\xc3\x84rial", "\xc3\xa4RIAL"));
}

TEST(FamilyNamesTest, StripStyleWordsFromTheEnd) {
  struct Case {
    std::string name;
    std::optional<FamilyMatch> match;
  };
  const Case cases[] = {
      {"arial", FamilyMatch{"Liberation Sans", false, 400, false}},
      {"liberation serif", FamilyMatch{"Liberation Serif", false, 400, false}},
      {"arial bold italic", FamilyMatch{"Liberation Sans", true, 700, true}},
      {"arial extra bold", FamilyMatch{"Liberation Sans", true, 800, false}},
      {"arial light bold", FamilyMatch{"Liberation Sans", true, 700, false}},  // rightmost wins
      {"segoe ui semibold", FamilyMatch{"Inter", true, 600, false}},
      {"calibri (body)", FamilyMatch{"Carlito", false, 400, false}},
      {"bold", std::nullopt},
      {"arial bolder", std::nullopt},
      {"arial xx", std::nullopt},
      {"nonesuch bold", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_family_name(c.name), c.match) << c.name;
}

TEST(FamilyNamesTest, ListsTheCatalogueFamilies) {
  const std::vector<std::string_view> families(catalog_families().begin(),
                                               catalog_families().end());
  EXPECT_EQ(families, (std::vector<std::string_view>{"Inter", "Liberation Sans", "Liberation Serif",
                                                     "Liberation Mono", "Carlito"}));
  // Fallback faces are never chosen by name.
  const FontCatalog catalog = load_font_catalog();
  EXPECT_EQ(resolve_font(catalog, "DejaVu Sans", 400, false), kSans);
  EXPECT_EQ(find_face(catalog, std::string_view("Droid Sans Fallback"), 400, false), std::nullopt);
}

}  // namespace
}  // namespace qm::render
