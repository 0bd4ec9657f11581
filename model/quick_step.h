#pragma once

// Quick steps: named sequences of actions on the selected messages. Variant order
// is the stored order.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::model {

namespace qs {
// Absent folder: still to be chosen in the step's first-use set-up.
struct MoveTo {
  std::optional<FolderId> folder;
  friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct CopyTo {
  std::optional<FolderId> folder;
  friend bool operator==(const CopyTo&, const CopyTo&) = default;
};
struct Delete {
  friend bool operator==(const Delete&, const Delete&) = default;
};
struct PermanentlyDelete {
  friend bool operator==(const PermanentlyDelete&, const PermanentlyDelete&) = default;
};
struct MarkRead {
  friend bool operator==(const MarkRead&, const MarkRead&) = default;
};
struct MarkUnread {
  friend bool operator==(const MarkUnread&, const MarkUnread&) = default;
};
struct SetImportance {
  Importance importance = Importance::Normal;
  friend bool operator==(const SetImportance&, const SetImportance&) = default;
};
struct Categorize {
  std::string category;
  friend bool operator==(const Categorize&, const Categorize&) = default;
};
struct ClearCategories {
  friend bool operator==(const ClearCategories&, const ClearCategories&) = default;
};
// "today", "tomorrow", "thisWeek", "nextWeek", "noDate", or else a flag label.
struct Flag {
  std::string choice;
  friend bool operator==(const Flag&, const Flag&) = default;
};
struct ClearFlag {
  friend bool operator==(const ClearFlag&, const ClearFlag&) = default;
};
struct MarkComplete {
  friend bool operator==(const MarkComplete&, const MarkComplete&) = default;
};
// Empty recipients: still to be chosen in the set-up.
struct NewMessageTo {
  std::vector<std::string> recipients;
  friend bool operator==(const NewMessageTo&, const NewMessageTo&) = default;
};
struct Forward {
  std::vector<std::string> recipients;
  friend bool operator==(const Forward&, const Forward&) = default;
};
struct Reply {
  friend bool operator==(const Reply&, const Reply&) = default;
};
struct ReplyAll {
  friend bool operator==(const ReplyAll&, const ReplyAll&) = default;
};
struct NewMeeting {
  friend bool operator==(const NewMeeting&, const NewMeeting&) = default;
};
}  // namespace qs

using QuickStepAction =
    std::variant<qs::MoveTo, qs::CopyTo, qs::Delete, qs::PermanentlyDelete, qs::MarkRead,
                 qs::MarkUnread, qs::SetImportance, qs::Categorize, qs::ClearCategories, qs::Flag,
                 qs::ClearFlag, qs::MarkComplete, qs::NewMessageTo, qs::Forward, qs::Reply,
                 qs::ReplyAll, qs::NewMeeting>;

struct QuickStep {
  uint64_t id = 0;
  std::string name;
  std::vector<QuickStepAction> actions;  // run in order
  std::string shortcut;                  // empty: none
  std::string tooltip;

  friend bool operator==(const QuickStep&, const QuickStep&) = default;
};

// The six quick steps of a new data set, ids 1 to 6.
std::vector<QuickStep> default_quick_steps();

// Whether the step must be completed by the user before it can run: it has no
// actions, or a move or copy without folder, or a new message or forward without
// recipients.
bool quick_step_needs_setup(const QuickStep& step);

}  // namespace qm::model
