#pragma once

// For tests: Cyrus's HTTP server with JMAP, and its LMTP server for deliveries, on free
// loopback ports, with a throwaway folder for configuration and mail and one user. With a
// relay port, e-mail submissions go out by SMTP to 127.0.0.1 on that port.

#include <cstdint>
#include <optional>
#include <string>

#include "net/testing/peer_process.h"
#include "net/testing/test_certs.h"

namespace qm::net::testing {

inline constexpr const char* kCyrusMaster = "/usr/lib/cyrus/bin/master";

class Cyrus {
 public:
  static constexpr const char* kUser = "alice";
  static constexpr const char* kPassword = "alice-pw";

  explicit Cyrus(uint16_t smtp_relay_port = 0);
  ~Cyrus();
  Cyrus(const Cyrus&) = delete;
  Cyrus& operator=(const Cyrus&) = delete;

  bool started() const { return http_port_ != 0; }
  // "http://127.0.0.1:<port>"
  std::string base_url() const;
  // Delivers one message to the user's INBOX over LMTP; false when refused.
  bool deliver(const std::string& message) const;

 private:
  bool start_on(uint16_t http_port, uint16_t lmtp_port, uint16_t smtp_relay_port);

  ScratchDir dir_;
  std::optional<PeerProcess> process_;
  uint16_t http_port_ = 0;
  uint16_t lmtp_port_ = 0;
};

}  // namespace qm::net::testing
