#include "compose/themes.h"

#include <gtest/gtest.h>

#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

model::Color rgb(uint32_t v) {
  return model::color_from_rgb(v);
}

ThemeChoice named(std::string name) {
  ThemeChoice choice;
  choice.name = std::move(name);
  return choice;
}

TEST(Themes, AnEmptyChoiceIsTheDefaultTheme) {
  const ResolvedTheme theme = current_theme({});
  EXPECT_EQ(theme.colors[4], rgb(0x1A6894));
  EXPECT_EQ(theme.colors[0], rgb(0x000000));
  EXPECT_EQ(theme.colors[1], rgb(0xFFFFFF));
  EXPECT_EQ(theme.heading_font, "Aptos Display");
  EXPECT_EQ(theme.body_font, "Aptos");
  EXPECT_EQ(theme.effects, kDefaultThemeName);
}

TEST(Themes, NameLookups) {
  EXPECT_EQ(theme_by_name("  DEFAULT ")->name, kDefaultThemeName);
  EXPECT_EQ(theme_by_name("Ion Boardroom Theme")->name, "Ion Boardroom");
  EXPECT_EQ(theme_by_name("ion boardroom")->name, "Ion Boardroom");
  EXPECT_EQ(theme_by_name("ion boardroom theme"), nullptr);
  EXPECT_EQ(theme_by_name(kPreviousThemeName)->colors, kPreviousThemeName);
  EXPECT_EQ(theme_by_name(std::string(kDefaultThemeName) + " Theme Theme")->name,
            kDefaultThemeName);
  EXPECT_EQ(font_set_by_name("Consolas-Verdana"), (FontPair{"Consolas", "Verdana"}));
  EXPECT_EQ(font_set_by_name("TrebuchetMs"), (FontPair{"Trebuchet MS", "Trebuchet MS"}));
  EXPECT_EQ(builtin_theme("glossy"), "Glossy");
  EXPECT_EQ(style_set_by_name(" shaded ")->name, "Shaded");
  EXPECT_EQ(style_set_by_name("Shaded Theme"), nullptr);
  EXPECT_EQ(builtin_themes().size(), 11u);
  EXPECT_EQ(builtin_style_sets().size(), 20u);
}

TEST(Themes, ChoicesCombine) {
  ThemeChoice wisp = named("Wisp");
  wisp.colors = "Paper";
  const ResolvedTheme r = current_theme(wisp);
  EXPECT_EQ(r.heading_font, "Century Schoolbook");
  EXPECT_EQ(r.effects, "Milk Glass");
  EXPECT_EQ(r.colors[4], rgb(0xA4B393));
  ThemeChoice custom;
  custom.colors = "MINE";
  custom.custom_colors = CustomColorSet{"mine", std::vector<model::Color>(12, rgb(0x123456))};
  EXPECT_EQ(current_theme(custom).colors[7], rgb(0x123456));
  custom.custom_colors->colors.pop_back();  // 11 colours: ignored
  EXPECT_EQ(current_theme(custom).colors[4], rgb(0x1A6894));
  custom.colors = "Grayscale";
  custom.custom_colors->name = "Grayscale";
  EXPECT_EQ(current_theme(custom).colors[4], rgb(0xD9D9D9));
  ThemeChoice fonts;
  fonts.fonts = "My Pair";
  fonts.custom_fonts = CustomFontSet{"my pair", "H", "B"};
  EXPECT_EQ(current_theme(fonts).body_font, "B");
}

TEST(Themes, HeadingStylesOfStyleSets) {
  ComposeWindow w;
  w.style_set = "Shaded";
  const model::TextStyle h1 = heading_style(w, 1);
  EXPECT_EQ(h1.size_pt, 16.0f);
  EXPECT_EQ(h1.color, rgb(0xFFFFFF));
  EXPECT_EQ(h1.bold, true);
  EXPECT_FALSE(h1.italic.has_value());
  const model::TextStyle h4 = heading_style(w, 4);
  EXPECT_EQ(h4.size_pt, 12.0f);
  EXPECT_EQ(h4.color, rgb(0x1A6894));
  EXPECT_EQ(h4.font_family, "Aptos Display");
  w.style_set = "no such set";
  model::TextStyle font_only;
  font_only.font_family = "Aptos Display";
  EXPECT_EQ(heading_style(w, 2), font_only);
}

TEST(Themes, StyleSetsOverTheBody) {
  ComposeWindow w = window_with(
      "P(indent=48){'p'} H1{'a'{u} <x>{'b'}} H4(bg=#ff0000){'c'} H0{'z'} H7{'s'{size=9,u}}");
  w.style_set = "Shaded";
  apply_theme_to_styles(w);
  EXPECT_EQ(dump(w.body),
            "P(indent=48,after=10.666667,lh=1.15){'p'} "
            "H1(bg=#1a6894){'a'{b,u,family=Aptos Display,size=16,color=#ffffff}"
            "<x>{'b'{b,family=Aptos Display,size=16,color=#ffffff}}} "
            "H4{'c'{b,family=Aptos Display,size=12,color=#1a6894}} "
            "H0{'z'{b,family=Aptos Display,size=16,color=#ffffff}} H7{'s'{u}}");
  EXPECT_TRUE(w.dirty);
  ComposeWindow casual = window_with("H2{'t'{b}}");
  casual.style_set = "Casual";
  apply_theme_to_styles(casual);
  EXPECT_EQ(dump(casual.body), "H2{'t'{b=0,i,family=Aptos Display,size=16,color=#d8742a}}");
  ComposeWindow none = window_with("P{'p'}");
  apply_theme_to_styles(none);
  EXPECT_FALSE(none.dirty);
}

// After a change from the default theme to Slice, colours and fonts of the old theme move
// to the new one. A paragraph run in the old body font takes the new body font (Slice's
// body font, "Palatino Linotype"), as does the document's base font.
TEST(Themes, ChangingTheTheme) {
  ComposeWindow w = window_with(
      "P(bg=#e8edf1){'a'{color=#1a6894} 'b'{color=#123456} 'c'} H1{'h' 'i'{family=Aptos Display}} "
      "T[C[P{'x'}]] BOX(bg=#1a6894)[P{'in box'}]");
  model::TextStyle quoted;
  quoted.font_family = "'Aptos', Arial";
  std::get<Block::Paragraph>(w.body.blocks.edit(0))
      .inlines.push_back(model::TextInline{"q", quoted});
  std::get<TableBlock>(w.body.blocks.edit(2)).rows[0][0].background = rgb(0x2F8A46);
  const ResolvedTheme previous = current_theme(w.theme);
  w.theme = named("Slice");
  apply_theme_change(w, previous);
  EXPECT_EQ(dump(w.body),
            "P(bg=#e0e8f1){'a'{color=#0b74c4}'b'{color=#123456}'c''q'{family=Palatino Linotype}} "
            "H1{'h'{family=Century Gothic}'i'{family=Century Gothic}} T[C(bg=#22b3a6)[P{'x'}]] "
            "BOX(bg=#0b74c4)[P{'in box'}]");
  EXPECT_EQ(w.body.base.font_family, "Palatino Linotype");
  EXPECT_TRUE(w.dirty);
}

TEST(Themes, BlocksBeyondTheNestingLimitAreLeftAlone) {
  std::string body = "H1{'deep'}";
  for (int i = 0; i < 70; ++i) body = "Q[" + body + "]";
  ComposeWindow w = window_with(body.c_str());
  w.style_set = "Casual";
  apply_theme_to_styles(w);
  const ResolvedTheme previous = current_theme(w.theme);
  w.theme = named("Slice");
  apply_theme_change(w, previous);
  EXPECT_EQ(dump(w.body), dump(testing::parse_body(body)));
}

}  // namespace
}  // namespace qm::compose
