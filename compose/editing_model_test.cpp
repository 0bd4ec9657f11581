// Random documents under random editing: after every step the body keeps a leaf, the
// selection is valid, clamping is stable and the body converts exactly; undoing every
// step gives back the first document and redoing them the last.
#include <gtest/gtest.h>

#include <random>

#include "compose/char_format.h"
#include "compose/deleting.h"
#include "compose/find_replace.h"
#include "compose/fragments.h"
#include "compose/links.h"
#include "compose/list_structure.h"
#include "compose/para_format.h"
#include "compose/selection.h"
#include "compose/surveys.h"
#include "compose/tables.h"
#include "compose/testing/doc_notation.h"
#include "compose/testing/random_doc.h"
#include "compose/themes.h"
#include "compose/typing.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

int pick(std::mt19937& rng, int n) {
  return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// A position on a random leaf (valid or not), or a random stale path.
DocPosition random_position(std::mt19937& rng, const Body& body) {
  const auto leaves = collect_leaf_paths(body.blocks);
  if (leaves.empty() || pick(rng, 6) == 0) {
    BlockPath path;
    for (int i = pick(rng, 5); i >= 0; --i) path.push_back(static_cast<uint64_t>(pick(rng, 4)));
    return {path, static_cast<uint64_t>(pick(rng, 9))};
  }
  const BlockPath& path = leaves[static_cast<size_t>(pick(rng, static_cast<int>(leaves.size())))];
  return {path,
          static_cast<uint64_t>(pick(rng, static_cast<int>(leaf_len(body.blocks, path)) + 2))};
}

void recorded(ComposeWindow& w, const std::function<void(ComposeWindow&)>& edit) {
  push_undo_snapshot(w);
  edit(w);
  normalize_after_edit(w);
  w.dirty = true;
}

void random_step(std::mt19937& rng, ComposeWindow& w, Fragment& clipboard) {
  static const char* const kTexts[] = {"x",       "yz", "a\nb", "\n", " ", "\xC3\xA9t\xC3\xA9",
                                       "\r\n\r\n"};
  switch (pick(rng, 20)) {
    case 0: {
      const std::string text = kTexts[pick(rng, std::size(kTexts))];
      const bool line = text.find_first_of("\r\n") != std::string::npos;
      edit_with_undo(w, line ? std::nullopt : std::optional(EditKind::InsertText),
                     [&](ComposeWindow& win) { type_text(win, text); });
      break;
    }
    case 1:
      edit_with_undo(w, EditKind::DeleteBackward, delete_backward);
      break;
    case 2:
      edit_with_undo(w, EditKind::DeleteForward, delete_forward);
      break;
    case 3:
      edit_with_undo(w, std::nullopt, [](ComposeWindow& win) { delete_selection(win); });
      break;
    case 4:
      set_selection(w, random_position(rng, w.body), random_position(rng, w.body));
      break;
    case 5:
      select_all(w);
      break;
    case 6:
      if (!w.selection.collapsed()) clipboard = copy_selection_blocks(w);
      recorded(w, [&](ComposeWindow& win) {
        paste_blocks(win, clipboard, static_cast<PasteMode>(pick(rng, 3)));
      });
      break;
    case 7: {
      const auto blocks = testing::random_doc(rng, {3, 2, 5}).blocks;
      recorded(w, [&](ComposeWindow& win) { insert_blocks_at_cursor(win, blocks); });
      break;
    }
    case 8:
      recorded(w, [&](ComposeWindow& win) {
        apply_list_format(win, static_cast<ListChoice>(pick(rng, 3)), 1);
      });
      break;
    case 9:
      recorded(w, [&](ComposeWindow& win) {
        if (pick(rng, 2) == 0) {
          demote_list_item(win.body.blocks, win.selection.focus.path);
        } else {
          promote_list_item(win.body.blocks, win.selection.focus.path);
        }
      });
      break;
    case 10:
      recorded(w, [](ComposeWindow& win) {
        restyle_selection(win, [](model::TextStyle& s) { s.bold = !s.bold.value_or(false); });
      });
      break;
    case 11:
      recorded(w, [](ComposeWindow& win) {
        insert_inline_image(
            win, {"cid" + std::to_string(win.inline_images.size()), "p.png", "image/png", "bytes"},
            "alt", 5, 6);
      });
      break;
    case 13:
      recorded(w, [](ComposeWindow& win) { text_to_table(win); });
      break;
    case 14:
      edit_table(w, static_cast<TableEditAction>(pick(rng, 7)));
      normalize_after_edit(w);
      break;
    case 15:
      recorded(w, [](ComposeWindow& win) { replace_all(win, "a", "bc", false); });
      break;
    case 16:
      recorded(w,
               [&](ComposeWindow& win) { change_case(win, static_cast<CaseMode>(pick(rng, 5))); });
      break;
    case 17:
      recorded(w, [&](ComposeWindow& win) {
        indent_paragraphs(win, pick(rng, 2) == 0, std::nullopt);
        sort_selected_blocks(win, pick(rng, 2) == 0);
      });
      break;
    case 18:
      recorded(w, [](ComposeWindow& win) {
        insert_link(win, std::string("https://x"), std::nullopt);
        const ResolvedTheme previous = current_theme(win.theme);
        win.theme.name = "Slice";
        win.style_set = "Shaded";
        apply_theme_change(win, previous);
        apply_theme_to_styles(win);
      });
      break;
    default: {
      const Body before = w.body;
      if (undo_edit(w)) {
        ASSERT_TRUE(redo_edit(w));
        ASSERT_EQ(to_model(w.body), to_model(before));
      }
    }
  }
}

void check_invariants(std::mt19937& rng, const ComposeWindow& w) {
  const BlockList& blocks = w.body.blocks;
  ASSERT_FALSE(collect_leaf_paths(blocks).empty());
  for (const DocPosition* p : {&w.selection.anchor, &w.selection.focus}) {
    ASSERT_TRUE(is_leaf_path(blocks, p->path));
    ASSERT_LE(p->offset, leaf_len(blocks, p->path));
    ASSERT_EQ(clamp_position(blocks, *p), *p);
  }
  for (const auto& extra : w.extra_ranges) ASSERT_TRUE(path_resolves(blocks, extra.anchor.path));
  for (int i = 0; i < 3; ++i) {
    const DocPosition once = clamp_position(blocks, random_position(rng, w.body));
    ASSERT_TRUE(is_leaf_path(blocks, once.path));
    ASSERT_EQ(clamp_position(blocks, once), once);
  }
  ASSERT_EQ(to_body(to_model(w.body)), w.body);
}

TEST(EditingModel, RandomEditsKeepTheBodyValidAndUndoExactly) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    ComposeWindow w;
    w.body = to_body(testing::random_doc(rng, {6, 4, 35}));
    normalize_after_edit(w);
    const model::Doc first = to_model(w.body);
    Fragment clipboard;
    for (int step = 0; step < 60; ++step) {
      random_step(rng, w, clipboard);
      ASSERT_NO_FATAL_FAILURE(check_invariants(rng, w)) << "step " << step;
    }
    const model::Doc last = to_model(w.body);
    const size_t steps = w.undo_stack.size();
    for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(undo_edit(w));
    EXPECT_FALSE(undo_edit(w));
    EXPECT_EQ(to_model(w.body), first);
    for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(redo_edit(w));
    EXPECT_FALSE(redo_edit(w));
    EXPECT_EQ(to_model(w.body), last);
  }
}

}  // namespace
}  // namespace qm::compose
