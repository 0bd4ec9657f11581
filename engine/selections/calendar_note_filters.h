#pragma once

// Small filters of the calendar, notes and insert commands: appointments by their
// iCalendar identity, the subjects of appointment lists, stored note positions that
// still apply, and building blocks of the known galleries.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "engine/state/building_blocks.h"
#include "model/mailbox.h"

namespace qm::engine {

// An appointment's identity: its UID trimmed and ASCII-lowered, and its recurrence id
// (seconds and offset) when it is a changed occurrence.
struct AppointmentUidKey {
  std::string uid;
  std::optional<std::pair<int64_t, int32_t>> recurrence_id;

  friend auto operator<=>(const AppointmentUidKey&, const AppointmentUidKey&) = default;
};

// The identities of a folder's appointments with their ids; a blank UID is left out, and
// of two appointments with one identity the larger id stays.
std::map<AppointmentUidKey, model::ItemId> appointment_uid_index(const model::Mailbox& data,
                                                                 model::FolderId folder);

// Each subject as it is, or "(No subject)" for one that is blank once trimmed.
std::vector<std::string> subjects_or_placeholder(const std::vector<std::string>& subjects);

// A note's icon position in a notes folder's stored state.
struct NotePosition {
  float x = 0;
  float y = 0;

  friend bool operator==(const NotePosition&, const NotePosition&) = default;
};

// The positions, ascending by note id, of notes still in the folder whose coordinates
// are finite and from 0 to 100000; at most `max_count`.
std::map<model::ItemId, NotePosition> valid_note_positions(
    std::map<model::ItemId, NotePosition> positions, const model::Mailbox& data,
    model::FolderId folder, size_t max_count);

// The blocks of the insert galleries and of the saved list styles, in order, at most
// `max_count`; blocks of any other gallery (names are case-sensitive) are dropped.
std::vector<BuildingBlock> known_gallery_blocks(std::vector<BuildingBlock> blocks,
                                                size_t max_count);

}  // namespace qm::engine
