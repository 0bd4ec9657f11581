#pragma once

// The POP3 client (RFC 1939 with CAPA, SASL and STLS of RFC 2449, RFC 5034 and RFC 2595):
// open a session, list unique ids and sizes, retrieve whole messages or their headers,
// delete and quit. Never APOP, never pipelined: every command waits for its reply.
//
// A session whose connection fell out of step (a failed write or read, a time-out in the
// middle of an answer, an answer over its limit, a failed TLS upgrade, endless SASL
// challenges) is `failed`: every later operation fails with Closed and sends nothing,
// because the next line read could belong to the answer that was cut off. A "-ERR" leaves
// the session usable.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection.h"
#include "net/net_error.h"
#include "net/pop3/reply.h"
#include "net/sasl.h"
#include "net/server_config.h"

namespace qm::net::pop3 {

struct Pop3Session {
  Connection connection;
  std::vector<std::string> capabilities;  // of the last CAPA, trimmed; empty when it failed
  uint16_t port = 0;
  bool failed = false;
};

// Connects, reads the greeting (Refused "POP3 greeting: {}" for "-ERR"), reads CAPA,
// upgrades with STLS when the security setting asks for it, logs in (`auth`: the account's
// configured login method) and reads CAPA again. A failed attempt closes the connection
// without QUIT.
std::expected<Pop3Session, NetError> pop3_connect(const ServerConfig<Credential>& config,
                                                  std::string_view auth);

// The unique ids, sorted by message number, each number and each id at most once.
std::expected<std::vector<Pop3UidlEntry>, NetError> pop3_uidl(Pop3Session& session);

// The sizes in the server's order.
std::expected<std::vector<Pop3ListEntry>, NetError> pop3_list(Pop3Session& session);

// The whole message, dot-stuffing removed, lines ended by CR LF; at most 64 MiB.
std::expected<std::string, NetError> pop3_retr(Pop3Session& session, uint32_t number);

// The header and `lines` lines of the body.
std::expected<std::string, NetError> pop3_top(Pop3Session& session, uint32_t number,
                                              uint32_t lines);

std::expected<void, NetError> pop3_dele(Pop3Session& session, uint32_t number);

// QUIT (the server then applies the deletions) and close. On a failed session nothing is
// sent and the result is Closed: the deletions were not committed.
std::expected<void, NetError> pop3_quit(Pop3Session session);

// Sends one command line; InvalidInput "POP3 command with a line break" for a NUL, CR or
// LF, with nothing sent and the session still usable.
std::expected<void, NetError> send_pop3_command(Pop3Session& session, std::string_view command);

// Reads and parses one status line.
std::expected<Pop3Reply, NetError> read_pop3_reply(Pop3Session& session);

// Reads a multi-line answer of at most `byte_limit` bytes and `line_limit` lines (0: any).
std::expected<std::string, NetError> read_pop3_multiline(Pop3Session& session, uint64_t byte_limit,
                                                         uint64_t line_limit);

}  // namespace qm::net::pop3
