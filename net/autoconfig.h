#pragma once

// Autoconfig documents (clientConfig 1.1): the servers a mail provider publishes for
// its addresses, with the user's address put into their placeholders.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/account.h"
#include "net/net_error.h"
#include "net/xml_reader.h"

namespace qm::net {

enum class ServerKind : uint8_t { Imap, Pop3, Smtp, Jmap };

struct DiscoveredServer {
  std::string host;  // lower case; for Jmap the session URL
  std::string username;
  std::vector<std::string> auth;  // methods named by the document, in order
  uint16_t port = 0;
  bool verified = false;
  model::Security security = model::Security::Tls;
  ServerKind kind = ServerKind::Imap;

  friend bool operator==(const DiscoveredServer&, const DiscoveredServer&) = default;
};

struct AutoconfigDocument {
  std::string display_name;
  std::vector<DiscoveredServer> incoming;  // Imap and Pop3
  std::vector<DiscoveredServer> outgoing;  // Smtp
};

// Reads a document for `address`. TooLarge "autoconfig document" above 1 MiB, Protocol
// for bad UTF-8, XML faults, another root, no emailProvider, or no usable server.
std::expected<AutoconfigDocument, NetError> parse_autoconfig(std::string_view body,
                                                             std::string_view address);

// One incomingServer or outgoingServer element; nothing when it is not usable.
std::optional<DiscoveredServer> read_autoconfig_server(const XmlElement& element,
                                                       std::string_view address);

// %EMAILADDRESS%, %EMAILLOCALPART% and %EMAILDOMAIN% replaced (split at the last "@").
std::string expand_autoconfig_placeholders(std::string_view text, std::string_view address);

// 1 to 253 bytes of letters, digits, "-" and ".", not starting with "-" or ".", without
// two dots in a row.
bool is_host_name(std::string_view text);

// The stored settings for a server that discovery found. Plain-text credentials stay
// off: only the user turns them on, in the account's settings.
model::ServerSettings server_settings_from_discovery(const DiscoveredServer& server);

}  // namespace qm::net
