#include "mcp/control_channel.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

#include <fmt/format.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "net/connection.h"
#include "net/net_error.h"

namespace qm::mcp {
namespace {

using base::JsonValue;

constexpr size_t kReadChunk = 8192;

net::Duration to_duration(std::chrono::milliseconds ms) {
  return net::Duration::from_millis(static_cast<uint64_t>(std::max<int64_t>(ms.count(), 1)));
}

std::string error_text(const net::NetError& error) {
  return error.text.empty() ? net::format_net_error(error) : error.text;
}

// "127.0.0.1:4000" or "[::1]:4000".
std::string socket_address_text(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    return fmt::format("[{}]:{}", host, ntohs(v6->sin6_port));
  }
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
  ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
  return fmt::format("{}:{}", host, ntohs(v4->sin_port));
}

struct HostPort {
  std::string host;
  std::string port;
};

// "host:port" split at its last colon, brackets taken off the host; the port is a
// decimal number up to 65535.
std::expected<HostPort, std::string> split_host_port(std::string_view address) {
  const size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::unexpected("invalid socket address");
  std::string_view host = address.substr(0, colon);
  const std::string_view port = address.substr(colon + 1);
  unsigned value = 0;
  if (port.empty() || port.size() > 5) return std::unexpected("invalid port value");
  for (char c : port) {
    if (c < '0' || c > '9') return std::unexpected("invalid port value");
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::unexpected("invalid port value");
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty()) return std::unexpected("invalid socket address");
  return HostPort{std::string(host), std::string(port)};
}

}  // namespace

ControlChannel::ControlChannel(std::string address, std::chrono::milliseconds read_timeout,
                               size_t max_answer_bytes)
    : address_(std::move(address)),
      read_timeout_(read_timeout),
      max_answer_bytes_(max_answer_bytes) {}

void ControlChannel::disconnect() {
  socket_.reset();
  buffer_.clear();
}

std::expected<void, std::string> ControlChannel::connect() {
  if (connected()) return {};
  auto parts = split_host_port(address_);
  if (!parts) return std::unexpected(fmt::format("bad address `{}`: {}", address_, parts.error()));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(parts->host.c_str(), parts->port.c_str(), &hints, &list);
  if (rc != 0) {
    const std::string reason = rc == EAI_SYSTEM ? net::os_error_text(errno) : gai_strerror(rc);
    return std::unexpected(fmt::format("bad address `{}`: {}", address_, reason));
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(list, ::freeaddrinfo);

  std::string failure = fmt::format("`{}` resolved to no address", address_);
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    auto attempt = net::connect_socket(ai->ai_family, ai->ai_addr, ai->ai_addrlen,
                                       to_duration(kControlConnectTimeout));
    if (!attempt) {
      failure = fmt::format("cannot connect to the Quillmere control channel at {}: {}",
                            socket_address_text(ai->ai_addr), error_text(attempt.error()));
      continue;
    }
    const int one = 1;
    ::setsockopt(attempt->get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // may fail
    socket_ = std::move(*attempt);
    buffer_.clear();
    return {};
  }
  return std::unexpected(std::move(failure));
}

std::expected<std::string, std::string> ControlChannel::read_answer_line() {
  size_t scanned = 0;
  for (;;) {
    const size_t lf = buffer_.find('\n', scanned);
    if (lf != std::string::npos && lf <= max_answer_bytes_) {
      std::string line = buffer_.substr(0, lf + 1);
      buffer_.erase(0, lf + 1);
      return line;
    }
    if (lf != std::string::npos || buffer_.size() > max_answer_bytes_)
      return std::unexpected(
          fmt::format("the app's answer is larger than {} bytes", max_answer_bytes_));
    scanned = buffer_.size();
    const size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    const ssize_t got = ::recv(socket_.get(), buffer_.data() + old, kReadChunk, 0);
    buffer_.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got > 0) continue;
    if (got == 0) {
      if (buffer_.empty()) return std::unexpected("the app closed the control connection");
      return std::exchange(buffer_, {});  // a last line without its line feed
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return std::unexpected("no answer from the app: " +
                             error_text(net::net_error_from_io(errno)));
    auto ready = net::wait_for_socket(socket_.get(), POLLIN,
                                      net::deadline_after(to_duration(read_timeout_)));
    if (!ready) return std::unexpected("no answer from the app: " + error_text(ready.error()));
  }
}

std::expected<JsonValue, std::string> ControlChannel::request(base::JsonObject request) {
  if (auto connected = connect(); !connected) return std::unexpected(std::move(connected.error()));
  const uint64_t id = ++last_id_;
  request.set("id", id);
  auto text = base::to_json(JsonValue(std::move(request)));
  if (!text) return std::unexpected(std::move(text.error().message));
  text->push_back('\n');

  auto fail = [this](std::string why) {
    disconnect();
    return std::unexpected(std::move(why));
  };
  std::string_view rest = *text;
  while (!rest.empty()) {
    const ssize_t sent = ::send(socket_.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      rest.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return fail("lost the connection to the app: " + net::os_error_text(errno));
    auto ready = net::wait_for_socket(socket_.get(), POLLOUT,
                                      net::deadline_after(to_duration(read_timeout_)));
    if (!ready) return fail("lost the connection to the app: " + error_text(ready.error()));
  }

  auto line = read_answer_line();
  if (!line) return fail(std::move(line.error()));
  auto answer = base::read_json(*line);
  if (!answer) return fail("the app sent invalid JSON: " + answer.error().text());
  const JsonValue* answer_id = answer->find("id");
  if (answer_id == nullptr || answer_id->as_u64() != id) {
    const std::string shown =
        answer_id ? base::to_json(*answer_id).value_or("null") : std::string("null");
    return fail(fmt::format("the app answered request {} with id {}", id, shown));
  }
  const JsonValue* ok = answer->find("ok");
  if (ok != nullptr && ok->as_bool() == true) {
    const JsonValue* result = answer->find("result");
    return result ? *result : JsonValue();
  }
  const JsonValue* error = answer->find("error");
  if (error != nullptr && error->as_string() != nullptr)
    return std::unexpected(*error->as_string());
  return std::unexpected("the app reported an error without a message");
}

}  // namespace qm::mcp
