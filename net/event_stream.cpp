#include "net/event_stream.h"

#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

constexpr size_t kMaxEventData = 1048576;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::expected<std::optional<ServerSentEvent>, NetError> parse_event_line(EventStreamParser& p,
                                                                         std::string_view line) {
  std::string text = base::to_valid_utf8(line);
  if (p.first_line && std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, 3);
  p.first_line = false;

  if (text.empty()) {
    std::optional<ServerSentEvent> event;
    if (p.data_seen) {
      if (!p.data.empty() && p.data.back() == '\n') p.data.pop_back();
      event = ServerSentEvent{p.event_type.empty() ? "message" : p.event_type, std::move(p.data),
                              p.last_event_id};
    }
    p.event_type.clear();
    p.data.clear();
    p.data_seen = false;
    return event;
  }
  if (text.front() == ':') return std::nullopt;

  const std::string_view whole = text;
  const size_t colon = whole.find(':');
  const std::string_view name = whole.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? "" : whole.substr(colon + 1);
  if (value.starts_with(' ')) value.remove_prefix(1);
  if (name == "data") {
    if (p.data.size() + value.size() > kMaxEventData)
      return std::unexpected(net_error(NetErrorKind::TooLarge, "event data"));
    p.data.append(value);
    p.data.push_back('\n');
    p.data_seen = true;
  } else if (name == "event") {
    p.event_type = std::string(value);
  } else if (name == "retry") {
    if (const auto ms = parse_decimal(value)) p.retry = Duration::from_millis(*ms);
  } else if (name == "id") {
    if (value.find('\0') == std::string_view::npos) p.last_event_id = std::string(value);
  }
  return std::nullopt;
}

}  // namespace qm::net
