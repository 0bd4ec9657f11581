#include "engine/views/cell_text.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/session.h"
#include "engine/views/group_keys.h"
#include "engine/views/size_text.h"
#include "engine/views/view_clock.h"
#include "engine/views/view_columns.h"
#include "model/date_text.h"

namespace qm::engine {
namespace {

using model::MailItem;

bool sent_side(const model::Mailbox& data, const MailItem& item) {
  const model::Folder* folder = data.folders.find(item.folder);
  if (folder == nullptr || !folder->role) return false;
  return folder->role == model::FolderRole::Drafts ||
         folder->role == model::FolderRole::SentItems || folder->role == model::FolderRole::Outbox;
}

const model::FlagFlagged* flagged(const MailItem& item) {
  return std::get_if<model::FlagFlagged>(&item.flag);
}

std::string_view sensitivity_text(model::Sensitivity sensitivity) {
  switch (sensitivity) {
    case model::Sensitivity::Personal:
      return "Personal";
    case model::Sensitivity::Private:
      return "Private";
    case model::Sensitivity::Confidential:
      return "Confidential";
    case model::Sensitivity::Normal:
      break;
  }
  return "Normal";
}

std::string_view importance_text(model::Importance importance) {
  switch (importance) {
    case model::Importance::Low:
      return "Low";
    case model::Importance::High:
      return "High";
    case model::Importance::Normal:
      break;
  }
  return "";
}

}  // namespace

std::vector<mime::Mailbox> sender_of(const MailItem& item) {
  const mime::Mailbox* sender = sender_address(item);
  if (sender == nullptr) return {};
  return {*sender};
}

std::string date_cell_text(const Session& session, const std::optional<base::DateTime>& date,
                           std::string_view format) {
  if (!date) return "None";
  const ViewClock clock = view_clock(session);
  if (format == "shortDate") return model::format_date_short(*date, clock.offset_min);
  if (format == "longDateTime") return model::format_datetime_long(*date, clock.offset_min);
  if (format == "shortDateTime") return model::format_datetime_short(*date, clock.offset_min);
  return model::format_list_date(*date, clock.now, clock.offset_min);
}

std::string list_cell_text(const Session& session, const MailItem& item, std::string_view column,
                           std::string_view format) {
  const model::Mailbox& data = session.data;
  const bool text_format = format == "text";
  const model::FlagFlagged* flag = flagged(item);
  if (column == "from") {
    return format_address_list(sent_side(data, item) ? item.to : sender_of(item), format);
  }
  if (column == "to") return format_address_list(item.to, format);
  if (column == "cc") return format_address_list(item.cc, format);
  if (column == "subject") {
    return base::trim_white_space(item.subject).empty() ? "(no subject)" : item.subject;
  }
  if (column == "received") {
    return item.is_draft ? "None" : date_cell_text(session, item.received, format);
  }
  if (column == "sent") return date_cell_text(session, item.sent, format);
  if (column == "size") {
    if (format == "bytes") return group_digits(item.size) + " bytes";
    return model::mail_size_text(item);
  }
  if (column == "inFolder") {
    const model::Folder* folder = data.folders.find(item.folder);
    return folder != nullptr ? folder->name : std::string();
  }
  if (column == "reminder") {
    return text_format && flag != nullptr && flag->reminder ? "Reminder" : "";
  }
  if (column == "flagStart") {
    return date_cell_text(session, flag != nullptr ? flag->start : std::nullopt, format);
  }
  if (column == "flagDue") {
    return date_cell_text(session, flag != nullptr ? flag->due : std::nullopt, format);
  }
  if (column == "categories") return fmt::to_string(fmt::join(item.categories, ", "));
  if (column == "importance") {
    return text_format ? std::string(importance_text(item.importance)) : std::string();
  }
  if (column == "attachment") {
    const bool with = std::any_of(item.attachments.begin(), item.attachments.end(),
                                  [](const model::AttachmentMeta& a) { return !a.is_inline; });
    return text_format && with ? "Attachment" : "";
  }
  if (column == "flagStatus") {
    if (!text_format) return {};
    if (flag != nullptr) return "Flagged";
    return std::holds_alternative<model::FlagComplete>(item.flag) ? "Completed" : "";
  }
  if (column == "sensitivity") return std::string(sensitivity_text(item.sensitivity));
  return {};
}

}  // namespace qm::engine
