#include "engine/state/mail_columns.h"

#include "base/unicode.h"

namespace qm::engine {
namespace {

using model::ArrangeBy;
using K = ColumnKind;

constexpr ColumnDef kColumns[] = {
    {"importance", "Importance", 22, ArrangeBy::Importance, K::Icon},
    {"reminder", "Reminder", 22, std::nullopt, K::Icon},
    {"icon", "Icon", 24, ArrangeBy::Type, K::Icon},
    {"attachment", "Attachment", 22, ArrangeBy::Attachments, K::Icon},
    {"from", "From", 0, ArrangeBy::From, K::Address},
    {"to", "To", 0, ArrangeBy::To, K::Address},
    {"cc", "Cc", 120, std::nullopt, K::Address},
    {"subject", "Subject", 0, ArrangeBy::Subject, K::Text},
    {"received", "Received", 150, ArrangeBy::Date, K::Date},
    {"sent", "Sent", 150, std::nullopt, K::Date},
    {"size", "Size", 72, ArrangeBy::Size, K::Size},
    {"categories", "Categories", 110, ArrangeBy::Categories, K::Text},
    {"mention", "Mention", 22, std::nullopt, K::Icon},
    {"flagStatus", "Flag Status", 26, ArrangeBy::FlagStatus, K::Icon},
    {"flagStart", "Start Date", 110, ArrangeBy::FlagStartDate, K::Date},
    {"flagDue", "Due Date", 110, ArrangeBy::FlagDueDate, K::Date},
    {"sensitivity", "Sensitivity", 90, std::nullopt, K::Text},
    {"inFolder", "In Folder", 110, std::nullopt, K::Text},
};

constexpr std::string_view kDefaultColumns[] = {
    "importance", "reminder", "icon",       "attachment", "from",       "subject",
    "received",   "size",     "categories", "mention",    "flagStatus",
};

constexpr ColumnFormatDef kIconFormats[] = {{"icon", "Icon"}, {"text", "Text"}};
constexpr ColumnFormatDef kTextFormats[] = {{"text", "Text"}};
constexpr ColumnFormatDef kDateFormats[] = {{"bestFit", "Best Fit"},
                                            {"shortDate", "Short date"},
                                            {"shortDateTime", "Short date and time"},
                                            {"longDateTime", "Long date and time"}};
constexpr ColumnFormatDef kSizeFormats[] = {{"kb", "Kilobytes"}, {"bytes", "Bytes"}};
constexpr ColumnFormatDef kAddressFormats[] = {
    {"name", "Name"}, {"address", "Address"}, {"nameAndAddress", "Name and address"}};

}  // namespace

std::span<const ColumnDef> mail_columns() {
  return kColumns;
}

std::span<const std::string_view> default_mail_columns() {
  return kDefaultColumns;
}

std::span<const ColumnFormatDef> column_formats(ColumnKind kind) {
  switch (kind) {
    case K::Icon:
      return kIconFormats;
    case K::Text:
      return kTextFormats;
    case K::Date:
      return kDateFormats;
    case K::Size:
      return kSizeFormats;
    case K::Address:
      break;
  }
  return kAddressFormats;
}

const ColumnDef* find_column(std::string_view text) {
  text = base::trim_white_space(text);
  for (const ColumnDef& column : kColumns) {
    if (base::equals_ignore_ascii_case(text, column.id) ||
        base::equals_ignore_ascii_case(text, column.label)) {
      return &column;
    }
  }
  return nullptr;
}

}  // namespace qm::engine
