#include "model/view_settings.h"

#include <array>

#include "base/unicode.h"

namespace qm::model {
namespace {

constexpr std::array<std::string_view, 4> kConversationSettingNames = {
    "fromOtherFolders", "sendersAboveSubject", "alwaysExpand", "classicIndent"};

constexpr std::array<std::string_view, 4> kCalendarViewNames = {"calendar", "preview", "list",
                                                                "active"};

struct ColumnNames {
  std::string_view name;
  std::string_view label;
};
constexpr std::array<ColumnNames, 7> kCalendarColumns = {{
    {"subject", "Subject"},
    {"location", "Location"},
    {"start", "Start"},
    {"end", "End"},
    {"recurrence", "Recurrence Pattern"},
    {"categories", "Categories"},
    {"calendar", "Calendar"},
}};

}  // namespace

std::optional<std::string_view> parse_conversation_setting(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  for (std::string_view name : kConversationSettingNames)
    if (base::equals_ignore_ascii_case(trimmed, name)) return name;
  return std::nullopt;
}

bool set_conversation_setting(ConversationSettings& settings, std::string_view name, bool on) {
  const auto canonical = parse_conversation_setting(name);
  if (!canonical) return false;
  bool* fields[] = {&settings.from_other_folders, &settings.senders_above_subject,
                    &settings.always_expand, &settings.classic_indent};
  for (size_t i = 0; i < kConversationSettingNames.size(); ++i)
    if (*canonical == kConversationSettingNames[i]) *fields[i] = on;
  return true;
}

std::string_view calendar_column_name(CalendarColumn column) {
  return kCalendarColumns[static_cast<size_t>(column)].name;
}

std::string_view calendar_column_label(CalendarColumn column) {
  return kCalendarColumns[static_cast<size_t>(column)].label;
}

std::optional<CalendarCurrentView> parse_calendar_current_view(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  for (size_t i = 0; i < kCalendarViewNames.size(); ++i)
    if (base::equals_ignore_ascii_case(trimmed, kCalendarViewNames[i]))
      return static_cast<CalendarCurrentView>(i);
  return std::nullopt;
}

std::optional<CalendarColumn> parse_calendar_column(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  for (size_t i = 0; i < kCalendarColumns.size(); ++i)
    if (base::equals_ignore_ascii_case(trimmed, kCalendarColumns[i].name) ||
        base::equals_ignore_ascii_case(trimmed, kCalendarColumns[i].label))
      return static_cast<CalendarColumn>(i);
  return std::nullopt;
}

}  // namespace qm::model
