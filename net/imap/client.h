#pragma once

// One IMAP connection with the protocol state kept beside it, and the one way every
// command runs: build it, write it with its literals, and read responses until its tagged
// completion while the untagged data that arrives meanwhile updates the state and is
// collected for the caller. Strictly sequential: never more than one command in flight.
//
// A client whose connection fell out of step with the server is `broken` and fails every
// later command and read with Closed. That happens on a failed write, on a failed read
// (except a read time-out before the first line of a response while no command waits for
// its completion, which is how IDLE polls), on a response that does not parse or breaks a
// limit, and where the session operations say so. A tagged NO or BAD, a refused literal
// and a refused command text leave it usable.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection.h"
#include "net/imap/response.h"
#include "net/net_error.h"

namespace qm::net::imap {

inline constexpr size_t kMaxLine = 8388608;
inline constexpr size_t kMaxResponse = 268435456;
inline constexpr size_t kMaxUntagged = 2000000;

// The mailbox a client has selected, kept current by every response that arrives.
struct SelectedMailbox {
  std::string name;  // as the caller passed it to imap_select (UTF-8)
  std::vector<std::string> flags;
  std::vector<std::string> permanent_flags;
  uint32_t exists = 0;  // lowered by EXPUNGE and VANISHED, never below 0
  uint32_t recent = 0;
  std::optional<uint32_t> unseen;
  uint32_t uid_validity = 0;  // 0 until the server sends one
  uint32_t uid_next = 0;
  std::optional<uint64_t> highest_modseq;  // none after NOMODSEQ
  bool read_only = false;

  friend bool operator==(const SelectedMailbox&, const SelectedMailbox&) = default;
};

struct ImapClient {
  Connection connection;
  std::optional<SelectedMailbox> selected;
  std::vector<std::string> capabilities;  // as the server sent them
  std::vector<std::string> enabled;       // from ENABLED responses, no word twice
  std::optional<std::string> bye_text;    // of the last untagged BYE
  size_t max_line = kMaxLine;
  size_t max_response = kMaxResponse;  // including literals
  size_t max_untagged = kMaxUntagged;  // per command
  uint32_t next_tag = 1;
  uint16_t port = 0;
  bool authenticated = false;
  bool broken = false;
};

// Whether the server offers a capability word (whole, ASCII case-insensitive). A server
// announcing IMAP4rev2 offers ENABLE, IDLE, LITERAL-, MOVE, UIDPLUS and UNSELECT too.
bool offers(const ImapClient& client, std::string_view word);

// Whether the server reported the extension enabled.
bool has_enabled(const ImapClient& client, std::string_view word);

// True when `enabled` holds UTF8=ACCEPT, UTF8=ONLY or IMAP4rev2.
bool utf8_quoting_enabled(std::span<const std::string> enabled);

// "Q0001", "Q0002", …, "Q10000": formats next_tag and advances it.
std::string take_tag(ImapClient& client);

struct CommandPart {
  bool literal = false;
  std::string bytes;
  bool binary = false;  // literal8
};

// A command being built: the command word goes into `pending`, fixed syntax is appended
// to it, string arguments through the push functions; only a literal cuts a part.
struct ImapCommand {
  explicit ImapCommand(std::string_view word) : pending(word) {}
  std::vector<CommandPart> parts;
  std::string pending;
};

struct CommandOutcome {
  std::vector<UntaggedData> untagged;  // every untagged response, in arrival order
  std::optional<ResponseCode> code;    // of the tagged completion
  std::string text;
};

// Appends a space and the bytes as an atom, a quoted string or a literal: short printable
// ASCII is never a literal, 8-bit text is quoted only when `utf8_allowed` and valid, text
// with CR, LF or NUL or over 1023 bytes is a literal unless it is an atom.
void push_string_argument(ImapCommand& command, std::string_view bytes, bool utf8_allowed);
void push_literal_argument(ImapCommand& command, std::string bytes, bool binary);
// A mailbox name: UTF-8 when UTF-8 quoting is enabled, else modified UTF-7.
void push_mailbox_argument(ImapCommand& command, std::span<const std::string> enabled,
                           std::string_view name);

// Takes a tag, writes the command (waiting for a continuation before each synchronising
// literal) and reads until its tagged completion. A tagged NO is Refused and a BAD
// Rejected, with the completion's text. Errors of its own: InvalidInput "command text
// contains CR, LF or NUL" (nothing sent, no tag taken), Protocol "server completed the
// command before a literal", Protocol "the server keeps sending continuation requests",
// TooLarge "more than {} untagged responses to one command".
std::expected<CommandOutcome, NetError> write_imap_command(ImapClient& client, ImapCommand command);

// Reads and parses exactly one complete response with its literals. Errors: TooLarge
// "line longer than {} bytes", "response over {} bytes", "literal of {} bytes"; the parse
// errors; a Closed after an untagged BYE becomes Refused "the server closed the
// connection: {bye}". A Timeout before the first line is complete leaves the client usable
// (the partial line stays buffered); every other failure breaks it.
std::expected<Response, NetError> read_imap_response(ImapClient& client);

// Reads until the tagged response of `tag`; untagged data is applied and collected into
// `outcome`, unrequested continuation requests are answered with an empty line (at most
// eight), other tags are logged and dropped. A time-out breaks the client: the command is
// still in flight.
std::expected<CommandOutcome, NetError> await_tagged_completion(ImapClient& client,
                                                                std::string_view tag,
                                                                CommandOutcome outcome);

// Reads until a continuation request (its text) or the tagged completion of `tag` (OK:
// nothing, after storing its code and text in `outcome`; NO and BAD: errors).
std::expected<std::optional<std::string>, NetError> await_continuation(ImapClient& client,
                                                                       std::string_view tag,
                                                                       CommandOutcome& outcome);

// Keep the client and its selected mailbox in step with what the server reports.
void apply_untagged(ImapClient& client, const UntaggedData& data);
void apply_response_code(ImapClient& client, const ResponseCode& code);

// Adds an untagged response to the outcome of a running command, applying it first;
// beyond max_untagged the client breaks with TooLarge "more than {} untagged responses
// to one command".
std::expected<void, NetError> collect_untagged(ImapClient& client, CommandOutcome& outcome,
                                               UntaggedData data);

// Reads one response while a command is in flight: as read_imap_response, but a time-out
// also breaks the client.
std::expected<Response, NetError> read_in_flight(ImapClient& client);

// Reads while a command is in flight until a continuation request or a tagged response,
// collecting the untagged responses on the way with collect_untagged.
std::expected<Response, NetError> read_for_command(ImapClient& client, CommandOutcome& outcome);

// Writes raw protocol bytes; a failure breaks the client.
std::expected<void, NetError> send_protocol_bytes(ImapClient& client, std::string_view bytes);

// The announced length when the line ends in a literal announcement "{n}" or "{n+}".
std::optional<uint64_t> literal_length_at_line_end(std::string_view line);

// InvalidInput "no mailbox is selected" unless a mailbox is selected.
std::expected<void, NetError> require_selected(const ImapClient& client);

// The error of a tagged completion: NO is Refused, BAD and anything else Rejected.
NetError completion_error(ResponseStatus status, std::string text);

// The tagged completion of a command: its code is applied and kept with its text in
// `outcome`; NO and BAD become completion_error.
std::expected<void, NetError> complete_command(ImapClient& client, TaggedResponse& tagged,
                                               CommandOutcome& outcome);

// The debug log target of the command exchange.
inline constexpr std::string_view kClientLogTarget = "quillmere_net::imap::client";

}  // namespace qm::net::imap
