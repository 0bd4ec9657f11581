#include "compose/deleting.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

enum class Key { Backspace, Delete };

struct KeyCase {
  const char* name;
  const char* body;
  DocPosition caret;
  Key key;
  const char* expected;  // nullptr: the body does not change
  DocPosition expected_caret;
};

// The keys at every kind of block boundary.
TEST(Deleting, BackspaceAndDeleteAtBoundaries) {
  const KeyCase cases[] = {
      {"inside a leaf", "P{'abc'}", {{0}, 2}, Key::Backspace, "P{'ac'}", {{0}, 1}},
      {"inside a leaf", "P{'abc'}", {{0}, 2}, Key::Delete, "P{'ab'}", {{0}, 2}},
      {"after a line break", "P{'a' / 'b'}", {{0}, 2}, Key::Backspace, "P{'ab'}", {{0}, 1}},
      {"after a picture", "P{'a' img(cid:x,p) 'b'}", {{0}, 2}, Key::Backspace, "P{'ab'}", {{0}, 1}},
      {"after a picture",
       "P{'a' img(cid:x,p) 'b'}",
       {{0}, 2},
       Key::Delete,
       "P{'a'img(cid:x,p)}",
       {{0}, 2}},
      {"start of a heading after a paragraph",
       "P(center){'ab'} H1{'cd'{b}}",
       {{1}, 0},
       Key::Backspace,
       "P(center){'ab''cd'{b}}",
       {{0}, 2}},
      {"start of a paragraph",
       "P{'ab'} P{'cd'}",
       {{1}, 0},
       Key::Delete,
       "P{'ab'} P{'d'}",
       {{1}, 0}},
      {"start of the first leaf of a quote",
       "P{'ab'} Q[P{'cd'}]",
       {{1, 0}, 0},
       Key::Backspace,
       "P{'abcd'}",
       {{0}, 2}},
      {"start of a list item",
       "UL[[P{'a'}][P{'b'}][P{'c'}]]",
       {{0, 1, 0}, 0},
       Key::Backspace,
       "UL[[P{'a'}]] P{'b'} UL[[P{'c'}]]",
       {{1}, 0}},
      {"start of an item of a numbered list",
       "OL1[[P{'a'}][P{'b'}][P{'c'}]]",
       {{0, 1, 0}, 0},
       Key::Backspace,
       "OL1[[P{'a'}]] P{'b'} OL3[[P{'c'}]]",
       {{1}, 0}},
      {"start of an item of a nested list",
       "UL[[P{'a'} UL[[P{'b'}]]]]",
       {{0, 0, 1, 0, 0}, 0},
       Key::Backspace,
       "UL[[P{'a'} P{'b'}]]",
       {{0, 0, 1}, 0}},
      {"start of the first list item of the body",
       "UL[[P{'a'}]]",
       {{0, 0, 0}, 0},
       Key::Backspace,
       "P{'a'}",
       {{0}, 0}},
      {"in an empty list item",
       "UL[[P{}][P{'b'}]]",
       {{0, 0, 0}, 0},
       Key::Delete,
       "UL[[P{'b'}]]",
       {{0, 0, 0}, 0}},
      {"start of a table cell",
       "P{'ab'} T[C[P{'c'}],C[P{'d'}]]",
       {{1, 0, 1, 0}, 0},
       Key::Backspace,
       nullptr,
       {{1, 0, 0, 0}, 1}},
      {"start of the first cell",
       "P{'ab'} T[C[P{'c'}]]",
       {{1, 0, 0, 0}, 0},
       Key::Backspace,
       nullptr,
       {{0}, 2}},
      {"empty paragraph after a table",
       "T[C[P{'c'}]] P{} P{'x'}",
       {{1}, 0},
       Key::Backspace,
       "T[C[P{'c'}]] P{'x'}",
       {{0, 0, 0, 0}, 1}},
      {"empty last paragraph after a table",
       "T[C[P{'c'}]] P{}",
       {{1}, 0},
       Key::Backspace,
       nullptr,
       {{0, 0, 0, 0}, 1}},
      {"end of a paragraph", "P{'ab'} H2{'cd'}", {{0}, 2}, Key::Delete, "P{'abcd'}", {{0}, 2}},
      {"end of a list item",
       "UL[[P{'a'}][P{'b'}]]",
       {{0, 0, 0}, 1},
       Key::Delete,
       "UL[[P{'ab'}]]",
       {{0, 0, 0}, 1}},
      {"end of a paragraph before a list",
       "P{'a'} UL[[P{'b'}]]",
       {{0}, 1},
       Key::Delete,
       "P{'ab'}",
       {{0}, 1}},
      {"end of an empty paragraph before a table",
       "P{} T[C[P{'c'}]]",
       {{0}, 0},
       Key::Delete,
       "T[C[P{'c'}]]",
       {{0, 0, 0, 0}, 0}},
      {"end of a paragraph before a table",
       "P{'a'} T[C[P{'c'}]]",
       {{0}, 1},
       Key::Delete,
       nullptr,
       {{0}, 1}},
      {"end of the last leaf of a cell",
       "T[C[P{'c'}]] P{'x'}",
       {{0, 0, 0, 0}, 1},
       Key::Delete,
       nullptr,
       {{0, 0, 0, 0}, 1}},
      {"on a rule", "P{'ab'} HR P{'cd'}", {{1}, 0}, Key::Backspace, "P{'ab'} P{'cd'}", {{0}, 2}},
      {"on a rule",
       "P{'ab'} HR H2{'cd'{b}}",
       {{1}, 0},
       Key::Delete,
       "P{'ab'} P{'cd'{b}}",
       {{1}, 0}},
      {"start of a paragraph after a rule",
       "HR P(center){'cd'}",
       {{1}, 0},
       Key::Backspace,
       "P{'cd'}",
       {{0}, 0}},
      {"start of the body", "P{'ab'}", {{0}, 0}, Key::Backspace, nullptr, {{0}, 0}},
      {"end of the body", "P{'ab'}", {{0}, 2}, Key::Delete, nullptr, {{0}, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.key == Key::Backspace ? " / Backspace" : " / Delete"));
    ComposeWindow w = window_with(c.body, c.caret);
    const std::string before = dump(w.body);
    if (c.key == Key::Backspace) {
      delete_backward(w);
    } else {
      delete_forward(w);
    }
    EXPECT_EQ(dump(w.body), c.expected ? std::string(c.expected) : before);
    EXPECT_EQ(w.selection, collapsed_selection(c.expected_caret));
    EXPECT_EQ(w.dirty, c.expected != nullptr);
  }
}

TEST(Deleting, EmptyItemTakenOutThenRemoved) {
  ComposeWindow w = window_with("P{'a'} UL[[P{}]]", {{1, 0, 0}, 0});
  delete_backward(w);
  EXPECT_EQ(dump(w.body), "P{'a'} P{}");
  EXPECT_EQ(w.selection.focus, (DocPosition{{1}, 0}));
  delete_backward(w);
  EXPECT_EQ(dump(w.body), "P{'a'}");
  EXPECT_EQ(w.selection.focus, (DocPosition{{0}, 1}));
}

TEST(Deleting, Ranges) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition start, end;
    const char* expected;
  };
  const Case cases[] = {
      {"across a table", "P{'abc'} T[C[P{'x'}]] P{'def'}", {{0}, 1}, {{2}, 2}, "P{'af'}"},
      {"into the second cell",
       "P{'abc'} T[C[P{'x'}],C[P{'yz'}]] P{'end'}",
       {{0}, 1},
       {{1, 0, 1, 0}, 1},
       "P{'a'} T[C[P{}],C[P{'z'}]] P{'end'}"},
      {"into a list's only item",
       "P{'ab'} UL[[P{'cd'} P{'ef'}]]",
       {{0}, 1},
       {{1, 0, 0}, 1},
       "P{'ad'} UL[[P{'ef'}]]"},
      {"a list's last item",
       "P{'ab'} UL[[P{'cd'}]] P{'z'}",
       {{0}, 1},
       {{1, 0, 0}, 1},
       "P{'ad'} P{'z'}"},
      {"from a rule", "HR P(center){'abc'}", {{0}, 0}, {{1}, 1}, "P{'bc'}"},
      {"a quote in between", "P{'ab'} Q[P{'q'}] P{'cd'}", {{0}, 1}, {{2}, 1}, "P{'ad'}"},
      {"into a quote's only block", "P{'ab'} Q[P{'cd'}]", {{0}, 2}, {{1, 0}, 0}, "P{'abcd'}"},
      {"an empty quote in between", "P{'ab'} Q[] P{'cd'}", {{0}, 1}, {{2}, 1}, "P{'ad'} Q[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body);
    w.selection = {c.start, c.end};
    EXPECT_TRUE(delete_selection(w));
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection(c.start));
  }
}

TEST(Deleting, CollapsedSelectionDeletesNothing) {
  ComposeWindow w = window_with("P{'ab'}", {{0}, 1});
  EXPECT_FALSE(delete_selection(w));
  EXPECT_FALSE(w.dirty);
  EXPECT_EQ(w.edit_count, 0u);
}

TEST(Deleting, BlocksBetweenTakesTheOutermostCoveredBlocks) {
  const Body body = testing::parse_body("P{'a'} UL[[P{'b'}][P{'c'} P{'d'}]] Q[P{'e'}] P{'f'}");
  EXPECT_EQ(blocks_between(body.blocks, {0}, {3}), (std::vector<BlockPath>{{1}, {2}, {3}}));
  EXPECT_EQ(blocks_between(body.blocks, {1, 0, 0}, {1, 1, 0}), (std::vector<BlockPath>{{1, 1, 0}}));
  EXPECT_EQ(blocks_between(body.blocks, {0}, {1, 1, 0}),
            (std::vector<BlockPath>{{1, 0, 0}, {1, 1, 0}}));
}

}  // namespace
}  // namespace qm::compose
