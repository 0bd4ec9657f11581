#pragma once

// For tests: a running app's control channel as a scripted loopback server. Each request
// line it receives is noted and answered by the next reply of the script, in order across
// connections; with the script used up, requests are answered {"id", "ok": true,
// "result": null}.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "net/testing/loopback_server.h"

namespace qm::mcp::testing {

class FakeControlServer {
 public:
  // The bytes to send for a request (its id given), or one of the two markers below;
  // bytes followed by kClose are sent before the connection is closed.
  using Reply = std::function<std::string(const base::JsonValue& id)>;
  static constexpr const char* kClose = "<close>";    // close the connection unanswered
  static constexpr const char* kSilent = "<silent>";  // answer nothing, read on

  FakeControlServer();

  // "127.0.0.1:{port}".
  std::string address() const;
  int connections() const { return server_.accepted(); }

  void add_reply(Reply reply);
  // {"id": id, "ok": true, "result": result} and a line feed.
  void add_result(base::JsonValue result);
  // {"id": id, "ok": false, "error": text} and a line feed.
  void add_error(std::string text);

  // The request lines received so far, without their line feeds.
  std::vector<std::string> requests();

 private:
  void serve(int fd);

  std::mutex mutex_;
  std::deque<Reply> replies_;
  std::vector<std::string> requests_;
  net::testing::LoopbackServer server_;
};

// The compact JSON text of a request's id, as a reply echoes it.
std::string id_text(const base::JsonValue& id);

}  // namespace qm::mcp::testing
