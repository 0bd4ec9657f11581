#include "engine/selections/record_selections.h"

#include <gtest/gtest.h>

#include "model/default_data_set.h"

namespace qm::engine {
namespace {

model::Rule rule(uint64_t id, bool enabled, std::vector<model::RuleCondition> conditions,
                 std::vector<model::RuleCondition> exceptions = {}) {
  model::Rule r;
  r.id = id;
  r.name = "Rule " + std::to_string(id);
  r.enabled = enabled;
  r.conditions = std::move(conditions);
  r.exceptions = std::move(exceptions);
  return r;
}

std::vector<uint64_t> ids_of(const std::vector<model::Rule>& rules) {
  std::vector<uint64_t> out;
  for (const model::Rule& r : rules) out.push_back(r.id);
  return out;
}

TEST(RecordSelections, RulesForArrivalSendingAndOnDemand) {
  using model::cond::AfterSending;
  using model::cond::HasAttachment;
  const std::vector<model::Rule> rules = {
      rule(1, true, {HasAttachment{}}),
      rule(2, false, {AfterSending{}}),                  // disabled send rule: neither
      rule(3, true, {HasAttachment{}, AfterSending{}}),  // send rule
      rule(4, true, {}, {AfterSending{}}),               // only an exception: receive rule
      rule(5, false, {}),
  };
  EXPECT_EQ(ids_of(receive_rules(rules)), (std::vector<uint64_t>{1, 4}));
  EXPECT_EQ(ids_of(send_rules(rules)), (std::vector<uint64_t>{3}));
  EXPECT_EQ(ids_of(enabled_rules(rules)), (std::vector<uint64_t>{1, 3, 4}));
  EXPECT_EQ(ids_of(chosen_or_enabled_rules(rules, std::nullopt)), (std::vector<uint64_t>{1, 3, 4}));
  // Named ids in rule order, disabled ones too.
  EXPECT_EQ(ids_of(chosen_or_enabled_rules(rules, std::vector<uint64_t>{5, 2, 9})),
            (std::vector<uint64_t>{2, 5}));
  EXPECT_TRUE(chosen_or_enabled_rules(rules, std::vector<uint64_t>{}).empty());
}

TEST(RecordSelections, ByIdsByIdSetAndByName) {
  model::RecordMap<model::Note> notes;
  for (uint64_t id : {3, 7, 9}) {
    model::Note note;
    note.id = id;
    note.text = std::to_string(id);
    notes.put(note);
  }
  const std::vector<uint64_t> wanted = {7, 3, 7, 4};
  std::vector<std::string> texts;
  for (const model::Note& n : records_by_ids(notes, std::span<const uint64_t>(wanted))) {
    texts.push_back(n.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"7", "3", "7"}));
  const auto in_set = records_in_id_set(notes, std::set<uint64_t>{9, 3, 5});
  ASSERT_EQ(in_set.size(), 2u);
  EXPECT_EQ(in_set[0].id, 3u);
  EXPECT_EQ(in_set[1].id, 9u);

  std::vector<model::Category> categories(2);
  categories[0].name = "Red";
  categories[1].name = "RED";
  EXPECT_EQ(record_by_name(categories, "red")->name, "Red");
  EXPECT_FALSE(record_by_name(categories, "Rouge").has_value());

  std::vector<model::PostalAddress> addresses(3);
  addresses[0].kind = "Home";
  addresses[1].kind = "BUSINESS";
  addresses[1].street = "2 Oak";
  addresses[2].kind = "business";
  EXPECT_EQ(business_address(addresses)->street, "2 Oak");
  EXPECT_FALSE(business_address({}).has_value());
}

model::Appointment appointment(uint64_t id, model::FolderId folder, int64_t start, int64_t length) {
  model::Appointment a;
  a.id = id;
  a.folder = folder;
  a.start = {start, 0};
  a.end = {start + length, 0};
  return a;
}

TEST(RecordSelections, AppointmentsKeptAcrossAReplacement) {
  model::RecordMap<model::Appointment> first;
  model::RecordMap<model::Appointment> second;
  first.put(appointment(1, 10, 0, 60));  // missing from the second
  first.put(appointment(2, 10, 0, 60));  // in B there
  first.put(appointment(3, 10, 0, 60));  // elsewhere there
  first.put(appointment(4, 11, 0, 60));  // not in A
  second.put(appointment(2, 20, 0, 60));
  second.put(appointment(3, 21, 0, 60));
  std::vector<uint64_t> kept;
  for (const auto& a : appointments_absent_or_in_folder(first, second, 10, 20))
    kept.push_back(a.id);
  EXPECT_EQ(kept, (std::vector<uint64_t>{1, 2}));
}

TEST(RecordSelections, AppointmentsInAWindow) {
  model::Mailbox data = model::create_default_mailbox("Me");
  const int64_t day = 86400;
  const int64_t monday = 1710115200;  // 2024-03-11 00:00 UTC
  auto add = [&](model::Appointment a) { data.appointments.put(a); };
  add(appointment(100, 11, monday + 9 * 3600, 3600));  // Monday 09:00-10:00
  model::Appointment weekly = appointment(101, 11, monday - 7 * day + 12 * 3600, 3600);
  weekly.recurrence = model::Recurrence{"FREQ=WEEKLY;COUNT=3", {}};
  add(weekly);  // Mondays 12:00 from a week before
  // Recurring in New York: 09:00 local is 13:00 UTC in March 2024 (daylight time from the
  // 10th), though its start was stored in winter at 14:00 UTC.
  model::Appointment zoned = appointment(102, 11, monday - 7 * day + 14 * 3600, 3600);
  zoned.tz = " America/New_York ";
  zoned.recurrence = model::Recurrence{"FREQ=WEEKLY", {}};
  add(zoned);
  add(appointment(103, 1, monday, 3600));                                // another folder
  model::Appointment ended = appointment(104, 11, monday - 3600, 3600);  // ends as Monday starts
  add(ended);

  auto ids = [&](std::optional<TimeWindow> window) {
    std::vector<uint64_t> out;
    for (const auto& a : appointments_in_window(data, 11, window)) out.push_back(a.id);
    return out;
  };
  EXPECT_EQ(ids(std::nullopt), (std::vector<uint64_t>{100, 101, 102, 104}));
  EXPECT_EQ(ids(TimeWindow{monday, monday + day}), (std::vector<uint64_t>{100, 101, 102}));
  EXPECT_EQ(ids(TimeWindow{monday + 13 * 3600, monday + 13 * 3600 + 1}),
            (std::vector<uint64_t>{102}));
  EXPECT_EQ(ids(TimeWindow{monday + 14 * 3600, monday + 14 * 3600 + 1}), (std::vector<uint64_t>{}));
  // After the third Monday the weekly series has ended.
  EXPECT_EQ(ids(TimeWindow{monday + 14 * day, monday + 15 * day}), (std::vector<uint64_t>{102}));
}

}  // namespace
}  // namespace qm::engine
