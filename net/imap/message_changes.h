#pragma once

// Commands that change messages: UID STORE, UID COPY, UID MOVE (or COPY, STORE and
// EXPUNGE without MOVE), UID EXPUNGE, EXPUNGE and APPEND, with the UIDs that UIDPLUS
// reports. Refusals made here send nothing: InvalidInput "no mailbox is selected", "bad
// flag `{}`", "the message contains NUL bytes and the server lacks BINARY", and
// Unsupported "UIDPLUS (UID EXPUNGE)". Other errors are those of write_imap_command.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/imap/client.h"

namespace qm::net::imap {

enum class StoreMode : uint8_t { Add, Remove, Replace };

struct CopiedUids {
  uint32_t uid_validity = 0;                         // of the destination
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (source, destination)
  friend bool operator==(const CopiedUids&, const CopiedUids&) = default;
};

struct AppendedUid {
  uint32_t uid_validity = 0;
  uint32_t uid = 0;
  friend bool operator==(const AppendedUid&, const AppendedUid&) = default;
};

// Flags go into commands unquoted; one that is empty or holds a control byte, a space,
// '"', '(', ')', '{' or DEL is refused.
std::expected<void, NetError> check_flags(std::span<const std::string> flags);

// An empty set succeeds at once without checking the flags.
std::expected<void, NetError> imap_uid_store(ImapClient& client, const SeqSet& set, StoreMode mode,
                                             std::span<const std::string> flags);
std::expected<std::optional<CopiedUids>, NetError> imap_uid_copy(ImapClient& client,
                                                                 const SeqSet& set,
                                                                 std::string_view destination);
// Without MOVE the copies stay in the destination when a later step fails, and EXPUNGE
// (without UIDPLUS) removes every message of the mailbox flagged \Deleted.
std::expected<std::optional<CopiedUids>, NetError> imap_uid_move(ImapClient& client,
                                                                 const SeqSet& set,
                                                                 std::string_view destination);
std::expected<void, NetError> imap_uid_expunge(ImapClient& client, const SeqSet& set);
std::expected<void, NetError> imap_expunge(ImapClient& client);
// No mailbox needs to be selected; a message with NUL bytes goes as a literal8 when the
// server offers BINARY. The server dates the message on arrival.
std::expected<std::optional<AppendedUid>, NetError> imap_append(ImapClient& client,
                                                                std::string_view mailbox,
                                                                std::span<const std::string> flags,
                                                                std::string message);

// The first COPYUID or APPENDUID code that reads, untagged status responses first, then
// the tagged completion.
std::optional<CopiedUids> find_copy_uid(const CommandOutcome& outcome);
std::optional<AppendedUid> find_append_uid(const CommandOutcome& outcome);

}  // namespace qm::net::imap
