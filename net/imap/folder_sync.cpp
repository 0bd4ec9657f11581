#include "net/imap/folder_sync.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_set>

#include <fmt/core.h>

#include "base/date_time.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/retrieval.h"

namespace qm::net::imap {
namespace {

constexpr std::string_view kHeaderItems = "(UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[HEADER])";
constexpr std::string_view kBodyItems = "(UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[])";
constexpr std::string_view kFlagItems = "(UID FLAGS)";
constexpr uint32_t kMaxUid = std::numeric_limits<uint32_t>::max();

std::vector<uint32_t> sorted_known(std::span<const uint32_t> uids) {
  std::vector<uint32_t> out;
  out.reserve(uids.size());
  for (uint32_t uid : uids) {
    if (uid != 0) out.push_back(uid);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

struct KnownState {
  std::vector<uint32_t> sorted;
  std::unordered_set<uint32_t> set;
  std::set<uint32_t> vanished;
  std::vector<FlagUpdate> updates;

  bool known(uint32_t uid) const { return set.contains(uid); }
};

// Flags and deletions of the known messages (1:max_known).
std::expected<void, NetError> refresh_known(ImapClient& client, KnownState& k,
                                            uint64_t stored_modseq, uint64_t server_modseq,
                                            uint64_t new_count, bool more_available) {
  const SeqSet all_known{{{1, k.sorted.back()}}};
  if (stored_modseq != 0 && server_modseq != 0) {
    if (stored_modseq < server_modseq) {
      auto changes = imap_uid_fetch_changed(client, all_known, kFlagItems, stored_modseq);
      if (!changes) return std::unexpected(std::move(changes.error()));
      for (Fetch& f : changes->fetches) {
        if (f.uid && f.flags && k.known(*f.uid)) k.updates.push_back({*f.uid, std::move(*f.flags)});
      }
      for (const SeqSet& gone : changes->vanished) {
        for (uint32_t uid : k.sorted) {
          if (seq_set_contains(gone, uid)) k.vanished.insert(uid);
        }
      }
    }
    if (!has_enabled(client, "QRESYNC")) {
      const uint64_t added = more_available ? kMaxUid : new_count;
      const uint64_t expected = std::min<uint64_t>(k.sorted.size() + added, kMaxUid);
      if (client.selected && client.selected->exists != expected) {
        auto present = imap_uid_search(client, "UID " + format_seq_set(all_known));
        if (!present) return std::unexpected(std::move(present.error()));
        const std::unordered_set<uint32_t> there(present->begin(), present->end());
        for (uint32_t uid : k.sorted) {
          if (!there.contains(uid)) k.vanished.insert(uid);
        }
      }
    }
    return {};
  }

  auto fetches = imap_uid_fetch(client, all_known, kFlagItems);
  if (!fetches) return std::unexpected(std::move(fetches.error()));
  std::unordered_set<uint32_t> present;
  for (Fetch& f : *fetches) {
    if (!f.uid) continue;
    present.insert(*f.uid);
    if (f.flags && k.known(*f.uid)) k.updates.push_back({*f.uid, std::move(*f.flags)});
  }
  for (uint32_t uid : k.sorted) {
    if (!present.contains(uid)) k.vanished.insert(uid);
  }
  return {};
}

}  // namespace

std::string since_criterion(const std::optional<CalendarDate>& date) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!date || date->month < 1 || date->month > 12 || date->year < 1 || date->year > 9999 ||
      date->day < 1 || date->day > base::days_in_month(date->year, date->month)) {
    return {};
  }
  return fmt::format(" SINCE {}-{}-{}", date->day, kMonths[date->month - 1], date->year);
}

std::optional<FetchedMessage> fetched_message(Fetch& f, bool headers_only) {
  std::optional<std::string>& data = headers_only ? f.header : f.body;
  if (!f.uid || !data) return std::nullopt;
  FetchedMessage m;
  m.size = f.size;
  m.data = std::move(*data);
  m.flags = f.flags ? std::move(*f.flags) : std::vector<std::string>{};
  m.internal_date = std::move(f.internal_date);
  m.uid = *f.uid;
  m.headers_only = headers_only;
  return m;
}

void sort_unique_by_uid(std::vector<FetchedMessage>& messages) {
  std::stable_sort(messages.begin(), messages.end(),
                   [](const FetchedMessage& a, const FetchedMessage& b) { return a.uid < b.uid; });
  messages.erase(
      std::unique(messages.begin(), messages.end(),
                  [](const FetchedMessage& a, const FetchedMessage& b) { return a.uid == b.uid; }),
      messages.end());
}

std::expected<FolderSyncResult, NetError> sync_imap_folder(ImapClient& client,
                                                           std::string_view mailbox,
                                                           std::span<const uint32_t> known_uids,
                                                           const model::RemoteFolderState& state,
                                                           const FolderSyncOptions& options) {
  auto selected = imap_select(client, mailbox);
  if (!selected) return std::unexpected(std::move(selected.error()));

  FolderSyncResult result;
  result.uid_validity = selected->uid_validity;
  result.uid_next = selected->uid_next;
  result.highest_modseq = selected->highest_modseq.value_or(0);

  KnownState k;
  uint32_t stored_next = state.uidnext;
  uint64_t stored_modseq = state.highest_modseq;
  if (state.uidvalidity != 0 && state.uidvalidity != selected->uid_validity) {
    result.uidvalidity_changed = true;
    stored_next = 0;
    stored_modseq = 0;
  } else {
    k.sorted = sorted_known(known_uids);
    k.set.insert(k.sorted.begin(), k.sorted.end());
  }
  const uint32_t max_known = k.sorted.empty() ? 0 : k.sorted.back();
  const uint64_t server_modseq = selected->highest_modseq.value_or(0);

  // New messages: above the highest known UID, or from an earlier pass's stored resume
  // point when a message then came back without data. While nothing is known the date
  // window applies, however often the folder was looked at before.
  std::vector<uint32_t> new_uids;
  if (selected->exists != 0) {
    uint32_t start = max_known == kMaxUid ? kMaxUid : max_known + 1;
    if (stored_next != 0 && stored_next < start) start = stored_next;
    const std::string window = k.sorted.empty() ? since_criterion(options.since) : std::string();
    auto found = imap_uid_search(client, "UID " + format_seq_set({{{start, kSeqStar}}}) + window);
    if (!found) return std::unexpected(std::move(found.error()));
    for (uint32_t uid : *found) {
      if (uid >= start && !k.known(uid)) new_uids.push_back(uid);
    }
    const uint64_t limit = std::max<uint64_t>(options.max_new_messages, 1);
    if (new_uids.size() > limit) {
      new_uids.resize(static_cast<size_t>(limit));
      result.more_available = true;
    }
  }

  if (!k.sorted.empty()) {
    if (auto refreshed = refresh_known(client, k, stored_modseq, server_modseq, new_uids.size(),
                                       result.more_available);
        !refreshed) {
      return std::unexpected(std::move(refreshed.error()));
    }
  }

  std::erase_if(k.updates, [&k](const FlagUpdate& u) { return k.vanished.contains(u.uid); });
  std::stable_sort(k.updates.begin(), k.updates.end(),
                   [](const FlagUpdate& a, const FlagUpdate& b) { return a.uid < b.uid; });
  k.updates.erase(
      std::unique(k.updates.begin(), k.updates.end(),
                  [](const FlagUpdate& a, const FlagUpdate& b) { return a.uid == b.uid; }),
      k.updates.end());

  const std::string_view items = options.headers_only ? kHeaderItems : kBodyItems;
  for (const SeqSet& batch : seq_set_chunks(new_uids, options.batch_size)) {
    auto fetches = imap_uid_fetch(client, batch, items);
    if (!fetches) return std::unexpected(std::move(fetches.error()));
    for (Fetch& f : *fetches) {
      if (!f.uid || !seq_set_contains(batch, *f.uid) || k.known(*f.uid)) continue;
      if (auto m = fetched_message(f, options.headers_only))
        result.new_messages.push_back(std::move(*m));
    }
  }
  sort_unique_by_uid(result.new_messages);

  // A new UID that came back without data is asked for again by the next pass.
  size_t got = 0;
  for (uint32_t uid : new_uids) {
    while (got < result.new_messages.size() && result.new_messages[got].uid < uid) ++got;
    if (got < result.new_messages.size() && result.new_messages[got].uid == uid) continue;
    if (result.uid_next == 0 || uid < result.uid_next) result.uid_next = uid;
    break;
  }

  for (uint32_t uid : k.sorted) {
    if (!k.vanished.contains(uid)) result.known_uids.push_back(uid);
  }
  for (const FetchedMessage& m : result.new_messages) result.known_uids.push_back(m.uid);
  std::sort(result.known_uids.begin(), result.known_uids.end());
  result.known_uids.erase(std::unique(result.known_uids.begin(), result.known_uids.end()),
                          result.known_uids.end());
  result.vanished.assign(k.vanished.begin(), k.vanished.end());
  result.flag_updates = std::move(k.updates);
  return result;
}

namespace {

std::expected<FolderSyncResult, NetError> sync_with_context(ImapAccountContext& context,
                                                            std::string_view mailbox,
                                                            std::span<const uint32_t> known_uids,
                                                            const model::RemoteFolderState& state,
                                                            bool headers_only) {
  FolderSyncOptions options;
  options.batch_size = std::max<uint64_t>(context.config.fetch_batch, 1);
  options.max_new_messages = std::max<uint64_t>(context.config.max_new_messages, 1);
  options.headers_only = headers_only;
  options.since = context.config.since;
  return run_with_reconnect(context, [&](ImapClient& client) {
    return sync_imap_folder(client, mailbox, known_uids, state, options);
  });
}

}  // namespace

std::expected<FolderSyncResult, NetError> sync_imap_folder_full(
    ImapAccountContext& context, std::string_view mailbox, std::span<const uint32_t> known_uids,
    const model::RemoteFolderState& state) {
  return sync_with_context(context, mailbox, known_uids, state, false);
}

std::expected<FolderSyncResult, NetError> sync_imap_folder_headers(
    ImapAccountContext& context, std::string_view mailbox, std::span<const uint32_t> known_uids,
    const model::RemoteFolderState& state) {
  return sync_with_context(context, mailbox, known_uids, state, true);
}

CalendarDate months_before(int64_t unix_seconds, uint32_t months) {
  const int64_t days = unix_seconds >= 0
                           ? unix_seconds / base::kSecondsPerDay
                           : -((-unix_seconds + base::kSecondsPerDay - 1) / base::kSecondsPerDay);
  const base::CivilDate today = base::civil_from_days(days);
  const int64_t total = today.year * 12 + (today.month - 1) - static_cast<int64_t>(months);
  int64_t year = total / 12;
  int64_t month0 = total % 12;
  if (month0 < 0) {
    month0 += 12;
    --year;
  }
  CalendarDate out;
  out.year = year;
  out.month = static_cast<uint8_t>(month0 + 1);
  out.day = std::min(today.day, base::days_in_month(year, out.month));
  return out;
}

}  // namespace qm::net::imap
