#include "engine/views/group_keys.h"

#include <algorithm>

#include <fmt/format.h>
#include <limits>
#include <utility>

#include "base/unicode.h"
#include "engine/session.h"
#include "model/conversation.h"
#include "model/date_text.h"

namespace qm::engine {
namespace {

using model::ArrangeBy;
using model::MailItem;

constexpr std::string_view kNone = "(none)";
constexpr int64_t kNoDay = std::numeric_limits<int64_t>::min();

// A text arrangement: a blank text groups under the empty key as "(none)"; any other
// groups under its lower-cased form, shown as it is.
GroupKeyAndLabel text_rule(std::string text, bool want_label) {
  if (base::trim_white_space(text).empty()) return {std::string(), std::string(kNone)};
  GroupKeyAndLabel out{base::to_lower(text), std::string()};
  if (want_label) out.label = std::move(text);
  return out;
}

std::string sender_text(const MailItem& item) {
  const mime::Mailbox* sender = sender_address(item);
  return sender != nullptr ? address_name(*sender) : std::string();
}

std::string account_text(const model::Mailbox& data, const MailItem& item) {
  const model::Account* account = item_account(data, item);
  if (account == nullptr) return {};
  return account->address.empty() ? account->display_name : account->address;
}

struct SizeBucket {
  uint64_t below;  // the bucket holds sizes under this
  std::string_view label;
};

// The group of a size; the last bucket holds everything above 1 MB.
constexpr SizeBucket kSizeBuckets[] = {
    {10240, "Tiny (< 10 KB)"},
    {25600, "Small (10 - 25 KB)"},
    {102400, "Medium (25 - 100 KB)"},
    {512000, "Large (100 - 500 KB)"},
    {1048577, "Very Large (500 KB - 1 MB)"},
    {std::numeric_limits<uint64_t>::max(), "Huge (> 1 MB)"},
};

int64_t size_bucket(uint64_t size) {
  int64_t index = 0;
  while (index + 1 < static_cast<int64_t>(std::size(kSizeBuckets)) &&
         size >= kSizeBuckets[index].below) {
    ++index;
  }
  return index;
}

const model::FlagFlagged* flagged(const MailItem& item) {
  return std::get_if<model::FlagFlagged>(&item.flag);
}

GroupKeyAndLabel flag_date(const ViewClock& clock, const std::optional<base::DateTime>& date,
                           bool want_label) {
  if (!date) return {kNoDay, std::string(kNone)};
  GroupKeyAndLabel out{clock.local_day(date->unix), std::string()};
  if (want_label) out.label = model::format_date_long(*date, clock.offset_min);
  return out;
}

GroupKeyAndLabel compute(const model::Mailbox& data, const ViewClock& clock, const MailItem& item,
                         ArrangeBy arrangement, bool want_label) {
  switch (arrangement) {
    case ArrangeBy::Date: {
      GroupKeyAndLabel out{item.received.unix, std::string()};
      if (want_label) {
        out.label = model::date_group_label(
            model::relative_day(item.received, clock.now, clock.offset_min));
      }
      return out;
    }
    case ArrangeBy::From:
      return text_rule(sender_text(item), want_label);
    case ArrangeBy::To:
      return text_rule(fmt::to_string(fmt::join(address_names(item.to), "; ")), want_label);
    case ArrangeBy::Categories:
      return text_rule(fmt::to_string(fmt::join(item.categories, ", ")), want_label);
    case ArrangeBy::FlagStatus:
      if (flagged(item) != nullptr) return {int64_t{2}, "Flagged"};
      if (std::holds_alternative<model::FlagComplete>(item.flag)) return {int64_t{1}, "Completed"};
      return {int64_t{0}, "Unflagged"};
    case ArrangeBy::FlagStartDate: {
      const model::FlagFlagged* flag = flagged(item);
      return flag_date(clock, flag ? flag->start : std::nullopt, want_label);
    }
    case ArrangeBy::FlagDueDate: {
      const model::FlagFlagged* flag = flagged(item);
      return flag_date(clock, flag ? flag->due : std::nullopt, want_label);
    }
    case ArrangeBy::Size: {
      const int64_t bucket = size_bucket(item.size);
      return {bucket, std::string(kSizeBuckets[bucket].label)};
    }
    case ArrangeBy::Subject: {
      const std::string_view stripped = model::strip_reply_prefixes(item.subject);
      if (stripped.empty()) return {std::string(), std::string(kNone)};
      return {model::conversation_key(item.subject), want_label ? std::string(stripped) : ""};
    }
    case ArrangeBy::Type:
      return item.is_draft ? GroupKeyAndLabel{int64_t{1}, "Draft"}
                           : GroupKeyAndLabel{int64_t{0}, "Message"};
    case ArrangeBy::Attachments: {
      const bool with = std::any_of(item.attachments.begin(), item.attachments.end(),
                                    [](const model::AttachmentMeta& a) { return !a.is_inline; });
      return with ? GroupKeyAndLabel{int64_t{1}, "With Attachments"}
                  : GroupKeyAndLabel{int64_t{0}, "Without Attachments"};
    }
    case ArrangeBy::Account:
      return text_rule(account_text(data, item), want_label);
    case ArrangeBy::Importance:
      switch (item.importance) {
        case model::Importance::Low:
          return {int64_t{0}, "Low"};
        case model::Importance::High:
          return {int64_t{2}, "High"};
        case model::Importance::Normal:
          break;
      }
      return {int64_t{1}, "Normal"};
  }
  return {item.received.unix, std::string()};
}

// The first address's trimmed display name when not empty, else its address.
std::string heading_name(const mime::Mailbox& address) {
  if (address.name) {
    const std::string_view name = base::trim_white_space(*address.name);
    if (!name.empty()) return std::string(name);
  }
  return address.addr;
}

std::string_view size_heading(uint64_t size) {
  const uint64_t kib = size / 1024 + (size % 1024 != 0 ? 1 : 0);
  if (kib < 10) return "Under 10 KB";
  if (kib < 25) return "10 to 25 KB";
  if (kib < 100) return "25 to 100 KB";
  if (kib < 500) return "100 to 500 KB";
  if (kib < 1024) return "500 KB to 1 MB";
  if (kib < 5120) return "1 to 5 MB";
  return "Over 5 MB";
}

}  // namespace

const std::string& address_name(const mime::Mailbox& address) {
  return address.name ? *address.name : address.addr;
}

const mime::Mailbox* sender_address(const MailItem& item) {
  if (item.from) return &*item.from;
  if (item.sender) return &*item.sender;
  return nullptr;
}

const model::Account* item_account(const model::Mailbox& data, const MailItem& item) {
  const model::Folder* folder = data.folders.find(item.folder);
  if (folder == nullptr) return nullptr;
  for (const model::Account& account : *data.accounts) {
    if (account.id == folder->account) return &account;
  }
  return nullptr;
}

std::vector<std::string> address_names(const std::vector<mime::Mailbox>& addresses) {
  std::vector<std::string> out;
  out.reserve(addresses.size());
  for (const mime::Mailbox& address : addresses) out.push_back(address_name(address));
  return out;
}

GroupKeyAndLabel group_key_and_label(const model::Mailbox& data, const ViewClock& clock,
                                     const MailItem& item, ArrangeBy arrangement) {
  return compute(data, clock, item, arrangement, true);
}

GroupKeyAndLabel group_key_and_label(const Session& session, const MailItem& item,
                                     ArrangeBy arrangement) {
  return compute(session.data, view_clock(session), item, arrangement, true);
}

GroupKey group_key(const model::Mailbox& data, const ViewClock& clock, const MailItem& item,
                   ArrangeBy arrangement) {
  return compute(data, clock, item, arrangement, false).key;
}

int64_t sort_secondary(const MailItem& item, ArrangeBy arrangement) {
  if (arrangement != ArrangeBy::Size) return item.received.unix;
  return static_cast<int64_t>(
      std::min<uint64_t>(item.size, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
}

bool sorts_before(const SortEntry& a, const SortEntry& b, model::SortOrder order,
                  ArrangeBy arrangement) {
  const bool descending = order == model::SortOrder::Descending;
  if (a.key != b.key) return descending ? b.key < a.key : a.key < b.key;
  if (a.secondary != b.secondary) {
    const bool smaller_first =
        !descending && (arrangement == ArrangeBy::Date || arrangement == ArrangeBy::Size);
    return smaller_first ? a.secondary < b.secondary : a.secondary > b.secondary;
  }
  return a.id < b.id;
}

void sort_view_items(const model::Mailbox& data, const ViewClock& clock, model::SortOrder order,
                     ArrangeBy arrangement, std::vector<const MailItem*>& items) {
  std::vector<std::pair<SortEntry, const MailItem*>> entries;
  entries.reserve(items.size());
  for (const MailItem* item : items) {
    entries.emplace_back(SortEntry{group_key(data, clock, *item, arrangement),
                                   sort_secondary(*item, arrangement), item->id},
                         item);
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    return sorts_before(a.first, b.first, order, arrangement);
  });
  for (size_t i = 0; i < entries.size(); ++i) items[i] = entries[i].second;
}

void sort_view_items(const Session& session, model::SortOrder order, ArrangeBy arrangement,
                     std::vector<const MailItem*>& items) {
  sort_view_items(session.data, view_clock(session), order, arrangement, items);
}

std::string optional_date_group_label(const ViewClock& clock,
                                      const std::optional<base::DateTime>& date) {
  if (!date) return std::string(kNone);
  return model::date_group_label(model::relative_day(*date, clock.now, clock.offset_min));
}

std::string optional_date_group_label(const Session& session,
                                      const std::optional<base::DateTime>& date) {
  return optional_date_group_label(view_clock(session), date);
}

std::string arrange_group_label(const model::Mailbox& data, const ViewClock& clock,
                                const MailItem& item, uint8_t key) {
  const model::FlagFlagged* flag = flagged(item);
  switch (key) {
    case static_cast<uint8_t>(ArrangeBy::From):
      return item.from ? heading_name(*item.from) : std::string(kNone);
    case static_cast<uint8_t>(ArrangeBy::To):
      return item.to.empty() ? std::string(kNone) : heading_name(item.to.front());
    case static_cast<uint8_t>(ArrangeBy::Categories):
      return item.categories.empty() ? std::string(kNone) : item.categories.front();
    case static_cast<uint8_t>(ArrangeBy::FlagStatus):
      if (flag != nullptr) return "Flagged";
      return std::holds_alternative<model::FlagComplete>(item.flag) ? "Completed" : "Unflagged";
    case static_cast<uint8_t>(ArrangeBy::FlagStartDate):
      return optional_date_group_label(clock, flag ? flag->start : std::nullopt);
    case static_cast<uint8_t>(ArrangeBy::FlagDueDate):
      return optional_date_group_label(clock, flag ? flag->due : std::nullopt);
    case static_cast<uint8_t>(ArrangeBy::Size):
      return std::string(size_heading(item.size));
    case static_cast<uint8_t>(ArrangeBy::Subject): {
      const std::string_view stripped = model::strip_reply_prefixes(item.subject);
      return stripped.empty() ? "(no subject)" : std::string(stripped);
    }
    case static_cast<uint8_t>(ArrangeBy::Type):
      return item.is_draft ? "Draft" : "Message";
    case static_cast<uint8_t>(ArrangeBy::Attachments):
      return std::any_of(item.attachments.begin(), item.attachments.end(),
                         [](const model::AttachmentMeta& a) { return !a.is_inline; })
                 ? "With attachments"
                 : "No attachments";
    case static_cast<uint8_t>(ArrangeBy::Account): {
      const model::Account* account = item_account(data, item);
      if (account == nullptr) return std::string(kNone);
      return account->display_name.empty() ? account->address : account->display_name;
    }
    case static_cast<uint8_t>(ArrangeBy::Importance):
      return compute(data, clock, item, ArrangeBy::Importance, true).label;
    default:
      return optional_date_group_label(clock, item.received);
  }
}

std::string arrange_group_label(const Session& session, const MailItem& item, uint8_t key) {
  return arrange_group_label(session.data, view_clock(session), item, key);
}

}  // namespace qm::engine
