// Tasks, their recurrence and notes.

#include "stored/task_note.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using base::DateTime;
using model::Note;
using model::Task;
using model::TaskRecurrence;
using namespace testing;

constexpr std::string_view kTaskRequired =
    R"({"id":1,"folder":2,"subject":"s","status":"NotStarted","priority":"Normal",)"
    R"("percent_complete":0,"body":"","categories":[]})";
constexpr std::string_view kTaskArray13 =
    R"([1,2,"s",null,null,"NotStarted","Normal",0,null,"",[],null,null])";

std::string task_with(std::string_view extra) {
  std::string text(kTaskRequired);
  return text.insert(text.size() - 1, extra);
}

Task bare_task() {
  Task t;
  t.id = 1;
  t.folder = 2;
  t.subject = "s";
  return t;
}

TEST(StoredTask, RequiredKeysDefaultsAndArrayLengths) {
  EXPECT_EQ(read_ok<Task>(kTaskRequired), bare_task());
  EXPECT_EQ(read_ok<Task>(kTaskArray13), bare_task());
  EXPECT_EQ(read_ok<Task>(task_with(R"(,"recurrence":null,"flag":"None")")), bare_task());
  EXPECT_EQ(
      written(bare_task()),
      R"({"id":1,"folder":2,"subject":"s","start":null,"due":null,"status":"NotStarted",)"
      R"("priority":"Normal","percent_complete":0,"reminder":null,"body":"","categories":[],)"
      R"("completed":null,"from_mail":null,"recurrence":null,"private":false,"assigned_to":[],)"
      R"("requested_by":null,"uid":"","request_state":"None","last_report":null})");
  std::string no_categories(kTaskRequired);
  no_categories.erase(no_categories.find(R"(,"categories")"), 16);
  std::string short_array(kTaskArray13);
  short_array.erase(short_array.rfind(",null"), 5);
  expect_read_cases<Task>({
      {no_categories, "missing field `categories`"},
      {short_array, "invalid length 12, expected struct Task with 20 elements"},
      {std::string(kTaskArray13.substr(0, kTaskArray13.size() - 1)) +
           R"(,null,false,[],null,"","None",null,null])",
       "trailing characters"},
      {task_with(R"(,"percent_complete":150)"), "duplicate field `percent_complete`"},
      {task_with(R"(,"uid":null)"), "invalid type: null, expected a string"},
      {task_with(R"(,"private":null)"), "invalid type: null, expected a boolean"},
      {task_with(R"(,"recurrence":{"regenerate_days":-1})"),
       "invalid value: integer `-1`, expected u32"},
      {task_with(R"(,"request_state":"Tentative")"),
       "unknown variant `Tentative`, expected one of `None`, `Waiting`, `Accepted`, `Declined`"},
  });
  std::string p150(kTaskRequired);
  p150.replace(p150.find(R"("percent_complete":0)"), 20, R"("percent_complete":150)");
  EXPECT_EQ(read_ok<Task>(p150).percent_complete, 150);
  EXPECT_EQ(read_error<Task>(std::string(p150).replace(p150.find("150"), 3, "256")),
            "invalid value: integer `256`, expected u8");
}

TEST(StoredTaskRecurrence, EveryKeyDefaulted) {
  EXPECT_EQ(read_ok<TaskRecurrence>("{}"), TaskRecurrence{});
  EXPECT_EQ(read_ok<TaskRecurrence>("[]"), TaskRecurrence{});
  EXPECT_EQ(read_ok<TaskRecurrence>(R"({"rrule":"FREQ=DAILY"})"),
            (TaskRecurrence{"FREQ=DAILY", {}, 0, 0}));
  EXPECT_EQ(read_ok<TaskRecurrence>(R"(["x",[1,2]])"), (TaskRecurrence{"x", DateTime{1, 2}, 0, 0}));
  expect_read_cases<TaskRecurrence>({
      {R"({"rrule":"a","rrule":"a"})", "duplicate field `rrule`"},
      {R"(["",null,0,0,0])", "trailing characters"},
      {"null", "invalid type: null, expected struct TaskRecurrence"},
  });
  EXPECT_EQ(written(TaskRecurrence{"x", {}, 3, 4}),
            R"({"rrule":"x","start":null,"regenerate_days":3,"completed_count":4})");
}

TEST(StoredNote, SevenRequiredKeys) {
  const Note note{7,    8, "Title\nbody", model::NoteColor::Pink, DateTime{1, 0}, DateTime{2, 0},
                  {"c"}};
  const std::string text = written(note);
  EXPECT_EQ(
      text,
      R"({"id":7,"folder":8,"text":"Title\nbody","color":"Pink","created":{"unix":1,"offset_min":0},)"
      R"("modified":{"unix":2,"offset_min":0},"categories":["c"]})");
  EXPECT_EQ(read_ok<Note>(text), note);
  EXPECT_EQ(read_ok<Note>(R"([7,8,"Title\nbody","Pink",[1,0],[2,0],["c"]])"), note);
  expect_read_cases<Note>({
      {R"({"id":7,"folder":8,"color":"Pink","created":[1,0],"modified":[2,0],"categories":[]})",
       "missing field `text`"},
      {R"({"id":7,"folder":8,"text":"","color":"Pink","created":[1,0],"modified":null,"categories":[]})",
       "invalid type: null, expected struct DateTime"},
      {R"([7,8,"","Pink",[1,0],[2,0]])", "invalid length 6, expected struct Note with 7 elements"},
      {R"({"id":7,"folder":8,"text":"","color":"pink","created":[1,0],"modified":[2,0],"categories":[]})",
       "unknown variant `pink`, expected one of `Blue`, `Green`, `Pink`, `Yellow`, `White`"},
  });
}

TEST(StoredTask, FullTaskRoundTrips) {
  Task t = bare_task();
  t.start = DateTime{-5, -300};
  t.due = DateTime{INT64_MAX, INT32_MAX};
  t.status = model::TaskStatus::WaitingOnSomeoneElse;
  t.priority = model::Importance::High;
  t.percent_complete = 255;
  t.reminder = DateTime{0, 0};
  t.categories = {"a", "a"};
  t.completed = DateTime{1, 1};
  t.from_mail = UINT64_MAX;
  t.recurrence = TaskRecurrence{"FREQ=WEEKLY", DateTime{2, 3}, UINT32_MAX, 1};
  t.is_private = true;
  t.assigned_to = {"x@y"};
  t.requested_by = "";
  t.uid = "u";
  t.request_state = model::TaskRequestState::Declined;
  t.last_report = DateTime{9, 9};
  EXPECT_EQ(read_ok<Task>(written(t)), t);
}

}  // namespace
}  // namespace qm::stored
