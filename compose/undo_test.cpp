#include "compose/undo.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

// Inserts one character at the caret, as a keystroke does.
void key(ComposeWindow& w, char32_t c) {
  auto leaf = *block_at_path(w.body.blocks, w.selection.focus.path);
  std::vector<LeafAtom> atom{LeafAtom::character(c, intern_run_style(leaf, {}))};
  leaf.atoms.insert(leaf.atoms.begin() + static_cast<std::ptrdiff_t>(w.selection.focus.offset),
                    atom.begin(), atom.end());
  write_leaf(w.body.blocks, w.selection.focus.path, leaf);
  w.selection.focus.offset += 1;
  w.selection.anchor = w.selection.focus;
}

void type(ComposeWindow& w, char32_t c) {
  edit_with_undo(w, EditKind::InsertText, [c](ComposeWindow& win) { key(win, c); });
}

TEST(Undo, HistoryKeepsAHundredSteps) {
  ComposeWindow w = window_with("P{}");
  for (int i = 0; i < 101; ++i) {
    push_undo_snapshot(w);
    key(w, U'a');
  }
  EXPECT_EQ(w.undo_stack.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(undo_edit(w));
  EXPECT_FALSE(undo_edit(w));
  EXPECT_EQ(dump(w.body), "P{'a'}");  // the first step is gone
}

TEST(Undo, KeystrokesAtOneCaretMakeOneStep) {
  ComposeWindow w = window_with("P{'x'}", {{0}, 1});
  type(w, U'a');
  type(w, U'b');
  type(w, U'c');
  EXPECT_EQ(dump(w.body), "P{'xabc'}");
  EXPECT_EQ(w.undo_stack.size(), 1u);
  EXPECT_TRUE(undo_edit(w));
  EXPECT_EQ(dump(w.body), "P{'x'}");
  EXPECT_EQ(w.selection, collapsed_selection({{0}, 1}));
}

TEST(Undo, ARunGoesOnWhereItEndedAndNowhereElse) {
  ComposeWindow w = window_with("P{'xyz'}", {{0}, 1});
  type(w, U'a');
  set_cursor(w, {{0}, 4});
  set_cursor(w, {{0}, 2});  // back where the run ended
  type(w, U'b');
  EXPECT_EQ(w.undo_stack.size(), 1u);
  set_cursor(w, {{0}, 0});
  type(w, U'c');
  EXPECT_EQ(w.undo_stack.size(), 2u);
  // A different kind starts a step too.
  edit_with_undo(w, EditKind::DeleteBackward, [](ComposeWindow& win) {
    auto leaf = *block_at_path(win.body.blocks, {0});
    leaf.atoms.erase(leaf.atoms.begin());
    write_leaf(win.body.blocks, {0}, leaf);
    win.selection = collapsed_selection({{0}, 0});
  });
  EXPECT_EQ(w.undo_stack.size(), 3u);
}

TEST(Undo, AnUnchangedEditRecordsNothing) {
  ComposeWindow w = window_with("P{'a'}");
  push_undo_snapshot(w);
  key(w, U'b');
  ASSERT_TRUE(undo_edit(w));
  w.dirty = false;
  const uint64_t count = w.edit_count;
  edit_with_undo(w, EditKind::DeleteBackward, [](ComposeWindow&) {});
  EXPECT_FALSE(w.dirty);
  EXPECT_EQ(w.redo_stack.size(), 1u);
  EXPECT_EQ(w.edit_count, count);
  EXPECT_TRUE(w.undo_stack.empty());
}

TEST(Undo, RedoGivesBackAndANewEditDropsIt) {
  ComposeWindow w = window_with("P{'a'}", {{0}, 1});
  type(w, U'b');
  set_selection(w, {{0}, 0}, {{0}, 2});
  const std::string after = dump(w.body);
  ASSERT_TRUE(undo_edit(w));
  ASSERT_TRUE(redo_edit(w));
  EXPECT_EQ(dump(w.body), after);
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{0}, 2}}));
  ASSERT_TRUE(undo_edit(w));
  push_undo_snapshot(w);
  EXPECT_TRUE(w.redo_stack.empty());
  EXPECT_FALSE(redo_edit(w));
}

TEST(Undo, NormalizingAnEmptiedBody) {
  ComposeWindow w = window_with("P{'abc'} P{'d'}", {{1}, 1});
  w.extra_ranges = {{{{0}, 0}, {{0}, 1}}, {{{5}, 0}, {{5}, 1}}, {{{}, 0}, {{0}, 1}}};
  w.body.blocks.clear();
  normalize_after_edit(w);
  EXPECT_EQ(dump(w.body), "P{}");
  EXPECT_EQ(w.selection, collapsed_selection({{0}, 0}));
  EXPECT_EQ(w.extra_ranges.size(), 1u);
}

// The snapshot of a large body shares its blocks: an edit copies one block, and
// comparing the body with the snapshot is quick because the rest is the same storage.
TEST(Undo, SnapshotsShareUnchangedBlocks) {
  ComposeWindow w = window_with("P{}");
  for (int i = 0; i < 5000; ++i) {
    w.body.blocks.push_back(Block::Paragraph{{}, {model::TextInline{"line", {}}}});
  }
  w.selection = collapsed_selection({{2500}, 4});
  type(w, U'x');
  type(w, U'y');
  ASSERT_EQ(w.undo_stack.size(), 1u);
  const BlockList& old_blocks = w.undo_stack.back().body.blocks;
  EXPECT_EQ(&old_blocks[0], &w.body.blocks[0]);
  EXPECT_EQ(&old_blocks[4999], &w.body.blocks[4999]);
  EXPECT_NE(&old_blocks[2500], &w.body.blocks[2500]);
}

}  // namespace
}  // namespace qm::compose
