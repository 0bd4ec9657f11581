#include "net/discovery.h"

#include <gtest/gtest.h>

#include "net/testing/dnsmasq.h"
#include "net/testing/script_peer.h"

namespace qm::net {
namespace {

TEST(Discovery, AddressesAndDomains) {
  const struct {
    const char* address;
    bool ok;
    const char* result;  // the domain, or the error text
  } cases[] = {
      {" ann@Mail.Example.ORG ", true, "mail.example.org"},
      {"\"a@b\"@corp.example.net", true, "corp.example.net"},
      {"root@localhost", true, "localhost"},
      {"nobody", false, "not an email address: `nobody`"},
      {"@example.org", false, "not an email address: `@example.org`"},
      {"ann@", false, "not an email address: `ann@`"},
      {"a nn@example.org", false, "not an email address: `a nn@example.org`"},
      {"ann@intranet", false, "`intranet` is not a domain name that can be looked up"},
      {"ann@BAD_host.org", false, "`bad_host.org` is not a domain name that can be looked up"},
  };
  for (const auto& c : cases) {
    const auto d = address_domain(c.address);
    if (c.ok) {
      EXPECT_EQ(d, c.result) << c.address;
    } else {
      EXPECT_EQ(d.error(), net_error(NetErrorKind::InvalidInput, c.result)) << c.address;
    }
  }
  for (const char* reserved : {"example.com", "mail.example.org.", "EXAMPLE.NET", "x.test", "test",
                               "a.invalid", "localhost", "example"}) {
    EXPECT_TRUE(is_reserved_domain(reserved)) << reserved;
  }
  for (const char* open : {"example.co", "myexample.com", "testing.org", "mail.org"})
    EXPECT_FALSE(is_reserved_domain(open)) << open;
  EXPECT_TRUE(is_within_domain("Mail.Example.org.", "example.org"));
  EXPECT_TRUE(is_within_domain("example.org", "example.org."));
  EXPECT_FALSE(is_within_domain("badexample.org", "example.org"));
  EXPECT_FALSE(is_within_domain("example.org", "mail.example.org"));
}

TEST(Discovery, ReservedDomainsAreNotLookedUp) {
  DiscoveryOptions options;
  options.dns_server = SocketAddress{"127.0.0.1", 9};
  const auto r = discover_account_settings(" ann@mail.example.com ", options);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->address, "ann@mail.example.com");
  EXPECT_EQ(r->domain, "mail.example.com");
  EXPECT_EQ(r->notes, std::vector<std::string>{
                          "mail.example.com is reserved for examples and tests; not looked up"});
  EXPECT_TRUE(r->sources.empty());
  EXPECT_FALSE(r->imap || r->pop3 || r->smtp || r->jmap);
  EXPECT_EQ(discover_account_settings("nobody", options).error().kind, NetErrorKind::InvalidInput);
}

class DiscoveryPeerTest : public testing::SharedPeerTest<testing::HttpPeerScript> {
 protected:
  void SetUp() override {
    SharedPeerTest::SetUp();
    if (!peer_ready()) return;
    options_.connection = peer_->options();
    options_.allow_reserved = true;
    options_.dns_timeout = Duration::from_millis(500);
    options_.autoconfig_urls = {peer_->http_base() + "/autoconfig/{domain}",
                                peer_->https_base() + "/missing/{domain}",
                                "HTTPS://localhost:" + std::to_string(peer_->tls_port) +
                                    "/autoconfig/{domain}?emailaddress={address}"};
  }
  std::string fetched(std::string_view domain) const {
    return "https://localhost:" + std::to_string(peer_->tls_port) + "/missing/" +
           std::string(domain);
  }

  DiscoveryOptions options_;
};

TEST_F(DiscoveryPeerTest, ADocumentWithBothSidesNeedsNoDns) {
  const auto r = discover_account_settings("ann@full.test", options_);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->sources, std::vector<std::string>{"autoconfig"});
  EXPECT_EQ(r->display_name, "Docs for ann@full.test");
  ASSERT_TRUE(r->imap && r->smtp);
  EXPECT_EQ(*r->imap, (DiscoveredServer{"imap.full.test",
                                        "ann@full.test",
                                        {"password-cleartext"},
                                        993,
                                        true,
                                        model::Security::Tls,
                                        ServerKind::Imap}));
  EXPECT_EQ(r->smtp->security, model::Security::StartTls);
  EXPECT_EQ(r->notes, (std::vector<std::string>{
                          peer_->http_base() +
                              "/autoconfig/full.test: skipped (autoconfig is only read over HTTPS)",
                          fetched("full.test") + ": HTTP 404",
                          "no DNS resolver configured; SRV records not looked up"}));
}

TEST_F(DiscoveryPeerTest, PlainServersAreReportedAndNeverAllowed) {
  const auto r = discover_account_settings("bob@plain.test", options_);
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->imap && r->smtp);
  EXPECT_EQ(r->imap->security, model::Security::None);
  EXPECT_FALSE(server_settings_from_discovery(*r->imap).allow_plaintext_auth);
  EXPECT_FALSE(server_settings_from_discovery(*r->smtp).allow_plaintext_auth);
  EXPECT_EQ(
      std::vector<std::string>(r->notes.end() - 2, r->notes.end()),
      (std::vector<std::string>{
          "the IMAP server mail.plain.test:143 offers no TLS; credentials will not be sent to "
          "it unless you allow plain-text sign-in for the account",
          "the SMTP server mail.plain.test:25 offers no TLS; credentials will not be sent to it "
          "unless you allow plain-text sign-in for the account"}));
}

TEST_F(DiscoveryPeerTest, SrvRecordsFillWhatTheDocumentLacks) {
  QM_REQUIRE_PEER(testing::kDnsmasq);
  auto dns = testing::start_dnsmasq(
      "incoming.test", {"--srv-host=_imaps._tcp.incoming.test,imap-srv.incoming.test,993,0,1",
                        "--srv-host=_submissions._tcp.incoming.test,.,465,0,1",
                        "--srv-host=_submission._tcp.incoming.test,Smtp.Incoming.Test,587,0,1",
                        "--srv-host=_jmap._tcp.incoming.test,jmap.elsewhere.test,8443,0,1"});
  ASSERT_TRUE(dns.has_value());
  options_.dns_server = SocketAddress{"127.0.0.1", dns->port};
  const auto r = discover_account_settings("cy@incoming.test", options_);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->sources, (std::vector<std::string>{"autoconfig", "dns"}));
  ASSERT_TRUE(r->imap && r->smtp && r->jmap);
  EXPECT_EQ(r->imap->host, "imap.incoming.test");  // autoconfig keeps its own
  EXPECT_EQ(*r->smtp, (DiscoveredServer{"smtp.incoming.test",
                                        "cy@incoming.test",
                                        {},
                                        587,
                                        true,
                                        model::Security::StartTls,
                                        ServerKind::Smtp}));
  EXPECT_EQ(r->jmap->host, "https://jmap.elsewhere.test:8443/.well-known/jmap");
  EXPECT_FALSE(r->jmap->verified);
  EXPECT_EQ(r->notes.back(),
            "_jmap._tcp.incoming.test points outside incoming.test (to jmap.elsewhere.test): "
            "confirm it before use");
}

TEST_F(DiscoveryPeerTest, AnUnreachableResolverStopsTheQuestions) {
  options_.dns_server = SocketAddress{"127.0.0.1", testing::free_udp_port()};
  options_.autoconfig_urls = {peer_->https_base() + "/autoconfig/{domain}"};
  const auto r = discover_account_settings("dee@nodoc.test", options_);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->sources.empty());
  ASSERT_EQ(r->notes.size(), 2u);
  EXPECT_EQ(r->notes[0], peer_->https_base() + "/autoconfig/nodoc.test: HTTP 404");
  EXPECT_TRUE(r->notes[1].starts_with("_imaps._tcp.nodoc.test: ")) << r->notes[1];
  EXPECT_TRUE(r->notes[1].ends_with("; DNS lookups stopped")) << r->notes[1];
}

}  // namespace
}  // namespace qm::net
