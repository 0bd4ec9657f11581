#pragma once

// One account's IMAP settings and the session kept open for it between operations and
// send/receive runs, with the rule that decides when a session is reused, dropped, or an
// operation tried once more on a fresh connection. Everything runs on the account's
// worker thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/date_time.h"
#include "model/account.h"
#include "net/connection.h"
#include "net/imap/client.h"
#include "net/sasl.h"

namespace qm::net::imap {

// A calendar date: year, month 1 to 12, day 1 to 31.
using CalendarDate = base::CivilDate;

struct ImapSyncConfig {
  Credential credential;
  std::optional<CalendarDate> since;  // start of a folder's first download; none: all
  std::string host;
  std::string auth;  // the configured login method, empty for automatic
  ConnectOptions options;
  uint64_t fetch_batch = 50;        // UIDs per UID FETCH of a download (0 counts as 1)
  uint64_t max_new_messages = 500;  // new messages per folder pass (0 counts as 1)
  uint16_t port = 0;
  model::Security security = model::Security::Tls;
};

// Host, port, security and `auth` from the settings, the default connection options, no
// date window, batches of 50 and at most 500 new messages per pass.
ImapSyncConfig imap_sync_config(const model::ServerSettings& settings, Credential credential);

struct ImapAccountContext {
  ImapSyncConfig config;
  std::optional<ImapClient> cached_client;  // the account's open session
};

// The cached session when it is usable; otherwise a new one: connect, log in, and ENABLE
// QRESYNC (or else CONDSTORE) and UTF8=ACCEPT where offered. Nothing is cached on failure.
std::expected<ImapClient*, NetError> ensure_imap_session(ImapAccountContext& context);

// Ends the cached session with LOGOUT (nothing is sent on a broken one), ignoring errors.
void imap_drop_session(ImapAccountContext& context);

// Whether the connection itself failed: Timeout, Closed, Io or Tls.
bool is_connection_failure(const NetError& error);

// After a failed operation: forgets the cached session (without LOGOUT) when the
// connection itself failed (Timeout, Closed, Io, Tls) or the session is broken, and tells
// whether a second attempt on a new connection may follow.
bool forget_failed_session(ImapAccountContext& context, const NetError& error);

// Logs "imap: connection lost ({}); reconnecting" at info level.
void log_reconnect(const NetError& error);

// Runs `op(client)` on the account's session; when the connection failed (see
// forget_failed_session) it runs once more on a new session. `op` returns
// std::expected<T, NetError>; so does this.
template <typename Op>
auto run_with_reconnect(ImapAccountContext& context, Op&& op)
    -> std::invoke_result_t<Op&, ImapClient&> {
  for (int attempt = 1;; ++attempt) {
    auto session = ensure_imap_session(context);
    std::invoke_result_t<Op&, ImapClient&> result =
        session ? op(**session) : std::unexpected(std::move(session.error()));
    if (result) return result;
    if (!forget_failed_session(context, result.error()) || attempt == 2) return result;
    log_reconnect(result.error());
  }
}

// The same without the second attempt and without logging.
template <typename Op>
auto run_once(ImapAccountContext& context, Op&& op) -> std::invoke_result_t<Op&, ImapClient&> {
  auto session = ensure_imap_session(context);
  std::invoke_result_t<Op&, ImapClient&> result =
      session ? op(**session) : std::unexpected(std::move(session.error()));
  if (!result) forget_failed_session(context, result.error());
  return result;
}

// The selected mailbox when `name` is selected read-write already; otherwise SELECT.
std::expected<SelectedMailbox, NetError> ensure_selected(ImapClient& client, std::string_view name);

}  // namespace qm::net::imap
