#include "compose/undo.h"

#include "compose/list_bindings.h"

#include <utility>

namespace qm::compose {
namespace {

void push_limited(std::deque<EditSnapshot>& stack, EditSnapshot snapshot) {
  if (stack.size() >= kMaxUndoSnapshots)
    stack.erase(stack.begin(), stack.end() - (kMaxUndoSnapshots - 1));
  stack.push_back(std::move(snapshot));
}

void exchange(ComposeWindow& window, EditSnapshot& snapshot) {
  std::swap(window.body, snapshot.body);
  std::swap(window.selection, snapshot.selection);
  std::swap(window.signature, snapshot.signature);
  std::swap(window.list_formats, snapshot.list_formats);
  std::swap(window.list_count, snapshot.list_count);
}

// Moves the newest snapshot of `from` into the window and the window's state onto `to`.
// Neither push applies the limit: a redo gives back what an undo took.
bool step(ComposeWindow& window, std::deque<EditSnapshot>& from, std::deque<EditSnapshot>& to) {
  if (from.empty()) return false;
  EditSnapshot snapshot = std::move(from.back());
  from.pop_back();
  exchange(window, snapshot);
  to.push_back(std::move(snapshot));
  window.dirty = true;
  ++window.edit_count;
  normalize_after_edit(window);
  return true;
}

bool continues_run(const ComposeWindow& window, std::optional<EditKind> kind) {
  const auto& run = window.last_edit_run;
  return kind && window.selection.collapsed() && !window.undo_stack.empty() && run &&
         run->kind == *kind && run->path == window.selection.focus.path &&
         run->offset == window.selection.focus.offset && run->edit_count == window.edit_count;
}

}  // namespace

EditSnapshot take_snapshot(ComposeWindow& window) {
  refresh_list_formats(window);
  return EditSnapshot{window.body, window.selection, window.signature, window.list_formats,
                      window.list_count};
}

void push_undo_snapshot(ComposeWindow& window) {
  ++window.edit_count;
  push_limited(window.undo_stack, take_snapshot(window));
  window.redo_stack.clear();
}

bool undo_edit(ComposeWindow& window) {
  return step(window, window.undo_stack, window.redo_stack);
}

bool redo_edit(ComposeWindow& window) {
  return step(window, window.redo_stack, window.undo_stack);
}

void normalize_after_edit(ComposeWindow& window) {
  ensure_leaf_block(window.body.blocks);
  const bool collapsed = window.selection.collapsed();
  window.selection.anchor = clamp_position(window.body.blocks, window.selection.anchor);
  window.selection.focus = collapsed ? window.selection.anchor
                                     : clamp_position(window.body.blocks, window.selection.focus);
  std::erase_if(window.extra_ranges, [&](const DocSelection& range) {
    return !path_resolves(window.body.blocks, range.anchor.path);
  });
}

void edit_with_undo(ComposeWindow& window, std::optional<EditKind> kind,
                    const std::function<void(ComposeWindow&)>& edit) {
  const bool continues = continues_run(window, kind);
  EditSnapshot snapshot = take_snapshot(window);
  const bool was_dirty = window.dirty;
  edit(window);
  const Body& before = snapshot.body;
  const Body& after = window.body;
  if (after.blocks == before.blocks && after.base == before.base &&
      after.background == before.background) {
    window.dirty = was_dirty;
    if (window.selection != snapshot.selection) window.last_edit_run.reset();
    return;
  }
  if (!continues) push_limited(window.undo_stack, std::move(snapshot));
  window.redo_stack.clear();
  ++window.edit_count;
  window.dirty = true;
  if (kind) {
    window.last_edit_run = EditRun{window.selection.focus.path, window.selection.focus.offset,
                                   *kind, window.edit_count};
  } else {
    window.last_edit_run.reset();
  }
}

}  // namespace qm::compose
