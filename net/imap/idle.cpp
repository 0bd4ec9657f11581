#include "net/imap/idle.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace qm::net::imap {
namespace {

constexpr auto kSlice = std::chrono::milliseconds(500);

bool is_change(const UntaggedData& data) {
  return std::holds_alternative<untagged::Exists>(data) ||
         std::holds_alternative<untagged::Recent>(data) ||
         std::holds_alternative<untagged::Expunge>(data) ||
         std::holds_alternative<untagged::FetchData>(data) ||
         std::holds_alternative<Vanished>(data);
}

bool any_change(const std::vector<UntaggedData>& list) {
  return std::any_of(list.begin(), list.end(), is_change);
}

Duration to_duration(std::chrono::steady_clock::duration d) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  const auto positive = static_cast<uint64_t>(std::max<int64_t>(ns, 0));
  return Duration{positive / 1000000000u, static_cast<uint32_t>(positive % 1000000000u)};
}

IdleOutcome outcome_of(std::vector<UntaggedData> list, bool any_counts) {
  const bool changed = any_counts ? !list.empty() : any_change(list);
  if (!changed) return {IdleResult::TimedOut, {}};
  return {IdleResult::Changes, std::move(list)};
}

}  // namespace

std::expected<IdleOutcome, NetError> run_idle_command(ImapClient& client, Duration timeout,
                                                      const std::atomic<bool>* stop) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  if (!offers(client, "IDLE")) return std::unexpected(net_error(NetErrorKind::Unsupported, "IDLE"));
  if (client.broken) return std::unexpected(closed_error());

  const std::string tag = take_tag(client);
  if (auto sent = send_protocol_bytes(client, tag + " IDLE\r\n"); !sent)
    return std::unexpected(std::move(sent.error()));
  CommandOutcome first;
  auto go_on = await_continuation(client, tag, first);
  if (!go_on) return std::unexpected(std::move(go_on.error()));
  if (!*go_on) return outcome_of(std::move(first.untagged), true);
  std::vector<UntaggedData> received = std::move(first.untagged);

  const auto deadline = deadline_after(timeout);
  bool stopped = false;
  std::optional<NetError> pending;
  for (;;) {
    if (stop != nullptr && stop->load()) {
      stopped = true;
      break;
    }
    if (any_change(received)) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    const auto left = deadline - now;
    if (auto set = set_read_timeout(
            client.connection,
            to_duration(std::min<std::chrono::steady_clock::duration>(left, kSlice)));
        !set) {
      pending = std::move(set.error());
      break;
    }
    auto response = read_imap_response(client);
    if (!response) {
      if (response.error().kind == NetErrorKind::Timeout && !client.broken) continue;
      pending = std::move(response.error());
      break;
    }
    if (auto* u = std::get_if<UntaggedResponse>(&*response)) {
      apply_untagged(client, u->data);
      if (received.size() >= client.max_untagged) {
        client.broken = true;
        (void)reset_read_timeout(client.connection);
        return std::unexpected(
            net_error(NetErrorKind::TooLarge, "too many untagged responses during IDLE"));
      }
      received.push_back(std::move(u->data));
      continue;
    }
    auto* tagged = std::get_if<TaggedResponse>(&*response);
    if (tagged == nullptr || tagged->tag != tag) continue;
    // The server ended IDLE by itself.
    (void)reset_read_timeout(client.connection);
    if (tagged->status != ResponseStatus::Ok)
      return std::unexpected(completion_error(tagged->status, std::move(tagged->text)));
    return outcome_of(std::move(received), true);
  }

  if (auto reset = reset_read_timeout(client.connection); !reset)
    return std::unexpected(std::move(reset.error()));
  if (pending) return std::unexpected(std::move(*pending));
  if (auto sent = send_protocol_bytes(client, "DONE\r\n"); !sent)
    return std::unexpected(std::move(sent.error()));
  auto done = await_tagged_completion(client, tag, CommandOutcome{});
  if (!done) return std::unexpected(std::move(done.error()));
  for (UntaggedData& data : done->untagged) received.push_back(std::move(data));
  if (any_change(received)) return IdleOutcome{IdleResult::Changes, std::move(received)};
  return IdleOutcome{stopped ? IdleResult::Stopped : IdleResult::TimedOut, {}};
}

}  // namespace qm::net::imap
