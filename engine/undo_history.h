#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/mailbox.h"

namespace qm::engine {

// One step of undo or redo: the data set as it was before the change (for undo) or
// before the undo (for redo). Copies of the data set share their records, so a step
// costs what the change touched.
struct UndoStep {
  std::string label;  // the command's label, or "Empty Deleted Items"
  model::Mailbox data;
  // Recorded by a navigation command (its only change: a message marked read on the way).
  // Such steps never push an edit out of the history (see push_undo_step).
  bool navigation = false;
};

inline constexpr uint32_t kDefaultUndoDepth = 100;

// Steps are held by shared pointers so that the history itself copies cheaply: the
// dispatcher keeps a copy to put back when a command fails.
struct UndoHistory {
  std::vector<std::shared_ptr<const UndoStep>> undo_steps;  // oldest first
  std::vector<std::shared_ptr<const UndoStep>> redo_steps;  // oldest first
  uint32_t depth = kDefaultUndoDepth;                       // 0 counts as 100
};

// The depth in force: `depth`, or 100 for 0.
size_t undo_depth(const UndoHistory& history);

// Empties the redo list and appends the step. A navigation step that follows another
// navigation step joins it instead: the newer label, the older data set, so one undo
// takes back the whole walk. Then trim_steps.
void push_undo_step(UndoHistory& history, UndoStep step);

// Drops the oldest steps while more than the depth of them are edits; navigation steps
// do not count, so any number of them leaves every edit within the depth reachable.
// (Joined as push_undo_step joins them, they are at most one more than the edits.)
void trim_steps(std::vector<std::shared_ptr<const UndoStep>>& steps, size_t depth);

}  // namespace qm::engine
