#include "render/font_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "render/font_files.h"

namespace qm::render {
namespace {

constexpr uint16_t kInter = 0, kInterSemiBold = 2, kSans = 3, kSansBold = 4;
constexpr uint16_t kOutside = 999;

TEST(FontCatalogTest, EveryCompiledInFaceParses) {
  const FontCatalog catalog = load_font_catalog();
  ASSERT_EQ(catalog.faces.size(), embedded_font_files().size());
  for (uint16_t face = 0; face < catalog.faces.size(); ++face) {
    const auto record = face_record(catalog, face);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->advances.size(), 100u) << catalog.faces[face].family;
    EXPECT_NE(record->outlines, nullptr) << catalog.faces[face].family;
    EXPECT_EQ(face < kCatalogFaceCount, !catalog.faces[face].fallback_only);
  }
  EXPECT_EQ(face_record(catalog, static_cast<uint16_t>(catalog.faces.size())), nullptr);
}

TEST(FontCatalogTest, MeasuresWithTheFontsOwnAdvances) {
  const FontCatalog catalog = load_font_catalog();
  // Liberation Sans has Arial's metrics: "a" is 1139 and space 569 of 2048 units.
  EXPECT_FLOAT_EQ(char_advance(catalog, kSans, 'a', 2048), 1139);
  EXPECT_FLOAT_EQ(char_advance(catalog, kSans, ' ', 2048), 569);
  EXPECT_FLOAT_EQ(text_width(catalog, kSans, "aa a", 2048), 3 * 1139 + 569);
  const float sum = char_advance(catalog, kInter, 'H', 13) +
                    char_advance(catalog, kInter, 0xE9, 13) +
                    char_advance(catalog, kInter, 0x65E5, 13);
  EXPECT_FLOAT_EQ(text_width(catalog, kInter, "H\xc3\xa9\xe6\x97\xa5", 13), sum);
  EXPECT_FLOAT_EQ(glyph_advance(catalog, kSans, glyph_for_char(catalog, kSans, 'a'), 20),
                  char_advance(catalog, kSans, 'a', 20));
}

TEST(FontCatalogTest, ZeroWidthCharactersMeasureNothing) {
  const FontCatalog catalog = load_font_catalog();
  for (char32_t ch : {U'\t', U'\n', U'\u00AD', U'\u200D', U'\u200E', U'\u2066', U'\uFE0F',
                      U'\uFEFF', U'\U000E0041', U'\U000E0100', U'\u0085'}) {
    for (uint16_t face : {kInter, kSans, kOutside}) {
      EXPECT_EQ(char_advance(catalog, face, ch, 16), 0) << std::hex << unsigned(ch);
    }
    EXPECT_TRUE(is_zero_width(ch));
  }
  for (char32_t ch : {U' ', U'a', U'\u00A0', U'\u2010', U'\u2070', U'\uFFFD'}) {
    EXPECT_FALSE(is_zero_width(ch)) << std::hex << unsigned(ch);
  }
  EXPECT_EQ(text_width(catalog, kInter, "\xc2\xad\xe2\x80\x8d", 16), 0);
}

TEST(FontCatalogTest, MissingCharactersComeFromTheNearestFace) {
  const FontCatalog catalog = load_font_catalog();
  const char32_t alef = 0x05D0;  // Hebrew: in Liberation, not in Inter
  ASSERT_FALSE(has_glyph(catalog, kInter, alef));
  EXPECT_EQ(fallback_face(catalog, kInter, alef), kSans);
  EXPECT_EQ(fallback_face(catalog, kInterSemiBold, alef), kSansBold);  // nearer weight
  EXPECT_EQ(fallback_face(catalog, 14, alef), 5);  // Carlito Italic: italic first
  EXPECT_FLOAT_EQ(char_advance(catalog, kInter, alef, 10), char_advance(catalog, kSans, alef, 10));
  EXPECT_EQ(fallback_face(catalog, kInter, 'a'), kInter);
  EXPECT_EQ(fallback_face(catalog, kInter, 0x200D), kInter);
  EXPECT_EQ(fallback_face(catalog, kOutside, 'a'), kInter);
}

TEST(FontCatalogTest, ScriptsBeyondTheCatalogueReachTheFallbackFaces) {
  const FontCatalog catalog = load_font_catalog();
  struct Case {
    char32_t ch;
    const char* family;
  };
  for (const Case& c : {Case{0x65E5, "Droid Sans Fallback"}, Case{0x3042, "Droid Sans Fallback"},
                        Case{0xAC00, "Droid Sans Fallback"}, Case{0x0E01, "Noto Sans Thai"},
                        Case{0x0915, "Noto Sans Devanagari"}, Case{0x0628, "DejaVu Sans"}}) {
    const uint16_t face = fallback_face(catalog, kInter, c.ch);
    EXPECT_EQ(catalog.faces[face].family, c.family) << std::hex << unsigned(c.ch);
    EXPECT_NE(glyph_for_char(catalog, face, c.ch), 0u);
    EXPECT_GT(char_advance(catalog, kInter, c.ch, 12), 0);
  }
}

TEST(FontCatalogTest, SizesOutsideTheRangeAreClamped) {
  const FontCatalog catalog = load_font_catalog();
  for (float size : {0.0f, -3.0f, std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN()}) {
    const FontMetrics m = face_metrics(catalog, kSans, size);
    EXPECT_EQ(m.ascent + m.descent + m.line_gap + m.underline_position + m.underline_thickness, 0);
    EXPECT_EQ(text_width(catalog, kSans, "abc", size), 0);
    EXPECT_TRUE(glyph_outline(catalog, kSans, 36, size).empty());
  }
  const FontMetrics huge = face_metrics(catalog, kSans, 1e9f);
  const FontMetrics max = face_metrics(catalog, kSans, 100000);
  EXPECT_EQ(huge.ascent, max.ascent);
  EXPECT_EQ(huge.underline_thickness, max.underline_thickness);
  const FontMetrics m = face_metrics(catalog, kSans, 2048);
  EXPECT_FLOAT_EQ(m.ascent, 1854);
  EXPECT_FLOAT_EQ(m.descent, 434);
}

TEST(FontCatalogTest, FacesOutsideTheCatalogueGetDefaults) {
  const FontCatalog catalog = load_font_catalog();
  EXPECT_EQ(glyph_for_char(catalog, kOutside, 'a'), 0u);
  EXPECT_EQ(char_advance(catalog, kOutside, 'a', 10), 5);
  EXPECT_EQ(glyph_advance(catalog, kOutside, 3, 10), 5);
  const FontMetrics m = face_metrics(catalog, kOutside, 14);
  EXPECT_FLOAT_EQ(m.ascent, 11.2f);
  EXPECT_FLOAT_EQ(m.descent, 2.8f);
  EXPECT_EQ(m.line_gap, 0);
  EXPECT_FLOAT_EQ(m.underline_position, 1.4f);
  EXPECT_FLOAT_EQ(m.underline_thickness, 1);
  EXPECT_TRUE(glyph_outline(catalog, kOutside, 1, 10).empty());
}

TEST(FontCatalogTest, RejectedFontFilesMeasureByDefaultsAndOtherFaces) {
  static const unsigned char kJunk[] = "not a font at all";
  const auto real = embedded_font_files()[3];
  FontCatalog catalog = make_font_catalog(
      {{"Broken", 400, false, {kJunk, sizeof kJunk}}, {"Liberation Sans", 400, false, real}});
  const FontMetrics m = face_metrics(catalog, 0, 10);
  EXPECT_FLOAT_EQ(m.ascent, 8);
  EXPECT_FLOAT_EQ(m.descent, 2);
  EXPECT_FLOAT_EQ(m.underline_position, 1);
  EXPECT_FLOAT_EQ(m.underline_thickness, 0.5f);
  EXPECT_EQ(glyph_for_char(catalog, 0, 'a'), 0u);
  EXPECT_FLOAT_EQ(char_advance(catalog, 0, 'a', 2048), 1139);  // from the other face
  EXPECT_FLOAT_EQ(char_advance(catalog, 0, 0x65E5, 10), 5);    // nobody has it
  EXPECT_TRUE(glyph_outline(catalog, 0, 0, 10).empty());

  // A record parsed for other data is not used for the face's new data.
  FontCatalog changed = catalog;
  EXPECT_FLOAT_EQ(face_metrics(changed, 1, 2048).ascent, 1854);
  changed.faces[1].data = {kJunk, sizeof kJunk};
  EXPECT_FLOAT_EQ(face_metrics(changed, 1, 2048).ascent, 0.8f * 2048);
  EXPECT_FLOAT_EQ(face_metrics(catalog, 1, 2048).ascent, 1854);
}

TEST(FontCatalogTest, OutlinesAreScaledWithYDownwards) {
  const FontCatalog catalog = load_font_catalog();
  for (uint16_t face : {kInter, kSans}) {  // CFF and TrueType outlines
    const uint32_t glyph = glyph_for_char(catalog, face, 'H');
    const auto path = glyph_outline(catalog, face, glyph, 100);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().kind, PathKind::MoveTo);
    EXPECT_EQ(path.back().kind, PathKind::Close);
    float top = 0;
    for (const PathElement& e : path) top = std::min(top, e.y);
    // The cap height of "H" is about 0.7 em above the baseline.
    EXPECT_LT(top, -60);
    EXPECT_GT(top, -80);
  }
  const auto record = face_record(catalog, kSans);
  EXPECT_TRUE(
      glyph_outline(catalog, kSans, static_cast<uint32_t>(record->advances.size()), 10).empty());
  EXPECT_TRUE(glyph_outline(catalog, kSans, glyph_for_char(catalog, kSans, ' '), 10).empty());
}

TEST(FontCatalogTest, RecordsAreParsedOnceAcrossThreads) {
  const FontCatalog catalog = load_font_catalog();
  std::vector<std::thread> threads;
  std::vector<float> widths(8);
  for (size_t i = 0; i < widths.size(); ++i) {
    threads.emplace_back([&, i] { widths[i] = text_width(catalog, kInter, "Hello \xd7\x90", 20); });
  }
  for (auto& t : threads) t.join();
  for (float w : widths) EXPECT_EQ(w, widths[0]);
  EXPECT_EQ(face_record(catalog, kInter).get(), face_record(catalog, kInter).get());
}

}  // namespace
}  // namespace qm::render
