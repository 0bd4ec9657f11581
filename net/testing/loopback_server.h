#pragma once

// For tests: a scripted TCP peer on a loopback port chosen by the system. Each accepted
// connection is handed to the handler on the server's own thread, one at a time, so a
// test can send exactly the bytes, pauses and closes it wants the client to meet.

#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace qm::net::testing {

class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;
  // Listens on 127.0.0.1 (or ::1 with `ipv6`); bind failures leave port() 0.
  explicit LoopbackServer(Handler handler, bool ipv6 = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return port_; }
  int accepted() const { return accepted_.load(); }

 private:
  void run();

  Handler handler_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A client socket connected to 127.0.0.1:port with a five-second receive time-out, or -1.
int connect_loopback(uint16_t port);

// Blocking helpers for handlers; each gives up after five seconds.
void send_all(int fd, std::string_view bytes);
// Bytes up to and including the next LF (or what came before the peer closed).
std::string read_line(int fd);

// The server side of TLS for handlers, from a PEM certificate and key.
class ServerTls {
 public:
  ServerTls(const std::string& cert_pem, const std::string& key_pem);
  ~ServerTls();
  ServerTls(const ServerTls&) = delete;
  ServerTls& operator=(const ServerTls&) = delete;

  // Runs the handshake on `fd`; nullptr when it failed.
  SSL* accept(int fd) const;

 private:
  SSL_CTX* ctx_ = nullptr;
};

void tls_send_all(SSL* ssl, std::string_view bytes);
std::string tls_read_line(SSL* ssl);

}  // namespace qm::net::testing
