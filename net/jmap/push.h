#pragma once

// JMAP push over an event source (RFC 8620 section 7.3): a long-lived GET of the session's
// eventSourceUrl answered with "text/event-stream", read one event at a time until a
// deadline, and the "state" events read into the changed states per account and type.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/duration.h"
#include "net/event_stream.h"
#include "net/http_stream.h"
#include "net/jmap/session.h"
#include "net/net_error.h"

namespace qm::net::jmap {

inline constexpr uint64_t kMaxEventLine = 1048576;

// An open event stream and its parser. Dropping it closes the connection.
struct JmapEventStream {
  HttpStream http;
  EventStreamParser parser;
};

// account id -> type name -> state
using StateChanges = std::map<std::string, std::map<std::string, std::string>>;

// The eventSourceUrl with types (joined by ",", "*" for none), closeafter "no" and ping
// filled in; nothing when the session has none.
std::optional<std::string> jmap_push_url(const JmapSession& session,
                                         const std::vector<std::string>& types, uint32_t ping);

// Opens the push stream with the session's credentials. Errors: Unsupported "JMAP push (no
// eventSourceUrl)" with nothing sent, check_credential_origin's, open_event_stream's.
std::expected<JmapEventStream, NetError> jmap_open_push(const JmapSession& session,
                                                        const std::vector<std::string>& types,
                                                        uint32_t ping);

// GET with the headers, Accept "text/event-stream" and Cache-Control "no-cache". Errors:
// http_get_stream's, Protocol "not an event stream (Content-Type `{}`)".
std::expected<JmapEventStream, NetError> open_event_stream(const JmapSession& session,
                                                           std::string_view url,
                                                           const HttpHeaders& headers);

// The next whole event, or nothing when none completed within `timeout` (a partial line
// stays buffered). Closed at the end of the stream; the stream is not read after an error.
std::expected<std::optional<ServerSentEvent>, NetError> next_push_event(JmapEventStream& stream,
                                                                        Duration timeout);

// The data of a "state" event: {"@type": "StateChange", "changed": {account: {type:
// state}}}; nothing when it is not one. Non-text states and non-object accounts are left out.
std::optional<StateChanges> parse_push_state_change(std::string_view data);

}  // namespace qm::net::jmap
