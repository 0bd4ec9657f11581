#include "engine/selections/calendar_note_filters.h"

#include <cmath>
#include <utility>

#include "base/unicode.h"

namespace qm::engine {

namespace {

constexpr float kMaxNoteCoordinate = 100000.0f;

bool usable_coordinate(float value) {
  return std::isfinite(value) && value >= 0.0f && value <= kMaxNoteCoordinate;
}

}  // namespace

std::map<AppointmentUidKey, model::ItemId> appointment_uid_index(const model::Mailbox& data,
                                                                 model::FolderId folder) {
  std::map<AppointmentUidKey, model::ItemId> out;
  for (const model::Appointment& a : data.appointments) {
    if (a.folder != folder) continue;
    const std::string_view uid = base::trim_white_space(a.uid);
    if (uid.empty()) continue;
    AppointmentUidKey key{base::ascii_lower(uid), std::nullopt};
    if (a.recurrence_id)
      key.recurrence_id.emplace(a.recurrence_id->unix, a.recurrence_id->offset_min);
    out[std::move(key)] = a.id;  // ascending ids: the larger one stays
  }
  return out;
}

std::vector<std::string> subjects_or_placeholder(const std::vector<std::string>& subjects) {
  std::vector<std::string> out;
  out.reserve(subjects.size());
  for (const std::string& subject : subjects) {
    out.push_back(base::trim_white_space(subject).empty() ? "(No subject)" : subject);
  }
  return out;
}

std::map<model::ItemId, NotePosition> valid_note_positions(
    std::map<model::ItemId, NotePosition> positions, const model::Mailbox& data,
    model::FolderId folder, size_t max_count) {
  std::map<model::ItemId, NotePosition> out;
  for (auto& [id, position] : positions) {
    if (out.size() >= max_count) break;
    if (!usable_coordinate(position.x) || !usable_coordinate(position.y)) continue;
    const model::Note* note = data.notes.find(id);
    if (note == nullptr || note->folder != folder) continue;
    out.emplace(id, position);
  }
  return out;
}

std::vector<BuildingBlock> known_gallery_blocks(std::vector<BuildingBlock> blocks,
                                                size_t max_count) {
  std::vector<BuildingBlock> out;
  for (BuildingBlock& block : blocks) {
    if (out.size() >= max_count) break;
    if (is_insert_gallery(block.gallery) || block.gallery == kListStylesGallery) {
      out.push_back(std::move(block));
    }
  }
  return out;
}

}  // namespace qm::engine
