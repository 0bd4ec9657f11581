#pragma once

// Notes. Field order is the stored order.

#include <string>
#include <vector>

#include "base/date_time.h"
#include "model/ids.h"

namespace qm::model {

enum class NoteColor { Blue, Green, Pink, Yellow, White };

struct Note {
  ItemId id = 0;
  FolderId folder = 0;
  std::string text;
  NoteColor color = NoteColor::Yellow;
  base::DateTime created;
  base::DateTime modified;
  std::vector<std::string> categories;

  friend bool operator==(const Note&, const Note&) = default;
};

}  // namespace qm::model
