#pragma once

// How a mail folder's message list is shown, and the names of the calendar's views
// and list columns. A folder without stored settings uses the defaults below.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::model {

enum class ViewLayout { Compact, Single, Preview };
enum class ArrangeBy {
  Date,
  From,
  To,
  Categories,
  FlagStatus,
  FlagStartDate,
  FlagDueDate,
  Size,
  Subject,
  Type,
  Attachments,
  Account,
  Importance
};
enum class SortOrder { Descending, Ascending };
enum class ListFilter { All, Unread, Flagged, Mentioned };
enum class ReadingPanePos { Right, Bottom, Off };
// The folder pane of the main window.
enum class FolderPaneState { Normal, Minimized, Off };

struct ViewSettings {
  ViewLayout layout = ViewLayout::Compact;
  ArrangeBy arrange_by = ArrangeBy::Date;
  SortOrder order = SortOrder::Descending;
  bool show_in_groups = true;
  bool conversations = false;
  uint8_t preview_lines = 1;
  ListFilter filter = ListFilter::All;
  bool focused_inbox = true;
  bool tighter_spacing = false;
  ReadingPanePos reading_pane = ReadingPanePos::Right;

  friend bool operator==(const ViewSettings&, const ViewSettings&) = default;
};

struct ConversationSettings {
  bool from_other_folders = true;
  bool senders_above_subject = true;
  bool always_expand = false;
  bool classic_indent = false;

  friend bool operator==(const ConversationSettings&, const ConversationSettings&) = default;
};

// The canonical name ("fromOtherFolders", "sendersAboveSubject", "alwaysExpand",
// "classicIndent") that a text names, trimmed and ignoring ASCII case; none otherwise.
std::optional<std::string_view> parse_conversation_setting(std::string_view text);

// Sets the option that `name` names and returns true; false and no change for an
// unknown name.
bool set_conversation_setting(ConversationSettings& settings, std::string_view name, bool on);

enum class CalendarCurrentView { Calendar, Preview, List, Active };

enum class CalendarColumn { Subject, Location, Start, End, Recurrence, Categories, Calendar };

// The stored name ("subject", …) and the column label ("Subject", "Recurrence
// Pattern", …).
std::string_view calendar_column_name(CalendarColumn column);
std::string_view calendar_column_label(CalendarColumn column);

// Parsers of command arguments: trimmed, ASCII case ignored; a column matches its
// name or its label.
std::optional<CalendarCurrentView> parse_calendar_current_view(std::string_view text);
std::optional<CalendarColumn> parse_calendar_column(std::string_view text);

}  // namespace qm::model
