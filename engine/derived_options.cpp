#include "engine/derived_options.h"

#include <limits>

#include "base/unicode.h"
#include "engine/options/option_table.h"
#include "engine/options/option_validation.h"
#include "engine/options/option_values.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

// The option's integer when it is one (of either sign); none otherwise.
std::optional<int64_t> integer_option(const Session& session, std::string_view key) {
  const std::optional<base::JsonValue> value = option_lookup(session, key);
  if (!value || value->kind() == base::JsonKind::Float) return std::nullopt;
  if (value->as_u64() && *value->as_u64() > uint64_t{std::numeric_limits<int64_t>::max()}) {
    return std::numeric_limits<int64_t>::max();  // only "too large" matters to the callers
  }
  return value->as_i64();
}

}  // namespace

std::string option_string(const Session& session, std::string_view key) {
  return looked_up_string(option_lookup(session, key));
}

int64_t option_int(const Session& session, std::string_view key) {
  return looked_up_int(option_lookup(session, key));
}

std::vector<std::string> option_string_list(const Session& session, std::string_view key) {
  return looked_up_string_list(option_lookup(session, key));
}

model::BodyFormat compose_format(const Session& session) {
  const std::string text = option_string(session, "mail.compose.defaultFormat");
  if (text == "plain") return model::BodyFormat::PlainText;
  if (text == "rich") return model::BodyFormat::RichText;
  return model::BodyFormat::Html;
}

model::Importance default_importance(const Session& session) {
  const std::string text = option_string(session, "mail.send.defaultImportance");
  if (text == "low") return model::Importance::Low;
  if (text == "high") return model::Importance::High;
  return model::Importance::Normal;
}

model::Sensitivity default_sensitivity(const Session& session) {
  const std::string text = option_string(session, "mail.send.defaultSensitivity");
  if (text == "personal") return model::Sensitivity::Personal;
  if (text == "private") return model::Sensitivity::Private;
  if (text == "confidential") return model::Sensitivity::Confidential;
  return model::Sensitivity::Normal;
}

std::optional<CalendarMode> parse_calendar_mode(std::string_view text) {
  if (text == "day") return CalendarMode::Day;
  if (text == "workWeek") return CalendarMode::WorkWeek;
  if (text == "week") return CalendarMode::Week;
  if (text == "month") return CalendarMode::Month;
  if (text == "schedule") return CalendarMode::Schedule;
  return std::nullopt;
}

std::pair<int, int> work_hours(const Session& session) {
  const std::string text = option_string(session, "calendar.workHours");
  const size_t dash = text.find('-');
  if (dash != std::string::npos) {
    const auto start = parse_time_of_day(std::string_view(text).substr(0, dash));
    const auto end = parse_time_of_day(std::string_view(text).substr(dash + 1));
    if (start && end && *start < *end) return {*start, *end};
  }
  return {480, 1020};
}

std::array<bool, 7> work_week_days(const Session& session) {
  std::array<bool, 7> days{};
  const std::span<const OptionChoice> weekdays = weekday_choices();
  for (const std::string& day : option_string_list(session, "calendar.workWeek")) {
    for (size_t i = 0; i < weekdays.size(); ++i) {
      if (day == weekdays[i].value) days[i] = true;
    }
  }
  return days;
}

int first_day_of_week(const Session& session) {
  const std::string text = option_string(session, "calendar.firstDayOfWeek");
  const std::span<const OptionChoice> weekdays = weekday_choices();
  for (size_t i = 0; i < weekdays.size(); ++i) {
    if (text == weekdays[i].value) return static_cast<int>(i);
  }
  return 0;
}

std::optional<std::string> reply_preface_options(const Session& session) {
  if (!option_bool(session, "mail.reply.prefaceComments")) return std::nullopt;
  const std::string name = option_string(session, "mail.reply.prefaceName");
  if (std::string_view trimmed = base::trim_white_space(name); !trimmed.empty()) {
    return std::string(trimmed);
  }
  return std::string(base::trim_white_space(option_string(session, "general.userName")));
}

QuoteMode reply_forward_texts(const Session& session, bool forward) {
  const std::string text =
      option_string(session, forward ? "mail.reply.forwardText" : "mail.reply.replyText");
  if (text == "attach") return QuoteMode::Attach;
  if (text == "indent") return QuoteMode::Indent;
  if (text == "prefix") return QuoteMode::Prefix;
  if (text == "none" && !forward) return QuoteMode::None;
  return QuoteMode::Include;
}

model::FolderRole save_folder_role(const Session& session) {
  const std::string text = option_string(session, "mail.save.folder");
  if (text == "inbox") return model::FolderRole::Inbox;
  if (text == "sentItems") return model::FolderRole::SentItems;
  if (text == "outbox") return model::FolderRole::Outbox;
  return model::FolderRole::Drafts;
}

std::optional<uint32_t> message_expiry_days(const Session& session) {
  if (!option_bool(session, "mail.send.expire")) return std::nullopt;
  const std::optional<int64_t> days = integer_option(session, "mail.send.expireDays");
  if (!days || *days < 0 || *days > int64_t{UINT32_MAX}) return 0;
  return static_cast<uint32_t>(*days);
}

std::optional<uint32_t> autosave_minutes(const Session& session) {
  if (!option_bool(session, "mail.save.autoSave")) return std::nullopt;
  const std::optional<int64_t> minutes = integer_option(session, "mail.save.autoSaveMinutes");
  if (!minutes) return 1;
  if (*minutes < 0 || *minutes > int64_t{UINT32_MAX}) return 3;
  return std::max<uint32_t>(1, static_cast<uint32_t>(*minutes));
}

std::optional<uint32_t> default_reminder_minutes(const Session& session) {
  if (!option_bool(session, "calendar.defaultReminders")) return std::nullopt;
  const std::optional<int64_t> minutes = integer_option(session, "calendar.reminderMinutes");
  if (!minutes) return 0;
  if (*minutes < 0 || *minutes > int64_t{UINT32_MAX}) return 15;
  return static_cast<uint32_t>(*minutes);
}

int task_reminder_time(const Session& session) {
  return parse_time_of_day(option_string(session, "tasks.reminderTime")).value_or(480);
}

bool task_reminders_on_due_dates(const Session& session) {
  return option_bool(session, "tasks.remindersOnDueDates");
}

CleanupOptions cleanup_options(const Session& session) {
  CleanupOptions options;
  options.folder = base::trim_white_space(option_string(session, "mail.cleanup.folder"));
  options.recreate_hierarchy = option_bool(session, "mail.cleanup.recreateHierarchy");
  options.keep_unread = option_bool(session, "mail.cleanup.keepUnread");
  options.keep_categorized = option_bool(session, "mail.cleanup.keepCategorized");
  options.keep_flagged = option_bool(session, "mail.cleanup.keepFlagged");
  options.keep_signed = option_bool(session, "mail.cleanup.keepSigned");
  options.keep_original = option_bool(session, "mail.cleanup.keepOriginal");
  return options;
}

}  // namespace qm::engine
