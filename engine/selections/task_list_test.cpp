#include "engine/selections/task_list.h"

#include <gtest/gtest.h>

#include "model/default_data_set.h"

namespace qm::engine {
namespace {

model::Task task(model::ItemId id, model::TaskStatus status,
                 std::optional<model::ItemId> from_mail = std::nullopt,
                 std::optional<std::string> requested_by = std::nullopt) {
  model::Task t;
  t.id = id;
  t.status = status;
  t.from_mail = from_mail;
  t.requested_by = std::move(requested_by);
  return t;
}

TEST(TaskList, MessagesWithTasksAndCompletedAssignments) {
  model::Mailbox data;
  using S = model::TaskStatus;
  data.tasks.put(task(1, S::NotStarted, 50));
  data.tasks.put(task(2, S::Completed, 50, "boss@example.com"));
  data.tasks.put(task(3, S::Completed));  // the user's own
  data.tasks.put(task(4, S::InProgress, 40, "boss@example.com"));
  EXPECT_EQ(mail_ids_with_tasks(data), (std::set<model::ItemId>{40, 50}));
  EXPECT_EQ(completed_assigned_task_ids(data), (std::set<model::ItemId>{2}));
  data.tasks.put(task(2, S::InProgress, 50, "boss@example.com"));
  EXPECT_TRUE(completed_assigned_task_ids(data).empty());
}

TEST(TaskList, DateHeadingsFollowTheWeek) {
  const int64_t wednesday = 19795;  // 2024-03-13
  ASSERT_EQ(base::weekday_from_days(wednesday), 3);
  const int64_t saturday = wednesday + 3;
  const int32_t offset = 120;  // the user's zone
  auto due_on = [&](int64_t day, int64_t local_hour) {
    TodoRow row;
    row.due = base::DateTime{day * 86400 + local_hour * 3600 - offset * 60, -300};
    return row;
  };
  struct Case {
    int64_t today;
    std::optional<int64_t> due_day;  // none: no due date
    std::string_view label;
    uint8_t order;
  };
  const Case cases[] = {
      {wednesday, wednesday - 1, "Overdue", 0},  {wednesday, wednesday, "Today", 1},
      {wednesday, wednesday + 1, "Tomorrow", 2}, {wednesday, saturday, "This Week", 3},
      {wednesday, saturday + 1, "Next Week", 4}, {wednesday, saturday + 7, "Next Week", 4},
      {wednesday, saturday + 8, "Later", 5},     {saturday, saturday + 1, "Tomorrow", 2},
      {saturday, saturday + 2, "Next Week", 4},  {wednesday, std::nullopt, "No Date", 6},
  };
  model::Mailbox data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TodoRow row = c.due_day ? due_on(*c.due_day, 0) : TodoRow{};
    for (std::string_view key : {"dueDate", "Type", "anything"}) {
      const auto grouped = task_list_groups({row}, key, c.today, offset, data);
      EXPECT_EQ(grouped[0].label, std::string(c.label));
      EXPECT_EQ(grouped[0].order, c.order);
    }
  }
  // Late in the local day is still that day; start dates call the past "Earlier".
  TodoRow late = due_on(wednesday, 23);
  late.start = late.due;
  EXPECT_EQ(task_list_groups({late}, "dueDate", wednesday, offset, data)[0].label, "Today");
  EXPECT_EQ(task_list_groups({late}, "startDate", wednesday + 1, offset, data)[0].label, "Earlier");
  EXPECT_EQ(task_list_groups({TodoRow{}}, "startDate", wednesday, offset, data)[0].label,
            "No Date");
}

TEST(TaskList, OtherArrangementsAndNoArrangement) {
  model::Mailbox data = model::create_default_mailbox("Me");
  TodoRow message;
  message.kind = TodoKind::FlaggedMessage;
  message.id = 7;
  message.title = "Reply to Ann";
  message.folder = 1;
  message.categories = {"Red category", "Blue category"};
  message.importance = model::Importance::High;
  message.due = base::DateTime{500, 0};
  TodoRow contact;
  contact.kind = TodoKind::FlaggedContact;
  contact.folder = 999;  // deleted
  contact.importance = model::Importance::Low;
  TodoRow own;

  using Heading = std::pair<std::string, uint8_t>;
  struct Case {
    std::string_view key;
    std::vector<Heading> headings;
  };
  const Case cases[] = {
      {"type", {{"Flagged Message", 1}, {"Contact", 2}, {"Task", 0}}},
      {"folder", {{"Inbox", 0}, {"", 0}, {"", 0}}},
      {"categories", {{"Red category", 0}, {"(none)", 1}, {"(none)", 1}}},
      {"importance", {{"High", 0}, {"Low", 2}, {"Normal", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto grouped = task_list_groups({message, contact, own}, c.key, 0, 0, data);
    ASSERT_EQ(grouped.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(grouped[i].label, c.headings[i].first);
      EXPECT_EQ(grouped[i].order, c.headings[i].second);
    }
  }
  const auto plain = task_list_groups({message, own}, std::nullopt, 0, 0, data);
  EXPECT_EQ(plain[0], (GroupedTodoRow{"Reply to Ann", 7, TodoKind::FlaggedMessage, 500, {}, {}}));
  EXPECT_EQ(plain[1].due_key, INT64_MAX);
  EXPECT_FALSE(plain[1].label.has_value());
}

TEST(TaskList, RecipientTextsAreTrimmed) {
  EXPECT_EQ(trimmed_nonempty_texts({"  ann@example.com ", "", "   ", "\u3000bob@example.com"}),
            (std::vector<std::string>{"ann@example.com", "bob@example.com"}));
}

}  // namespace
}  // namespace qm::engine
