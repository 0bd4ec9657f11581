#pragma once

// Bringing one IMAP folder up to date in one pass: new messages (on the first pass only
// those inside a date window), flags of known messages, and the known messages deleted on
// the server. It changes nothing on the server; the engine applies the result and keeps
// `known_uids`, `uid_validity`, `uid_next` and `highest_modseq` for the next pass.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/account.h"
#include "net/imap/account_session.h"
#include "net/imap/client.h"

namespace qm::net::imap {

struct FetchedMessage {
  std::optional<uint64_t> size;  // RFC822.SIZE
  std::string data;              // the whole message, or its header when headers_only
  std::vector<std::string> flags;
  std::optional<std::string> internal_date;  // as sent
  uint32_t uid = 0;
  bool headers_only = false;
  friend bool operator==(const FetchedMessage&, const FetchedMessage&) = default;
};

// The complete flag list the server reports for a known message.
struct FlagUpdate {
  uint32_t uid = 0;
  std::vector<std::string> flags;
  friend bool operator==(const FlagUpdate&, const FlagUpdate&) = default;
};

struct FolderSyncResult {
  std::vector<FetchedMessage> new_messages;  // ascending by UID, one per UID
  std::vector<FlagUpdate> flag_updates;      // known, not vanished; ascending, one per UID
  std::vector<uint32_t> vanished;            // known UIDs gone from the server, ascending
  std::vector<uint32_t> known_uids;          // the folder's UIDs once this is applied
  uint64_t highest_modseq = 0;               // of the SELECT, 0 when none
  uint32_t uid_validity = 0;
  // The server's UIDNEXT, or lower: the lowest new UID the server answered without data,
  // so that the next pass asks for it again.
  uint32_t uid_next = 0;
  bool uidvalidity_changed = false;  // every known message is stale
  bool more_available = false;       // more new messages than the limit allowed
};

struct FolderSyncOptions {
  uint64_t batch_size = 50;         // UIDs per UID FETCH (0 counts as 1)
  uint64_t max_new_messages = 500;  // (0 counts as 1)
  bool headers_only = false;
  std::optional<CalendarDate> since;  // the download window while nothing is known
};

// One pass over the open client; the folder stays selected. Every failure is the error
// of the command that failed, and nothing partial is returned.
std::expected<FolderSyncResult, NetError> sync_imap_folder(ImapClient& client,
                                                           std::string_view mailbox,
                                                           std::span<const uint32_t> known_uids,
                                                           const model::RemoteFolderState& state,
                                                           const FolderSyncOptions& options);

// The pass on the account's session under the reconnect-once rule, with the account's
// batch size, limit and date window.
std::expected<FolderSyncResult, NetError> sync_imap_folder_full(
    ImapAccountContext& context, std::string_view mailbox, std::span<const uint32_t> known_uids,
    const model::RemoteFolderState& state);
std::expected<FolderSyncResult, NetError> sync_imap_folder_headers(
    ImapAccountContext& context, std::string_view mailbox, std::span<const uint32_t> known_uids,
    const model::RemoteFolderState& state);

// The date `months` calendar months before the UTC day of `unix_seconds`, the day lowered
// to the length of the month reached.
CalendarDate months_before(int64_t unix_seconds, uint32_t months);

// " SINCE 5-Mar-2024" for a valid date of the years 1 to 9999, else empty.
std::string since_criterion(const std::optional<CalendarDate>& date);

// The message of a FETCH record that carries the wanted data, or nothing.
std::optional<FetchedMessage> fetched_message(Fetch& fetch, bool headers_only);

// Stable by UID, keeping the first message of each UID.
void sort_unique_by_uid(std::vector<FetchedMessage>& messages);

}  // namespace qm::net::imap
