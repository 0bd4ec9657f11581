#include "engine/rows/message_row.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/session.h"
#include "engine/views/group_keys.h"
#include "engine/views/view_items.h"
#include "model/category.h"
#include "model/date_text.h"

namespace qm::engine {
namespace {

using model::CategoryColor;
using model::MailItem;

struct Rgb {
  CategoryColor color;
  uint8_t r, g, b;
};

constexpr Rgb kCategoryColors[] = {
    {CategoryColor::Red, 0xe5, 0x48, 0x4d},        {CategoryColor::Orange, 0xf2, 0x8a, 0x2e},
    {CategoryColor::Peach, 0xf7, 0xb9, 0x8b},      {CategoryColor::Yellow, 0xf5, 0xd5, 0x47},
    {CategoryColor::Green, 0x5f, 0xbf, 0x5a},      {CategoryColor::Teal, 0x3e, 0xb8, 0xa9},
    {CategoryColor::Olive, 0x9c, 0xa9, 0x5a},      {CategoryColor::Blue, 0x4a, 0x8f, 0xe0},
    {CategoryColor::Purple, 0x9b, 0x6b, 0xd6},     {CategoryColor::Maroon, 0xc0, 0x5c, 0x82},
    {CategoryColor::Steel, 0x9a, 0xb3, 0xc2},      {CategoryColor::DarkSteel, 0x5b, 0x74, 0x86},
    {CategoryColor::Gray, 0xb4, 0xb4, 0xb4},       {CategoryColor::DarkGray, 0x6e, 0x6e, 0x6e},
    {CategoryColor::Black, 0x2b, 0x2b, 0x2b},      {CategoryColor::DarkRed, 0xa3, 0x2a, 0x2e},
    {CategoryColor::DarkOrange, 0xb8, 0x5a, 0x12}, {CategoryColor::DarkPeach, 0xc4, 0x7e, 0x4f},
    {CategoryColor::DarkYellow, 0xb8, 0x9a, 0x17}, {CategoryColor::DarkGreen, 0x2f, 0x7d, 0x32},
    {CategoryColor::DarkTeal, 0x1c, 0x7a, 0x70},   {CategoryColor::DarkOlive, 0x67, 0x70, 0x34},
    {CategoryColor::DarkBlue, 0x1f, 0x4f, 0x99},   {CategoryColor::DarkPurple, 0x5e, 0x3a, 0x92},
    {CategoryColor::DarkMaroon, 0x80, 0x2d, 0x50},
};

std::string color_text(CategoryColor color) {
  for (const Rgb& rgb : kCategoryColors) {
    if (rgb.color == color) return fmt::format("#{:02x}{:02x}{:02x}", rgb.r, rgb.g, rgb.b);
  }
  return "#00000000";
}

bool shows_recipients(const model::Mailbox& data, const MailItem& item) {
  const model::Folder* folder = data.folders.find(item.folder);
  if (folder == nullptr || !folder->role) return false;
  const model::FolderRole role = *folder->role;
  return role == model::FolderRole::Drafts || role == model::FolderRole::SentItems ||
         role == model::FolderRole::Outbox;
}

std::string_view flag_status(const model::FlagState& flag) {
  if (std::holds_alternative<model::FlagFlagged>(flag)) return "Red Flag";
  if (std::holds_alternative<model::FlagComplete>(flag)) return "Completed";
  return "Unflagged";
}

}  // namespace

RowContext::RowContext(const Session& s)
    : session(s), clock(view_clock(s)), selection(s.selection.begin(), s.selection.end()) {
  for (const auto& [id, window] : s.compose_by_id) {
    if (window.source) draft_sources.insert(*window.source);
  }
}

std::optional<std::string> sender_text(const MailItem& item) {
  const mime::Mailbox* sender = sender_address(item);
  if (sender == nullptr) return std::nullopt;
  return address_name(*sender);
}

ListItemRow message_row(const RowContext& context, const MailItem& item) {
  const model::Mailbox& data = context.session.data;
  ListItemRow row;
  row.id = item.id;
  if (shows_recipients(data, item)) {
    row.who = fmt::to_string(fmt::join(address_names(item.to), "; "));
    if (row.who.empty()) row.who = "(no recipients)";
  } else {
    row.who = sender_text(item).value_or("");
    if (row.who.empty()) row.who = "(unknown sender)";
  }
  row.subject = base::trim_white_space(item.subject).empty() ? "(no subject)" : item.subject;
  row.time = item.is_draft ? "None"
                           : model::format_list_date(item.received, context.clock.now,
                                                     context.clock.offset_min);
  row.preview = item.preview;
  row.categories.reserve(item.categories.size());
  for (const std::string& name : item.categories) {
    row.categories.push_back(category_color_text(context.session, name));
  }
  row.unread = !item.read;
  row.selected = context.selection.contains(item.id);
  row.draft_marker = context.draft_sources.contains(item.id);
  row.has_attachments = std::any_of(item.attachments.begin(), item.attachments.end(),
                                    [](const model::AttachmentMeta& a) { return !a.is_inline; });
  row.importance_high = item.importance == model::Importance::High;
  row.importance_low = item.importance == model::Importance::Low;
  const auto* flagged = std::get_if<model::FlagFlagged>(&item.flag);
  row.flagged = flagged != nullptr;
  row.flag_complete = std::holds_alternative<model::FlagComplete>(item.flag);
  row.replied = std::holds_alternative<model::Replied>(item.response) ||
                std::holds_alternative<model::RepliedAll>(item.response);
  row.forwarded = std::holds_alternative<model::Forwarded>(item.response);

  std::string& said = row.accessible;
  if (row.draft_marker) said += "Associated Draft, ";
  if (row.has_attachments) said += "With Attachments, ";
  if (row.importance_low) said += "Importance Low, ";
  if (row.importance_high) said += "Importance High, ";
  said += fmt::format("From {}, Subject {}, Received {}, Size {}, ", sender_text(item).value_or(""),
                      row.subject, row.time, model::mail_size_text(item));
  if (!item.categories.empty())
    said += fmt::format("Categories {}, ", fmt::join(item.categories, ", "));
  if (flagged != nullptr) {
    const int32_t offset = context.clock.offset_min;
    if (flagged->start) {
      said += fmt::format("Start Date {}, ", weekday_date_text(flagged->start->unix, offset));
    }
    if (flagged->due) {
      said += fmt::format("Due Date {}, ", weekday_date_text(flagged->due->unix, offset));
    }
  }
  said += fmt::format("Flag Status {}, Preview {}, ", flag_status(item.flag), item.preview);
  return row;
}

ListItemRow message_row(const Session& session, const MailItem& item) {
  return message_row(RowContext(session), item);
}

std::string category_color_text(const Session& session, std::string_view name) {
  const model::Category* category = model::find_category(*session.data.categories, name);
  if (category == nullptr) return "#ffffff";
  return color_text(category->color);
}

std::string weekday_date_text(int64_t unix, int32_t offset_min) {
  const base::DateTime instant{unix, 0};
  const base::CivilTime local = base::civil_from_unix(instant, offset_min);
  return fmt::format("{} {}", model::short_weekday_name(local.weekday),
                     model::format_date_short(instant, offset_min));
}

bool mentions_me(const Session& session, const MailItem& item) {
  return body_mentions(item, mention_tokens(session));
}

}  // namespace qm::engine
