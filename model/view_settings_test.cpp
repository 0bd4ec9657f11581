#include "model/view_settings.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

TEST(ViewSettingsNames, ConversationSettingsByNameTrimmedIgnoringAsciiCase) {
  EXPECT_EQ(parse_conversation_setting("  FROMOTHERFOLDERS "), "fromOtherFolders");
  EXPECT_EQ(parse_conversation_setting("classic indent"), std::nullopt);
  EXPECT_EQ(parse_conversation_setting(""), std::nullopt);
  ConversationSettings s;
  EXPECT_TRUE(set_conversation_setting(s, "AlwaysExpand", true));
  ConversationSettings expected;
  expected.always_expand = true;
  EXPECT_EQ(s, expected);
  EXPECT_FALSE(set_conversation_setting(s, "bogus", false));
  EXPECT_EQ(s, expected);
  EXPECT_TRUE(set_conversation_setting(s, "sendersAboveSubject", false));
  EXPECT_FALSE(s.senders_above_subject);
}

TEST(ViewSettingsNames, CalendarViewsAndColumns) {
  EXPECT_EQ(parse_calendar_current_view("Preview"), CalendarCurrentView::Preview);
  EXPECT_EQ(parse_calendar_current_view(" active\t"), CalendarCurrentView::Active);
  EXPECT_EQ(parse_calendar_current_view("day"), std::nullopt);
  const struct {
    const char* text;
    std::optional<CalendarColumn> column;
  } cases[] = {
      {"recurrence pattern", CalendarColumn::Recurrence},
      {"RECURRENCE PATTERN", CalendarColumn::Recurrence},
      {"RECURRENCE", CalendarColumn::Recurrence},
      {"Recurrence Patterns", std::nullopt},
      {" calendar ", CalendarColumn::Calendar},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_calendar_column(c.text), c.column) << c.text;
  EXPECT_EQ(calendar_column_label(CalendarColumn::Recurrence), "Recurrence Pattern");
  EXPECT_EQ(calendar_column_name(CalendarColumn::End), "end");
}

}  // namespace
}  // namespace qm::model
