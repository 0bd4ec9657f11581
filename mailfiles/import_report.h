#pragma once

// What a Maildir or mbox import read, left out or stopped at, so that a partial import
// is never taken for a whole one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::mailfiles {

struct ImportProblem {
  std::string source;  // the Maildir file name, or "message N" of an mbox file
  std::string reason;

  friend bool operator==(const ImportProblem&, const ImportProblem&) = default;
};

struct ImportNotes {
  // Messages not imported, each with why (unreadable, too large, vanished).
  std::vector<ImportProblem> skipped;
  // Messages imported, but made only from their header scan since they did not parse.
  std::vector<ImportProblem> damaged;
  // Maildir files left out because their names mark them as deleted.
  uint64_t trashed = 0;
  // Why the import ended before the end of its input (the byte cap, the message limit);
  // what came before was imported.
  std::optional<std::string> stopped;

  // Whether every message of the input was imported.
  bool complete() const { return skipped.empty() && !stopped; }

  friend bool operator==(const ImportNotes&, const ImportNotes&) = default;
};

// The items read from the input, in input order, not yet filed.
struct ImportBatch {
  std::vector<model::MailItem> items;
  ImportNotes notes;
};

// The ids under which the items were filed, in input order.
struct ImportResult {
  std::vector<model::ItemId> ids;
  ImportNotes notes;
};

}  // namespace qm::mailfiles
