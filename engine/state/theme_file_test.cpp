#include "engine/state/theme_file.h"

#include <gtest/gtest.h>

#include "base/testing/scratch_folder.h"
#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::put_file;
using base::testing::ScratchFolder;

ThemeValues sample_theme() {
  ThemeValues t;
  t.name = "Harbour";
  t.colors = theme_palette_colors({0x1f2a44, 0xffffff, 0x44546a, 0xe7e6e6, 0x4472c4, 0xed7d31,
                                   0xa5a5a5, 0xffc000, 0x5b9bd5, 0x70ad47, 0x0563c1, 0x954f72});
  t.colors[3].a = 0x80;
  t.heading_font = "Georgia";
  t.body_font = "Verdana";
  t.effects = "Office";
  return t;
}

std::string theme_text(std::string_view colors, std::string_view extra = "") {
  return std::string(R"({"quillmereTheme": 7, "name": "  )") + std::string(100, 'n') +
         R"( ", "colors": )" + std::string(colors) +
         R"(, "headingFont": "", "bodyFont": "\u0001", "effects": "x")" + std::string(extra) + "}";
}

TEST(ThemeFile, SavedAndBrowsedAgainGivesTheSameTheme) {
  ScratchFolder folder;
  const auto path = folder / "t.json";
  ASSERT_EQ(save_theme_file(path, sample_theme()).value(), std::nullopt);
  const std::string text = file_text(path);
  EXPECT_TRUE(
      text.starts_with("{\n  \"quillmereTheme\": 1,\n  \"name\": \"Harbour\",\n  \"colors\": [\n"
                       "    \"#1f2a44\",\n"))
      << text;
  EXPECT_NE(text.find("\"#e7e6e680\""), std::string::npos);
  EXPECT_FALSE(text.ends_with("\n"));
  EXPECT_EQ(load_theme_file(path).value(), sample_theme());
}

TEST(ThemeFile, ChecksAndCleanUpsOfABrowsedFile) {
  ScratchFolder folder;
  const auto path = folder / "t.json";
  const std::string twelve =
      R"(["#ABC","#fff","#000","#000","#000","#000","#000","#000","#000","#000","#000","#0000"])";
  put_file(path, theme_text(twelve, R"(, "comment": [1])"));
  const ThemeValues t = load_theme_file(path).value();
  EXPECT_EQ(t.colors[0], (model::Color{0xaa, 0xbb, 0xcc, 255}));
  EXPECT_EQ(t.name, std::string(62, 'n'));  // 64 characters kept, then trimmed
  EXPECT_EQ(t.heading_font, "Aptos Display");
  EXPECT_EQ(t.body_font, "Aptos");

  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {theme_text(R"(["#000"])"),
       "`colors` must hold 12 colours (dark 1, light 1, dark 2, light 2, accents 1-6, hyperlink, "
       "followed hyperlink)"},
      {theme_text(
           R"(["#000","#000","#000","#000","#000","blue","#000","#000","#000","#000","#000","#000"])"),
       "`\"blue\"` is not a colour (#rrggbb)"},
      {R"({"name": "x"})",
       "this is not a Quillmere theme file: missing field `quillmereTheme` at line 1 column 12"},
      {"[1, \"n\", []]",
       "this is not a Quillmere theme file: invalid length 3, expected struct ThemeFile with 6 "
       "elements at line 1 column 11"},
  };
  for (const Case& c : cases) {
    put_file(path, c.text);
    auto read = load_theme_file(path);
    EXPECT_EQ(read ? std::string() : read.error(), c.error) << c.text;
  }
  put_file(path, std::string(65537, ' '));
  EXPECT_NE(load_theme_file(path).error().find("is larger than 65536 bytes"), std::string::npos);
  EXPECT_EQ(load_theme_file(folder.path()).error(), folder.path().string() + " is not a file");
  EXPECT_TRUE(load_theme_file(folder / "none.json").error().starts_with("cannot read "));
}

TEST(ThemeFile, AFileThatIsNoThemeIsSetAsideBeforeSaving) {
  ScratchFolder folder;
  const auto path = folder / "notes.json";
  put_file(path, "my notes, not a theme");
  const auto saved = save_theme_file(path, sample_theme());
  ASSERT_TRUE(saved.has_value()) << saved.error();
  ASSERT_TRUE(saved->has_value());
  EXPECT_EQ(file_text(folder / "notes.json.bad"), "my notes, not a theme");
  EXPECT_EQ(load_theme_file(path).value(), sample_theme());
  // Replacing a readable theme needs no notice.
  EXPECT_EQ(save_theme_file(path, sample_theme()).value(), std::nullopt);
}

TEST(ThemeFile, GeneratedFilesRoundTripToTheSameBytes) {
  testing::Sampler s(29);
  for (int i = 0; i < 200; ++i) {
    ThemeFile file{s.number<uint32_t>(), s.text(), s.texts(14), s.text(), s.text(), s.text()};
    const std::string text = write_theme_file(file).value();
    EXPECT_EQ(read_theme_file(text).value(), file);
    EXPECT_EQ(write_theme_file(read_theme_file(text).value()).value(), text);
  }
}

}  // namespace
}  // namespace qm::engine
