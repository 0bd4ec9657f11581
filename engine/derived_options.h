#pragma once

// Typed values of options whose text steers behaviour in more than a yes/no way. Each
// reads the option through option_lookup and never fails: an odd or missing value gives
// the fallback named.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/folder.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// The option's text; empty when it is not a text.
std::string option_string(const Session& session, std::string_view key);
// The option's integer when it fits 64 signed bits; 0 otherwise.
int64_t option_int(const Session& session, std::string_view key);
// The string elements of the option's list; empty when it is not a list.
std::vector<std::string> option_string_list(const Session& session, std::string_view key);

// mail.compose.defaultFormat: "plain" plain text, "rich" rich text, else HTML.
model::BodyFormat compose_format(const Session& session);
// mail.send.defaultImportance: "low" Low, "high" High, else Normal.
model::Importance default_importance(const Session& session);
// mail.send.defaultSensitivity: "personal", "private", "confidential", else Normal.
model::Sensitivity default_sensitivity(const Session& session);

enum class CalendarMode : uint8_t { Day, WorkWeek, Week, Month, Schedule };
// Exactly "day", "workWeek", "week", "month" or "schedule"; none for any other text.
std::optional<CalendarMode> parse_calendar_mode(std::string_view text);

// calendar.workHours as (start, end) minutes since midnight; (480, 1020) unless both
// halves read and the start is before the end.
std::pair<int, int> work_hours(const Session& session);
// calendar.workWeek as seven flags, Sunday first; all clear when it is not a list.
std::array<bool, 7> work_week_days(const Session& session);
// calendar.firstDayOfWeek: 0 (Sunday) to 6 (Saturday); 0 for an unknown text.
int first_day_of_week(const Session& session);

// The name that prefaces the user's comments in replies: none unless
// mail.reply.prefaceComments is on; else the trimmed mail.reply.prefaceName, or when that
// is empty the trimmed general.userName (possibly empty).
std::optional<std::string> reply_preface_options(const Session& session);

// How a reply or forward carries the original text.
enum class QuoteMode : uint8_t { Include, None, Attach, Indent, Prefix };
// mail.reply.forwardText for a forward, mail.reply.replyText for a reply: "attach",
// "indent", "prefix"; "none" only for a reply; anything else Include.
QuoteMode reply_forward_texts(const Session& session, bool forward);

// mail.save.folder: "inbox", "sentItems", "outbox", else Drafts.
model::FolderRole save_folder_role(const Session& session);

// Days before a sent message expires: none unless mail.send.expire is on; then
// mail.send.expireDays when it fits 32 unsigned bits, else 0.
std::optional<uint32_t> message_expiry_days(const Session& session);
// Minutes between autosaves: none unless mail.save.autoSave is on; then
// mail.save.autoSaveMinutes raised to at least 1 (3 when it does not fit 32 unsigned
// bits, 1 when it is no integer).
std::optional<uint32_t> autosave_minutes(const Session& session);
// Minutes before the start of a new appointment's reminder: none unless
// calendar.defaultReminders is on; then calendar.reminderMinutes (15 when it is
// negative or too large, 0 when it is no integer).
std::optional<uint32_t> default_reminder_minutes(const Session& session);
// tasks.reminderTime in minutes since midnight; 480 when it does not read.
int task_reminder_time(const Session& session);
bool task_reminders_on_due_dates(const Session& session);

// The settings of the conversation clean-up.
struct CleanupOptions {
  std::string folder;  // trimmed; empty: Deleted Items
  bool recreate_hierarchy = false;
  bool keep_unread = false;
  bool keep_categorized = false;
  bool keep_flagged = false;
  bool keep_signed = false;
  bool keep_original = false;

  friend bool operator==(const CleanupOptions&, const CleanupOptions&) = default;
};
CleanupOptions cleanup_options(const Session& session);

}  // namespace qm::engine
