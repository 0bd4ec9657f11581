#pragma once

// The text/event-stream format: lines in, events out.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "net/duration.h"
#include "net/net_error.h"

namespace qm::net {

struct ServerSentEvent {
  std::string event;  // "message" when the stream named none
  std::string data;
  std::optional<std::string> id;  // the last event id in force at dispatch

  friend bool operator==(const ServerSentEvent&, const ServerSentEvent&) = default;
};

// The state of one stream's parser; the last event id and retry survive dispatches.
struct EventStreamParser {
  std::string event_type;
  std::string data;
  std::optional<std::string> last_event_id;
  std::optional<Duration> retry;
  bool data_seen = false;
  bool first_line = true;
};

// Feeds one line (as read_stream_line gives it). An empty line dispatches the event
// gathered so far, if it has data; event data above 1 MiB is TooLarge "event data".
std::expected<std::optional<ServerSentEvent>, NetError> parse_event_line(EventStreamParser& p,
                                                                         std::string_view line);

}  // namespace qm::net
