#pragma once

// For tests: a scripted IMAP server on a loopback port, for what a real server cannot be
// made to do (odd greetings, literal bombs, endless lines, silence mid-response). Each
// connection follows its own script of steps; the lines the client sent are recorded.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/testing/loopback_server.h"
#include "net/testing/test_certs.h"

namespace qm::net::testing {

struct FakeStep {
  enum class Kind { Command, Line, Send, Pause, StartTls, Read, Close };
  Kind kind = Kind::Send;
  std::string text;   // Command: prefix of the text after the tag; Line: prefix of the line
  std::string reply;  // sent after a Command or Line; "{tag}" is the last command's tag
  int ms = 0;         // Pause
  size_t bytes = 0;   // Read: raw bytes to take (literal data)
};

// Reads a command line, checks that the text after its tag starts with `prefix`, replies.
FakeStep on(std::string prefix, std::string reply);
// Reads a line without a tag (an AUTHENTICATE answer, DONE, literal data) and replies.
FakeStep on_line(std::string prefix, std::string reply = {});
FakeStep send(std::string bytes);
FakeStep pause_ms(int ms);
// Runs the server side of a TLS handshake; later steps go through TLS.
FakeStep start_tls();
// Takes `n` raw bytes (the data of a literal).
FakeStep read_bytes(size_t n);
// Closes the connection.
FakeStep hang_up();

using FakeScript = std::vector<FakeStep>;

class FakeImapServer {
 public:
  // One script per connection, in order; a connection beyond them is closed at once.
  // After its script a connection answers LOGOUT with BYE and OK, and any other command
  // with BAD (recorded as a mismatch), until the client closes.
  explicit FakeImapServer(std::vector<FakeScript> scripts, bool tls_from_start = false);
  ~FakeImapServer();

  uint16_t port() const { return server_->port(); }
  // Options that trust the server's certificate, with short time-outs.
  ConnectOptions options(Duration io_timeout = Duration{5, 0}) const;

  // Every line the client sent, without line ends, and the script steps it broke.
  std::vector<std::string> received() const;
  std::vector<std::string> mismatches() const;
  int connections() const { return server_->accepted(); }

 private:
  void serve(int fd);

  std::vector<FakeScript> scripts_;
  bool tls_from_start_;
  TestCert cert_;
  std::unique_ptr<ServerTls> tls_;
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::vector<std::string> mismatches_;
  size_t next_script_ = 0;
  std::unique_ptr<LoopbackServer> server_;
};

}  // namespace qm::net::testing
