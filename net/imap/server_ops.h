#pragma once

// The account-level operations besides the folder pass: replaying queued server changes,
// downloading whole messages by UID, and waiting for new mail with IDLE. Flag changes,
// expunges, body downloads and the IDLE wait are tried once more on a new connection
// after a connection failure; moves, uploads and folder changes are not (the server may
// have carried them out before the connection broke).

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/duration.h"
#include "net/imap/account_session.h"
#include "net/imap/folder_sync.h"
#include "net/imap/message_changes.h"

namespace qm::net::imap {

// +FLAGS then -FLAGS; nothing is sent for an empty UID list.
std::expected<void, NetError> apply_remote_flags(ImapAccountContext& context,
                                                 std::string_view folder,
                                                 std::span<const uint32_t> uids,
                                                 std::span<const std::string> add,
                                                 std::span<const std::string> remove);

// \Deleted, then UID EXPUNGE, or EXPUNGE (which removes every \Deleted message of the
// folder) without UIDPLUS; nothing is sent for an empty UID list.
std::expected<void, NetError> expunge_remote_message(ImapAccountContext& context,
                                                     std::string_view folder,
                                                     std::span<const uint32_t> uids);

std::expected<std::optional<CopiedUids>, NetError> move_remote_message(
    ImapAccountContext& context, std::string_view folder, std::span<const uint32_t> uids,
    std::string_view destination);

std::expected<std::optional<AppendedUid>, NetError> append_remote_message(
    ImapAccountContext& context, std::string_view folder, std::string message,
    std::span<const std::string> flags);

// CREATE, then SUBSCRIBE (whose failure is ignored).
std::expected<void, NetError> create_remote_folder(ImapAccountContext& context,
                                                   std::string_view folder);
// Leaves the folder first when it is selected; the subscription follows, its failures
// ignored.
std::expected<void, NetError> rename_remote_folder(ImapAccountContext& context,
                                                   std::string_view from, std::string_view to);
std::expected<void, NetError> delete_remote_folder(ImapAccountContext& context,
                                                   std::string_view folder);

// Whole messages in batches of the account's fetch_batch, ascending by UID; UIDs gone
// from the server have no message.
std::expected<std::vector<FetchedMessage>, NetError> imap_fetch_bodies(
    ImapAccountContext& context, std::string_view folder, std::span<const uint32_t> uids);

// Waits on the folder with IDLE; true when the server reported changes. Unsupported
// "IDLE" (not retried, the session stays) when the server lacks IDLE.
std::expected<bool, NetError> imap_idle(ImapAccountContext& context, std::string_view folder,
                                        Duration timeout, const std::atomic<bool>* stop);

}  // namespace qm::net::imap
