#include "compose/typing.h"

#include <gtest/gtest.h>

#include <random>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"
#include "compose/testing/random_doc.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

model::TextStyle bold() {
  model::TextStyle s;
  s.bold = true;
  return s;
}

TEST(Typing, CleaningTypedText) {
  EXPECT_EQ(clean_typed_text("a\r\nb\rc"), "a\nb\nc");
  EXPECT_EQ(clean_typed_text(std::string("x\0\v\f\xC2\x85y\tz", 9)), "xy\tz");
  const std::string many(kMaxTypedChars + 5, 'a');
  EXPECT_EQ(clean_typed_text(many).size(), kMaxTypedChars);
}

TEST(Typing, InsertText) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition caret;
    const char* text;
    bool pending_bold;
    const char* expected;
    DocPosition expected_caret;
  };
  const Case cases[] = {
      {"lines", "P{}", {{0}, 0}, "a\r\nb\rc", false, "P{'a'} P{'b'} P{'c'}", {{2}, 1}},
      {"between plain and bold",
       "P{'ab''cd'{b}}",
       {{0}, 2},
       "x",
       false,
       "P{'abx''cd'{b}}",
       {{0}, 3}},
      {"at the start of bold", "P{'ab'{b}}", {{0}, 0}, "x", false, "P{'xab'{b}}", {{0}, 1}},
      {"after a picture",
       "P{'a'{b} img(cid:1,p)}",
       {{0}, 2},
       "x",
       false,
       "P{'a'{b}img(cid:1,p)'x'}",
       {{0}, 3}},
      {"inside a link", "P{<u>{'ab'}}", {{0}, 1}, "x", false, "P{<u>{'axb'}}", {{0}, 2}},
      {"at a link's end", "P{<u>{'ab'}}", {{0}, 2}, "x", false, "P{<u>{'ab'}'x'}", {{0}, 3}},
      {"at a link's start", "P{<u>{'ab'}}", {{0}, 0}, "x", false, "P{'x'<u>{'ab'}}", {{0}, 1}},
      {"pending style on every line",
       "P{'a'}",
       {{0}, 1},
       "x\ny",
       true,
       "P{'a''x'{b}} P{'y'{b}}",
       {{1}, 1}},
      {"on a rule", "HR", {{0}, 0}, "x", false, "HR P{'x'}", {{1}, 1}},
      {"into preformatted text", "PRE\"\"", {{0}, 0}, "a\nb", true, "PRE\"a\nb\"", {{0}, 3}},
      {"Enter in a centred paragraph",
       "P(center){'ab'{b}'cd'}",
       {{0}, 1},
       "\n",
       false,
       "P(center){'a'{b}} P(center){'b'{b}'cd'}",
       {{1}, 0}},
      {"Enter in a heading",
       "H2(center){'abc'}",
       {{0}, 1},
       "\n",
       false,
       "H2(center){'a'} H2(center){'bc'}",
       {{1}, 0}},
      {"Enter at a heading's end",
       "H2(center){'abc'}",
       {{0}, 3},
       "\n",
       false,
       "H2(center){'abc'} P{}",
       {{1}, 0}},
      {"Enter in an item of two blocks",
       "UL[[P{'ab'} P{'c'}]]",
       {{0, 0, 0}, 1},
       "\n",
       false,
       "UL[[P{'a'}][P{'b'} P{'c'}]]",
       {{0, 1, 0}, 0}},
      {"Enter in an empty item",
       "P{'x'} UL[[P{'a'}][P{}][P{'b'}]]",
       {{1, 1, 0}, 0},
       "\n",
       false,
       "P{'x'} UL[[P{'a'}]] P{} UL[[P{'b'}]]",
       {{2}, 0}},
      {"Enter in an empty nested item",
       "UL[[P{'a'} UL[[P{}]]]]",
       {{0, 0, 1, 0, 0}, 0},
       "\n",
       false,
       "UL[[P{'a'}][P{}]]",
       {{0, 1, 0}, 0}},
      {"two Enters leave the list",
       "UL[[P{'a'}]]",
       {{0, 0, 0}, 1},
       "\n\nb",
       false,
       "UL[[P{'a'}]] P{'b'}",
       {{1}, 1}},
      {"Enter in a cell",
       "T[C[P{'ab'}]]",
       {{0, 0, 0, 0}, 1},
       "\n",
       false,
       "T[C[P{'a'} P{'b'}]]",
       {{0, 0, 0, 1}, 0}},
      {"Enter in a quote", "Q[P{'ab'}]", {{0, 0}, 2}, "\n", false, "Q[P{'ab'} P{}]", {{0, 1}, 0}},
      {"replaces the selection", "P{'abc'} P{'def'}", {{0}, 1}, "x", false, "P{'axf'}", {{0}, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body, c.caret);
    if (std::string(c.name) == "replaces the selection") w.selection.focus = {{1}, 2};
    if (c.pending_bold) w.pending_style = bold();
    insert_text(w, c.text);
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection(c.expected_caret));
    EXPECT_FALSE(w.pending_style.has_value());
    EXPECT_TRUE(w.dirty);
  }
}

TEST(Typing, AfterDeletingBetweenBoldRunsTheyJoin) {
  ComposeWindow w = window_with("P{'ab'{b}'x''cd'{b}}");
  w.selection = {{{0}, 2}, {{0}, 3}};
  insert_text(w, "");
  EXPECT_EQ(dump(w.body), "P{'abcd'{b}}");
}

ComposeWindow reply_with_original(model::BodyFormat format) {
  ComposeWindow w = window_with("P{'top'} P{} HR P{'From: someone'} P{'original text'}", {{4}, 8});
  w.kind = ComposeKind::Reply;
  w.format = format;
  w.preface = "  Reviewer ";
  return w;
}

TEST(Typing, PrefacedCommentsInTheQuotedOriginal) {
  ComposeWindow w = reply_with_original(model::BodyFormat::Html);
  type_text(w, "ok");
  EXPECT_EQ(dump(w.body.blocks),
            "P{'top'} P{} HR P{'From: someone'} P{'original''[Reviewer] '{b,i}'ok text'}");
  type_text(w, "!");  // goes on without a second marker
  EXPECT_EQ(dump(w.body.blocks),
            "P{'top'} P{} HR P{'From: someone'} P{'original''[Reviewer] '{b,i}'ok! text'}");
  set_cursor(w, {{4}, 0});
  type_text(w, "  ");  // blanks only: no marker
  set_cursor(w, {{3}, 0});
  type_text(w, "x");  // elsewhere in the original: a new marker
  set_cursor(w, {{0}, 0});
  type_text(w, "y");  // above the original: never
  EXPECT_EQ(dump(w.body.blocks),
            "P{'ytop'} P{} HR P{'[Reviewer] '{b,i}'xFrom: someone'} "
            "P{'  original''[Reviewer] '{b,i}'ok! text'}");
}

TEST(Typing, PlainTextPrefaceIsNotFormatted) {
  ComposeWindow w = reply_with_original(model::BodyFormat::PlainText);
  type_text(w, "ok");
  EXPECT_EQ(dump(w.body.blocks),
            "P{'top'} P{} HR P{'From: someone'} P{'original[Reviewer] ok text'}");
  ComposeWindow fresh = reply_with_original(model::BodyFormat::Html);
  fresh.kind = ComposeKind::New;
  type_text(fresh, "ok");
  EXPECT_EQ(dump(fresh.body.blocks), "P{'top'} P{} HR P{'From: someone'} P{'originalok text'}");
}

}  // namespace
}  // namespace qm::compose

namespace qm::compose {
namespace {

// Typing into a paragraph of plain runs takes a shorter road than taking the leaf apart;
// it must write the same inlines. The same paragraph with an empty run in front takes
// the long road.
TEST(Typing, TheShortRoadWritesWhatTheLongRoadWrites) {
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    auto inlines = testing::random_inlines(rng, 3);
    std::erase_if(inlines, [](const model::Inline& in) {
      return std::holds_alternative<model::LinkInline>(in);
    });
    inlines = inlines_from_atoms(leaf_from_inlines(inlines));
    model::ParagraphBlock normal{{}, inlines};
    model::ParagraphBlock padded = normal;
    padded.inlines.insert(padded.inlines.begin(), model::TextInline{"", {}});
    BlockList fast{Block(normal)};
    BlockList slow{Block(padded)};
    const uint64_t len = leaf_len(fast, {0});
    const DocPosition at{{0}, rng() % (len + 2)};
    const std::optional<model::TextStyle> given =
        rng() % 3 == 0 ? std::optional(testing::random_text_style(rng)) : std::nullopt;
    const std::string text = rng() % 2 ? "x" : "\xC3\xA9y z";
    const DocPosition a = insert_text_at(fast, at, text, given);
    const DocPosition b = insert_text_at(slow, at, text, given);
    ASSERT_EQ(a, b) << round;
    ASSERT_EQ(dump(fast), dump(slow)) << round;
    ASSERT_EQ(fast, slow) << round;
  }
}

}  // namespace
}  // namespace qm::compose
