#include "model/quick_step.h"

#include <algorithm>

namespace qm::model {

std::vector<QuickStep> default_quick_steps() {
  return {
      {1,
       "Move to: ?",
       {qs::MoveTo{}, qs::MarkRead{}},
       "",
       "Moves the selected message to a folder you pick the first time, and marks it as read."},
      {2, "To Manager", {qs::Forward{}}, "", "Forwards the message to your manager."},
      {3, "Team Email", {qs::NewMessageTo{}}, "", "Starts a new message to your team."},
      {4,
       "Done",
       {qs::MarkComplete{}, qs::MarkRead{}, qs::MoveTo{}},
       "",
       "Marks the message complete and read, then files it in a folder."},
      {5,
       "Reply & Delete",
       {qs::Reply{}, qs::Delete{}},
       "",
       "Opens a reply and moves the original to Deleted Items."},
      {6, "Create New", {}, "", "Sets up a new quick step."},
  };
}

bool quick_step_needs_setup(const QuickStep& step) {
  if (step.actions.empty()) return true;
  return std::any_of(step.actions.begin(), step.actions.end(), [](const QuickStepAction& a) {
    if (const auto* m = std::get_if<qs::MoveTo>(&a)) return !m->folder;
    if (const auto* c = std::get_if<qs::CopyTo>(&a)) return !c->folder;
    if (const auto* n = std::get_if<qs::NewMessageTo>(&a)) return n->recipients.empty();
    if (const auto* f = std::get_if<qs::Forward>(&a)) return f->recipients.empty();
    return false;
  });
}

}  // namespace qm::model
