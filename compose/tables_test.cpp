#include "compose/tables.h"

#include <gtest/gtest.h>

#include "compose/fragments.h"
#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

TEST(Tables, TextToTable) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition anchor, focus;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"commas",
       "P{'a,b'} P{'c'}",
       {{0}, 0},
       {{1}, 1},
       "T(border)[C[P{'a'}],C[P{'b'}]|C[P{'c'}],C[P{}]]"},
      {"tabs win",
       "P{'x,y\tz'} P{'p,q'}",
       {{0}, 0},
       {{1}, 1},
       "T(border)[C[P{'x,y'}],C[P{'z'}]|C[P{'p,q'}],C[P{}]]"},
      {"pieces are trimmed",
       "P{' a ,,b '}",
       {{0}, 0},
       {{0}, 0},
       "T(border)[C[P{'a'}],C[P{}],C[P{'b'}]]"},
      {"one paragraph, no delimiter",
       "P{'x'} P{'y'}",
       {{1}, 0},
       {{1}, 0},
       "P{'x'} T(border)[C[P{'y'}]]"},
      {"a heading stops it", "P{'a'} H1{'b'}", {{0}, 0}, {{1}, 1}, nullptr},
      {"an end inside a list",
       "P{'a'} UL[[P{'b'}]]",
       {{0}, 0},
       {{1, 0, 0}, 1},
       "T(border)[C[P{'a'}]] UL[[P{'b'}]]"},
      {"inside a cell",
       "T[C[P{'a,b'}]]",
       {{0, 0, 0, 0}, 1},
       {{0, 0, 0, 0}, 1},
       "T[C[T(border)[C[P{'a'}],C[P{'b'}]]]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body);
    w.selection = {c.anchor, c.focus};
    const std::string before = dump(w.body);
    EXPECT_EQ(text_to_table(w), c.expected != nullptr);
    EXPECT_EQ(dump(w.body), c.expected ? c.expected : before);
  }
}

TEST(Tables, Editing) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition caret;
    TableEditAction action;
    const char* expected;
    DocPosition expected_caret;
  };
  const char* ragged =
      "T[C[P{'a'}],C[P{'b'}],C[P{'c'}],C[P{'d'}],C[P{'e'}]|C[P{'f'}],C[P{'g'}]|"
      "C[P{'h'}],C[P{'i'}],C[P{'j'}],C[P{'k'}]]";
  const Case cases[] = {
      {"row above",
       "T[C[P{'a'}],C[P{'b'}]]",
       {{0, 0, 1, 0}, 0},
       TableEditAction::InsertRowAbove,
       "T[C[P{}],C[P{}]|C[P{'a'}],C[P{'b'}]]",
       {{0, 0, 1, 0}, 0}},
      {"row below",
       "T[C[P{'a'}]|C[P{'b'}]]",
       {{0, 0, 0, 0}, 0},
       TableEditAction::InsertRowBelow,
       "T[C[P{'a'}]|C[P{}]|C[P{'b'}]]",
       {{0, 1, 0, 0}, 0}},
      {"column left in ragged rows",
       ragged,
       {{0, 0, 3, 0}, 0},
       TableEditAction::InsertColumnLeft,
       "T[C[P{'a'}],C[P{'b'}],C[P{'c'}],C[P{}],C[P{'d'}],C[P{'e'}]|C[P{'f'}],C[P{'g'}],C[P{}]|"
       "C[P{'h'}],C[P{'i'}],C[P{'j'}],C[P{}],C[P{'k'}]]",
       {{0, 0, 3, 0}, 0}},
      {"column right",
       "T[C[P{'a'}]]",
       {{0, 0, 0, 0}, 0},
       TableEditAction::InsertColumnRight,
       "T[C[P{'a'}],C[P{}]]",
       {{0, 0, 1, 0}, 0}},
      {"the only row",
       "P{'x'} T[C[P{'a'}],C[P{'b'}]] P{'y'}",
       {{1, 0, 0, 0}, 0},
       TableEditAction::DeleteRow,
       "P{'x'} P{'y'}",
       {{1}, 0}},
      {"the only column",
       "T[C[P{'a'}]|C[P{'b'}]]",
       {{0, 1, 0, 0}, 0},
       TableEditAction::DeleteColumn,
       "P{}",
       {{0}, 0}},
      {"a middle column",
       "T[C[P{'a'}],C[P{'b'}]|C[P{'c'}]]",
       {{0, 0, 1, 0}, 0},
       TableEditAction::DeleteColumn,
       "T[C[P{'a'}]|C[P{'c'}]]",
       {{0, 0, 0, 0}, 0}},
      {"last row",
       "T[C[P{'a'}]|C[P{'b'}]]",
       {{0, 1, 0, 0}, 1},
       TableEditAction::DeleteRow,
       "T[C[P{'a'}]]",
       {{0, 0, 0, 0}, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body, c.caret);
    EXPECT_TRUE(edit_table(w, c.action));
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection(c.expected_caret));
    EXPECT_EQ(w.undo_stack.size(), 1u);
  }
  ComposeWindow outside = window_with("P{'x'}");
  EXPECT_FALSE(edit_table(outside, TableEditAction::DeleteTable));
  EXPECT_TRUE(outside.undo_stack.empty());
}

TEST(Tables, SizeLimits) {
  ComposeWindow tall = window_with("P{}");
  tall.body.blocks = BlockList{new_grid_table(1000, 1)};
  tall.selection = collapsed_selection({{0, 999, 0, 0}, 0});
  EXPECT_FALSE(edit_table(tall, TableEditAction::InsertRowBelow));
  EXPECT_FALSE(move_table_cell(tall, TableMoveDirection::Next));
  EXPECT_TRUE(tall.undo_stack.empty());
  ComposeWindow wide = window_with("P{}");
  wide.body.blocks = BlockList{new_grid_table(1, 63)};
  wide.selection = collapsed_selection({{0, 0, 5, 0}, 0});
  EXPECT_FALSE(edit_table(wide, TableEditAction::InsertColumnRight));
  EXPECT_TRUE(edit_table(wide, TableEditAction::InsertRowAbove));
}

TEST(Tables, MovingBetweenCells) {
  const char* body = "T[C[P{'a'}],C[P{'bb'}]||C[P{'c'}],C[P{'d'}],C[P{'e'}],C[P{'f'}]]";
  struct Case {
    DocPosition caret;
    TableMoveDirection direction;
    std::optional<DocSelection> expected;
  };
  const Case cases[] = {
      {{{0, 0, 0, 0}, 0},
       TableMoveDirection::Next,
       DocSelection{{{0, 0, 1, 0}, 0}, {{0, 0, 1, 0}, 2}}},
      {{{0, 0, 1, 0}, 0},
       TableMoveDirection::Next,
       DocSelection{{{0, 2, 0, 0}, 0}, {{0, 2, 0, 0}, 1}}},
      {{{0, 2, 0, 0}, 0},
       TableMoveDirection::Previous,
       DocSelection{{{0, 0, 1, 0}, 0}, {{0, 0, 1, 0}, 2}}},
      {{{0, 0, 0, 0}, 0}, TableMoveDirection::Previous, std::nullopt},
      {{{0, 2, 3, 0}, 0},
       TableMoveDirection::Up,
       DocSelection{{{0, 0, 1, 0}, 0}, {{0, 0, 1, 0}, 2}}},
      {{{0, 0, 1, 0}, 0},
       TableMoveDirection::Down,
       DocSelection{{{0, 2, 1, 0}, 0}, {{0, 2, 1, 0}, 1}}},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(body, c.caret);
    EXPECT_EQ(move_table_cell(w, c.direction), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(w.selection, *c.expected);
    }
  }
  ComposeWindow last = window_with(body, {{0, 2, 3, 0}, 0});
  EXPECT_TRUE(move_table_cell(last, TableMoveDirection::Next));
  EXPECT_EQ(dump(last.body),
            "T[C[P{'a'}],C[P{'bb'}]||C[P{'c'}],C[P{'d'}],C[P{'e'}],C[P{'f'}]|C[P{}],C[P{}],C[P{}],"
            "C[P{}]]");
  EXPECT_EQ(last.selection, collapsed_selection({{0, 3, 0, 0}, 0}));
  EXPECT_EQ(last.undo_stack.size(), 1u);
}

TEST(Tables, InsertingAGrid) {
  ComposeWindow w = window_with("P{'abcdef'}", {{0}, 3});
  insert_blocks_at_cursor(w, BlockList{new_grid_table(2, 0)});
  EXPECT_EQ(dump(w.body), "P{'abc'} T(border)[C[P{}]|C[P{}]] P{'def'}");
  EXPECT_EQ(w.selection, collapsed_selection({{1, 0, 0, 0}, 0}));
  EXPECT_EQ(parse_table_move_direction("prev"), TableMoveDirection::Previous);
  EXPECT_EQ(parse_table_edit_action("deleteColumn"), TableEditAction::DeleteColumn);
  EXPECT_EQ(parse_table_edit_action("DeleteColumn"), std::nullopt);
}

}  // namespace
}  // namespace qm::compose
