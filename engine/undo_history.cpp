#include "engine/undo_history.h"

#include <utility>

namespace qm::engine {

size_t undo_depth(const UndoHistory& history) {
  return history.depth == 0 ? kDefaultUndoDepth : history.depth;
}

void push_undo_step(UndoHistory& history, UndoStep step) {
  history.redo_steps.clear();
  std::vector<std::shared_ptr<const UndoStep>>& steps = history.undo_steps;
  if (step.navigation && !steps.empty() && steps.back()->navigation) {
    step.data = steps.back()->data;
    steps.back() = std::make_shared<const UndoStep>(std::move(step));
    return;
  }
  steps.push_back(std::make_shared<const UndoStep>(std::move(step)));
  trim_steps(steps, undo_depth(history));
}

void trim_steps(std::vector<std::shared_ptr<const UndoStep>>& steps, size_t depth) {
  size_t edits = 0;
  for (const auto& step : steps) edits += step->navigation ? 0 : 1;
  auto first_kept = steps.begin();
  while (edits > depth) {
    if (!(*first_kept)->navigation) --edits;
    ++first_kept;
  }
  steps.erase(steps.begin(), first_kept);
}

}  // namespace qm::engine
