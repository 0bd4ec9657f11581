#pragma once

// SMTP replies (RFC 5321 section 4.2) with their enhanced status codes (RFC 2034), read
// one line at a time so the same reader serves the session and the fuzz target.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_error.h"

namespace qm::net::smtp {

inline constexpr size_t kMaxReplyLine = 65536;
inline constexpr size_t kMaxReplyLines = 1000;

struct SmtpReply {
  uint16_t code = 0;                           // 200 to 599
  std::vector<std::string> lines;              // the texts after code and separator; at least one
  std::optional<std::string> enhanced_status;  // such as "5.1.1"; cut from the first line

  friend bool operator==(const SmtpReply&, const SmtpReply&) = default;
};

// A reply being read: feed lines (without CR LF) until it says the reply is whole.
struct SmtpReplyReader {
  SmtpReply reply;
  bool done = false;
};

// Takes one line (decoded as UTF-8 with replacement). Errors, after which the reader is
// unusable: Protocol "short reply line `{}`", "bad reply code in `{}`", "reply code
// changed mid-reply: {} then {}"; TooLarge "reply has too many lines" past 1000 lines.
std::expected<void, NetError> add_reply_line(SmtpReplyReader& reader, std::string_view line);

// "550 mailbox unavailable": the code and the lines joined by blanks, without the
// enhanced status code.
std::string smtp_reply_text(const SmtpReply& reply);

// The lines joined by single blanks.
std::string joined_reply_lines(const SmtpReply& reply);

inline bool is_positive(const SmtpReply& reply) {
  return reply.code >= 200 && reply.code <= 299;
}

}  // namespace qm::net::smtp
