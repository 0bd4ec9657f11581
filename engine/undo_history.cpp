#include "engine/undo_history.h"

#include <utility>

namespace qm::engine {

size_t undo_depth(const UndoHistory& history) {
  return history.depth == 0 ? kDefaultUndoDepth : history.depth;
}

void push_undo_step(UndoHistory& history, UndoStep step) {
  history.redo_steps.clear();
  history.undo_steps.push_back(std::make_shared<const UndoStep>(std::move(step)));
  const size_t depth = undo_depth(history);
  if (history.undo_steps.size() > depth) {
    history.undo_steps.erase(history.undo_steps.begin(),
                             history.undo_steps.end() - static_cast<ptrdiff_t>(depth));
  }
}

}  // namespace qm::engine
