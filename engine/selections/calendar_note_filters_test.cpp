#include "engine/selections/calendar_note_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::engine {
namespace {

model::Appointment appointment(model::ItemId id, model::FolderId folder, std::string uid,
                               std::optional<base::DateTime> recurrence_id = std::nullopt) {
  model::Appointment a;
  a.id = id;
  a.folder = folder;
  a.uid = std::move(uid);
  a.recurrence_id = recurrence_id;
  return a;
}

TEST(CalendarNoteFilters, AppointmentsByTheirIdentity) {
  model::Mailbox data;
  data.appointments.put(appointment(1, 11, "Event-A@Example"));
  data.appointments.put(appointment(2, 11, "  event-a@example \t"));
  data.appointments.put(appointment(3, 11, "event-a@example", base::DateTime{100, 0}));
  data.appointments.put(appointment(4, 11, "event-a@example", base::DateTime{100, 60}));
  data.appointments.put(appointment(5, 11, "   "));
  data.appointments.put(appointment(6, 12, "event-b@example"));
  const auto index = appointment_uid_index(data, 11);
  const std::map<AppointmentUidKey, model::ItemId> expected = {
      {{"event-a@example", std::nullopt}, 2},
      {{"event-a@example", std::pair<int64_t, int32_t>{100, 0}}, 3},
      {{"event-a@example", std::pair<int64_t, int32_t>{100, 60}}, 4},
  };
  EXPECT_EQ(index, expected);
}

TEST(CalendarNoteFilters, SubjectsOrAPlaceholder) {
  EXPECT_EQ(subjects_or_placeholder({"   ", " Lunch", "", "Stand-up"}),
            (std::vector<std::string>{"(No subject)", " Lunch", "(No subject)", "Stand-up"}));
}

TEST(CalendarNoteFilters, NotePositionsThatStillApply) {
  model::Mailbox data;
  for (model::ItemId id = 1; id <= 9; ++id) {
    model::Note note;
    note.id = id;
    note.folder = id == 9 ? 14 : 13;  // note 9 was moved away
    data.notes.put(note);
  }
  const float inf = std::numeric_limits<float>::infinity();
  const std::map<model::ItemId, NotePosition> positions = {
      {1, {-1, 10}},   {2, {10, std::nanf("")}}, {3, {10, inf}}, {4, {100000.5f, 0}}, {5, {0, 0}},
      {6, {-0.0f, 5}}, {7, {100000, 100000}},    {9, {1, 1}},    {10, {1, 1}},  // no such note
  };
  const auto kept = valid_note_positions(positions, data, 13, 2000);
  std::vector<model::ItemId> ids;
  for (const auto& [id, position] : kept) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<model::ItemId>{5, 6, 7}));
  EXPECT_EQ(valid_note_positions(positions, data, 13, 2).size(), 2u);
}

TEST(CalendarNoteFilters, BlocksOfKnownGalleries) {
  std::vector<BuildingBlock> blocks;
  for (const char* gallery : {"autoText", "AutoText", "quickTables", "listStyles", "other",
                              "equations", "textBoxes", "quickParts"}) {
    blocks.push_back(BuildingBlock{gallery, gallery, {}});
  }
  std::vector<std::string> kept;
  for (const BuildingBlock& b : known_gallery_blocks(blocks, 1000)) kept.push_back(b.gallery);
  EXPECT_EQ(kept, (std::vector<std::string>{"autoText", "quickTables", "listStyles", "equations",
                                            "textBoxes", "quickParts"}));
  std::vector<BuildingBlock> many(1001, BuildingBlock{"quickParts", "part", {}});
  EXPECT_EQ(known_gallery_blocks(many, 1000).size(), 1000u);
}

}  // namespace
}  // namespace qm::engine
