#include "compose/fragments.h"

#include <gtest/gtest.h>

#include "compose/attachments.h"
#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::parse_blocks;
using testing::window_with;

Fragment fragment_of(const char* blocks) {
  return Fragment{model::Doc{parse_blocks(blocks), {}, {}}, {}};
}

TEST(Fragments, InsertingBlocks) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition caret;
    const char* blocks;
    const char* expected;
    DocPosition expected_caret;
  };
  const Case cases[] = {
      {"a table inside a paragraph",
       "P{'abcdef'}",
       {{0}, 3},
       "T[C[P{'x'}]]",
       "P{'abc'} T[C[P{'x'}]] P{'def'}",
       {{1, 0, 0, 0}, 0}},
      {"before the last paragraph",
       "P{'a'} P{'b'}",
       {{1}, 0},
       "P{'1'} P{'2'}",
       "P{'a'} P{'1'} P{'2'} P{'b'}",
       {{3}, 0}},
      {"at the end of a cell",
       "T[C[P{'c'}]]",
       {{0, 0, 0, 0}, 1},
       "HR",
       "T[C[P{'c'} HR P{}]]",
       {{0, 0, 0, 2}, 0}},
      {"on a rule", "HR P{'x'}", {{0}, 0}, "P{'1'}", "HR P{'1'} P{'x'}", {{2}, 0}},
      {"inside preformatted text",
       "PRE\"ab\ncd\"",
       {{0}, 2},
       "P{'1'}",
       "PRE\"ab\" P{'1'} PRE\"cd\"",
       {{2}, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body, c.caret);
    insert_blocks_at_cursor(w, parse_blocks(c.blocks));
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection(c.expected_caret));
    EXPECT_TRUE(w.dirty);
  }
}

TEST(Fragments, Pasting) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition caret;
    const char* fragment;
    PasteMode mode;
    const char* expected;
    DocPosition expected_caret;
  };
  const Case cases[] = {
      {"one paragraph",
       "P{'abcd'}",
       {{0}, 2},
       "H1(center){'XY'{b}}",
       PasteMode::KeepSource,
       "P{'ab''XY'{b}'cd'}",
       {{0}, 4}},
      {"three paragraphs",
       "P{'abcd'}",
       {{0}, 2},
       "P{'1'} P{'2'} P{'3'}",
       PasteMode::KeepSource,
       "P{'ab1'} P{'2'} P{'3cd'}",
       {{2}, 1}},
      {"merged as text",
       "P{'ab''cd'{i}}",
       {{0}, 3},
       "P{'1'} P{'2'{b}}",
       PasteMode::Merge,
       "P{'ab''c1'{i}} P{'2d'{i}}",
       {{1}, 1}},
      {"a list inserts whole",
       "P{'ab'}",
       {{0}, 1},
       "UL[[P{'x'}]] P{'y'}",
       PasteMode::KeepSource,
       "P{'a'} UL[[P{'x'}]] P{'y'} P{'b'}",
       {{3}, 0}},
      {"into preformatted text",
       "PRE\"ab\"",
       {{0}, 1},
       "P{'x' / 'y'{b}}",
       PasteMode::KeepSource,
       "PRE\"ax\nyb\"",
       {{0}, 4}},
      {"onto a rule",
       "HR",
       {{0}, 0},
       "P{'x'{b} img(cid:1,pic)}",
       PasteMode::KeepSource,
       "HR P{'xpic'}",
       {{1}, 4}},
      {"text only", "P{'ab'}", {{0}, 1}, "T[C[P{'x'}]]", PasteMode::TextOnly, "P{'axb'}", {{0}, 2}},
      {"nothing", "P{'ab'}", {{0}, 1}, "", PasteMode::KeepSource, "P{'ab'}", {{0}, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body, c.caret);
    paste_blocks(w, fragment_of(c.fragment), c.mode);
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection(c.expected_caret));
  }
}

TEST(Fragments, CopyingTheSelection) {
  ComposeWindow w = window_with("UL[[P(center){'abcd'{b}}][H2{'efgh'}]] HR PRE\"pre\"");
  w.selection = {{{0, 1, 0}, 2}, {{0, 0, 0}, 1}};
  EXPECT_EQ(testing::dump(to_block_list(copy_selection_blocks(w).doc.blocks)),
            "P(center){'bcd'{b}} H2{'ef'}");
  w.selection = {{{0, 1, 0}, 4}, {{2}, 2}};
  EXPECT_EQ(testing::dump(to_block_list(copy_selection_blocks(w).doc.blocks)), "H2{} HR PRE\"pr\"");
}

// A picture copied in one window and pasted into another arrives with its bytes; a
// content id the target already uses for another picture is renamed.
TEST(Fragments, PicturesTravelWithTheirBytes) {
  ComposeWindow source = window_with("P{'ab'}", {{0}, 1});
  source.id = 1;
  insert_inline_image(source, {unique_image_cid(source), "a.png", "image/png", "AAA"}, "pic", 10,
                      std::nullopt);
  EXPECT_EQ(dump(source.body), "P{'a'img(cid:image001.c1@quillmere.invalid,pic,w=10)'b'}");
  EXPECT_EQ(source.selection.focus, (DocPosition{{0}, 2}));
  source.selection = {{{0}, 0}, {{0}, 3}};
  const Fragment copied = copy_selection_blocks(source);
  ASSERT_EQ(copied.images.size(), 1u);
  EXPECT_EQ(copied.images[0].data, "AAA");

  ComposeWindow target = window_with("P{'xy'}", {{0}, 1});
  target.id = 1;
  target.inline_images.push_back({"image001.c1@quillmere.invalid", "b.png", "image/png", "BBB"});
  paste_blocks(target, copied, PasteMode::KeepSource);
  ASSERT_EQ(target.inline_images.size(), 2u);
  EXPECT_EQ(target.inline_images[1].data, "AAA");
  const std::string renamed = target.inline_images[1].content_id;
  EXPECT_NE(renamed, "image001.c1@quillmere.invalid");
  EXPECT_EQ(dump(target.body), "P{'xa'img(cid:" + renamed + ",pic,w=10)'by'}");

  paste_blocks(target, copied, PasteMode::KeepSource);  // the same picture again
  EXPECT_EQ(target.inline_images.size(), 3u);
  ComposeWindow same = window_with("P{}");
  same.inline_images = copied.images;
  paste_blocks(same, copied, PasteMode::KeepSource);
  EXPECT_EQ(same.inline_images.size(), 1u);
}

}  // namespace
}  // namespace qm::compose
