#include "net/dns_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/testing/dnsmasq.h"
#include "net/testing/peer_process.h"
#include "net/testing/test_certs.h"

namespace qm::net {
namespace {

using namespace std::chrono_literals;

TEST(DnsNames, Normalizing) {
  const struct {
    std::string name;
    std::optional<std::string> normalized;
  } cases[] = {
      {" _IMAPS._tcp.Example.ORG.. ", "_imaps._tcp.example.org"},
      {"a-b.c_d", "a-b.c_d"},
      {std::string(63, 'a') + ".b", std::string(63, 'a') + ".b"},
      {std::string(64, 'a') + ".b", std::nullopt},
      {std::string(253, 'a')
           .replace(60, 1, ".")
           .replace(120, 1, ".")
           .replace(180, 1, ".")
           .replace(240, 1, "."),
       std::string(253, 'a')
           .replace(60, 1, ".")
           .replace(120, 1, ".")
           .replace(180, 1, ".")
           .replace(240, 1, ".")},
      {std::string(254, 'a')
           .replace(60, 1, ".")
           .replace(120, 1, ".")
           .replace(180, 1, ".")
           .replace(240, 1, "."),
       std::nullopt},
      {"a..b", std::nullopt},
      {"a b", std::nullopt},
      {"", std::nullopt},
      {"...", std::nullopt},
      {"caf\xC3\xA9.org", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto n = normalize_dns_name(c.name);
    if (c.normalized) {
      EXPECT_EQ(n, *c.normalized) << c.name;
    } else {
      EXPECT_EQ(n.error(),
                net_error(NetErrorKind::InvalidInput, "not a DNS name: `" + c.name + "`"));
    }
  }
}

TEST(DnsMessages, TheQuery) {
  const auto q = build_dns_query({0xAB, 0xCD}, "_imaps._tcp.Example.org.", kTypeSrv);
  ASSERT_TRUE(q.has_value());
  const std::string name =
      "\x06_imaps\x04_tcp\x07"
      "example\x03org";
  const std::string expected = std::string("\xAB\xCD\x01\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12) +
                               name + std::string("\x00\x00\x21\x00\x01", 5) +
                               std::string("\x00\x00\x29\x04\xD0\x00\x00\x00\x00\x00\x00", 11);
  EXPECT_EQ(*q, expected);
  EXPECT_EQ(q->size(), 27 + name.size() + 1);
}

// Builds answer messages for the parser's table.
struct Answer {
  uint16_t flags = 0x8180;
  uint16_t qdcount = 1;
  std::string question = std::string("\x05_imap\x04_tcp\x01x\x00\x00\x21\x00\x01", 18);
  std::vector<std::string> records;
  std::string bytes(uint16_t ancount_override = 0xFFFF) const {
    std::string m = "\x12\x34";
    auto u16 = [&m](uint16_t v) {
      m.push_back(static_cast<char>(v >> 8));
      m.push_back(static_cast<char>(v));
    };
    u16(flags);
    u16(qdcount);
    u16(ancount_override == 0xFFFF ? static_cast<uint16_t>(records.size()) : ancount_override);
    u16(0);
    u16(0);
    m += question;
    for (const auto& r : records) m += r;
    return m;
  }
};

std::string record(uint16_t type, std::string data) {
  std::string r = "\xC0\x0C";
  r += static_cast<char>(type >> 8);
  r += static_cast<char>(type);
  r += std::string("\x00\x01\x00\x00\x00\x3C", 6);
  r += static_cast<char>(data.size() >> 8);
  r += static_cast<char>(data.size());
  return r + data;
}

std::string srv_data(uint16_t priority, uint16_t weight, uint16_t port, std::string target) {
  std::string d;
  for (uint16_t v : {priority, weight, port}) {
    d += static_cast<char>(v >> 8);
    d += static_cast<char>(v);
  }
  return d + target;
}

TEST(DnsMessages, CheckingAnswers) {
  const std::string target = std::string("\x04Mail\x01X\x00", 8);
  Answer good;
  good.records = {record(5, std::string("\x01y\x00", 3)), record(33, srv_data(10, 5, 993, target))};
  Answer dot;
  dot.records = {record(33, srv_data(0, 0, 993, std::string(1, '\0')))};
  Answer mixed_case = good;
  mixed_case.question = std::string("\x05_IMAP\x04_Tcp\x01X\x00\x00\x21\x00\x03", 18);
  Answer cname_only;
  cname_only.records = {record(5, std::string("\x01y\x00", 3))};
  auto with_flags = [](uint16_t flags) {
    Answer a;
    a.flags = flags;
    return a.bytes();
  };
  Answer two_questions;
  two_questions.qdcount = 2;
  Answer other_question;
  other_question.question = std::string("\x05_pop3\x04_tcp\x01x\x00\x00\x21\x00\x01", 18);
  Answer short_srv;
  short_srv.records = {record(33, std::string("\x00\x01\x00\x02\x00\x03", 6))};
  Answer overlong_target;
  overlong_target.records = {
      record(33, srv_data(0, 0, 1, std::string("\x01y", 2)) + std::string(1, '\0'))};
  overlong_target.records[0][11] = 8;  // RDLENGTH 8 cuts the target's final zero off
  Answer self_pointer;
  self_pointer.records = {record(33, srv_data(0, 0, 1, "\xC0\x30"))};
  Answer forward_pointer;
  forward_pointer.records = {record(33, srv_data(0, 0, 1, "\xC0\x0C"))};

  const struct {
    const char* name;
    std::string message;
    std::variant<std::vector<SrvRecord>, std::string> result;  // records or the error message
  } cases[] = {
      {"records", good.bytes(), std::vector<SrvRecord>{{"mail.x", 10, 5, 993}}},
      {"root target", dot.bytes(), std::vector<SrvRecord>{{"", 0, 0, 993}}},
      {"question in mixed case, class 3", mixed_case.bytes(),
       std::vector<SrvRecord>{{"mail.x", 10, 5, 993}}},
      {"only a CNAME", cname_only.bytes(), std::vector<SrvRecord>{}},
      {"name error", with_flags(0x8183), std::vector<SrvRecord>{}},
      {"pointer to the question name", forward_pointer.bytes(),
       std::vector<SrvRecord>{{"_imap._tcp.x", 0, 0, 1}}},
      {"one byte", "\x12", "protocol error: malformed DNS answer: too short"},
      {"wrong id", "\x12\x35\x81\x80", "protocol error: malformed DNS answer: wrong id"},
      {"three bytes", "\x12\x34\x81", "protocol error: malformed DNS answer: too short"},
      {"a query", with_flags(0x0100), "protocol error: malformed DNS answer: not a response"},
      {"opcode", with_flags(0x8900), "protocol error: malformed DNS answer: unexpected opcode"},
      {"counts cut", std::string("\x12\x34\x81\x80\x00\x01\x00", 7),
       "protocol error: malformed DNS answer: too short"},
      {"truncated", with_flags(0x8380), "response too large: DNS answer truncated"},
      {"servfail", with_flags(0x8182), "protocol error: the DNS server failed (SERVFAIL)"},
      {"refused", with_flags(0x8185),
       "the server refused the command: the DNS server refused the query"},
      {"rcode 4", with_flags(0x8184), "protocol error: DNS error code 4"},
      {"two questions", two_questions.bytes(),
       "protocol error: malformed DNS answer: question count"},
      {"another question", other_question.bytes(),
       "protocol error: malformed DNS answer: answers another question"},
      {"missing record", good.bytes(3),
       "protocol error: malformed DNS answer: name runs past the end"},
      {"record data cut", good.bytes().substr(0, good.bytes().size() - 2),
       "protocol error: malformed DNS answer: record data runs past the end"},
      {"short SRV", short_srv.bytes(), "protocol error: malformed DNS answer: short SRV record"},
      {"target beyond its record", overlong_target.bytes(),
       "protocol error: malformed DNS answer: SRV target runs past its record"},
      {"compression loop", self_pointer.bytes(),
       "protocol error: malformed DNS answer: compression loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = parse_dns_answer(c.message, {0x12, 0x34}, "_imap._tcp.x.", kTypeSrv);
    if (const auto* records = std::get_if<std::vector<SrvRecord>>(&c.result)) {
      ASSERT_TRUE(r.has_value()) << format_net_error(r.error());
      EXPECT_EQ(*r, *records);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(format_net_error(r.error()), std::get<std::string>(c.result));
    }
  }
}

TEST(DnsMessages, Names) {
  EXPECT_EQ(read_dns_name(std::string("\x01"
                                      "a\xC0\x05\x00\x01"
                                      "B\x00",
                                      8),
                          0)
                ->first,
            "a.b");
  EXPECT_EQ(read_dns_name(std::string("\x01"
                                      "a\xC0\x05\x00\x01"
                                      "B\x00",
                                      8),
                          0)
                ->second,
            4u);
  EXPECT_EQ(read_dns_name(std::string("\x40", 1), 0).error().text,
            "malformed DNS answer: unknown label type");
  EXPECT_EQ(read_dns_name(std::string("\xC0", 1), 0).error().text,
            "malformed DNS answer: pointer runs past the end");
  EXPECT_EQ(read_dns_name(std::string("\x05"
                                      "ab",
                                      3),
                          0)
                .error()
                .text,
            "malformed DNS answer: label runs past the end");
  std::string long_name;
  for (int i = 0; i < 5; ++i) long_name += '\x3F' + std::string(63, 'a');
  EXPECT_EQ(read_dns_name(long_name + '\0', 0).error().text, "malformed DNS answer: name too long");
  EXPECT_EQ(read_dns_name("\x80", 0).error().text, "malformed DNS answer: unknown label type");
}

TEST(DnsMessages, Ordering) {
  std::vector<SrvRecord> r = {{"c", 20, 0, 1}, {"b", 10, 5, 2}, {"a", 10, 60, 3}, {"ab", 10, 5, 4}};
  sort_srv_records(r);
  EXPECT_EQ(r, (std::vector<SrvRecord>{
                   {"a", 10, 60, 3}, {"ab", 10, 5, 4}, {"b", 10, 5, 2}, {"c", 20, 0, 1}}));
}

TEST(DnsMessages, TheFirstNameserver) {
  testing::ScratchDir dir;
  EXPECT_EQ(first_nameserver(
                dir.write("r1", "# c\nsearch x\nnameserver   fe80::1%eth0\nnameserver 9.9.9.9\n")),
            (SocketAddress{"fe80::1", 53}));
  EXPECT_EQ(first_nameserver(dir.write("r2", "nameserver bogus\nnameserver 127.0.0.53 # x\n")),
            (SocketAddress{"127.0.0.53", 53}));
  EXPECT_EQ(first_nameserver(dir.write("r3", "")), std::nullopt);
  EXPECT_EQ(first_nameserver(dir.path() + "/missing"), std::nullopt);
}

TEST(DnsQuery, AgainstDnsmasq) {
  QM_REQUIRE_PEER(testing::kDnsmasq);
  auto server = testing::start_dnsmasq(
      "example.test", {"--srv-host=_imaps._tcp.example.test,imap-b.example.test,993,10,5",
                       "--srv-host=_imaps._tcp.example.test,imap-a.example.test,993,10,60",
                       "--srv-host=_imaps._tcp.example.test,imap-c.example.test,9993,20,0"});
  ASSERT_TRUE(server.has_value());
  DnsResolver resolver{Duration{2, 0}, {"127.0.0.1", server->port}, 2};
  auto records = dns_query(resolver, "_IMAPS._tcp.Example.TEST.");
  ASSERT_TRUE(records.has_value()) << format_net_error(records.error()) << server->process.output();
  EXPECT_EQ(*records, (std::vector<SrvRecord>{{"imap-a.example.test", 10, 60, 993},
                                              {"imap-b.example.test", 10, 5, 993},
                                              {"imap-c.example.test", 20, 0, 9993}}));
  auto none = dns_query(resolver, "_pop3s._tcp.example.test");
  ASSERT_TRUE(none.has_value()) << format_net_error(none.error());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(dns_query(resolver, "bad name").error().kind, NetErrorKind::InvalidInput);
}

class DnsPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_PEER(testing::kPython);
    peer_ =
        testing::PeerProcess::start({testing::kPython, "-B", testing::peer_script("dns_peer.py")});
    ASSERT_TRUE(peer_.has_value());
    const auto line = peer_->wait_for_line("PORT ", 20s);
    ASSERT_TRUE(line.has_value()) << peer_->output();
    resolver_ =
        DnsResolver{Duration::from_millis(300), {"127.0.0.1", testing::port_from_line(*line)}, 2};
  }
  // How often the peer saw `name` over `transport`.
  size_t queries(std::string_view name, std::string_view transport) {
    std::this_thread::sleep_for(100ms);
    const std::string needle = "QUERY " + std::string(name) + " " + std::string(transport) + "\n";
    size_t n = 0;
    const std::string& out = peer_->output();
    for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
    return n;
  }

  std::optional<testing::PeerProcess> peer_;
  DnsResolver resolver_;
};

TEST_F(DnsPeerTest, TruncatedAnswersAreAskedAgainOverTcp) {
  auto records = dns_query(resolver_, "_trunc._tcp.example.test");
  ASSERT_TRUE(records.has_value()) << format_net_error(records.error());
  EXPECT_EQ(*records, (std::vector<SrvRecord>{{"a.example.test", 10, 60, 993},
                                              {"b.example.test", 10, 5, 993},
                                              {"c.example.test", 20, 0, 993}}));
  EXPECT_EQ(queries("_trunc._tcp.example.test", "tcp"), 1u);
  EXPECT_EQ(dns_query(resolver_, "_trunctcp._tcp.example.test").error(),
            net_error(NetErrorKind::TooLarge, "DNS answer truncated"));
}

TEST_F(DnsPeerTest, StrayDatagramsSilenceAndErrors) {
  auto records = dns_query(resolver_, "_wrongid._tcp.example.test");
  ASSERT_TRUE(records.has_value()) << format_net_error(records.error());
  EXPECT_EQ(*records, (std::vector<SrvRecord>{{"w.example.test", 1, 1, 143}}));

  const std::string address = socket_address_text(resolver_.server);
  EXPECT_EQ(dns_query(resolver_, "_silent._tcp.example.test").error(),
            net_error(NetErrorKind::Timeout, "no answer from the DNS server " + address));
  EXPECT_EQ(queries("_silent._tcp.example.test", "udp"), 2u);
  DnsResolver once = resolver_;
  once.attempts = 0;
  once.timeout = Duration::from_millis(1);
  EXPECT_EQ(dns_query(once, "_silent._tcp.example.test").error().kind, NetErrorKind::Timeout);
  EXPECT_EQ(queries("_silent._tcp.example.test", "udp"), 3u);

  EXPECT_EQ(dns_query(resolver_, "_loop._tcp.example.test").error().text,
            "malformed DNS answer: compression loop");
  EXPECT_EQ(dns_query(resolver_, "_servfail._tcp.example.test").error().text,
            "the DNS server failed (SERVFAIL)");
  EXPECT_EQ(dns_query(resolver_, "_refused._tcp.example.test").error().kind, NetErrorKind::Refused);
  EXPECT_EQ(dns_query(resolver_, "_rcode9._tcp.example.test").error().text, "DNS error code 9");
  EXPECT_EQ(dns_query(resolver_, "_dot._tcp.example.test")->front().target, "");
}

}  // namespace
}  // namespace qm::net
