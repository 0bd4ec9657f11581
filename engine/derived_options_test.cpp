#include "engine/derived_options.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

// A session whose options hold what the test sets; the rest are defaults.
struct OptionsSession {
  Session s{testing::sample_data(), {}};
  void set(std::string_view key, std::string_view json) {
    auto value = base::read_json(json);
    ASSERT_TRUE(value);
    auto stored = set_option(s.options, key, *value);
    ASSERT_TRUE(stored) << stored.error();
  }
  // Puts a value in place as a hand-edited file might have, past validation.
  void force(std::string_view key, base::JsonValue value) {
    s.options.values[std::string(key)] = std::move(value);
  }
};

TEST(DerivedOptions, DefaultsGiveTheDocumentedValues) {
  OptionsSession o;
  EXPECT_EQ(work_hours(o.s), (std::pair<int, int>{480, 1020}));
  EXPECT_EQ(work_week_days(o.s), (std::array<bool, 7>{false, true, true, true, true, true, false}));
  EXPECT_EQ(first_day_of_week(o.s), 0);
  EXPECT_EQ(compose_format(o.s), model::BodyFormat::Html);
  EXPECT_EQ(reply_preface_options(o.s), std::nullopt);
  EXPECT_EQ(reply_forward_texts(o.s, false), QuoteMode::Include);
  EXPECT_EQ(save_folder_role(o.s), model::FolderRole::Drafts);
  EXPECT_EQ(message_expiry_days(o.s), std::nullopt);
  EXPECT_EQ(autosave_minutes(o.s), 3u);
  EXPECT_EQ(default_reminder_minutes(o.s), 15u);
  EXPECT_EQ(task_reminder_time(o.s), 480);
  EXPECT_FALSE(task_reminders_on_due_dates(o.s));
  EXPECT_EQ(cleanup_options(o.s), (CleanupOptions{"", false, false, true, true, true, true}));
}

TEST(DerivedOptions, StoredValuesAndOddValuesTakeTheirFallbacks) {
  OptionsSession o;
  o.set("calendar.workHours", R"("09:00-17:00")");
  EXPECT_EQ(work_hours(o.s), (std::pair<int, int>{540, 1020}));
  o.set("calendar.workWeek", R"(["sat"])");
  EXPECT_EQ(work_week_days(o.s),
            (std::array<bool, 7>{false, false, false, false, false, false, true}));
  o.force("calendar.workWeek", "sat");
  EXPECT_EQ(work_week_days(o.s), (std::array<bool, 7>{}));
  o.set("calendar.firstDayOfWeek", R"("Saturday")");
  EXPECT_EQ(first_day_of_week(o.s), 6);

  o.set("mail.reply.prefaceComments", "true");
  o.set("general.userName", R"(" Ann ")");
  EXPECT_EQ(reply_preface_options(o.s), "Ann");
  o.set("general.userName", R"("")");
  EXPECT_EQ(reply_preface_options(o.s), "");
  o.set("mail.reply.prefaceName", R"("  Bo ")");
  EXPECT_EQ(reply_preface_options(o.s), "Bo");

  o.set("mail.reply.replyText", R"("none")");
  EXPECT_EQ(reply_forward_texts(o.s, false), QuoteMode::None);
  o.force("mail.reply.forwardText", "none");
  EXPECT_EQ(reply_forward_texts(o.s, true), QuoteMode::Include);
  o.set("mail.reply.forwardText", R"("prefix")");
  EXPECT_EQ(reply_forward_texts(o.s, true), QuoteMode::Prefix);

  o.set("mail.save.folder", R"("Sent Items")");
  EXPECT_EQ(save_folder_role(o.s), model::FolderRole::SentItems);

  o.set("mail.send.expire", "true");
  EXPECT_EQ(message_expiry_days(o.s), 0u);
  o.set("mail.send.expireDays", "14");
  EXPECT_EQ(message_expiry_days(o.s), 14u);
  o.force("mail.send.expireDays", -3);
  EXPECT_EQ(message_expiry_days(o.s), 0u);

  o.force("mail.save.autoSaveMinutes", 0);
  EXPECT_EQ(autosave_minutes(o.s), 1u);
  o.force("mail.save.autoSaveMinutes", uint64_t{1} << 40);
  EXPECT_EQ(autosave_minutes(o.s), 3u);
  o.force("mail.save.autoSaveMinutes", "7");
  EXPECT_EQ(autosave_minutes(o.s), 1u);
  o.set("mail.save.autoSave", "false");
  EXPECT_EQ(autosave_minutes(o.s), std::nullopt);

  o.force("calendar.reminderMinutes", -1);
  EXPECT_EQ(default_reminder_minutes(o.s), 15u);
  o.force("calendar.reminderMinutes", 2.5);
  EXPECT_EQ(default_reminder_minutes(o.s), 0u);

  o.force("tasks.reminderTime", "noon");
  EXPECT_EQ(task_reminder_time(o.s), 480);
  o.set("tasks.reminderTime", R"("1:15 pm")");
  EXPECT_EQ(task_reminder_time(o.s), 795);

  o.set("mail.cleanup.folder", R"("  Old mail ")");
  EXPECT_EQ(cleanup_options(o.s).folder, "Old mail");
}

TEST(DerivedOptions, CalendarModesAreExactNames) {
  EXPECT_EQ(parse_calendar_mode("workWeek"), CalendarMode::WorkWeek);
  EXPECT_EQ(parse_calendar_mode("schedule"), CalendarMode::Schedule);
  EXPECT_EQ(parse_calendar_mode("Week"), std::nullopt);
  EXPECT_EQ(parse_calendar_mode(""), std::nullopt);
}

}  // namespace
}  // namespace qm::engine
