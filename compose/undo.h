#pragma once

// The undo history of a compose window: whole-state snapshots (which share the body's
// unchanged blocks), keystrokes of one kind joined into one step, and the repair of the
// selection after an edit.

#include <functional>
#include <optional>

#include "compose/compose_window.h"

namespace qm::compose {

// The state that undo restores, as it is now (the list bindings refreshed first).
EditSnapshot take_snapshot(ComposeWindow& window);

// Records the current state as an undo step before a change: counts an edit, pushes a
// snapshot (dropping the oldest beyond kMaxUndoSnapshots) and empties the redo stack.
// `dirty` is the caller's to set.
void push_undo_snapshot(ComposeWindow& window);

// Undo and redo exchange the window's state with the newest snapshot of one stack and
// push the state they replaced on the other. False, with nothing changed, when the
// stack is empty.
bool undo_edit(ComposeWindow& window);
bool redo_edit(ComposeWindow& window);

// After an edit: the body gets a leaf if it has none, anchor and focus are clamped, and
// extra ranges whose anchor path names no block are dropped.
void normalize_after_edit(ComposeWindow& window);

// Runs a typing or deleting edit as one undo step, or as part of the current step when it
// continues the run of keystrokes of the same kind at the caret. An edit that leaves the
// body unchanged records nothing and leaves `dirty` as it was. An edit without a kind
// never joins a run.
void edit_with_undo(ComposeWindow& window, std::optional<EditKind> kind,
                    const std::function<void(ComposeWindow&)>& edit);

}  // namespace qm::compose
