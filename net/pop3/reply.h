#pragma once

// POP3 status lines, multi-line answers with their dot-stuffing, and the lines of the
// UIDL and LIST answers (RFC 1939, RFC 2449). Pure functions, shared by the client and
// its fuzz target.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_error.h"

namespace qm::net::pop3 {

struct Pop3Reply {
  bool ok = false;   // "+OK"; false for "-ERR"
  std::string text;  // after the status word, trimmed

  friend bool operator==(const Pop3Reply&, const Pop3Reply&) = default;
};

struct Pop3UidlEntry {
  uint32_t number = 0;  // never 0
  std::string uid;      // 1 to 70 characters from "!" to "~"

  friend bool operator==(const Pop3UidlEntry&, const Pop3UidlEntry&) = default;
};

struct Pop3ListEntry {
  uint32_t number = 0;
  uint64_t size = 0;

  friend bool operator==(const Pop3ListEntry&, const Pop3ListEntry&) = default;
};

// "+OK …" or "-ERR …" (case-sensitive); anything else is Protocol "unexpected POP3 reply:
// {}" with the first 200 characters of the line.
std::expected<Pop3Reply, NetError> parse_pop3_reply(std::string_view line);

// A multi-line answer being read: feed lines (without CR LF) until `done`. The collected
// bytes are the lines with the leading dot of stuffed lines removed, each ended by CR LF.
struct Pop3MultilineReader {
  uint64_t byte_limit = 0;
  uint64_t line_limit = 0;  // 0: no limit on the count
  std::string bytes;
  uint64_t lines = 0;
  bool done = false;
};

// The longest line a reader with this byte limit accepts.
size_t multiline_line_limit(uint64_t byte_limit);

// TooLarge "POP3 answer larger than {byte_limit} bytes" past either limit.
std::expected<void, NetError> add_multiline_line(Pop3MultilineReader& reader,
                                                 std::string_view line);

// "number uid [...]": the number decimal (optional "+") from 1 to 4294967295, the uid 1 to
// 70 printable ASCII characters; nothing for any other line.
std::optional<Pop3UidlEntry> parse_uidl_line(std::string_view line);

// "number size [...]", both decimal with an optional "+"; nothing for any other line.
std::optional<Pop3ListEntry> parse_list_line(std::string_view line);

// The UIDL list in message-number order (stable) with repeats dropped: a later entry of a
// number already listed, and a later entry of a unique id already listed under any number.
std::vector<Pop3UidlEntry> unique_uidl_entries(std::vector<Pop3UidlEntry> entries);

// The mechanisms of every "SASL …" capability line, in order.
std::vector<std::string> sasl_words_of_capability(const std::vector<std::string>& capabilities);

// The error of a "-ERR" to USER, PASS or AUTH: Refused with the message for the response
// codes [IN-USE] and [SYS/TEMP], otherwise Auth (with "the server rejected the login" when
// the server gave no message).
NetError pop3_login_error(std::string_view text);

}  // namespace qm::net::pop3
