#pragma once

// For tests: one of the Python peer scripts of net/peers, started with a certificate
// made on the spot, serving plain HTTP on `port` and HTTPS on `tls_port` (0 when the
// script serves no TLS or did not start).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/testing/peer_process.h"
#include "net/testing/test_certs.h"

namespace qm::net::testing {

class ScriptPeer {
 public:
  // Runs `script` with `args` followed by --cert and --key.
  explicit ScriptPeer(const std::string& script, std::vector<std::string> args = {});

  bool started() const { return port != 0; }
  std::string output() { return process ? process->output() : "not started"; }
  // "http://127.0.0.1:<port>" and "https://localhost:<tls_port>".
  std::string http_base() const;
  std::string https_base() const;
  // Options that trust the peer's root only.
  ConnectOptions options() const;

  ScratchDir dir;
  TestCert ca;
  std::optional<PeerProcess> process;
  uint16_t port = 0;
  uint16_t tls_port = 0;
};

// A fixture whose suite shares one started peer script (Script::kName names it).
// Derived fixtures that set up more call SharedPeerTest::SetUp() first and return when
// it skipped or failed.
template <typename Script>
class SharedPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = new ScriptPeer(Script::kName); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    QM_REQUIRE_PEER(kPython);
    ASSERT_TRUE(peer_->started()) << peer_->output();
  }
  bool peer_ready() const { return !IsSkipped() && !HasFatalFailure(); }

  static inline ScriptPeer* peer_ = nullptr;
};

struct HttpPeerScript {
  static constexpr const char* kName = "http_peer.py";
};
struct OAuthPeerScript {
  static constexpr const char* kName = "oauth_peer.py";
};

}  // namespace qm::net::testing
