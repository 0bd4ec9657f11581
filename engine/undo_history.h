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

// Empties the redo list, appends the step and drops the oldest steps past the depth.
void push_undo_step(UndoHistory& history, UndoStep step);

}  // namespace qm::engine
