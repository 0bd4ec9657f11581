#include "net/autoconfig.h"

#include <gtest/gtest.h>

namespace qm::net {
namespace {

TEST(XmlReader, Documents) {
  const auto doc = read_xml(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- hi -->\n<!DOCTYPE c [ <!ENTITY x \"y\"> ]>\n"
      "<a:clientConfig a:version='1.1' b=\"&lt;&#x41;&#66;&amp;\">t1<x/><![CDATA[<raw&amp;>]]>"
      "<y k = \"v\">in</y>t2</a:clientConfig> trailing <junk");
  ASSERT_TRUE(doc.has_value()) << format_net_error(doc.error());
  EXPECT_EQ(doc->name, "clientConfig");
  EXPECT_EQ(doc->attributes,
            (std::vector<std::pair<std::string, std::string>>{{"version", "1.1"}, {"b", "<AB&"}}));
  EXPECT_EQ(doc->text, "t1<raw&amp;>t2");
  ASSERT_EQ(doc->children.size(), 2u);
  EXPECT_EQ(doc->children[1].name, "y");
  EXPECT_EQ(*doc->children[1].attribute("k"), "v");
  EXPECT_EQ(doc->children[1].text, "in");
  EXPECT_EQ(read_xml("<r/>")->name, "r");
}

TEST(XmlReader, Faults) {
  const struct {
    std::string input;
    const char* message;
  } cases[] = {
      {"<!-- x", "protocol error: invalid XML: unterminated comment"},
      {"<r><![CDATA[x", "protocol error: invalid XML: unterminated CDATA"},
      {"<?xml", "protocol error: invalid XML: unterminated processing instruction"},
      {"<!DOCTYPE [", "protocol error: invalid XML: unterminated DOCTYPE"},
      {"<!DOCTYPE", "protocol error: invalid XML: unterminated declaration"},
      {"<r></r", "protocol error: invalid XML: unterminated end tag"},
      {"</r>", "protocol error: invalid XML: end tag without start tag"},
      {"<r><s></r>", "protocol error: invalid XML: </r> closes <s>"},
      {"<r><", "protocol error: invalid XML: bad tag"},
      {"< r/>", "protocol error: invalid XML: bad tag"},
      {"<r", "protocol error: invalid XML: unterminated start tag"},
      {"<r =x>", "protocol error: invalid XML: bad attribute"},
      {"<r a>", "protocol error: invalid XML: attribute without value"},
      {"<r a=b>", "protocol error: invalid XML: unquoted attribute"},
      {"<r a=\"b>", "protocol error: invalid XML: unterminated attribute"},
      {"<r><s>", "protocol error: invalid XML: unclosed elements"},
      {"text only", "protocol error: invalid XML: no root element"},
      {std::string(1048577, ' '), "response too large: XML document"},
  };
  for (const auto& c : cases) {
    const auto r = read_xml(c.input);
    ASSERT_FALSE(r.has_value()) << c.input.substr(0, 40);
    EXPECT_EQ(format_net_error(r.error()), c.message);
  }
}

TEST(XmlReader, Limits) {
  std::string nested32, nested33;
  for (int i = 0; i < 32; ++i) nested32 += "<e>";
  for (int i = 0; i < 32; ++i) nested32 += "</e>";
  EXPECT_TRUE(read_xml(nested32).has_value());
  for (int i = 0; i < 33; ++i) nested33 += "<e>";
  EXPECT_EQ(read_xml(nested33).error(), net_error(NetErrorKind::TooLarge, "XML nested too deeply"));
  std::string wide = "<r>";
  for (int i = 0; i < 19999; ++i) wide += "<e/>";
  EXPECT_TRUE(read_xml(wide + "</r>").has_value());
  EXPECT_EQ(read_xml(wide + "<e/></r>").error(),
            net_error(NetErrorKind::TooLarge, "too many XML elements"));
}

TEST(XmlReader, References) {
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"a&lt;b&gt;c&amp;&quot;&apos;", "a<b>c&\"'"},
      {"&#x69;&#X4A;&#105;", "iJi"},
      {"&nbsp;", "&nbsp;"},
      {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},
      {"&#+65;&#x+41;", "&#+65;&#x+41;"},
      {"&#0000000065;", "A"},
      {"&#00000000065;", "&#00000000065;"},
      {"& amp;", "& amp;"},
      {"&amp", "&amp"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_xml_entities(c.text), c.decoded) << c.text;
}

std::string document(std::string servers, std::string display = "Example Mail") {
  return "<clientConfig version=\"1.1\"><emailProvider id=\"example.org\"><displayName>" + display +
         "</displayName>" + servers + "</emailProvider></clientConfig>";
}

TEST(Autoconfig, Servers) {
  const std::string address = "ann.lee@Example.org";
  const auto doc = parse_autoconfig(
      document(
          "<incomingServer type=\"imap\"><hostname>IMAP.%EMAILDOMAIN%</hostname>"
          "<port>+993</port><socketType>ssl</socketType>"
          "<username>%EMAILLOCALPART%</username><authentication>password-cleartext"
          "</authentication><authentication> </authentication><authentication>OAuth2"
          "</authentication></incomingServer>"
          "<incomingServer type=\"smtp\"><hostname>wrong.example.org</hostname></incomingServer>"
          "<incomingServer type=' POP3 '><hostname>&#x70;op.example.org</hostname>"
          "<socketType>starttls</socketType><port>0</port></incomingServer>"
          "<outgoingServer type=\"smtp\"><hostname>smtp.example.org</hostname>"
          "<socketType>STARTTLS</socketType><username>%EMAILADDRESS%</username></outgoingServer>"),
      address);
  ASSERT_TRUE(doc.has_value()) << format_net_error(doc.error());
  EXPECT_EQ(doc->display_name, "Example Mail");
  ASSERT_EQ(doc->incoming.size(), 2u);
  EXPECT_EQ(doc->incoming[0], (DiscoveredServer{"imap.example.org",
                                                "ann.lee",
                                                {"password-cleartext", "OAuth2"},
                                                993,
                                                true,
                                                model::Security::Tls,
                                                ServerKind::Imap}));
  EXPECT_EQ(
      doc->incoming[1],
      (DiscoveredServer{
          "pop.example.org", "", {}, 110, true, model::Security::StartTls, ServerKind::Pop3}));
  ASSERT_EQ(doc->outgoing.size(), 1u);
  EXPECT_EQ(doc->outgoing[0], (DiscoveredServer{"smtp.example.org",
                                                address,
                                                {},
                                                587,
                                                true,
                                                model::Security::StartTls,
                                                ServerKind::Smtp}));
}

TEST(Autoconfig, ServerElements) {
  const struct {
    const char* xml;
    std::optional<uint16_t> port;  // none: the server is dropped
    model::Security security = model::Security::Tls;
    const char* username = "";
  } cases[] = {
      {"<s type='imap'><hostname>h.example</hostname></s>", 993},
      {"<s type='imap'><hostname>h.example</hostname><socketType>plain</socketType></s>", 143,
       model::Security::None},
      {"<s "
       "type='smtp'><hostname>h.example</hostname><socketType>TLS</socketType><port>-1</port></s>",
       465},
      {"<s type='smtp'><hostname>h.example</hostname><port>65536</port></s>", 465},
      {"<s type='smtp'><hostname>h.example</hostname><port>x</port></s>", 465},
      {"<s type='imap'><hostname>h.example</hostname><socketType>SSL/STARTTLS</socketType></s>",
       std::nullopt},
      {"<s type='imap'><hostname>h.example</hostname><socketType></socketType></s>", std::nullopt},
      {"<s type='imap'><hostname>h&nbsp;x</hostname></s>", std::nullopt},
      {"<s type='imap'><hostname>-h.example</hostname></s>", std::nullopt},
      {"<s type='imap'><hostname>h..example</hostname></s>", std::nullopt},
      {"<s type='imap'></s>", std::nullopt},
      {"<s><hostname>h.example</hostname></s>", std::nullopt},
      {"<s type='ews'><hostname>h.example</hostname></s>", std::nullopt},
      {"<s x:type='imap'><hostname>h.example.</hostname><username>a\tb</username></s>", 993},
  };
  for (const auto& c : cases) {
    const auto element = read_xml(c.xml);
    ASSERT_TRUE(element.has_value()) << c.xml;
    const auto server = read_autoconfig_server(*element, "u@x.example");
    if (!c.port) {
      EXPECT_EQ(server, std::nullopt) << c.xml;
      continue;
    }
    ASSERT_TRUE(server.has_value()) << c.xml;
    EXPECT_EQ(server->port, *c.port) << c.xml;
    EXPECT_EQ(server->security, c.security) << c.xml;
    EXPECT_EQ(server->username, c.username) << c.xml;
  }
  const auto long_user = read_xml("<s type='imap'><hostname>h</hostname><username>" +
                                  std::string(513, 'u') + "</username></s>");
  EXPECT_EQ(read_autoconfig_server(*long_user, "a@b")->username, "");
  const auto user_512 = read_xml("<s type='imap'><hostname>h</hostname><username>" +
                                 std::string(512, 'u') + "</username></s>");
  EXPECT_EQ(read_autoconfig_server(*user_512, "a@b")->username.size(), 512u);
}

TEST(Autoconfig, Documents) {
  const std::string imap =
      "<incomingServer type='imap'><hostname>h.example</hostname></incomingServer>";
  EXPECT_EQ(parse_autoconfig(document(imap, std::string(201, 'n')), "a@b")->display_name,
            std::string(200, 'n'));
  EXPECT_EQ(parse_autoconfig(document(imap, "Line\nbreak"), "a@b")->display_name, "");
  EXPECT_EQ(parse_autoconfig(document(imap, " Padded "), "a@b")->display_name, "Padded");
  const struct {
    std::string body;
    const char* message;
  } faults[] = {
      {std::string(1048577, ' '), "response too large: autoconfig document"},
      {"<clientConfig>\xff</clientConfig>", "protocol error: invalid XML: not UTF-8"},
      {"<config/>", "protocol error: not a clientConfig document (<config>)"},
      {"<clientConfig/>", "protocol error: no emailProvider"},
      {document("<incomingServer type='smtp'><hostname>h</hostname></incomingServer>"),
       "protocol error: the autoconfig document lists no usable server"},
  };
  for (const auto& f : faults) {
    EXPECT_EQ(format_net_error(parse_autoconfig(f.body, "a@b").error()), f.message);
  }
}

TEST(Autoconfig, PlaceholdersAndHostNames) {
  EXPECT_EQ(expand_autoconfig_placeholders(
                "%EMAILLOCALPART%|%EMAILDOMAIN%|%EMAILADDRESS%|%emaildomain%", "a@b@C.org"),
            "a@b|C.org|a@b@C.org|%emaildomain%");
  EXPECT_EQ(expand_autoconfig_placeholders("%EMAILLOCALPART%|%EMAILDOMAIN%", "nobody"), "nobody|");
  for (const char* good : {"a", "mail.example.org", "x-.y", "trailing.dot.", "1.2.3.4"})
    EXPECT_TRUE(is_host_name(good)) << good;
  for (const char* bad : {"", "-a", ".a", "a..b", "a b", "a_b", "caf\xC3\xA9"})
    EXPECT_FALSE(is_host_name(bad)) << bad;
  EXPECT_FALSE(is_host_name(std::string(254, 'a')));
}

TEST(Autoconfig, DiscoveredSettingsNeverAllowPlainCredentials) {
  const DiscoveredServer plain{
      "h.example",           "ann",           {"password-cleartext"}, 143, true,
      model::Security::None, ServerKind::Imap};
  const model::ServerSettings s = server_settings_from_discovery(plain);
  EXPECT_EQ(s.host, "h.example");
  EXPECT_EQ(s.port, 143);
  EXPECT_EQ(s.security, model::Security::None);
  EXPECT_EQ(s.username, "ann");
  EXPECT_EQ(s.auth, "password-cleartext");
  EXPECT_FALSE(s.allow_plaintext_auth);
}

}  // namespace
}  // namespace qm::net
