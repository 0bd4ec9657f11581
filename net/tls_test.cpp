#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <thread>

#include "net/connection.h"
#include "net/testing/loopback_server.h"
#include "net/testing/peer_process.h"
#include "net/testing/test_certs.h"

namespace qm::net {
namespace {

using namespace std::chrono_literals;
using testing::CertSpec;
using testing::make_ca;
using testing::make_cert;
using testing::TestCert;

constexpr const char* kOpenssl = "/usr/bin/openssl";

ConnectOptions options_trusting(std::vector<std::string> roots, bool system = false) {
  ConnectOptions o;
  o.extra_roots = std::move(roots);
  o.use_system_roots = system;
  o.connect_timeout = {5, 0};
  o.io_timeout = {5, 0};
  return o;
}

// openssl s_server on a loopback port with one certificate, serving its status page.
struct SServer {
  SServer(const TestCert& cert, std::vector<std::string> extra = {}) {
    const std::string cert_file = dir.write("cert.pem", cert.cert_pem);
    const std::string key_file = dir.write("key.pem", cert.key_pem);
    std::vector<std::string> argv = {kOpenssl,  "s_server", "-accept", "127.0.0.1:0", "-cert",
                                     cert_file, "-key",     key_file,  "-www"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process = testing::PeerProcess::start(argv);
    if (process) {
      if (auto line = process->wait_for_line("ACCEPT", 10s)) port = testing::port_from_line(*line);
    }
  }
  testing::ScratchDir dir;
  std::optional<testing::PeerProcess> process;
  uint16_t port = 0;
};

// The status line of s_server's page, read through the connection.
std::expected<std::string, NetError> fetch_status(Connection& c) {
  if (auto sent = send_bytes(c, "GET / HTTP/1.0\r\n\r\n"); !sent)
    return std::unexpected(sent.error());
  return read_line_limited(c, 1000);
}

TEST(Tls, CertificateChecksAgainstARealServer) {
  QM_REQUIRE_PEER(kOpenssl);
  const TestCert ca = make_ca("Test Root");
  const TestCert good = make_cert(CertSpec{}, &ca);
  CertSpec other_host;
  other_host.dns_names = {"mail.example.test"};
  other_host.ips = {};
  CertSpec expired;
  expired.valid_from_seconds = -7 * 86400;
  expired.valid_to_seconds = -86400;
  const TestCert self_signed = make_cert(CertSpec{});

  const struct {
    const char* name;
    TestCert server_cert;
    std::string host;
    std::vector<std::string> roots;
    bool system_roots;
    std::vector<std::string> server_flags;
    std::optional<std::string> error;  // a part of the message; none: the page is fetched
  } cases[] = {
      {"IP in the SAN, extra root", good, "127.0.0.1", {ca.der}, false, {}, std::nullopt},
      {"DNS name in the SAN", good, "localhost", {ca.der}, true, {}, std::nullopt},
      {"TLS 1.2 only", good, "127.0.0.1", {ca.der}, false, {"-tls1_2"}, std::nullopt},
      {"self-signed leaf as the extra root",
       self_signed,
       "127.0.0.1",
       {self_signed.der},
       false,
       {},
       std::nullopt},
      {"wrong host name",
       make_cert(other_host, &ca),
       "127.0.0.1",
       {ca.der},
       false,
       {},
       "TLS error: certificate verify failed: IP address mismatch"},
      {"wrong DNS name",
       make_cert(other_host, &ca),
       "localhost",
       {ca.der},
       false,
       {},
       "TLS error: certificate verify failed: hostname mismatch"},
      {"expired",
       make_cert(expired, &ca),
       "127.0.0.1",
       {ca.der},
       false,
       {},
       "TLS error: certificate verify failed: certificate has expired"},
      {"self-signed, not trusted",
       self_signed,
       "127.0.0.1",
       {},
       true,
       {},
       "TLS error: certificate verify failed: self-signed certificate"},
      {"signed by an unknown root",
       good,
       "127.0.0.1",
       {},
       true,
       {},
       "TLS error: certificate verify failed: unable to get local issuer certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SServer server(c.server_cert, c.server_flags);
    ASSERT_NE(server.port, 0) << (server.process ? server.process->output() : "no process");
    auto conn =
        open_connection(c.host, server.port, true, options_trusting(c.roots, c.system_roots));
    if (!c.error) {
      ASSERT_TRUE(conn.has_value()) << format_net_error(conn.error());
      EXPECT_TRUE(conn->is_tls());
      auto status = fetch_status(*conn);
      ASSERT_TRUE(status.has_value()) << format_net_error(status.error());
      EXPECT_TRUE(status->starts_with("HTTP/1.0 200")) << *status;
      close_connection(*conn);
      continue;
    }
    ASSERT_FALSE(conn.has_value());
    EXPECT_EQ(conn.error().kind, NetErrorKind::Tls);
    EXPECT_NE(format_net_error(conn.error()).find(*c.error), std::string::npos)
        << format_net_error(conn.error());
  }
}

TEST(Tls, RootSetErrors) {
  testing::LoopbackServer server([](int) {});
  EXPECT_EQ(open_connection("127.0.0.1", server.port(), true, options_trusting({})).error(),
            net_error(NetErrorKind::Tls, "no trusted root certificates are available"));
  auto bad = open_connection("127.0.0.1", server.port(), true, options_trusting({"not DER"}));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, NetErrorKind::Tls);
  EXPECT_TRUE(bad.error().text.starts_with("extra root certificate: ")) << bad.error().text;
  const TestCert ca = make_ca("Test Root");
  auto bad_name = open_connection("[127.0.0.1", server.port(), true, options_trusting({ca.der}));
  ASSERT_FALSE(bad_name.has_value());
  auto bad_host = open_connection("bad host", server.port(), true, options_trusting({ca.der}));
  ASSERT_FALSE(bad_host.has_value());
}

// A mail-style server: greeting, STARTTLS, then an echo of one line inside TLS.
struct StartTlsServer {
  explicit StartTlsServer(const TestCert& cert, std::string go_ahead = "OK begin TLS\r\n")
      : tls(cert.cert_pem, cert.key_pem), server([this, go_ahead](int fd) {
          testing::send_all(fd, "* ready\r\n");
          if (testing::read_line(fd) != "STARTTLS\r\n") return;
          testing::send_all(fd, go_ahead);
          if (go_ahead.find("EXTRA") != std::string::npos) {
            testing::send_all(fd, "plain " + testing::read_line(fd));
            return;
          }
          SSL* ssl = tls.accept(fd);
          if (ssl == nullptr) return;
          testing::tls_send_all(ssl, "echo " + testing::tls_read_line(ssl));
          SSL_shutdown(ssl);
          SSL_free(ssl);
        }) {}
  testing::ServerTls tls;
  testing::LoopbackServer server;
};

TEST(StartTls, UpgradesAPlainConnection) {
  const TestCert ca = make_ca("Test Root");
  StartTlsServer peer(make_cert(CertSpec{}, &ca));
  auto conn = open_connection("127.0.0.1", peer.server.port(), false, options_trusting({ca.der}));
  ASSERT_TRUE(conn.has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "* ready");
  ASSERT_TRUE(send_bytes(*conn, "STARTTLS\r\n").has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "OK begin TLS");
  EXPECT_FALSE(conn->is_tls());
  auto upgraded = start_tls(*conn);
  ASSERT_TRUE(upgraded.has_value()) << format_net_error(upgraded.error());
  EXPECT_TRUE(conn->is_tls());
  EXPECT_EQ(start_tls(*conn).error(), net_error(NetErrorKind::Protocol, "TLS is already active"));
  ASSERT_TRUE(send_bytes(*conn, "secret\r\n").has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "echo secret");
  EXPECT_EQ(read_line_limited(*conn, 100).error(), closed_error());
  close_connection(*conn);
}

TEST(StartTls, RefusedWhileTheServerHasAlreadySentMore) {
  const TestCert ca = make_ca("Test Root");
  StartTlsServer peer(make_cert(CertSpec{}, &ca), "OK begin TLS\r\nEXTRA\r\n");
  auto conn = open_connection("127.0.0.1", peer.server.port(), false, options_trusting({ca.der}));
  ASSERT_TRUE(conn.has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "* ready");
  ASSERT_TRUE(send_bytes(*conn, "STARTTLS\r\n").has_value());
  // Both lines arrive together; the first is read, the second stays buffered.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(read_line_limited(*conn, 100), "OK begin TLS");
  if (conn->unread().empty()) GTEST_SKIP() << "the two lines arrived apart";
  EXPECT_EQ(start_tls(*conn).error(),
            net_error(NetErrorKind::Protocol, "the server sent data before the TLS handshake"));
  EXPECT_EQ(read_line_limited(*conn, 100), "EXTRA");
  ASSERT_TRUE(send_bytes(*conn, "still plain\r\n").has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "plain still plain");
}

TEST(StartTls, AFailedHandshakeLeavesNoStream) {
  const TestCert ca = make_ca("Test Root");
  const TestCert stranger = make_ca("Other Root");
  StartTlsServer peer(make_cert(CertSpec{}, &ca));
  auto conn =
      open_connection("127.0.0.1", peer.server.port(), false, options_trusting({stranger.der}));
  ASSERT_TRUE(conn.has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "* ready");
  ASSERT_TRUE(send_bytes(*conn, "STARTTLS\r\n").has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "OK begin TLS");
  auto upgraded = start_tls(*conn);
  ASSERT_FALSE(upgraded.has_value());
  EXPECT_EQ(upgraded.error().kind, NetErrorKind::Tls);
  EXPECT_EQ(read_line_limited(*conn, 100).error(), net_error(NetErrorKind::Io, "not connected"));
  EXPECT_EQ(send_bytes(*conn, "x").error(), closed_error());
}

TEST(Tls, ATimeoutInsideARecordLosesNothing) {
  const TestCert ca = make_ca("Test Root");
  const TestCert cert = make_cert(CertSpec{}, &ca);
  testing::ServerTls tls(cert.cert_pem, cert.key_pem);
  testing::LoopbackServer server([&](int fd) {
    SSL* ssl = tls.accept(fd);
    if (ssl == nullptr) return;
    testing::tls_send_all(ssl, "first ");
    std::this_thread::sleep_for(600ms);
    testing::tls_send_all(ssl, "line\r\n");
    testing::tls_read_line(ssl);
    SSL_free(ssl);
  });
  auto conn = open_connection("127.0.0.1", server.port(), true, options_trusting({ca.der}));
  ASSERT_TRUE(conn.has_value()) << format_net_error(conn.error());
  ASSERT_TRUE(set_read_timeout(*conn, Duration::from_millis(200)).has_value());
  EXPECT_EQ(read_line_limited(*conn, 100).error().kind, NetErrorKind::Timeout);
  ASSERT_TRUE(set_read_timeout(*conn, Duration{5, 0}).has_value());
  EXPECT_EQ(read_line_limited(*conn, 100), "first line");
  ASSERT_TRUE(send_bytes(*conn, "bye\n").has_value());
}

}  // namespace
}  // namespace qm::net
