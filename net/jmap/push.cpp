#include "net/jmap/push.h"

#include <chrono>

#include <fmt/core.h>

#include "base/json_value_reader.h"
#include "base/unicode.h"

namespace qm::net::jmap {

std::optional<std::string> jmap_push_url(const JmapSession& session,
                                         const std::vector<std::string>& types, uint32_t ping) {
  if (base::trim_white_space(session.event_source_url).empty()) return std::nullopt;
  std::string joined;
  for (const std::string& type : types) {
    if (!joined.empty()) joined += ',';
    joined += type;
  }
  return expand_url_template(session.event_source_url,
                             {{"types", types.empty() ? std::string("*") : joined},
                              {"closeafter", "no"},
                              {"ping", std::to_string(ping)}});
}

std::expected<JmapEventStream, NetError> jmap_open_push(const JmapSession& session,
                                                        const std::vector<std::string>& types,
                                                        uint32_t ping) {
  const std::optional<std::string> url = jmap_push_url(session, types, ping);
  if (!url)
    return std::unexpected(net_error(NetErrorKind::Unsupported, "JMAP push (no eventSourceUrl)"));
  if (auto origin = check_credential_origin(session, *url); !origin)
    return std::unexpected(std::move(origin.error()));
  return open_event_stream(session, *url,
                           {{"Authorization", jmap_authorization(session.credentials)}});
}

std::expected<JmapEventStream, NetError> open_event_stream(const JmapSession& session,
                                                           std::string_view url,
                                                           const HttpHeaders& headers) {
  HttpHeaders all = headers;
  all.emplace_back("Accept", "text/event-stream");
  all.emplace_back("Cache-Control", "no-cache");
  auto stream = http_get_stream(session.http, url, all);
  if (!stream) return std::unexpected(std::move(stream.error()));
  const std::string* type = find_header(stream->headers, "content-type");
  const std::string lower = type ? base::ascii_lower(*type) : std::string();
  if (!lower.starts_with("text/event-stream")) {
    close_connection(stream->connection);
    return std::unexpected(net_error(
        NetErrorKind::Protocol, fmt::format("not an event stream (Content-Type `{}`)", lower)));
  }
  stream->line_limit = kMaxEventLine;
  return JmapEventStream{std::move(*stream), EventStreamParser{}};
}

std::expected<std::optional<ServerSentEvent>, NetError> next_push_event(JmapEventStream& stream,
                                                                        Duration timeout) {
  using namespace std::chrono;
  const steady_clock::time_point deadline = deadline_after(timeout);
  for (;;) {
    const steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) return std::nullopt;
    const uint64_t left = static_cast<uint64_t>(duration_cast<nanoseconds>(deadline - now).count());
    auto line = read_stream_line(
        stream.http, Duration{left / 1000000000u, static_cast<uint32_t>(left % 1000000000u)});
    if (!line) return std::unexpected(std::move(line.error()));
    if (!*line) return std::nullopt;
    auto event = parse_event_line(stream.parser, **line);
    if (!event) return std::unexpected(std::move(event.error()));
    if (*event) return std::move(*event);
  }
}

std::optional<StateChanges> parse_push_state_change(std::string_view data) {
  auto value = base::read_json(data);
  if (!value || value->as_object() == nullptr) return std::nullopt;
  if (const base::JsonValue* type = value->find("@type");
      type && type->as_string() && *type->as_string() != "StateChange") {
    return std::nullopt;
  }
  const base::JsonValue* changed = value->find("changed");
  if (changed == nullptr || changed->as_object() == nullptr) return std::nullopt;
  StateChanges changes;
  for (const auto& [account, types] : *changed->as_object()) {
    if (types.as_object() == nullptr) continue;
    auto& states = changes[account];
    for (const auto& [type_name, state] : *types.as_object()) {
      if (const std::string* text = state.as_string()) states.emplace(type_name, *text);
    }
  }
  return changes;
}

}  // namespace qm::net::jmap
