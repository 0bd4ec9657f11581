#pragma once

// "Find server settings": the IMAP, POP3, SMTP and JMAP servers of a mail address, from
// the provider's autoconfig documents over HTTPS and then from DNS SRV records. Nothing
// but an address without a usable domain fails; every skipped or failed lookup becomes
// a note in the result.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/autoconfig.h"
#include "net/connection.h"
#include "net/dns_client.h"

namespace qm::net {

struct DiscoveredSettings {
  std::string address;               // trimmed
  std::string domain;                // lower case
  std::vector<std::string> sources;  // "autoconfig", then "dns"
  std::string display_name;
  std::vector<std::string> notes;
  std::optional<DiscoveredServer> imap;
  std::optional<DiscoveredServer> pop3;
  std::optional<DiscoveredServer> smtp;
  std::optional<DiscoveredServer> jmap;
};

struct DiscoveryOptions {
  // Templates with "{domain}" and "{address}"; only https ones are fetched.
  std::vector<std::string> autoconfig_urls = {
      "https://autoconfig.{domain}/mail/config-v1.1.xml?emailaddress={address}",
      "https://{domain}/.well-known/autoconfig/mail/config-v1.1.xml"};
  ConnectOptions connection = {{}, true, {8, 0}, {10, 0}, false};
  Duration dns_timeout{3, 0};
  std::optional<SocketAddress> dns_server;  // none: no SRV lookups
  bool allow_reserved = false;              // look up example and test names too
};

// The options a session starts with: the defaults, with the first nameserver of
// /etc/resolv.conf as the resolver for SRV questions.
DiscoveryOptions system_discovery_options();

std::expected<DiscoveredSettings, NetError> discover_account_settings(
    std::string_view address, const DiscoveryOptions& options);

// The domain of an address in lower case; InvalidInput "not an email address: `{}`" or
// "`{domain}` is not a domain name that can be looked up".
std::expected<std::string, NetError> address_domain(std::string_view address);

// Whether the domain is reserved for examples and tests (RFC 2606), or below one.
bool is_reserved_domain(std::string_view domain);

// The first usable document of the templates, or none; notes what failed.
std::optional<AutoconfigDocument> fetch_autoconfig(std::string_view address,
                                                   std::string_view domain,
                                                   const DiscoveryOptions& options,
                                                   std::vector<std::string>& notes);

// The servers that SRV records name, by slot; notes what failed.
struct SrvServers {
  std::optional<DiscoveredServer> imap;
  std::optional<DiscoveredServer> pop3;
  std::optional<DiscoveredServer> smtp;
  std::optional<DiscoveredServer> jmap;
};
SrvServers lookup_srv_settings(std::string_view address, std::string_view domain,
                               const DnsResolver& resolver, std::vector<std::string>& notes);

// Whether the host is the domain or lies below it (trailing dots and ASCII case ignored).
bool is_within_domain(std::string_view host, std::string_view domain);

}  // namespace qm::net
