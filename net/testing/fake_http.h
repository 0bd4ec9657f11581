#pragma once

// For tests: a scripted HTTP/1.1 server on a loopback port. Each request is read whole
// (head and Content-Length body), recorded, and answered by the handler; the connection
// then closes. An answer may come in parts with pauses, for streamed bodies.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/http_client.h"
#include "net/jmap/session.h"
#include "net/testing/loopback_server.h"

namespace qm::net::testing {

struct FakeHttpRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header of this name (ASCII case ignored), or empty.
  std::string header(std::string_view name) const;
};

struct FakeHttpReply {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // more headers
  // When not empty the body is sent without a length, part by part with a pause (ms)
  // before each, and the connection closes after the last.
  std::vector<std::pair<int, std::string>> stream;
  bool hang_up = false;  // close without answering
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeHttpReply(const FakeHttpRequest&)>;
  explicit FakeHttpServer(Handler handler);
  ~FakeHttpServer();

  uint16_t port() const { return server_->port(); }
  // "http://127.0.0.1:<port>"
  std::string base() const;
  std::vector<FakeHttpRequest> requests() const;

 private:
  void serve(int fd);

  Handler handler_;
  mutable std::mutex mutex_;
  std::vector<FakeHttpRequest> requests_;
  std::unique_ptr<LoopbackServer> server_;
};

// Settings for servers on loopback: short time-outs, credentials allowed over plain http,
// 64 MiB bodies, five redirects.
HttpSettings loopback_http_settings(Duration io_timeout = Duration{5, 0});

// A JMAP session for the account "A" with a token, whose API, upload, download and event
// source URLs are on `server`: "/api/", "/up/{accountId}",
// "/down/{accountId}/{blobId}/{name}?type={type}", "/es?types={types}".
jmap::JmapSession jmap_session_on(const FakeHttpServer& server);

}  // namespace qm::net::testing
