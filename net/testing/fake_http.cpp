#include "net/testing/fake_http.h"

#include <sys/socket.h>

#include <chrono>
#include <thread>

#include <fmt/core.h>

#include "base/unicode.h"

namespace qm::net::testing {
namespace {

std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 301:
      return "Moved Permanently";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

std::string FakeHttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (base::equals_ignore_ascii_case(n, name)) return v;
  }
  return {};
}

FakeHttpServer::FakeHttpServer(Handler handler) : handler_(std::move(handler)) {
  server_ = std::make_unique<LoopbackServer>([this](int fd) { serve(fd); });
}

FakeHttpServer::~FakeHttpServer() {
  server_.reset();
}

std::string FakeHttpServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port());
}

std::vector<FakeHttpRequest> FakeHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeHttpServer::serve(int fd) {
  FakeHttpRequest request;
  const std::string first = trimmed(read_line(fd));
  if (first.empty()) return;
  const size_t sp1 = first.find(' ');
  const size_t sp2 = first.rfind(' ');
  request.method = first.substr(0, sp1);
  request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  for (;;) {
    const std::string line = trimmed(read_line(fd));
    if (line.empty()) break;
    const size_t colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon),
                                 std::string(base::trim_white_space(line.substr(colon + 1))));
  }
  const std::string length = request.header("Content-Length");
  size_t want = length.empty() ? 0 : std::stoul(length);
  while (request.body.size() < want) {
    char buffer[16384];
    const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, want - request.body.size()), 0);
    if (got <= 0) break;
    request.body.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  const FakeHttpReply reply = handler_(request);
  if (reply.hang_up) return;
  std::string head =
      fmt::format("HTTP/1.1 {} {}\r\nConnection: close\r\n", reply.status, reason(reply.status));
  if (!reply.content_type.empty()) head += "Content-Type: " + reply.content_type + "\r\n";
  for (const auto& [n, v] : reply.headers) head += n + ": " + v + "\r\n";
  if (reply.stream.empty()) {
    send_all(fd, head + fmt::format("Content-Length: {}\r\n\r\n", reply.body.size()) + reply.body);
    return;
  }
  send_all(fd, head + "\r\n");
  for (const auto& [pause, part] : reply.stream) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    send_all(fd, part);
  }
}

HttpSettings loopback_http_settings(Duration io_timeout) {
  HttpSettings s;
  s.connection.connect_timeout = {5, 0};
  s.connection.io_timeout = io_timeout;
  s.connection.allow_plaintext_auth = true;
  s.user_agent = "Quillmere/0.1.1";
  s.max_body = 64 << 20;
  s.max_redirects = 5;
  return s;
}

jmap::JmapSession jmap_session_on(const FakeHttpServer& server) {
  jmap::JmapSession s;
  s.http = loopback_http_settings();
  s.api_url = server.base() + "/api/";
  s.upload_url = server.base() + "/up/{accountId}";
  s.download_url = server.base() + "/down/{accountId}/{blobId}/{name}?type={type}";
  s.event_source_url = server.base() + "/es?types={types}";
  s.account_id = "A";
  s.credentials = jmap::JmapToken{"tok"};
  s.origin = *parse_url(server.base());
  return s;
}

}  // namespace qm::net::testing
